/*
 * Filters lines by level, writes them through spdlog when the console is on, then passes them to
 * the listeners. The Log functions share one LogState, so level, console switch and listeners are
 * program-wide. The text helpers prepare what goes into a line, and LogCapture is itself a
 * listener for as long as it lives.
 */
#include "engine/core/Log.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace engine {
namespace {

struct LogState {
    LogLevel minimum = LogLevel::Info;
    bool console = true;
    int nextId = 1;
    // Shared so a listener removed while it runs stays alive until it returns, without copying the
    // function (which may allocate) for every line.
    std::vector<std::pair<int, std::shared_ptr<Log::Listener>>> listeners;
};

// Built on first use, so code that logs during static initialization finds it ready.
LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

std::string OneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Unsigned, so UTF-8 bytes from 0x80 up pass the test below instead of counting as
        // negative where char is signed.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f) {
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            // High half first: byte 0x1b gives 1, then b. A backslash already in the text is not
            // doubled.
            constexpr char HEX[] = "0123456789abcdef";
            out += "\\x";
            out += HEX[byte >> 4];
            out += HEX[byte & 0xf];
        }
    }
    return out;
}

std::string FormatNumbered(std::string_view format, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(format.size() + 16);
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '{') {
            size_t close = format.find('}', i + 1);
            // Something must stand between the braces, so {} stays as written. In {{0} the first
            // brace encloses {0, which is not all digits, and is copied; the second then starts a
            // real placeholder.
            if (close != std::string_view::npos && close > i + 1) {
                std::string_view digits = format.substr(i + 1, close - i - 1);
                bool allDigits = std::all_of(digits.begin(), digits.end(), [](char c) {
                    return std::isdigit(static_cast<unsigned char>(c));
                });
                // At most five digits, so stoul cannot overflow. An index past the arguments
                // leaves the placeholder as written.
                if (allDigits && digits.size() < 6) {
                    size_t index = std::stoul(std::string(digits));
                    if (index < args.size()) {
                        out += args[index];
                        // Inserted text is not scanned again, so an argument that contains {1}
                        // keeps it.
                        i = close;
                        continue;
                    }
                }
            }
        }
        out += format[i];
    }
    return out;
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& state = State();
    // Repeats Emit's test because Prefs, for one, calls Write directly.
    if (level < state.minimum) return;
    if (state.console) {
        switch (level) {
            case LogLevel::Info:
                // The text is an argument, not the format, so braces in it print literally.
                spdlog::info("{}", text);
                break;
            case LogLevel::Warning:
                spdlog::warn("{}", text);
                break;
            case LogLevel::Error:
                spdlog::error("{}", text);
                break;
        }
    }
    // Index loop: a listener may add or remove listeners while it runs.
    for (size_t i = 0; i < state.listeners.size(); ++i) {
        std::shared_ptr<Log::Listener> listener = state.listeners[i].second;
        (*listener)(level, text);
    }
}

void Log::SetMinimumLevel(LogLevel level) {
    State().minimum = level;
}
LogLevel Log::MinimumLevel() {
    return State().minimum;
}
void Log::SetConsoleOutput(bool enabled) {
    State().console = enabled;
}

int Log::AddListener(Listener listener) {
    LogState& state = State();
    int id = state.nextId++;
    state.listeners.emplace_back(id, std::make_shared<Listener>(std::move(listener)));
    return id;
}

void Log::RemoveListener(int id) {
    auto& listeners = State().listeners;
    listeners.erase(
        std::remove_if(listeners.begin(), listeners.end(), [id](auto& l) { return l.first == id; }),
        listeners.end());
}

// The listener holds this, which stays valid because the class cannot be copied. _lines is
// declared before _listenerId, so it exists before the first line can arrive.
LogCapture::LogCapture()
    : _listenerId(Log::AddListener([this](LogLevel level, std::string_view text) {
          _lines.push_back({level, std::string(text)});
      })) {}

LogCapture::~LogCapture() {
    Log::RemoveListener(_listenerId);
}

// Compares the whole text; a fragment of a line does not match.
bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    return std::any_of(_lines.begin(), _lines.end(),
                       [&](const Line& l) { return l.level == level && l.text == text; });
}

int LogCapture::Count(LogLevel level) const {
    return static_cast<int>(
        std::count_if(_lines.begin(), _lines.end(), [&](const Line& l) { return l.level == level; }));
}

}  // namespace engine

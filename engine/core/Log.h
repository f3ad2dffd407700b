#pragma once
// Game-wide logging: three levels, numbered placeholders ("Spawn Stage:{0}"), spdlog underneath.
// Main thread only for the listeners; the spdlog sink itself is thread-safe.
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

std::string_view LogLevelName(LogLevel level);  // "info", "warning", "error"

// Replaces "{0}", "{1}", ... with the given texts; unknown or malformed placeholders stay as written.
std::string FormatNumbered(std::string_view format, const std::vector<std::string>& args);

// Text from outside (a flag, a value, a key) as it may be quoted in a one-line message: control
// characters and DEL become escapes ("\n", "\t", "\x1b"), so the message stays one line and a
// terminal takes nothing in it for a command. Everything else, UTF-8 included, is kept as it is.
std::string OneLine(std::string_view text);

template <class T>
std::string ToLogText(const T& value) {
    if constexpr (std::is_convertible_v<T, std::string_view>) {
        return std::string(std::string_view(value));
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? "True" : "False";
    } else {
        std::ostringstream out;
        out << value;
        return out.str();
    }
}

class Log {
  public:
    using Listener = std::function<void(LogLevel, std::string_view)>;

    static void Write(LogLevel level, std::string_view text);

    template <class... Args>
    static void Info(std::string_view format, const Args&... args) {
        Emit(LogLevel::Info, format, args...);
    }
    template <class... Args>
    static void Warning(std::string_view format, const Args&... args) {
        Emit(LogLevel::Warning, format, args...);
    }
    template <class... Args>
    static void Error(std::string_view format, const Args&... args) {
        Emit(LogLevel::Error, format, args...);
    }

    // Lines below this level are neither formatted nor written (benchmarks switch info off).
    static void SetMinimumLevel(LogLevel level);
    static LogLevel MinimumLevel();
    // Whether a line of this level would be written: callers whose arguments cost (texts built for
    // the line) ask first, so a quiet log costs nothing.
    static bool Enabled(LogLevel level) { return level >= MinimumLevel(); }
    // Whether lines also go to the console through spdlog (headless tools keep stdout clean).
    static void SetConsoleOutput(bool enabled);

    // Listeners see every line that passes the level filter; returns an id for RemoveListener.
    static int AddListener(Listener listener);
    static void RemoveListener(int id);

  private:
    template <class... Args>
    static void Emit(LogLevel level, std::string_view format, const Args&... args) {
        if (level < MinimumLevel()) return;
        if constexpr (sizeof...(Args) == 0) {
            Write(level, format);
        } else {
            Write(level, FormatNumbered(format, {ToLogText(args)...}));
        }
    }
};

// Collects every line written while it lives; tests assert on what the game logged.
class LogCapture {
  public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& Lines() const { return _lines; }
    bool Contains(LogLevel level, std::string_view text) const;
    int Count(LogLevel level) const;
    void Clear() { _lines.clear(); }

  private:
    std::vector<Line> _lines;
    int _listenerId;
};

}  // namespace engine

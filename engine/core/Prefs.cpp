#include "engine/core/Prefs.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <system_error>

#include "engine/core/FileKind.h"
#include "engine/core/Log.h"
#include "engine/core/PrefsWriter.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

enum class ReadResult { Read, NotRegular, Unreadable };

// Opened without following a link and without waiting, and read only when it is still a regular
// file: whatever was swapped in since the look (a FIFO would block) is left alone.
ReadResult ReadWhole(const fs::path& file, std::string& bytes, std::string& why) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP) return ReadResult::NotRegular;
        why = "unreadable (" + std::generic_category().message(errno) + ")";
        return ReadResult::Unreadable;
    }
    struct stat info {};
    ReadResult result =
        ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? ReadResult::Read : ReadResult::NotRegular;
    char buffer[4096];
    while (result == ReadResult::Read) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            why = "unreadable (" + std::generic_category().message(errno) + ")";
            result = ReadResult::Unreadable;
            break;
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return result;
}

// What is wrong with a stored value, or empty when it is one this game could have written.
std::string Unreadable(const nlohmann::json& value, const Prefs::Range* range) {
    constexpr int64_t LOW = std::numeric_limits<int>::min();
    constexpr int64_t HIGH = std::numeric_limits<int>::max();
    bool fits = false;
    if (value.is_number_unsigned())
        fits = value.get<uint64_t>() <= static_cast<uint64_t>(HIGH);
    else if (value.is_number_integer())
        fits = value.get<int64_t>() >= LOW && value.get<int64_t>() <= HIGH;
    if (!fits) return "not an integer that fits an int";
    const int number = value.get<int>();
    if (range && (number < range->low || number > range->high))
        return "outside " + std::to_string(range->low) + " ... " + std::to_string(range->high);
    return {};
}

// A temp file of the writer's: "<name>.tmp." then exactly six of mkstemp's letters and digits.
bool IsOurTempName(std::string_view entry, std::string_view name) {
    const size_t head = name.size() + Prefs::TEMP_INFIX.size();
    if (entry.size() != head + 6 || entry.substr(0, name.size()) != name ||
        entry.substr(name.size(), Prefs::TEMP_INFIX.size()) != Prefs::TEMP_INFIX)
        return false;
    return std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(head), entry.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

// rename that never replaces what is at to: false with EEXIST when something is there.
//
// Without renameat2's flag it looks first, then renames. The browser build always takes that way
// (Emscripten's libc has no renameat2, and no hard links for a link-then-unlink either: its link
// fails with EMLINK), and there it is as safe: the page's files live in its memory, touched by its
// one thread only, so nothing can appear at to between the look and the rename. Natively only a
// file system without the flag gets here; something made at to in that very moment would be
// replaced.
bool RenameNoReplace(const fs::path& from, const fs::path& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;  // else a file system without the flag
#endif
    int error = 0;
    if (KindOf(to.c_str(), error) != FileKind::Absent) {
        errno = error ? error : EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

Prefs::Prefs(fs::path file, const std::vector<Range>& ranges) : _file(std::move(file)) {
    if (!_file.empty()) {
        _text.reserve(PrefsWriter::TEXT_ROOM);
        _saving = true;
        const bool saveAgain = Load(ranges);
        if (_saving) {
            RemoveStaleTemps();
            _writer = std::make_unique<PrefsWriter>(_file);  // after the load: it may move the file aside
            if (saveAgain) Save();
        }
    }
    Reserve(ROOM_FOR_KEYS);
}

// The writer finishes what it was handed before it goes; flushed first, so what failed is counted.
Prefs::~Prefs() {
    if (_writer) Flush();
}

bool Prefs::Flush() {
    if (!_writer) return _file.empty();
    PrefsWriter::Failures failures;
    const bool ok = _writer->Flush(failures);
    Collect(failures.count, failures.news);
    return ok;
}

void Prefs::SetReporter(Reporter reporter) {
    _reporter = std::move(reporter);
    if (!_problem.empty()) Failed(_problem);
}

void Prefs::Failed(const std::string& why) {
    if (_problem.empty()) _problem = why;
    if (_reporter && !_reported) {
        _reported = true;
        _reporter(_problem);
    }
}

void Prefs::Collect(int failedWrites, const std::vector<std::string>& news) {
    _saveErrors += failedWrites;
    for (const std::string& failure : news) {
        Log::Write(LogLevel::Warning, failure);
        Failed(failure);
    }
}

fs::path Prefs::DefaultFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The XDG rules say a relative value is to be ignored.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "ricochet-road";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share" / "ricochet-road";
    return {};
}

int Prefs::GetInt(std::string_view key, int defaultValue) const {
    auto it = _values.find(key);
    return it == _values.end() ? defaultValue : it->second;
}

bool Prefs::HasKey(std::string_view key) const {
    return _values.find(key) != _values.end();
}

void Prefs::SetInt(std::string_view key, int value) {
    if (auto it = _values.find(key); it != _values.end()) {
        it->second = value;
    } else if (!_room.empty()) {
        Values::node_type node = std::move(_room.back());
        _room.pop_back();
        node.key().assign(key);  // within the room made for it: no allocation for a usual key
        node.mapped() = value;
        _values.insert(std::move(node));
    } else {
        _values.emplace(key, value);
    }
    Save();
}

void Prefs::DeleteKey(std::string_view key) {
    if (auto it = _values.find(key); it != _values.end()) {
        // Kept as room for the next new key when there is space to keep it without allocating.
        Values::node_type node = _values.extract(it);
        if (_room.size() < _room.capacity()) _room.push_back(std::move(node));
    }
    Save();
}

void Prefs::Reserve(size_t keys) {
    if (keys <= _room.size()) return;
    _room.reserve(keys);
    // Nodes come from a scratch map: a map is the only thing that makes them.
    Values scratch;
    for (size_t i = _room.size(); i < keys; ++i) {
        std::string key = std::to_string(i);
        key.reserve(KEY_ROOM);
        scratch.emplace(std::move(key), 0);
    }
    while (!scratch.empty()) _room.push_back(scratch.extract(scratch.begin()));
}

bool Prefs::Load(const std::vector<Range>& ranges) {
    int error = 0;
    const FileKind kind = KindOf(_file.c_str(), error);
    if (kind == FileKind::Absent) return false;  // first start: nothing saved yet
    if (kind == FileKind::Unknown) {
        StopSaving(FormatNumbered("Prefs: cannot look at {0} ({1}); playing on without saving",
                                  {_file.string(), std::generic_category().message(error)}));
        return false;
    }
    std::string bytes, why;
    const ReadResult read = kind == FileKind::Regular ? ReadWhole(_file, bytes, why) : ReadResult::NotRegular;
    if (read == ReadResult::NotRegular) {
        // Looked at again when it changed between the look and the open.
        const FileKind now = kind == FileKind::Regular ? KindOf(_file.c_str(), error) : kind;
        StopSaving(FormatNumbered("Prefs: {0} is {1}, not a regular file; playing on without saving",
                                  {_file.string(), std::string(FileKindName(now))}));
        return false;
    }
    if (read == ReadResult::Unreadable) {
        MoveAside(why);
        return false;
    }
    nlohmann::json root = nlohmann::json::parse(bytes, nullptr, /*allow_exceptions=*/false);
    if (!root.is_object()) {
        MoveAside(root.is_discarded() ? "not valid JSON" : "not a JSON object");
        return false;
    }
    std::string unreadable;
    for (auto& item : root.items()) {
        const std::string& key = item.key();
        const nlohmann::json& value = item.value();
        const auto range =
            std::find_if(ranges.begin(), ranges.end(), [&key](const Range& r) { return r.key == key; });
        const std::string problem = Unreadable(value, range == ranges.end() ? nullptr : &*range);
        if (!problem.empty()) {
            unreadable += FormatNumbered("{0}\"{1}\": {2} ({3})",
                                         {unreadable.empty() ? "" : ", ", key, value.dump(), problem});
            continue;
        }
        _values[key] = value.get<int>();
    }
    if (unreadable.empty()) return false;
    // The file goes aside whole, as a corrupt one does; the values that were fine are saved anew.
    // When it cannot go aside it stays as it is, and the game plays on with what it could read.
    return MoveAside("holding values this game never writes: " + unreadable) && !_values.empty();
}

bool Prefs::MoveAside(const std::string& why) {
    for (int n = 1; n <= MAX_BACKUPS; ++n) {
        fs::path aside = _file;
        aside += BACKUP_INFIX;
        aside += std::to_string(n);
        if (RenameNoReplace(_file, aside)) {
            Log::Warning("Prefs: {0} is {1}; kept as {2}, starting without it", _file.string(), why,
                         aside.string());
            return true;
        }
        if (errno != EEXIST && errno != ENOTEMPTY) {
            StopSaving(FormatNumbered(
                "Prefs: {0} is {1} and could not be kept aside ({2}); playing on without saving",
                {_file.string(), why, std::generic_category().message(errno)}));
            return false;
        }
    }
    StopSaving(FormatNumbered(
        "Prefs: {0} is {1}, and its {2} backups are all kept already (move them away to save again); "
        "playing on without saving",
        {_file.string(), why, std::to_string(MAX_BACKUPS)}));
    return false;
}

void Prefs::StopSaving(const std::string& why) {
    _saving = false;
    Log::Write(LogLevel::Warning, why);
    Failed(why);
}

void Prefs::RemoveStaleTemps() const {
    const fs::path folder = _file.has_parent_path() ? _file.parent_path() : fs::path(".");
    const std::string name = _file.filename().string();
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& entry = it->path();
        if (!IsOurTempName(entry.filename().string(), name)) continue;
        int error = 0;
        if (KindOf(entry.c_str(), error) != FileKind::Regular) continue;  // not one we made
        if (::unlink(entry.c_str()) == 0)
            Log::Info("Prefs: removed {0}, left by a save that was cut short", entry.string());
    }
}

void Prefs::Save() {
    if (_writer) {
        PrefsWriter::Failures failures;
        _writer->Hand(Text(), failures);
        Collect(failures.count, failures.news);
    } else if (!_file.empty()) {
        ++_saveErrors;  // not Saving: every change is one more save that was not made
    }
}

const std::string& Prefs::Text() {
    // Written by hand into the same buffer every time, so a save builds no strings; a key that
    // would need escaping (none of the game's) goes through the JSON library, which knows how.
    _text.clear();
    const bool plain = std::all_of(_values.begin(), _values.end(), [](const auto& entry) {
        return std::all_of(entry.first.begin(), entry.first.end(),
                           [](unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; });
    });
    if (!plain) {
        nlohmann::json root = nlohmann::json::object();
        for (auto& [key, value] : _values) root[key] = value;
        _text = root.dump(2) + "\n";
        return _text;
    }
    if (_values.empty()) {
        _text = "{}\n";
        return _text;
    }
    _text += "{\n";
    for (auto it = _values.begin(); it != _values.end(); ++it) {
        if (it != _values.begin()) _text += ",\n";
        _text += "  \"";
        _text += it->first;
        _text += "\": ";
        char digits[16];
        _text.append(digits, std::to_chars(digits, digits + sizeof digits, it->second).ptr);
    }
    _text += "\n}\n";
    return _text;
}

}  // namespace engine

#include "engine/core/Prefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <iterator>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

std::string ErrnoText() { return std::strerror(errno); }

// write() may stop short of the whole buffer; loop until everything is on its way to the disk.
bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// The rename itself is only durable once the folder's entry is on disk too.
void SyncFolder(const fs::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool ReadWhole(const fs::path& file, std::string& bytes) {
    std::error_code ec;
    if (fs::is_directory(file, ec)) return false;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool FitsInt(const nlohmann::json& value) {
    constexpr int64_t LOW = std::numeric_limits<int>::min();
    constexpr int64_t HIGH = std::numeric_limits<int>::max();
    if (value.is_number_unsigned()) return value.get<uint64_t>() <= static_cast<uint64_t>(HIGH);
    if (value.is_number_integer()) return value.get<int64_t>() >= LOW && value.get<int64_t>() <= HIGH;
    return false;
}

}  // namespace

Prefs::Prefs(fs::path file) : _file(std::move(file)) {
    if (!_file.empty()) Load();
}

fs::path Prefs::DefaultFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The XDG rules say a relative value is to be ignored.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "ricochet-road";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share" / "ricochet-road";
    return {};
}

int Prefs::GetInt(const std::string& key, int defaultValue) const {
    auto it = _values.find(key);
    return it == _values.end() ? defaultValue : it->second;
}

bool Prefs::HasKey(const std::string& key) const { return _values.count(key) != 0; }

void Prefs::SetInt(const std::string& key, int value) {
    _values[key] = value;
    Save();
}

void Prefs::DeleteKey(const std::string& key) {
    _values.erase(key);
    Save();
}

void Prefs::Load() {
    std::error_code ec;
    if (!fs::exists(_file, ec)) return;  // first start: nothing saved yet
    std::string bytes;
    if (!ReadWhole(_file, bytes)) {
        MoveAside("unreadable");
        return;
    }
    nlohmann::json root = nlohmann::json::parse(bytes, nullptr, /*allow_exceptions=*/false);
    if (!root.is_object()) {
        MoveAside(root.is_discarded() ? "not valid JSON" : "not a JSON object");
        return;
    }
    for (auto& [key, value] : root.items()) {
        // Only whole numbers that fit an int are ours; anything else was not written by us.
        if (!FitsInt(value)) {
            Log::Warning("Prefs: dropped key \"{0}\" of {1}: not an integer ({2})", key, _file.string(), value.dump());
            continue;
        }
        _values[key] = value.get<int>();
    }
}

void Prefs::MoveAside(const std::string& why) {
    fs::path aside = _file;
    aside += CORRUPT_SUFFIX;
    std::error_code ec;
    fs::remove_all(aside, ec);
    fs::rename(_file, aside, ec);
    if (ec) {
        Log::Warning("Prefs: {0} is {1} and could not be moved aside ({2}); starting empty", _file.string(), why,
                     ec.message());
    } else {
        Log::Warning("Prefs: {0} is {1}; kept as {2}, starting empty", _file.string(), why, aside.string());
    }
}

bool Prefs::Save() const {
    if (_file.empty()) return true;
    nlohmann::json root = nlohmann::json::object();
    for (auto& [key, value] : _values) root[key] = value;
    const std::string bytes = root.dump(2) + "\n";

    std::error_code ec;
    const fs::path folder = _file.parent_path();
    if (!folder.empty()) fs::create_directories(folder, ec);
    if (ec) {
        Log::Warning("Prefs: cannot create folder {0}: {1}", folder.string(), ec.message());
        return false;
    }
    // mkstemp makes the temp file with mode 0600 in the same folder, so the rename stays atomic.
    std::string temp = _file.string() + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        Log::Warning("Prefs: cannot write {0}: {1}", _file.string(), ErrnoText());
        return false;
    }
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    std::string failure = ok ? "" : ErrnoText();
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temp.c_str(), _file.c_str()) != 0) {
        ok = false;
        failure = ErrnoText();
    }
    if (!ok) {
        ::unlink(temp.c_str());
        Log::Warning("Prefs: cannot write {0}: {1}", _file.string(), failure);
        return false;
    }
    SyncFolder(folder);
    return true;
}

}  // namespace engine

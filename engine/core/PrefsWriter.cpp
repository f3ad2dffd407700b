#include "engine/core/PrefsWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// The temp file a write makes first, beside the file: mkstemp fills in the Xs.
constexpr std::string_view TEMP_SUFFIX = ".XXXXXX";

// strerror's buffer is not the writer's alone; the category's message is.
std::string ErrnoText(int error) {
    return std::generic_category().message(error);
}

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

}  // namespace

PrefsWriter::PrefsWriter(fs::path file)
    : _file(std::move(file)),
      _folder(_file.parent_path()),
      _tempName(_file.string() + std::string(TEMP_SUFFIX)) {
    _writing.reserve(TEXT_ROOM);
    _pending.reserve(TEXT_ROOM);
    _thread = std::thread([this] { Run(); });
}

PrefsWriter::~PrefsWriter() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_one();
    _thread.join();
    Report(_failures);  // the thread is gone: the list is this one's alone
}

void PrefsWriter::Hand(std::string_view text) {
    std::vector<std::string> failures;  // empty: taking the list allocates nothing
    {
        std::lock_guard lock(_mutex);
        // The writer swaps buffers when it takes a text, so both keep their room.
        _pending.assign(text);
        _hasPending = true;
        ++_handed;
        // Taken with the text: what is logged here failed before this text came.
        failures.swap(_failures);
    }
    _wake.notify_one();
    Report(failures);
}

bool PrefsWriter::Flush() {
    std::vector<std::string> failures;
    bool ok = true;
    {
        std::unique_lock lock(_mutex);
        _done.wait(lock, [this] { return _written == _handed; });
        ok = _lastOk;
        failures.swap(_failures);
    }
    Report(failures);
    return ok;
}

void PrefsWriter::Report(const std::vector<std::string>& failures) {
    for (const std::string& failure : failures) Log::Write(LogLevel::Warning, failure);
}

void PrefsWriter::Run() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _hasPending || _stopping; });
        if (!_hasPending) return;  // stopping, and everything handed over is written
        _writing.swap(_pending);
        _hasPending = false;
        const uint64_t taken = _handed;  // the newest: the ones before it need no write of their own
        lock.unlock();
        std::string failure;
        const bool ok = Write(_writing, failure);
        lock.lock();
        _written = taken;
        _lastOk = ok;
        if (!ok) _failures.push_back(std::move(failure));
        _done.notify_all();
    }
}

bool PrefsWriter::Write(const std::string& bytes, std::string& failure) {
    std::error_code ec;
    if (!_folder.empty()) fs::create_directories(_folder, ec);
    if (ec) {
        failure = FormatNumbered("Prefs: cannot create folder {0}: {1}", {_folder.string(), ec.message()});
        return false;
    }
    // mkstemp makes the temp file with mode 0600 in the same folder, so the rename stays atomic.
    // The last write's mkstemp filled in the Xs: put them back.
    std::string& temp = _tempName;
    std::fill(temp.end() - static_cast<std::ptrdiff_t>(TEMP_SUFFIX.size() - 1), temp.end(), 'X');
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        failure = FormatNumbered("Prefs: cannot write {0}: {1}", {_file.string(), ErrnoText(errno)});
        return false;
    }
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temp.c_str(), _file.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        failure = FormatNumbered("Prefs: cannot write {0}: {1}", {_file.string(), ErrnoText(error)});
        return false;
    }
    SyncFolder(_folder);
    return true;
}

}  // namespace engine

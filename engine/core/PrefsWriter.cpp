#include "engine/core/PrefsWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <map>
#endif

#include "engine/core/FileKind.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// The temp file a write makes first, beside the file: mkstemp fills in the Xs. Prefs removes what a
// crash left of these at start-up, so the pattern is one no player would give a file of theirs.
constexpr std::string_view TEMP_XS = "XXXXXX";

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

// ---------------------------------------------------------------------------------------------
// the write itself and what its failures come to, on both paths

bool PrefsWriter::Write(const std::string& bytes, std::string& failure) {
    std::error_code ec;
    if (!_folder.empty()) fs::create_directories(_folder, ec);
    if (ec) {
        failure = FormatNumbered("Prefs: cannot save to {0}: cannot create its folder {1}: {2}",
                                 {_file.string(), _folder.string(), ec.message()});
        return false;
    }
    // mkstemp makes the temp file with mode 0600 in the same folder, so the rename stays atomic.
    // The last write's mkstemp filled in the Xs: put them back.
    std::string& temp = _tempName;
    std::fill(temp.end() - static_cast<std::ptrdiff_t>(TEMP_XS.size()), temp.end(), 'X');
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        failure = FormatNumbered("Prefs: cannot save to {0}: {1}", {_file.string(), ErrnoText(errno)});
        return false;
    }
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    // Whatever took the file's place since the start (a FIFO, a device, a folder) is not replaced.
    int lookError = 0;
    const FileKind there = ok ? KindOf(_file.c_str(), lookError) : FileKind::Absent;
    if (there != FileKind::Absent && there != FileKind::Regular) {
        ::unlink(temp.c_str());
        failure = FormatNumbered("Prefs: cannot save to {0}: it is {1}, not a regular file",
                                 {_file.string(), std::string(FileKindName(there))});
        return false;
    }
    if (ok && ::rename(temp.c_str(), _file.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        failure = FormatNumbered("Prefs: cannot save to {0}: {1}", {_file.string(), ErrnoText(error)});
        return false;
    }
    SyncFolder(_folder);
    return true;
}

void PrefsWriter::Record(bool ok, std::string failure, std::string& lastFailure) {
    if (!ok) {
        ++_failures.count;
        if (failure != lastFailure) _failures.news.push_back(failure);
        lastFailure = std::move(failure);
    } else if (!lastFailure.empty()) {
        lastFailure.clear();
    }
}

void PrefsWriter::TakeFailures(Failures& failures) {
    failures.count = _failures.count;
    _failures.count = 0;
    failures.news.clear();
    failures.news.swap(_failures.news);  // both empty while writes succeed: no allocation
}

#ifndef __EMSCRIPTEN__
// ---------------------------------------------------------------------------------------------
// the desktop: the writer thread

PrefsWriter::PrefsWriter(fs::path file)
    : _file(std::move(file)),
      _folder(_file.parent_path()),
      _tempName(_file.string() + std::string(Prefs::TEMP_INFIX) + std::string(TEMP_XS)) {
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
}

void PrefsWriter::Hand(std::string_view text, Failures& failures) {
    {
        std::lock_guard lock(_mutex);
        // The writer swaps buffers when it takes a text, so both keep their room.
        _pending.assign(text);
        _hasPending = true;
        ++_handed;
        // Taken with the text: what is handed back here failed before this text came.
        TakeFailures(failures);
    }
    _wake.notify_one();
}

bool PrefsWriter::Flush(Failures& failures) {
    std::unique_lock lock(_mutex);
    _done.wait(lock, [this] { return _written == _handed; });
    TakeFailures(failures);
    return _lastOk;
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
        Record(ok, std::move(failure), _lastFailure);
        _done.notify_all();
    }
}

#else
// ---------------------------------------------------------------------------------------------
// the browser: written at once, then stored into IndexedDB

namespace {

// The page's stores: one at a time (FS.syncfs warns of overlapping ones and does their work twice),
// each taking every file written before it began, whichever writer wrote it. Main thread.
struct PageStores {
    std::map<uint32_t, PrefsWriter*> writers;  // the live ones, by serial
    uint32_t lastSerial = 0;
    bool underWay = false;
    std::vector<uint32_t> taking;   // the writers whose writes the store under way takes
    std::vector<uint32_t> waiting;  // the writers that wrote since it began: the next store's
};

PageStores& Stores() {
    static PageStores stores;
    return stores;
}

void StartStore() {
    Stores().underWay = true;
    // syncfs(false) copies the in-memory files out to IndexedDB. Its callback may come at once
    // (no IndexedDB mount) or in a later turn of the page's event loop.
    // The JavaScript is laid out by hand: the C++ formatter would break its operators.
    // clang-format off
    EM_ASM({
        FS.syncfs(false, function(error) {
            var code = error && typeof error.errno === "number" ? error.errno : 0;
            var text = code || !error ? "" : String(error) || "failed";
            var top = stackSave();
            var size = lengthBytesUTF8(text) + 1;
            var buffer = stackAlloc(size);
            stringToUTF8(text, buffer, size);
            _ricochet_prefs_stored(code, buffer);
            stackRestore(top);
        });
    });
    // clang-format on
}

void RequestStore(uint32_t serial) {
    PageStores& stores = Stores();
    std::vector<uint32_t>& list = stores.underWay ? stores.waiting : stores.taking;
    if (std::find(list.begin(), list.end(), serial) == list.end()) list.push_back(serial);
    if (!stores.underWay) StartStore();
}

}  // namespace

PrefsWriter::PrefsWriter(fs::path file)
    : _file(std::move(file)),
      _folder(_file.parent_path()),
      _tempName(_file.string() + std::string(Prefs::TEMP_INFIX) + std::string(TEMP_XS)),
      _serial(++Stores().lastSerial) {
    _writing.reserve(TEXT_ROOM);
    PageStores& stores = Stores();
    stores.writers.emplace(_serial, this);
    // Room for every live writer in both lists, so a store's book-keeping allocates nothing.
    stores.taking.reserve(stores.writers.size());
    stores.waiting.reserve(stores.writers.size());
}

// A store that still has to take this writer's last write goes on: only its outcome goes unheard.
PrefsWriter::~PrefsWriter() {
    Stores().writers.erase(_serial);
}

void PrefsWriter::Hand(std::string_view text, Failures& failures) {
    // What ended before this text, as on the desktop; this write's own outcome comes with the next.
    TakeFailures(failures);
    _writing.assign(text);
    std::string failure;
    _writeOk = Write(_writing, failure);
    Record(_writeOk, std::move(failure), _lastFailure);
    if (_writeOk) RequestStore(_serial);
}

bool PrefsWriter::Flush(Failures& failures) {
    TakeFailures(failures);
    return _writeOk && _storeOk;
}

void PrefsWriter::Stored(const std::string& failure) {
    _storeOk = failure.empty();
    Record(_storeOk,
           _storeOk ? std::string()
                    : FormatNumbered("Prefs: cannot save to {0}: the browser did not store it ({1})",
                                     {_file.string(), failure}),
           _lastStoreFailure);
}

#endif

}  // namespace engine

#ifdef __EMSCRIPTEN__
extern "C" EMSCRIPTEN_KEEPALIVE void ricochet_prefs_stored(int error, const char* text) {
    using namespace engine;
    PageStores& stores = Stores();
    stores.underWay = false;
    const std::string failure = error != 0 ? ErrnoText(error) : std::string(text ? text : "");
    for (const uint32_t serial : stores.taking)
        if (auto it = stores.writers.find(serial); it != stores.writers.end()) it->second->Stored(failure);
    stores.taking.clear();
    if (!stores.waiting.empty()) {
        stores.taking.swap(stores.waiting);
        StartStore();
    }
}
#endif

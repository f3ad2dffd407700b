/*
 * Answers each request straight from the disk and keeps no file contents between requests. Open
 * fixes the canonical folder and must succeed before Serve is used. Serve then checks the method
 * and the path's text, opens the file inside the folder, chooses between it and its gzip copy,
 * compares validators, applies the size limit and reads, returning at the first step that settles
 * the reply. An OpenFile carries a descriptor with its own fstat result, so tag, date and size
 * describe the file that is actually read.
 */
#include "server/static/StaticFiles.h"

#include <fcntl.h>
#include <spdlog/spdlog.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <utility>

#include "server/static/StaticPath.h"

namespace server::files {

namespace bhttp = boost::beast::http;

namespace {

// One read of a file at most this big: a large file is read in several, not in one long call.
constexpr size_t READ_CHUNK_BYTES = 256 * 1024;
constexpr std::string_view GZIP_SUFFIX = ".gz";

struct TypeByExtension {
    std::string_view extension;
    std::string_view type;
};

constexpr std::array<TypeByExtension, 14> TYPES = {{
    {"html", "text/html; charset=utf-8"},
    {"htm", "text/html; charset=utf-8"},
    {"js", "text/javascript; charset=utf-8"},
    {"mjs", "text/javascript; charset=utf-8"},
    {"wasm", "application/wasm"},  // streaming compilation accepts no other type
    {"data", "application/octet-stream"},
    {"css", "text/css; charset=utf-8"},
    {"png", "image/png"},
    {"json", "application/json"},
    {"map", "application/json"},
    {"svg", "image/svg+xml"},
    {"ico", "image/x-icon"},
    {"txt", "text/plain; charset=utf-8"},
    {"gz", "application/gzip"},
}};

// The sizes are compared first because std::equal takes no end for b and would run past a shorter
// one. The casts are needed since tolower is undefined for negative char values.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Calls f on each comma-separated item of a header's value, trimmed.
template <class F>
void ForEachItem(std::string_view list, F&& f) {
    while (!list.empty()) {
        const size_t comma = list.find(',');
        // Without a comma, npos makes substr take the whole rest, which is the last item.
        const std::string_view item = Trim(list.substr(0, comma));
        if (!item.empty()) f(item);
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
}

// Whether Accept-Encoding allows gzip: named with a weight above zero, or covered by "*".
bool AcceptsGzip(const http::Request& request) {
    const auto header = request.find(bhttp::field::accept_encoding);
    if (header == request.end()) return false;
    // -1 marks a coding that was not named, as opposed to one refused with weight 0: "*, gzip;q=0"
    // leaves any at 1 and gzip at 0, so gzip is refused, while "*" alone allows it.
    double gzip = -1;
    double any = -1;
    ForEachItem(header->value(), [&](std::string_view item) {
        const size_t semicolon = item.find(';');
        const std::string_view coding = Trim(item.substr(0, semicolon));
        double weight = 1;
        if (semicolon != std::string_view::npos) {
            const std::string_view parameter = Trim(item.substr(semicolon + 1));
            if (parameter.size() > 2 && (parameter[0] == 'q' || parameter[0] == 'Q') && parameter[1] == '=') {
                // The copy supplies the terminating zero that strtod needs and a string_view
                // lacks. Text that is no number gives 0, which refuses the coding.
                weight = std::strtod(std::string(parameter.substr(2)).c_str(), nullptr);
            }
        }
        if (EqualsIgnoringCase(coding, "gzip") || EqualsIgnoringCase(coding, "x-gzip")) gzip = weight;
        if (coding == "*") any = weight;
    });
    return gzip > 0 || (gzip < 0 && any > 0);
}

// Owns one file descriptor and closes it on destruction, so every early return in OpenInside and
// Serve releases its file; a negative value means none is held.
class Descriptor {
  public:
    explicit Descriptor(int fd) : _fd(fd) {}
    ~Descriptor() {
        if (_fd >= 0) ::close(_fd);
    }
    Descriptor(Descriptor&& other) noexcept : _fd(std::exchange(other._fd, -1)) {}
    // Swaps rather than closes: when Serve moves packed over file, the plain file's descriptor
    // passes to packed and is closed when that leaves its scope.
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(_fd, other._fd);
        return *this;
    }
    int Get() const { return _fd; }

  private:
    int _fd;
};

struct OpenFile {
    Descriptor fd;
    struct stat info;
};

// The regular file at relative inside root (canonical, with its trailing '/'), if there is one.
// The resolved path is opened without following a link again, so only a folder's owner swapping a
// component for a link between the two steps could lead elsewhere, and the folder is theirs.
std::optional<OpenFile> OpenInside(const std::string& root, std::string_view relative) {
    const std::string joined = root + std::string(relative);
    // realpath allocates its result with malloc, hence free as the deleter, and returns null when
    // the path does not resolve.
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(joined.c_str(), nullptr),
                                                               &std::free);
    // The trailing '/' of root keeps out siblings with a longer name: for root /srv/site/, the
    // path /srv/site2/a fails the prefix test.
    if (!resolved || !std::string_view(resolved.get()).starts_with(root)) return std::nullopt;
    // Non-blocking: opening a FIFO for reading would otherwise wait for a writer.
    Descriptor fd(::open(resolved.get(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    if (fd.Get() < 0) return std::nullopt;
    OpenFile file{std::move(fd), {}};
    // A folder can be opened read-only too, so this check is what turns it away. It asks the open
    // descriptor, not the path, which may have come to name another file.
    if (::fstat(file.fd.Get(), &file.info) != 0 || !S_ISREG(file.info.st_mode)) return std::nullopt;
    return file;
}

std::optional<std::string> ReadWhole(const OpenFile& file) {
    const auto size = static_cast<size_t>(file.info.st_size);
    std::string bytes(size, '\0');
    size_t done = 0;
    while (done < size) {
        // The offset follows done, so a short read goes on where it stopped. The size is the one
        // fstat gave, so bytes appended since then are left out.
        const ssize_t n = ::pread(file.fd.Get(), bytes.data() + done, std::min(READ_CHUNK_BYTES, size - done),
                                  static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;  // cut short while being served: what is there
        done += static_cast<size_t>(n);
    }
    bytes.resize(done);
    return bytes;
}

// Whole seconds would not tell apart two changes made within one second, neither for the tag nor
// for the age of a gzip copy.
int64_t ModifiedNanoseconds(const struct stat& info) {
    return static_cast<int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

// Size and time in hexadecimal: 4096 bytes modified one second after the epoch give
// "1000-3b9aca00", quotes included. The suffix keeps the two encodings apart even when both
// numbers agree.
std::string EntityTag(const struct stat& info, bool gzip) {
    char text[64];
    std::snprintf(text, sizeof text, "\"%llx-%llx%s\"", static_cast<unsigned long long>(info.st_size),
                  static_cast<unsigned long long>(ModifiedNanoseconds(info)), gzip ? "-gz" : "");
    return text;
}

constexpr const char* HTTP_DATE = "%a, %d %b %Y %H:%M:%S GMT";

std::string HttpDate(time_t seconds) {
    tm utc{};
    // gmtime_r fills the caller's own tm, where gmtime would share one static result between the
    // io threads.
    gmtime_r(&seconds, &utc);
    char text[40];
    std::strftime(text, sizeof text, HTTP_DATE, &utc);
    return text;
}

std::optional<time_t> ParseHttpDate(std::string_view text) {
    tm utc{};
    const std::string copy(text);
    const char* end = ::strptime(copy.c_str(), HTTP_DATE, &utc);
    // strptime stops where the format ends, so leftover text means another form of date, which is
    // treated as no date at all.
    if (end == nullptr || *end != '\0') return std::nullopt;
    // timegm takes the fields as UTC; mktime would shift them by the machine's time zone.
    return ::timegm(&utc);
}

// Whether the client's copy is current: If-None-Match decides when given, else If-Modified-Since.
bool NotModified(const http::Request& request, const std::string& tag, time_t modified) {
    const auto match = request.find(bhttp::field::if_none_match);
    if (match != request.end()) {
        bool found = false;
        ForEachItem(match->value(), [&](std::string_view item) {
            // Weak and strong tags are compared by their text alone, which is enough to decide
            // whether a cached copy is still current.
            if (item.starts_with("W/")) item.remove_prefix(2);
            found = found || item == "*" || item == tag;
        });
        // Returned even when no tag matched: falling through to the date could call a file
        // unchanged that was modified twice within one second.
        return found;
    }
    const auto since = request.find(bhttp::field::if_modified_since);
    if (since == request.end()) return false;
    const auto date = ParseHttpDate(since->value());
    return date && modified <= *date;
}

// error goes into the JSON unescaped, so it must hold no quote, backslash or control character;
// the callers here pass fixed texts.
http::Reply ErrorReply(bhttp::status status, std::string_view error) {
    http::Reply reply;
    reply.response.result(status);
    reply.response.set(bhttp::field::content_type, "application/json");
    reply.response.body() = "{\"error\":\"" + std::string(error) + "\"}";
    return reply;
}

}  // namespace

std::string_view ContentTypeFor(std::string_view fileName) {
    const size_t dot = fileName.rfind('.');
    // The last dot counts only within the last path component: in "a.b/readme" a slash follows it,
    // so the default type applies.
    if (dot != std::string_view::npos && fileName.find('/', dot) == std::string_view::npos) {
        const std::string_view extension = fileName.substr(dot + 1);
        for (const TypeByExtension& t : TYPES) {
            if (EqualsIgnoringCase(t.extension, extension)) return t.type;
        }
    }
    return "application/octet-stream";
}

StaticFiles::StaticFiles(std::filesystem::path root, size_t maxFileBytes)
    : _root(std::move(root)), _maxFileBytes(maxFileBytes) {}

bool StaticFiles::Open(std::string* error) {
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(_root.c_str(), nullptr),
                                                               &std::free);
    struct stat info {};
    // On a folder, X_OK is the right to reach the entries inside it, without which no file below
    // could be opened.
    if (!resolved || ::stat(resolved.get(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        ::access(resolved.get(), R_OK | X_OK) != 0) {
        if (error) *error = "cannot serve " + _root.string() + ": not a readable folder";
        return false;
    }
    _canonicalRoot = resolved.get();
    // realpath leaves no trailing slash except for "/" itself, which must not become "//" or the
    // prefix test in OpenInside would fail.
    if (_canonicalRoot.back() != '/') _canonicalRoot.push_back('/');
    return true;
}

void StaticFiles::Handle(http::Request& request, const std::string&, Answer answer) {
    answer(Serve(request));
}

http::Reply StaticFiles::Serve(const http::Request& request) const {
    if (request.method() != bhttp::verb::get && request.method() != bhttp::verb::head) {
        http::Reply reply = ErrorReply(bhttp::status::method_not_allowed, "Method not allowed");
        reply.response.set(bhttp::field::allow, "GET, HEAD");
        return reply;
    }
    const StaticPath path = ParseStaticPath(request.target());
    if (path.verdict == PathVerdict::BadPath) return ErrorReply(bhttp::status::bad_request, "Invalid path");
    if (path.verdict == PathVerdict::Hidden) return ErrorReply(bhttp::status::not_found, "Not found");
    // The plain file must exist even for a client that accepts gzip; a compressed copy alone is
    // not served under the shorter name.
    std::optional<OpenFile> file = OpenInside(_canonicalRoot, path.relative);
    if (!file) return ErrorReply(bhttp::status::not_found, "Not found");

    // A compressed copy older than its file is left over from an earlier build: never served.
    bool gzip = false;
    if (AcceptsGzip(request)) {
        std::optional<OpenFile> packed = OpenInside(_canonicalRoot, path.relative + std::string(GZIP_SUFFIX));
        // Equal times count as current, since gzip gives its output the timestamp of its input.
        if (packed && ModifiedNanoseconds(packed->info) >= ModifiedNanoseconds(file->info)) {
            file = std::move(packed);
            gzip = true;
        }
    }

    http::Reply reply;
    bhttp::response<bhttp::string_body>& response = reply.response;
    const std::string tag = EntityTag(file->info, gzip);
    response.set(bhttp::field::etag, tag);
    response.set(bhttp::field::last_modified, HttpDate(file->info.st_mtim.tv_sec));
    response.set(bhttp::field::cache_control, "no-cache");
    // Set for the plain form as well, so that a shared cache does not hand one client's encoding
    // to another that cannot read it.
    response.set(bhttp::field::vary, "Accept-Encoding");
    // Comes before the size limit and the reading, so confirming a current copy costs no file
    // read.
    if (NotModified(request, tag, file->info.st_mtim.tv_sec)) {
        response.result(bhttp::status::not_modified);
        return reply;
    }
    // Measures the file chosen above, so a gzip copy within the limit is served even when its
    // plain file exceeds it.
    if (static_cast<uint64_t>(file->info.st_size) > _maxFileBytes) {
        spdlog::warn("ricochet-rankd: {} is larger than the {} bytes a served file may have", path.relative,
                     _maxFileBytes);
        // Starts a new reply, so the validators set above do not go out with the error.
        return ErrorReply(bhttp::status::internal_server_error, "File too large to serve");
    }
    std::optional<std::string> bytes = ReadWhole(*file);
    if (!bytes) return ErrorReply(bhttp::status::internal_server_error, "Cannot read the file");
    response.result(bhttp::status::ok);
    // Taken from the requested name, not the one with .gz: a compressed app.wasm stays
    // application/wasm, and gzip is named only as its encoding.
    response.set(bhttp::field::content_type, ContentTypeFor(path.relative));
    if (gzip) response.set(bhttp::field::content_encoding, "gzip");
    response.set("X-Content-Type-Options", "nosniff");
    response.body() = std::move(*bytes);
    return reply;
}

}  // namespace server::files

#pragma once
// Serves the regular files of one folder on GET and HEAD (the built game page beside the ranking):
// index.html for a folder, a Content-Type by extension, validators for revalidation (ETag and
// Last-Modified, with "Cache-Control: no-cache" since the page's file names do not change between
// builds), and a precompressed FILE.gz in place of FILE for a client that accepts gzip.
//
// Nothing outside the folder is ever answered: targets are checked as text first (StaticPath.h),
// then the file is resolved with its symbolic links and must still lie inside the folder, and only
// a regular file is read (a FIFO or device is never opened for blocking reads). Files are read
// whole on the connection's io thread in bounded pieces: they are a few MB at most, and one larger
// than maxFileBytes is refused rather than read.
//
// Handle is safe from every io thread at once (the handler keeps no mutable state).
#include <cstddef>
#include <filesystem>
#include <string>

#include "server/http/HttpHandler.h"

namespace server::files {

class StaticFiles final : public http::HttpHandler {
  public:
    static constexpr size_t DEFAULT_MAX_FILE_BYTES = 64u << 20;

    explicit StaticFiles(std::filesystem::path root, size_t maxFileBytes = DEFAULT_MAX_FILE_BYTES);

    // Resolves the folder once; false with a one-line error when it is not a readable folder.
    bool Open(std::string* error);
    // Open must have succeeded. Answers at once (the answer is called before Handle returns).
    void Handle(http::Request& request, const std::string& remoteAddress, Answer answer) override;

    http::Reply Serve(const http::Request& request) const;

  private:
    std::filesystem::path _root;
    std::string _canonicalRoot;  // with its trailing '/'
    size_t _maxFileBytes;
};

// The type a browser needs for a served file, by its extension (application/octet-stream if unknown).
std::string_view ContentTypeFor(std::string_view fileName);

}  // namespace server::files

#include "server/auth/SigningSecret.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "server/auth/RandomText.h"

namespace server {
namespace {

std::string SystemError(const std::string& what, const std::filesystem::path& path) {
    return what + " " + path.string() + ": " + std::strerror(errno);
}

SecretLoad Fail(std::string error) {
    SecretLoad load;
    load.error = std::move(error);
    return load;
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

SecretLoad ReadSecretFile(const std::filesystem::path& file) {
    // O_NONBLOCK: a FIFO put where the secret should be must not hang the start.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return Fail(SystemError("cannot open the secret file", file));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return Fail("the secret file " + file.string() + " is not a regular file");
    }
    if ((info.st_mode & S_IRWXO) != 0) {
        ::close(fd);
        return Fail("the secret file " + file.string() + " is open to other users; chmod 600 it");
    }
    std::string text;
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const std::string error = SystemError("cannot read the secret file", file);
            ::close(fd);
            return Fail(error);
        }
        if (n == 0) break;
        text.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    while (!text.empty() &&
           (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '\t')) {
        text.pop_back();
    }
    if (text.size() < MIN_SECRET_BYTES) {
        return Fail("the secret file " + file.string() + " holds fewer than " +
                    std::to_string(MIN_SECRET_BYTES) + " bytes");
    }
    SecretLoad load;
    load.secret = std::move(text);
    if ((info.st_mode & S_IRWXG) != 0) {
        load.warning = "the secret file " + file.string() + " is open to its group; chmod 600 it";
    }
    return load;
}

SecretLoad LoadOrCreateSecret(const std::filesystem::path& dataDir) {
    const std::filesystem::path file = dataDir / "secret";
    std::error_code ec;
    if (std::filesystem::symlink_status(file, ec).type() != std::filesystem::file_type::not_found) {
        return ReadSecretFile(file);
    }
    static constexpr char HEX[] = "0123456789abcdef";
    std::string text;
    for (char c : RandomBytes(MIN_SECRET_BYTES)) {
        text += HEX[static_cast<unsigned char>(c) >> 4];
        text += HEX[static_cast<unsigned char>(c) & 15];
    }
    text += '\n';
    const std::filesystem::path temporary = dataDir / ("secret." + std::to_string(::getpid()) + ".new");
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return Fail(SystemError("cannot create", temporary));
    const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    ::close(fd);
    // link() publishes only if no secret exists yet: two first starts agree on one secret.
    const bool linked = written && (::link(temporary.c_str(), file.c_str()) == 0 || errno == EEXIST);
    const std::string error = linked ? std::string() : SystemError("cannot write", file);
    ::unlink(temporary.c_str());
    if (!linked) return Fail(error);
    const int dirFd = ::open(dataDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return ReadSecretFile(file);
}

}  // namespace server

/*
 * Classifies a path with a single lstat call, which reports a symbolic link itself rather than its
 * target, and turns the kind into words for messages. KindOf tells a path with nothing there from
 * one that cannot be examined, and passes errno out only for the latter.
 */
#include "engine/core/FileKind.h"

#include <sys/stat.h>

#include <cerrno>

namespace engine {

FileKind KindOf(const char* path, int& error) {
    error = 0;
    struct stat info {};
    if (::lstat(path, &info) != 0) {
        // A file where a folder on the way should be: nothing can be at the path either.
        if (errno == ENOENT || errno == ENOTDIR) return FileKind::Absent;
        error = errno;
        return FileKind::Unknown;
    }
    if (S_ISREG(info.st_mode)) return FileKind::Regular;
    if (S_ISDIR(info.st_mode)) return FileKind::Folder;
    if (S_ISLNK(info.st_mode)) return FileKind::Link;
    if (S_ISFIFO(info.st_mode)) return FileKind::Fifo;
    if (S_ISCHR(info.st_mode)) return FileKind::CharDevice;
    if (S_ISBLK(info.st_mode)) return FileKind::BlockDevice;
    if (S_ISSOCK(info.st_mode)) return FileKind::Socket;
    // The lstat call worked but the type is none of the above: Unknown with error still 0, so
    // error 0 alone does not mean the kind is known.
    return FileKind::Unknown;
}

std::string_view FileKindName(FileKind kind) {
    switch (kind) {
        case FileKind::Absent:
            return "nothing";
        case FileKind::Regular:
            return "a regular file";
        case FileKind::Folder:
            return "a folder";
        case FileKind::Link:
            return "a symbolic link";
        case FileKind::Fifo:
            return "a FIFO";
        case FileKind::CharDevice:
            return "a character device";
        case FileKind::BlockDevice:
            return "a block device";
        case FileKind::Socket:
            return "a socket";
        case FileKind::Unknown:
            break;
    }
    return "something that cannot be looked at";
}

}  // namespace engine

#pragma once
// What a path names, looked at without following a symbolic link and without opening it: a FIFO
// or a device can block or answer forever when opened, and a link may lead anywhere. Used by the
// saves to touch nothing but regular files. Any thread; allocates nothing.
#include <string_view>

namespace engine {

enum class FileKind { Absent, Regular, Folder, Link, Fifo, CharDevice, BlockDevice, Socket, Unknown };

// Absent when nothing is or can be there (a folder on the way is missing or a file); Unknown with errno's
// value in error when the path cannot be looked at (a folder on the way that cannot be searched, an I/O
// error), else error is 0.
FileKind KindOf(const char* path, int& error);

// "a folder", "a FIFO", "a character device", ... for messages.
std::string_view FileKindName(FileKind kind);

}  // namespace engine

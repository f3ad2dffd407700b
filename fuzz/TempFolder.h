#pragma once
// A folder of this fuzz process's own for the files a target hands to code that reads files, made on
// first use and removed with everything in it at exit. In memory (/dev/shm) where there is one:
// a run writes a file for every input.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace fuzz {

inline const std::filesystem::path& TempFolder() {
    static const std::filesystem::path folder = [] {
        std::error_code ec;
        std::filesystem::path base = "/dev/shm";
        if (!std::filesystem::is_directory(base, ec)) base = std::filesystem::temp_directory_path();
        std::string pattern = (base / "ricochet-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(TempFolder(), ignored);
        });
        return std::filesystem::path(pattern);
    }();
    return folder;
}

// The input as the file name in the folder (made anew), for code that reads files; returns its path.
inline std::filesystem::path WriteTempFile(const std::string& name, const uint8_t* data, size_t size) {
    std::filesystem::path file = TempFolder() / name;
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return file;
}

// Empties the folder, leaving it in place.
inline void ClearTempFolder() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(TempFolder(), ec))
        std::filesystem::remove_all(entry.path(), ec);
}

}  // namespace fuzz

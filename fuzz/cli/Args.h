#pragma once
// A fuzz input read as a command line: the words between NUL bytes, as argv would hold them
// (without the program name). An input without a NUL is one word.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

inline std::vector<std::string> SplitArgs(const uint8_t* data, size_t size) {
    std::vector<std::string> args;
    if (size == 0) return args;
    std::string word;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\0') {
            args.push_back(word);
            word.clear();
        } else {
            word.push_back(static_cast<char>(data[i]));
        }
    }
    args.push_back(word);
    return args;
}

}  // namespace fuzz

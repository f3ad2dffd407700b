#pragma once
// What reading a command line gives an executable: its options, or the one-line refusal it prints
// before it exits with EXIT_USAGE. Scripts and tests rely on that status: keep it.
#include <optional>
#include <string>

namespace cli {

template <class Options>
struct ParseResult {
    std::optional<Options> options;
    std::string error;  // one line, set when options is empty
};

inline constexpr int EXIT_USAGE = 2;

}  // namespace cli

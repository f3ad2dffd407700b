#pragma once
// Numbers given to command-line flags, and the one-line refusal of a bad one. Every executable
// words its refusals the same way, and scripts match on them: keep the wording.
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>
#include <type_traits>

namespace cli {

// All of text as a T, or false. Integer types take whole numbers only: no sign for an unsigned T,
// nothing after the digits ("12x"), nothing out of range. Floating-point types take what std::stod
// reads, if it reads all of the text and the value is finite. out is written only on success.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    if (text.empty()) return false;
    if constexpr (std::is_floating_point_v<T>) {
        try {
            size_t used = 0;
            const double value = std::stod(text, &used);
            if (used != text.size() || !std::isfinite(value)) return false;
            out = static_cast<T>(value);
            return true;
        } catch (...) {
            return false;
        }
    } else {
        T value{};
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec != std::errc() || end != text.data() + text.size()) return false;
        out = value;
        return true;
    }
}

// "bad value for --frames: '12x' (expected a whole number >= 0)"
std::string BadValue(const std::string& flag, const std::string& text, const std::string& expected);

// A whole number >= 0 for flag: an empty string when text is one (out set), else its refusal.
template <class T>
std::string ParseCount(const std::string& flag, const std::string& text, T& out) {
    static_assert(std::is_integral_v<T>);
    T value{};
    bool whole = ParseNumber(text, value);
    if constexpr (std::is_signed_v<T>) whole = whole && value >= 0;
    if (!whole) return BadValue(flag, text, "a whole number >= 0");
    out = value;
    return {};
}

}  // namespace cli

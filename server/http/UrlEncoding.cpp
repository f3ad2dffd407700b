/*
 * Turns percent-encoded text back into bytes and splits parameter lists into decoded pairs. A list
 * is cut at '&' and '=' before anything is decoded, so an escaped separator stays inside its name
 * or value. The first error ends the parse with the earlier pairs still in the result, so callers
 * must look at error first.
 */
#include "server/http/UrlEncoding.h"

namespace server::http {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> PercentDecode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            // The bounds tests keep a '%' near the end from reading past the text: "%4" leaves low
            // at -1 and fails.
            const int high = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
            const int low = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
            if (high < 0 || low < 0) return std::nullopt;
            // "%2F" gives 2 * 16 + 15 = 47, which is '/'.
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

ParameterParse ParseParameters(std::string_view text, bool plusIsSpace) {
    ParameterParse parse;
    while (!text.empty()) {
        const size_t amp = text.find('&');
        const std::string_view piece = text.substr(0, amp);
        text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
        if (piece.empty()) continue;
        const size_t eq = piece.find('=');
        const auto name = PercentDecode(piece.substr(0, eq), plusIsSpace);
        const auto value = PercentDecode(
            eq == std::string_view::npos ? std::string_view() : piece.substr(eq + 1), plusIsSpace);
        if (!name || !value) {
            parse.error = "Invalid query string: bad percent escape";
            return parse;
        }
        // Names are compared decoded, so "a=1&%61=2" counts as a given twice.
        for (const auto& [known, unused] : parse.parameters) {
            if (known == *name) {
                parse.error = "Query parameter given twice: " + *name;
                return parse;
            }
        }
        parse.parameters.emplace_back(*name, *value);
    }
    return parse;
}

}  // namespace server::http

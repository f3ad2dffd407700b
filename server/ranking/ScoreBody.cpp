/*
 * Turns the raw bytes of a score write into a ScoreWrite and the JSON text to echo, or into an
 * error text. ParseScoreBody first rules out whatever is not a non-empty object, then checks the
 * children one by one and stops at the first it refuses. A refused body can leave write partly
 * filled, so error has to be looked at first.
 */
#include "server/ranking/ScoreBody.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>

namespace server {
namespace {

// Text is valid UTF-8 here: the JSON parser refuses anything else.
std::string CheckName(const std::string& text) {
    size_t count = 0;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence's length and its own share of the code point's bits:
        // for C3 A9 the length is 2, and (0x03 << 6) | 0x29 gives 0xE9.
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        uint32_t code = length == 1   ? lead
                        : length == 2 ? lead & 0x1F
                        : length == 3 ? lead & 0x0F
                                      : lead & 0x07;
        for (size_t k = 1; k < length && i + k < text.size(); ++k) {
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        // Tested on the code point, not on single bytes: a byte such as 0x85 is also a normal
        // continuation byte inside printable characters.
        if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) return "Name must not contain control characters";
        i += length;
        ++count;
    }
    if (count < 1 || count > MAX_NAME_CHARACTERS) {
        return "Name must be from 1 to " + std::to_string(MAX_NAME_CHARACTERS) + " characters";
    }
    return {};
}

}  // namespace

ScoreBody ParseScoreBody(std::string_view body) {
    ScoreBody parsed;
    // With exceptions turned off, a failed parse gives a discarded value, which must be ruled out
    // before its type is asked for.
    const nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
    if (json.is_discarded()) {
        parsed.error = "Invalid data; couldn't parse JSON object, array, or value.";
        return parsed;
    }
    if (!json.is_object()) {
        parsed.error = "Invalid data; the body must be a JSON object of Name and HighScore";
        return parsed;
    }
    if (json.empty()) {
        parsed.error = "Invalid data; give Name, HighScore or both";
        return parsed;
    }
    nlohmann::json stored = nlohmann::json::object();
    for (const auto& [key, value] : json.items()) {
        if (key == "Name") {
            if (!value.is_string()) {
                parsed.error = "Name must be a string";
                return parsed;
            }
            const std::string& name = value.get_ref<const std::string&>();
            parsed.error = CheckName(name);
            if (!parsed.error.empty()) return parsed;
            parsed.write.name = name;
        } else if (key == "HighScore") {
            constexpr int64_t MAX_SCORE = std::numeric_limits<int32_t>::max();
            const bool integer = value.is_number_integer() && !value.is_number_float();
            // The parser holds non-negative integers as unsigned; they are compared as uint64_t
            // because a value above 2^63-1 does not fit int64_t.
            const bool inRange =
                integer &&
                (value.is_number_unsigned() ? value.get<uint64_t>() <= uint64_t(MAX_SCORE)
                                            : value.get<int64_t>() >= 0 && value.get<int64_t>() <= MAX_SCORE);
            if (!inRange) {
                parsed.error = "HighScore must be an integer from 0 to " + std::to_string(MAX_SCORE);
                return parsed;
            }
            parsed.write.highScore = value.get<int64_t>();
        } else {
            // The key is dumped as JSON so that a hostile one cannot break the error text.
            parsed.error =
                "Invalid data; unknown child " +
                nlohmann::json(key).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
                " (only Name and HighScore may be written)";
            return parsed;
        }
        stored[key] = value;
    }
    // A child given twice in the body appears here once, with its last value, since the parser
    // keeps one entry per key.
    parsed.stored = stored.dump();
    return parsed;
}

}  // namespace server

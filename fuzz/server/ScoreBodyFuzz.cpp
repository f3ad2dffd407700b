// The body of a player's write, any bytes at all. A body that is taken sets Name or HighScore or
// both, each within the rules (a name of 1 to 32 code points without control characters, a score
// from 0 to 2^31-1), and the JSON stored for it reads back as the same write. A refused one stores
// nothing and says why.
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "server/ranking/ScoreBody.h"

namespace {

// Code points of valid UTF-8, or -1 for anything else; false for a control character.
long CountCodePoints(const std::string& text, bool& control) {
    long count = 0;
    for (size_t i = 0; i < text.size(); ++count) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        uint32_t code = 0;
        if (lead < 0x80)
            length = 1, code = lead;
        else if ((lead & 0xE0) == 0xC0)
            length = 2, code = lead & 0x1F;
        else if ((lead & 0xF0) == 0xE0)
            length = 3, code = lead & 0x0F;
        else if ((lead & 0xF8) == 0xF0)
            length = 4, code = lead & 0x07;
        else
            return -1;
        if (i + length > text.size()) return -1;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return -1;
            code = (code << 6) | (next & 0x3F);
        }
        if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) control = true;
        i += length;
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const server::ScoreBody parsed = server::ParseScoreBody(body);
    if (!parsed.error.empty()) return 0;  // the caller stores nothing then
    if (!parsed.write.name && !parsed.write.highScore) std::abort();
    if (parsed.write.name) {
        bool control = false;
        const long count = CountCodePoints(*parsed.write.name, control);
        if (count < 1 || count > long(server::MAX_NAME_CHARACTERS) || control) std::abort();
    }
    if (parsed.write.highScore &&
        (*parsed.write.highScore < 0 || *parsed.write.highScore > std::numeric_limits<int32_t>::max()))
        std::abort();

    const nlohmann::json stored = nlohmann::json::parse(parsed.stored, nullptr, false);
    if (!stored.is_object() ||
        stored.size() != size_t(parsed.write.name.has_value()) + size_t(parsed.write.highScore.has_value()))
        std::abort();
    const server::ScoreBody again = server::ParseScoreBody(parsed.stored);
    if (!again.error.empty() || again.stored != parsed.stored || again.write.name != parsed.write.name ||
        again.write.highScore != parsed.write.highScore)
        std::abort();
    return 0;
}

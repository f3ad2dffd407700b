#include "engine/ui/UiFonts.h"

#include <fontconfig/fontconfig.h>
#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Pixel sizes baked into the atlas. Each step doubles, so scaled text is never drawn from a glyph
// more than twice its size, which bilinear filtering still renders cleanly.
constexpr float FONT_PIXELS[] = {18.0f, 36.0f, 72.0f, 144.0f};
// Beyond this size only printable ASCII is baked: the huge sizes are for scores and button words.
constexpr float FULL_RANGE_MAX_PIXELS = 72.0f;

// Latin-1, punctuation, arrows, geometric shapes (the diamond) and a few symbols (notes, stars).
constexpr ImWchar FULL_RANGES[] = {0x0020, 0x00FF, 0x2010, 0x2027, 0x2190, 0x2199,
                                   0x25A0, 0x25FF, 0x2600, 0x266F, 0};
constexpr ImWchar ASCII_RANGES[] = {0x0020, 0x007E, 0};

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

}  // namespace

std::string FindFontFile(std::string_view pattern) {
    if (!FcInit()) return {};
    // fontconfig keeps its configuration for the life of the process; handing it back at exit keeps
    // the sanitizer's leak check meaningful for our own allocations.
    static const bool releasedAtExit = std::atexit([] { FcFini(); }) == 0;
    (void)releasedAtExit;
    std::string result;
    const std::string text(pattern);
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(text.c_str()));
    if (!wanted) return {};
    FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult matchResult = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, wanted, &matchResult);
    FcChar8* wantedFamily = nullptr;
    FcChar8* family = nullptr;
    FcChar8* file = nullptr;
    // fontconfig always offers something; a different family would silently change the look, so
    // only the family asked for counts as found.
    if (match && FcPatternGetString(wanted, FC_FAMILY, 0, &wantedFamily) == FcResultMatch &&
        FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
        Lower(reinterpret_cast<const char*>(family)) == Lower(reinterpret_cast<const char*>(wantedFamily)) &&
        FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        result = reinterpret_cast<const char*>(file);
    }
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(wanted);
    return result;
}

bool UiFonts::AddFace(ImFontAtlas& atlas, const std::string& file, std::vector<Face>& out) {
    if (file.empty()) return false;
    for (float pixels : FONT_PIXELS) {
        ImFontConfig config;
        config.OversampleH = pixels < FULL_RANGE_MAX_PIXELS ? 2 : 1;
        config.OversampleV = 1;
        config.PixelSnapH = false;
        const ImWchar* ranges = pixels > FULL_RANGE_MAX_PIXELS ? ASCII_RANGES : FULL_RANGES;
        ImFont* font = atlas.AddFontFromFileTTF(file.c_str(), pixels, &config, ranges);
        if (!font) return false;
        out.push_back({pixels, font});
    }
    return true;
}

bool UiFonts::Load(ImFontAtlas& atlas) {
    _regular.clear();
    _bold.clear();
    _fallback = false;
    const std::string regular = FindFontFile("DejaVu Sans");
    const std::string bold = FindFontFile("DejaVu Sans:bold");
    if (!AddFace(atlas, regular, _regular)) {
        Log::Warning("UI font \"DejaVu Sans\" not found; drawing with the built-in font");
        _regular.clear();
        _bold.clear();
        ImFont* builtIn = atlas.AddFontDefault();
        _regular.push_back({builtIn->FontSize, builtIn});
        _fallback = true;
        return false;
    }
    if (!AddFace(atlas, bold, _bold)) {
        Log::Warning("UI font \"DejaVu Sans:bold\" not found; bold text uses the regular face");
        _bold.clear();
    }
    return true;
}

ImFont* UiFonts::Pick(float pixels, bool bold) const {
    const std::vector<Face>& faces = bold && !_bold.empty() ? _bold : _regular;
    if (faces.empty()) return nullptr;
    for (const Face& face : faces)
        if (face.pixels >= pixels) return face.font;
    return faces.back().font;
}

}  // namespace engine

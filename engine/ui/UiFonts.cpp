#include "engine/ui/UiFonts.h"

#if !defined(__EMSCRIPTEN__)
#include <fontconfig/fontconfig.h>
#endif
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Latin-1, punctuation, arrows, geometric shapes (the diamond) and a few symbols (notes, stars).
constexpr ImWchar FULL_RANGES[] = {0x0020, 0x00FF, 0x2010, 0x2027, 0x2190, 0x2199,
                                   0x25A0, 0x25FF, 0x2600, 0x266F, 0};
constexpr ImWchar ASCII_RANGES[] = {0x0020, 0x007E, 0};
// What huge text is written with: scores and combo bonuses ("+2"), and the capitals of titles.
constexpr ImWchar HUGE_RANGES[] = {0x0020, 0x0020, 0x002B, 0x002E, 0x0030, 0x0039, 0x0041, 0x005A, 0};

// Pixel sizes baked into the atlas, ascending. Each step doubles, so scaled text is never drawn from
// a glyph more than twice its size, which bilinear filtering still renders cleanly. Small sizes get
// twice the horizontal samples: their stems would otherwise blur between pixels.
struct BakedSize {
    float pixels;
    const ImWchar* ranges;
    int oversampleH;
};
constexpr BakedSize BAKED_SIZES[] = {
    {18.0f, FULL_RANGES, 2}, {36.0f, FULL_RANGES, 2}, {72.0f, ASCII_RANGES, 1}, {144.0f, HUGE_RANGES, 1}};

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Whether the font has a glyph for every printable character of the UTF-8 text.
bool Covers(const ImFont& font, std::string_view text) {
    const char* s = text.data();
    const char* end = s + text.size();
    while (s < end) {
        unsigned int c = 0;
        const int bytes = ImTextCharFromUtf8(&c, s, end);
        if (bytes <= 0) break;
        s += bytes;
        if (c >= 0x20 && !font.FindGlyphNoFallback(static_cast<ImWchar>(c))) return false;
    }
    return true;
}

}  // namespace

#if defined(__EMSCRIPTEN__)

// The page has no font configuration: the two faces the UI asks for are preloaded files (the web
// app's CMakeLists puts them there).
std::string FindFontFile(std::string_view pattern) {
    constexpr std::pair<std::string_view, const char*> PRELOADED[] = {
        {"dejavu sans", "/fonts/DejaVuSans.ttf"}, {"dejavu sans:bold", "/fonts/DejaVuSans-Bold.ttf"}};
    const std::string wanted = Lower(pattern);
    for (const auto& [name, file] : PRELOADED) {
        std::error_code error;
        if (wanted == name && std::filesystem::is_regular_file(file, error)) return file;
    }
    return {};
}

#else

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

#endif

bool UiFonts::AddFace(ImFontAtlas& atlas, const std::string& file, std::vector<Face>& out) {
    if (file.empty()) return false;
    for (const BakedSize& size : BAKED_SIZES) {
        ImFontConfig config;
        config.OversampleH = size.oversampleH;
        config.OversampleV = 1;
        config.PixelSnapH = false;
        ImFont* font = atlas.AddFontFromFileTTF(file.c_str(), size.pixels, &config, size.ranges);
        if (!font) return false;
        out.push_back({size.pixels, font});
    }
    return true;
}

bool UiFonts::LoadFaces(ImFontAtlas& atlas, std::vector<std::string>& warnings) {
    _regular.clear();
    _bold.clear();
    _fallback = false;
    // The atlas is uploaded as it is packed: a power-of-two height would only add empty rows.
    atlas.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
    const std::string regular = FindFontFile("DejaVu Sans");
    const std::string bold = FindFontFile("DejaVu Sans:bold");
    if (!AddFace(atlas, regular, _regular)) {
        warnings.emplace_back("UI font \"DejaVu Sans\" not found; drawing with the built-in font");
        _regular.clear();
        _bold.clear();
        ImFont* builtIn = atlas.AddFontDefault();
        _regular.push_back({builtIn->FontSize, builtIn});
        _fallback = true;
        return false;
    }
    if (!AddFace(atlas, bold, _bold)) {
        warnings.emplace_back("UI font \"DejaVu Sans:bold\" not found; bold text uses the regular face");
        _bold.clear();
    }
    return true;
}

bool UiFonts::Load(ImFontAtlas& atlas) {
    std::vector<std::string> warnings;
    const bool found = LoadFaces(atlas, warnings);
    for (const std::string& warning : warnings) Log::Write(LogLevel::Warning, warning);
    return found;
}

ImFont* UiFonts::Pick(float pixels, bool bold, std::string_view text) const {
    const std::vector<Face>& faces = bold && !_bold.empty() ? _bold : _regular;
    if (faces.empty()) return nullptr;
    // Faces ascend by size: the one size alone picks comes first, and nearly always has the text's
    // characters, so a label is usually checked against one face, not all of them.
    const auto sized =
        std::find_if(faces.begin(), faces.end(), [&](const Face& f) { return f.pixels >= pixels; });
    for (auto face = sized; face != faces.end(); ++face)
        if (Covers(*face->font, text)) return face->font;
    for (auto face = sized; face != faces.begin();)
        if (Covers(*(--face)->font, text)) return face->font;
    return sized != faces.end() ? sized->font : faces.back().font;
}

UiFontAtlas::UiFontAtlas() : atlas(std::make_unique<ImFontAtlas>()) {}
UiFontAtlas::~UiFontAtlas() = default;
UiFontAtlas::UiFontAtlas(UiFontAtlas&&) noexcept = default;
UiFontAtlas& UiFontAtlas::operator=(UiFontAtlas&&) noexcept = default;

UiFontAtlas UiFontAtlas::Bake() {
    UiFontAtlas baked;
    baked.fonts.LoadFaces(*baked.atlas, baked.warnings);
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    baked.atlas->GetTexDataAsRGBA32(&pixels, &width, &height);  // packs, rasterises and converts
    return baked;
}

std::future<UiFontAtlas> UiFontAtlas::BakeAsync() {
#if defined(__EMSCRIPTEN__)
    // The page has no threads: the bake waits for whoever takes it, on the main thread.
    return std::async(std::launch::deferred, &UiFontAtlas::Bake);
#else
    return std::async(std::launch::async, &UiFontAtlas::Bake);
#endif
}

}  // namespace engine

#pragma once
// The UI's fonts: DejaVu Sans and DejaVu Sans Bold, located with fontconfig and baked into an ImGui
// font atlas at a few sizes; text of any other size is drawn scaled down from the next larger one.
// Without the fonts it falls back to ImGui's built-in font (with a warning) rather than failing.
#include <string>
#include <string_view>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace engine {

// The file fontconfig picks for a pattern such as "DejaVu Sans:bold", or "" when it picks none or
// picks a family other than the one asked for.
std::string FindFontFile(std::string_view pattern);

class UiFonts {
public:
    // Adds the faces to the atlas (which must not be built yet). False when it fell back.
    bool Load(ImFontAtlas& atlas);
    // The font to draw at this pixel size; never null once loaded.
    ImFont* Pick(float pixels, bool bold) const;
    bool Fallback() const { return _fallback; }
    bool Loaded() const { return !_regular.empty(); }

private:
    struct Face {
        float pixels;
        ImFont* font;
    };
    static bool AddFace(ImFontAtlas& atlas, const std::string& file, std::vector<Face>& out);

    std::vector<Face> _regular;
    std::vector<Face> _bold;
    bool _fallback = false;
};

}  // namespace engine

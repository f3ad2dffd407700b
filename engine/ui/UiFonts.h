#pragma once
// The UI's fonts: DejaVu Sans and DejaVu Sans Bold, located with fontconfig (in the browser: the
// preloaded files) and baked into an ImGui font atlas at a few sizes; text of any other size is
// drawn scaled down from the next larger one.
// Each size carries only the characters text of that size needs, which keeps the atlas (and the
// texture uploaded on the first frame) small: every range at the body-text sizes, printable ASCII
// at the sizes of labels and buttons, and at the huge size only what scores and titles are written
// with (digits, a few signs, capitals). Text with a character its size lacks is drawn from the
// nearest size that has it, so no label loses a glyph.
// Without the fonts it falls back to ImGui's built-in font (with a warning) rather than failing.
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace engine {

// The file fontconfig picks for a pattern such as "DejaVu Sans:bold", or "" when it picks none or
// picks a family other than the one asked for. In the browser: the preloaded file of "DejaVu Sans"
// or "DejaVu Sans:bold", "" for any other pattern.
std::string FindFontFile(std::string_view pattern);

class UiFonts {
  public:
    // Adds the faces to the atlas (which must not be built yet). False when it fell back.
    bool Load(ImFontAtlas& atlas);
    // The font to draw text (UTF-8; empty: any text) at this pixel size: the smallest baked size at
    // least that large which has every character of the text, else the largest smaller one that
    // has them, else the one size alone decides. Never null once loaded.
    ImFont* Pick(float pixels, bool bold, std::string_view text = {}) const;
    bool Fallback() const { return _fallback; }
    bool Loaded() const { return !_regular.empty(); }

  private:
    friend struct UiFontAtlas;
    struct Face {
        float pixels;
        ImFont* font;
    };
    static bool AddFace(ImFontAtlas& atlas, const std::string& file, std::vector<Face>& out);
    // Load without the log: what it would log goes to warnings (a bake off the main thread must not log).
    bool LoadFaces(ImFontAtlas& atlas, std::vector<std::string>& warnings);

    std::vector<Face> _regular;
    std::vector<Face> _bold;
    bool _fallback = false;
};

// The fonts baked into an atlas of their own, converted to the RGBA pixels the UI uploads. Baking
// needs neither a window nor GL, so a start-up begins it on a worker thread (BakeAsync) before the
// window opens and hands the result to the UI layer (in the browser, which has no threads, the bake
// runs when the layer takes it). ImGui counts its allocations in the current context without a
// lock: no ImGui context may exist in the process while a bake runs.
struct UiFontAtlas {
    std::unique_ptr<ImFontAtlas> atlas;
    UiFonts fonts;  // its faces live in atlas
    // What the bake would have logged; whoever takes the atlas logs it, on the main thread.
    std::vector<std::string> warnings;

    UiFontAtlas();
    ~UiFontAtlas();
    UiFontAtlas(UiFontAtlas&&) noexcept;
    UiFontAtlas& operator=(UiFontAtlas&&) noexcept;

    static UiFontAtlas Bake();
    static std::future<UiFontAtlas> BakeAsync();
};

}  // namespace engine

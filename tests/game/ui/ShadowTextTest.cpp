// A light label over a pale backdrop: its shadow and its soft rim lie under the glyphs in the
// shadow's colour, the rim all round them, and both fade with the label.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "game/ui/ShadowText.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace game {
namespace {

using Painter = engine::testing::RecordingPainter;

constexpr glm::vec4 GOLD{1.0f, 0.8f, 0.36f, 1.0f};
constexpr glm::vec4 PLUM{0.16f, 0.12f, 0.28f, 0.55f};
constexpr float PIXELS_PER_UNIT = 0.5f;
const engine::UiRect RECT{{100.0f, 100.0f}, {500.0f, 200.0f}};

class ShadowTextPaint : public ::testing::Test {
  protected:
    ShadowText& Label(float halo) {
        return scene.CreateObject("label").AddComponent<ShadowText>(
            "BEST", 52.0f, true, GOLD, engine::TextAlignment::MiddleCenter,
            TextShadowStyle{PLUM, {0.0f, 6.0f}, halo});
    }
    // Everything painted under the label's own glyphs, which come last.
    static std::vector<Painter::Op> Under(const Painter& painter) {
        return {painter.ops.begin(), painter.ops.end() - 1};
    }
    engine::Scene scene;
};

TEST_F(ShadowTextPaint, TheRimSurroundsTheGlyphsInTheShadowsColourUnderThem) {
    const float halo = 4.0f;
    Painter painter({600, 300});
    Label(halo).Paint(painter, RECT, PIXELS_PER_UNIT);
    ASSERT_FALSE(painter.ops.empty());
    const Painter::Op glyphs = painter.ops.back();
    EXPECT_EQ(glyphs.color, GOLD) << "the label itself is drawn on top";

    glm::vec2 least(0.0f), most(0.0f);  // how far the copies under it reach, each way
    for (const Painter::Op& op : Under(painter)) {
        EXPECT_EQ(op.text, "BEST");
        EXPECT_EQ(glm::vec3(op.color), glm::vec3(PLUM));
        EXPECT_LE(op.color.a, PLUM.a);
        const glm::vec2 shift = op.bounds.min - glyphs.bounds.min;
        least = glm::min(least, shift);
        most = glm::max(most, shift);
    }
    const float radius = halo * PIXELS_PER_UNIT;
    EXPECT_NEAR(least.x, -radius, 1e-4f);
    EXPECT_NEAR(least.y, -radius, 1e-4f);
    EXPECT_NEAR(most.x, radius, 1e-4f);
    EXPECT_NEAR(most.y, 6.0f * PIXELS_PER_UNIT, 1e-4f) << "the drop shadow reaches furthest, downwards";
}

TEST_F(ShadowTextPaint, ShadowAndRimFadeWithTheLabelAndNoHaloDrawsNoRim) {
    struct Case {
        float halo;
        float alpha;
    };
    for (const Case& c : {Case{4.0f, 0.5f}, Case{4.0f, 0.0f}, Case{0.0f, 1.0f}}) {
        SCOPED_TRACE(testing::Message() << "halo " << c.halo << ", alpha " << c.alpha);
        ShadowText& label = Label(c.halo);
        label.SetAlpha(c.alpha);
        Painter painter({600, 300});
        label.Paint(painter, RECT, PIXELS_PER_UNIT);
        if (c.alpha == 0.0f) {
            EXPECT_TRUE(painter.ops.empty()) << "a faded label takes its shadow and rim along";
            continue;
        }
        if (c.halo == 0.0f)
            EXPECT_EQ(painter.ops.size(), 2u) << "the drop shadow and the glyphs";
        else
            EXPECT_GT(painter.ops.size(), 2u);
        float strongest = 0.0f;
        for (const Painter::Op& op : Under(painter)) strongest = std::max(strongest, op.color.a);
        EXPECT_FLOAT_EQ(strongest, PLUM.a * c.alpha) << "the drop shadow, faded as much as the label";
    }
}

// The recording painter measures half the size per character: at 52 units and 0.5 pixels per unit
// "BEST" spans 52 pixels, 104 canvas units.
TEST_F(ShadowTextPaint, AMaxWidthKeepsTheGlyphsWithinItAtRestAndWhenPopped) {
    struct Case {
        const char* text;
        float ownScale;    // the label's scale, as a pop swells it
        float widthUnits;  // expected width of the glyphs, canvas units at the label's rest scale
    };
    const float maxWidth = 130.0f;
    const Case cases[] = {
        {"BEST", 1.0f, 104.0f},    // fits: drawn as it is
        {"BEST", 2.4f, 130.0f},    // a pop's peak would span 250: held to the limit
        {"123456", 1.0f, 130.0f},  // too long even at rest (156): drawn smaller
        {"12", 2.4f, 124.8f},      // short enough to pop in full
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " at scale " << c.ownScale);
        ShadowText& label = Label(0.0f);
        label.SetText(c.text);
        label.SetMaxWidth(maxWidth);
        label.GetTransform().SetLocalScale(glm::vec3(c.ownScale));
        Painter painter({600, 300});
        // The UI hands a scaled label its scale in the pixels per unit.
        label.Paint(painter, RECT, PIXELS_PER_UNIT * c.ownScale);
        ASSERT_EQ(painter.ops.size(), 2u);
        for (const Painter::Op& op : painter.ops)
            EXPECT_NEAR(op.bounds.Size().x / PIXELS_PER_UNIT, c.widthUnits, 1e-3f)
                << "shadow and glyphs alike";
        EXPECT_NEAR(painter.ops.back().bounds.Center().x, RECT.Center().x, 1e-3f) << "still centred";
    }
}

}  // namespace
}  // namespace game

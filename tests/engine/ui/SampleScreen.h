#pragma once
// The in-game screen as the game lays it out, in the 1080 x 1920 reference space: a big score at the
// top, a best-score label, the coin counter in the top-right corner, a centred panel and a replay
// button at the bottom. Shared by the layout tests and the picture test.
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::testing {

inline constexpr glm::vec4 SAMPLE_BACKGROUND{0.10f, 0.12f, 0.20f, 1.0f};
inline constexpr glm::vec4 SAMPLE_BUTTON{0.95f, 0.45f, 0.20f, 1.0f};
inline constexpr glm::vec4 SAMPLE_PANEL{0.20f, 0.25f, 0.40f, 1.0f};

inline SceneObject& SampleChild(Scene& scene, const char* name, SceneObject& parent,
                                const RectLayout& layout) {
    SceneObject& object = scene.CreateObject(name, &parent.GetTransform());
    object.AddComponent<RectTransform>(layout);
    return object;
}

inline SceneObject& BuildSampleScreen(Scene& scene) {
    SceneObject& canvas = scene.CreateObject("GameUI");
    canvas.AddComponent<Canvas>();
    SampleChild(scene, "Background", canvas, RectLayout::Stretch()).AddComponent<Image>(SAMPLE_BACKGROUND);
    SampleChild(scene, "Score", canvas, RectLayout::Fixed({0.5f, 0.0f}, {0, 320}, {1000, 300}))
        .AddComponent<Text>("128", 260.0f, true);
    SampleChild(scene, "BestLabel", canvas, RectLayout::Fixed({0.5f, 0.0f}, {0, 540}, {900, 100}))
        .AddComponent<Text>("BEST 342", 64.0f, false, glm::vec4(0.8f, 0.85f, 1.0f, 1.0f));
    SceneObject& coins =
        SampleChild(scene, "Coins", canvas, RectLayout::Fixed({1, 0}, {-40, 40}, {320, 100}, {1, 0}));
    coins.AddComponent<Text>("57", 72.0f, true, glm::vec4(1.0f, 0.85f, 0.3f, 1.0f),
                             TextAlignment::MiddleRight);
    SampleChild(scene, "CoinIcon", coins, RectLayout::Fixed({0, 0.5f}, {40, 0}, {64, 80}))
        .AddComponent<Image>(glm::vec4(0.3f, 0.9f, 1.0f, 1.0f), ImageShape::Diamond);
    SampleChild(scene, "Panel", canvas, RectLayout::Fixed({0.5f, 0.5f}, {0, 80}, {1000, 560}))
        .AddComponent<Image>(SAMPLE_PANEL, ImageShape::Rectangle, 48.0f);
    SceneObject& replay = SampleChild(scene, "ReplayButton", canvas,
                                      RectLayout::Fixed({0.5f, 1.0f}, {0, -200}, {640, 180}, {0.5f, 1.0f}));
    replay.AddComponent<Image>(SAMPLE_BUTTON, ImageShape::Rectangle, 48.0f);
    replay.AddComponent<Button>();
    SampleChild(scene, "ReplayLabel", replay, RectLayout::Stretch())
        .AddComponent<Text>("REPLAY", 88.0f, true);
    return canvas;
}

}  // namespace engine::testing

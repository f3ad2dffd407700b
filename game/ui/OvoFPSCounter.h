#pragma once
// A frame-rate counter in the top-left corner of the screen: a dark box with " 59.8fps" in it,
// sized from the screen's longer side so it reads the same on every device. The rate is measured
// over intervals of just over half a second; until the first one ends it shows 0. It survives
// scene loads. Drawn through the engine UI: Create makes a canvas of its own, above every screen,
// holding the box and the label; sizes are screen pixels, converted to canvas units as the window's
// scale demands. Needs the scene's UiSystem (the screen size). Main thread only.
#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace engine {
class Image;
class Scene;
class Text;
}  // namespace engine

namespace game {

class OvoFPSCounter : public engine::Component {
  public:
    static constexpr int SORT_ORDER = 1000;
    static constexpr float INTERVAL_SECONDS = 0.5f;

    struct Rect {
        float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;  // screen pixels
    };
    struct GUIStyle {
        int fontSize = 0;  // screen pixels
        glm::vec4 normalTextColor{1.0f};
    };

    // The counter's object "OvoFPSCounter" with its canvas, box and label (children "FPSBox",
    // "FPSLabel"), made at the scene's root.
    static OvoFPSCounter& Create(engine::Scene& scene, int sortOrder = SORT_ORDER);

    // Set by Create; the counter draws through them.
    engine::Image* box = nullptr;
    engine::Text* label = nullptr;

    void Awake() override;  // kept across loads, then the sizes
    void Update() override;

    int ScreenLongSide() const { return screenLongSide; }
    const Rect& BoxRect() const { return boxRect; }
    const GUIStyle& Style() const { return style; }
    double FrameRate() const { return frameRate; }

    // Half away from zero, to one decimal: 1.25 -> 1.3.
    static double RoundRate(double rate);

  private:
    void ComputeSizes();
    int CurrentLongSide() const;
    void Draw();

    int screenLongSide = 0;
    Rect boxRect;
    GUIStyle style;
    int frameCount = 0;
    float elapsedTime = 0.0f;
    double frameRate = 0.0;
    float _drawnScale = 0.0f;  // window pixels per canvas unit the box was laid out for
};

}  // namespace game

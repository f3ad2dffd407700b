#include "game/ui/OvoFPSCounter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace game {

namespace {

constexpr int BOX_WIDTH_SHARE = 10;  // box width: the long side over this, in whole pixels
constexpr int BOX_HEIGHT_SHARE = 30;
constexpr float FONT_SHARE = 36.8f;  // font size: the long side over this
constexpr float BOX_ORIGIN = 1.0f;   // pixels from the top-left corner
const glm::vec4 BOX_COLOR{0.0f, 0.0f, 0.0f, 0.5f};

}  // namespace

OvoFPSCounter& OvoFPSCounter::Create(engine::Scene& scene, int sortOrder) {
    engine::SceneObject& root = scene.CreateObject("OvoFPSCounter");
    root.AddComponent<engine::Canvas>(sortOrder);
    engine::SceneObject& boxObject = scene.CreateObject("FPSBox", &root.GetTransform());
    boxObject.AddComponent<engine::RectTransform>();
    auto& box = boxObject.AddComponent<engine::Image>(BOX_COLOR);
    box.SetRaycastTarget(false);  // an overlay: presses go to the game beneath
    engine::SceneObject& labelObject = scene.CreateObject("FPSLabel", &root.GetTransform());
    labelObject.AddComponent<engine::RectTransform>();
    auto& label = labelObject.AddComponent<engine::Text>("", 0.0f, false, glm::vec4(1.0f),
                                                         engine::TextAlignment::UpperLeft);
    OvoFPSCounter& counter = root.AddComponent<OvoFPSCounter>();
    counter.box = &box;
    counter.label = &label;
    return counter;
}

double OvoFPSCounter::RoundRate(double rate) {
    return std::round(rate * 10.0) / 10.0;
}

void OvoFPSCounter::Awake() {
    // Children go with their root when the scene unloads, so marking the root keeps the whole overlay.
    Object().KeepAcrossLoads();
    ComputeSizes();
    Draw();
}

int OvoFPSCounter::CurrentLongSide() const {
    const auto* ui = GetScene().GetService<engine::UiSystem>();
    if (!ui) return 0;
    const glm::vec2 window = ui->WindowSize();
    return static_cast<int>(std::max(window.x, window.y));
}

void OvoFPSCounter::ComputeSizes() {
    screenLongSide = CurrentLongSide();
    if (screenLongSide == 0)
        engine::Log::Warning("OvoFPSCounter: no UiSystem in the scene; nothing is drawn");
    boxRect = {BOX_ORIGIN, BOX_ORIGIN, static_cast<float>(screenLongSide / BOX_WIDTH_SHARE),
               static_cast<float>(screenLongSide / BOX_HEIGHT_SHARE)};
    style.fontSize = static_cast<int>(static_cast<float>(screenLongSide) / FONT_SHARE);
    style.normalTextColor = glm::vec4(1.0f);
    _drawnScale = 0.0f;  // lay the box out afresh
}

void OvoFPSCounter::Update() {
    frameCount += 1;
    elapsedTime += GetScene().GetTime().deltaTime;
    if (elapsedTime > INTERVAL_SECONDS) {
        // Measured in float, as the frame clock counts; rounded in double.
        const float rate = static_cast<float>(frameCount) / elapsedTime;
        frameRate = RoundRate(rate);
        frameCount = 0;
        elapsedTime = 0.0f;
        if (CurrentLongSide() != screenLongSide) ComputeSizes();
        Draw();
        return;
    }
    // A window that turns (same long side) keeps its pixel sizes but changes the canvas scale.
    const auto* ui = GetScene().GetService<engine::UiSystem>();
    if (ui && ui->Scale() != _drawnScale) Draw();
}

void OvoFPSCounter::Draw() {
    const auto* ui = GetScene().GetService<engine::UiSystem>();
    if (!ui || !box || !label) return;
    const float scale = ui->Scale();
    _drawnScale = scale;
    // The sizes are window pixels; the canvas lays out in its own units.
    const engine::RectLayout rect =
        engine::RectLayout::Fixed(glm::vec2(0.0f), glm::vec2(boxRect.x, boxRect.y) / scale,
                                  glm::vec2(boxRect.width, boxRect.height) / scale, glm::vec2(0.0f));
    for (engine::Component* element :
         {static_cast<engine::Component*>(box), static_cast<engine::Component*>(label)})
        if (auto* transform = element->Object().GetComponent<engine::RectTransform>())
            transform->SetLayout(rect);
    label->SetFontSize(static_cast<float>(style.fontSize) / scale);
    label->SetColor(style.normalTextColor);

    // " 59.8fps", built on the stack: a label that changes twice a second costs no allocation.
    constexpr std::string_view UNIT = "fps";
    char text[40] = " ";
    char* end = std::to_chars(text + 1, text + sizeof(text) - UNIT.size(), frameRate).ptr;
    end = std::copy(UNIT.begin(), UNIT.end(), end);
    label->SetText(std::string_view(text, static_cast<size_t>(end - text)));
}

}  // namespace game

#pragma once
// A headless UI fixture: a scene, its UiSystem at the reference resolution, element builders and a
// painter that records what would be drawn and under which clip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiPainter.h"
#include "engine/ui/UiSystem.h"

namespace engine::testing {

class RecordingPainter : public UiPainter {
  public:
    enum class Kind { Rect, Ellipse, Convex, Text };
    struct Op {
        Kind kind;
        UiRect bounds;  // what was drawn, window pixels
        UiRect clip;    // the clip in force
        glm::vec4 color;
        std::string text;
        float size = 0.0f;
        bool bold = false;
    };

    explicit RecordingPainter(glm::vec2 window) { _clips.push_back({glm::vec2(0.0f), window}); }

    void FillRect(const UiRect& rect, glm::vec4 color, float) override { Add(Kind::Rect, rect, color); }
    void FillEllipse(const UiRect& bounds, glm::vec4 color) override { Add(Kind::Ellipse, bounds, color); }
    void FillConvex(const glm::vec2* points, int count, glm::vec4 color) override {
        UiRect bounds{points[0], points[0]};
        for (int i = 1; i < count; ++i) {
            bounds.min = glm::min(bounds.min, points[i]);
            bounds.max = glm::max(bounds.max, points[i]);
        }
        Add(Kind::Convex, bounds, color);
    }
    // A fixed-pitch stand-in for the real font: half an em per byte.
    glm::vec2 MeasureText(std::string_view text, float size, bool) override {
        return {0.5f * size * static_cast<float>(text.size()), size};
    }
    void DrawText(glm::vec2 topLeft, std::string_view text, float size, bool bold, glm::vec4 color) override {
        Add(Kind::Text, {topLeft, topLeft + MeasureText(text, size, bold)}, color);
        ops.back().text = std::string(text);
        ops.back().size = size;
        ops.back().bold = bold;
    }
    void PushClip(const UiRect& rect) override { _clips.push_back(_clips.back().Intersect(rect)); }
    void PopClip() override { _clips.pop_back(); }

    const Op* FindText(std::string_view text) const {
        for (const Op& op : ops)
            if (op.kind == Kind::Text && op.text == text) return &op;
        return nullptr;
    }
    size_t ClipDepth() const { return _clips.size(); }

    std::vector<Op> ops;

  private:
    void Add(Kind kind, const UiRect& bounds, glm::vec4 color) {
        ops.push_back({kind, bounds, _clips.back(), color, {}, 0, false});
    }
    std::vector<UiRect> _clips;
};

class UiFixture : public ::testing::Test {
  protected:
    UiFixture() : ui(scene) {}

    SceneObject& MakeCanvas(const std::string& name, int sortOrder = 0) {
        SceneObject& object = scene.CreateObject(name);
        object.AddComponent<Canvas>(sortOrder);
        return object;
    }
    SceneObject& Element(const std::string& name, SceneObject& parent, const RectLayout& layout) {
        SceneObject& object = scene.CreateObject(name, &parent.GetTransform());
        object.AddComponent<RectTransform>(layout);
        return object;
    }
    // A button with its background image, size in canvas units, centred at a canvas point.
    Button& MakeButton(const std::string& name, SceneObject& parent, glm::vec2 center, glm::vec2 size) {
        SceneObject& object = Element(name, parent, RectLayout::Fixed({0, 0}, center, size));
        object.AddComponent<Image>(glm::vec4(0.2f, 0.6f, 1.0f, 1.0f));
        return object.AddComponent<Button>();
    }
    // Subscribes a counter to a button's clicks; the subscription lives with the fixture.
    int& CountClicks(Button& button) {
        counters.push_back(std::make_unique<int>(0));
        int* counter = counters.back().get();
        subscriptions.push_back(button.OnClick().Subscribe([counter](const Unit&) { ++*counter; }));
        return *counter;
    }
    void Play() { scene.BeginPlay(); }

    Scene scene;
    UiSystem ui;
    std::vector<std::unique_ptr<int>> counters;
    std::vector<Subscription> subscriptions;
};

}  // namespace engine::testing

#pragma once
// Stacks the active children top to bottom at their own heights (RectTransform size y), stretched
// across the width less the padding; with fitHeight it also sets its own height to hold them all (a
// list's content rectangle). It drives the children's layout; the UiSystem applies it before each use.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

struct VerticalLayoutSettings {
    float spacing = 0.0f;     // canvas units between rows
    glm::vec4 padding{0.0f};  // left, top, right, bottom, canvas units
    bool fitHeight = true;
};

class VerticalLayoutGroup : public Component {
  public:
    explicit VerticalLayoutGroup(const VerticalLayoutSettings& settings = {}) : _settings(settings) {}
    const VerticalLayoutSettings& Settings() const { return _settings; }
    void SetSettings(const VerticalLayoutSettings& settings) { _settings = settings; }

    // Places the children; returns the height the rows need, padding included.
    float Apply();

  private:
    VerticalLayoutSettings _settings;
};

}  // namespace engine

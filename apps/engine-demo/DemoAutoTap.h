#pragma once
// Taps by itself every few frames (a press and release in the middle of the window, where no UI
// element is), so a run nobody touches still shows the ball turning. Injects through Input, exactly
// as a test would, driven by the reactive scheduler's per-frame stream. Main thread only.
#include "engine/core/Component.h"
#include "engine/reactive/Subscription.h"

#include <glm/glm.hpp>

namespace demo {

class DemoAutoTap : public engine::Component {
  public:
    // period: frames between taps (the first lands in frame `period`); at: window points.
    DemoAutoTap(int period, glm::vec2 at) : _period(period), _at(at) {}

    void Start() override;

  private:
    void AfterUpdate();

    int _period;
    glm::vec2 _at;
    engine::Subscription _frames;
};

}  // namespace demo

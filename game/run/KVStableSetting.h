#pragma once
// Applies the device's runtime settings when it is created: 60 fps target, no vertical sync, no
// anti-aliasing, the screen never sleeps, and room for 500 tweens and 50 sequences. Reaches them
// through the scene's engine::Application and tween manager services (a missing one is skipped).
#include "engine/core/Component.h"

namespace game {

class KVStableSetting : public engine::Component {
  public:
    static constexpr int TARGET_FRAME_RATE = 60;
    static constexpr int TWEEN_CAPACITY = 500;
    static constexpr int SEQUENCE_CAPACITY = 50;

    void Awake() override;
};

}  // namespace game

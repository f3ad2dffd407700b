#pragma once
// The shutter part of a colour gate. It does nothing itself: the gate moves it.
#include "engine/core/Component.h"
#include "game/sound/Sound.h"

namespace game {

class Shutter : public engine::Component {
  public:
    Sound BounceSound;  // designer-set
};

}  // namespace game

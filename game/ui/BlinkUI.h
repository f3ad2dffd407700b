#pragma once
// Makes a UI graphic blink while its object is enabled: its alpha fades to 0 over Duration and back
// over Duration again (InOutSine, yoyo, endless). Re-enabling resumes the same blink.
#include "game/ui/TweenUIBase.h"

namespace game {

class BlinkUI final : public TweenUIBase {
  protected:
    void StartTween() final;
};

}  // namespace game

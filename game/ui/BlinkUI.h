#pragma once
// Makes a UI graphic blink while its object is enabled: its alpha fades to MinAlpha over Duration and
// back over Duration again (InOutSine, yoyo, endless). Re-enabling resumes the same blink.
#include "game/ui/TweenUIBase.h"

namespace game {

class BlinkUI final : public TweenUIBase {
  public:
    // Designer-set: the alpha at the bottom of a blink. Above 0 the text stays readable throughout.
    float MinAlpha = 0.0f;

  protected:
    void StartTween() final;
};

}  // namespace game

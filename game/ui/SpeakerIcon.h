#pragma once
// A loudspeaker drawn in one colour inside its rectangle: with two sound waves while sound is on,
// crossed by a slash while muted. The mute pair's face; presses pass through to the button under
// it. Main thread only.
#include "engine/ui/Graphic.h"

namespace game {

class SpeakerIcon : public engine::Graphic {
  public:
    SpeakerIcon(glm::vec4 color, bool muted) : engine::Graphic(color, false), _muted(muted) {}

    bool Muted() const { return _muted; }

    void Paint(engine::UiPainter& painter, const engine::UiRect& rect, float pixelsPerUnit) const override;

  private:
    bool _muted;
};

}  // namespace game

#pragma once
// The scene's looping background track: started through the sound manager's PlayMusic once play
// begins, at its own level under the cues, held while the application is paused (the background,
// an advertisement over the game) and resumed with it. The mute switch silences it with every other
// sound. One per scene; main thread only.
#include "engine/core/Component.h"
#include "game/sound/Sound.h"

namespace engine {
class Wiring;
}

namespace game {

class SoundManager;

class BackgroundMusic : public engine::Component {
  public:
    Sound music;          // designer-set; a silent record plays nothing
    float volume = 0.3f;  // designer-set, [0, 1]: the track's level (the cues play at 1)

    // "BackgroundMusic._sound".
    void Wire(engine::Wiring& wiring);

    void Start() override;
    void OnDestroy() override;

  private:
    SoundManager* _sound = nullptr;
    int _pauseListener = 0;
};

}  // namespace game

#pragma once
// A rotating list of clips: each read of Sound() hands out the next one, so repeated cues vary.
#include <string>
#include <vector>

#include "game/sound/Sound.h"

namespace game {

struct SoundSeq {
    std::vector<::game::Sound> Sounds;  // in playing order; at least one to be heard
    int index = 0;                      // clips handed out since the last reset

    // Sounds[index mod n], then index += 1. The reference stays valid while Sounds is not resized.
    ::game::Sound& Sound();
    void Reset() { index = 0; }

    // "SoundSeq index:{0} count:{1}"
    std::string ToString() const;
};

}  // namespace game

#pragma once
// One clip with a rotating list of pitch multipliers (1 = natural pitch).
#include <string>
#include <vector>

#include "game/sound/Sound.h"

namespace game {

struct SoundPitch {
    ::game::Sound S;
    std::vector<float> Pitches;  // in playing order; an empty list plays at natural pitch
    int index = 0;               // pitches handed out since the last reset

    // Pitches[index mod m], then index += 1.
    float Pitch();
    void Reset() { index = 0; }

    // "SoundPitch index:{0} pitches:{1}"
    std::string ToString() const;
};

}  // namespace game

#pragma once
// A rotating list of pitched clips. An entry with k pitches stays current for k + 1 reads of
// Pitch(): the last of those returns its first pitch again and moves on to the next entry. Entries
// keep their own positions, so coming back to one continues where it stopped.
#include <string>
#include <vector>

#include "game/sound/SoundPitch.h"

namespace game {

struct SoundSeqPitch {
    std::vector<SoundPitch> Sounds;  // in playing order; at least one to be heard
    // Cache of each entry's pitch count and their total, filled on the first read and kept even if
    // the pitch lists are edited afterwards.
    std::vector<int> pitchLength;
    int allLength = 0;
    int pitchIndex = 0;  // pitches taken from the current entry since it became current
    int index = 0;       // the current entry

    float Pitch();           // advances, see above
    ::game::Sound& Sound();  // the current entry's clip; does not advance
    void Reset() {           // back to entry 0; the entries' own positions stay
        pitchIndex = 0;
        index = 0;
    }
    // Makes room for the cache at set-up, so the first read (mid-run) allocates nothing; the cache
    // is still filled on that read.
    void ReserveCache() { pitchLength.reserve(Sounds.size()); }

    // "SoundSeqPitch index:{0} pitchIndex:{1} count:{2}"
    std::string ToString() const;

  private:
    const std::vector<int>& PitchLength();
    bool _pitchLengthReady = false;
};

}  // namespace game

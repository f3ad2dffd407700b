/*
 * Walks a list of pitched clips on two levels: each entry rotates its own pitches, while
 * pitchIndex counts the reads of the current entry and decides when index moves on. Read Pitch()
 * before Sound(): on the read that moves on, the old entry's pitch goes with the new entry's clip.
 */
#include "game/sound/SoundSeqPitch.h"

#include "engine/core/Log.h"

namespace game {

const std::vector<int>& SoundSeqPitch::PitchLength() {
    if (!_pitchLengthReady) {
        pitchLength.clear();
        pitchLength.reserve(Sounds.size());
        allLength = 0;
        for (const SoundPitch& entry : Sounds) {
            pitchLength.push_back(static_cast<int>(entry.Pitches.size()));
            allLength += pitchLength.back();
        }
        _pitchLengthReady = true;
    }
    return pitchLength;
}

float SoundSeqPitch::Pitch() {
    if (Sounds.empty()) return 1.0f;
    if (static_cast<size_t>(index) >= Sounds.size()) index = 0;  // the list was shortened
    const float p = Sounds[static_cast<size_t>(index)].Pitch();
    pitchIndex += 1;
    const std::vector<int>& lengths = PitchLength();
    // An entry added after the cache was built counts with its live length.
    const int length = static_cast<size_t>(index) < lengths.size()
                           ? lengths[static_cast<size_t>(index)]
                           : static_cast<int>(Sounds[static_cast<size_t>(index)].Pitches.size());
    // With two pitches, the first two reads raise pitchIndex to 1 and 2; the third makes it 3, so
    // it returns to 0 and index advances. An entry without pitches moves on at each read.
    if (pitchIndex > length) {
        pitchIndex = 0;
        index = (index + 1) % static_cast<int>(Sounds.size());
    }
    return p;
}

::game::Sound& SoundSeqPitch::Sound() {
    if (Sounds.empty()) return SilentSound();
    if (static_cast<size_t>(index) >= Sounds.size()) index = 0;
    return Sounds[static_cast<size_t>(index)].S;
}

std::string SoundSeqPitch::ToString() const {
    return engine::FormatNumbered(
        "SoundSeqPitch index:{0} pitchIndex:{1} count:{2}",
        {std::to_string(index), std::to_string(pitchIndex), std::to_string(Sounds.size())});
}

}  // namespace game

/*
 * Hands out pitch multipliers in rotation: with three pitches, five reads give entries 0, 1, 2, 0,
 * 1. An empty list gives 1 and does not advance.
 */
#include "game/sound/SoundPitch.h"

#include "engine/core/Log.h"

namespace game {

float SoundPitch::Pitch() {
    if (Pitches.empty()) return 1.0f;
    const float pitch = Pitches[static_cast<size_t>(index) % Pitches.size()];
    index += 1;
    return pitch;
}

std::string SoundPitch::ToString() const {
    return engine::FormatNumbered("SoundPitch index:{0} pitches:{1}",
                                  {std::to_string(index), std::to_string(Pitches.size())});
}

}  // namespace game

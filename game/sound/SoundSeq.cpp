#include "game/sound/SoundSeq.h"

#include "engine/core/Log.h"

namespace game {

::game::Sound& SoundSeq::Sound() {
    if (Sounds.empty()) return SilentSound();
    // The position only grows, so the modulo spreads reads evenly over lists of any length.
    ::game::Sound& sound = Sounds[static_cast<size_t>(index) % Sounds.size()];
    index += 1;
    return sound;
}

std::string SoundSeq::ToString() const {
    return engine::FormatNumbered("SoundSeq index:{0} count:{1}",
                                  {std::to_string(index), std::to_string(Sounds.size())});
}

}  // namespace game

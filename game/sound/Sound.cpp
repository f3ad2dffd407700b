#include "game/sound/Sound.h"

#include "engine/core/Log.h"

namespace game {

std::string Sound::ToString() const {
    return engine::FormatNumbered("Sound clip:{0} simultaneousPlayCount:{1}",
                                  {clip ? "AudioClip" : "null", std::to_string(simultaneousPlayCount)});
}

Sound& SilentSound() {
    static Sound silent;
    silent.clip = nullptr;  // whoever held it last may not have left it silent
    return silent;
}

}  // namespace game

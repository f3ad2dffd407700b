#pragma once
// The scene's sound designs rendered into clips, and the sound records the components hold, made
// from the scene file's references. Every record is named after the cue that holds it
// ("SoundComponent.TouchPlayer.0"), which is what traces show. Set-up only.
#include <string>
#include <vector>

#include "engine/audio/AudioLibrary.h"
#include "game/scene/SceneConfig.h"
#include "game/sound/Sound.h"
#include "game/sound/SoundPitch.h"
#include "game/sound/SoundSeq.h"
#include "game/sound/SoundSeqPitch.h"

namespace game {

// Renders every design of config into library, under the design's name.
void RenderSoundDesigns(const SceneConfig& config, engine::AudioLibrary& library);

// The records; a reference to a design the library lacks yields a silent record (the scene file
// reader has already refused such references).
Sound MakeSound(const engine::AudioLibrary& library, const SoundRef& ref, std::string cue);
SoundPitch MakeSoundPitch(const engine::AudioLibrary& library, const PitchedSoundRef& ref, std::string cue);
SoundSeq MakeSoundSeq(const engine::AudioLibrary& library, const std::vector<SoundRef>& refs,
                      const std::string& cue);
SoundSeqPitch MakeSoundSeqPitch(const engine::AudioLibrary& library, const std::vector<PitchedSoundRef>& refs,
                                const std::string& cue);

}  // namespace game

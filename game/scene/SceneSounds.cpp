#include "game/scene/SceneSounds.h"

#include "engine/audio/Synth.h"

namespace game {

void RenderSoundDesigns(const SceneConfig& config, engine::AudioLibrary& library) {
    for (const auto& [name, patch] : config.soundDesigns) {
        engine::SynthPatch named = patch;
        named.name = name;  // cues find their clip by the design's key
        library.Add(engine::Synth::Render(named));
    }
}

Sound MakeSound(const engine::AudioLibrary& library, const SoundRef& ref, std::string cue) {
    return Sound(library.Find(ref), 0, std::move(cue));
}

SoundPitch MakeSoundPitch(const engine::AudioLibrary& library, const PitchedSoundRef& ref, std::string cue) {
    SoundPitch pitched;
    pitched.S = MakeSound(library, ref.S, std::move(cue));
    pitched.Pitches = ref.Pitches;
    return pitched;
}

SoundSeq MakeSoundSeq(const engine::AudioLibrary& library, const std::vector<SoundRef>& refs,
                      const std::string& cue) {
    SoundSeq seq;
    for (size_t i = 0; i < refs.size(); ++i)
        seq.Sounds.push_back(MakeSound(library, refs[i], cue + "." + std::to_string(i)));
    return seq;
}

SoundSeqPitch MakeSoundSeqPitch(const engine::AudioLibrary& library, const std::vector<PitchedSoundRef>& refs,
                                const std::string& cue) {
    SoundSeqPitch seq;
    for (size_t i = 0; i < refs.size(); ++i)
        seq.Sounds.push_back(MakeSoundPitch(library, refs[i], cue + "." + std::to_string(i)));
    return seq;
}

}  // namespace game

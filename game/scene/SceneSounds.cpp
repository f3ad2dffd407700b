#include "game/scene/SceneSounds.h"

#include <optional>

#include "engine/audio/Synth.h"
#include "engine/core/ParallelFor.h"

namespace game {

void RenderSoundDesigns(const SceneConfig& config, engine::AudioLibrary& library) {
    std::vector<engine::SynthPatch> patches;
    patches.reserve(config.soundDesigns.size());
    for (const auto& [name, patch] : config.soundDesigns) {
        patches.push_back(patch);
        patches.back().name = name;  // cues find their clip by the design's key
    }
    // One after the other the designs took most of the scene's build time; each renders alone (the
    // synth is deterministic and shares nothing), so they share out over the cores, this thread
    // included. The library gets them in the designs' order all the same.
    std::vector<std::optional<engine::AudioClip>> clips(patches.size());
    engine::ParallelFor(patches.size(),
                        [&](size_t i) { clips[i].emplace(engine::Synth::Render(patches[i])); });
    for (std::optional<engine::AudioClip>& clip : clips) library.Add(std::move(*clip));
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

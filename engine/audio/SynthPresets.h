#pragma once
// Starting points for the sound designer: a few patches that already sound right, to copy and
// tune. The game's own sounds are designed in its scene file; nothing here is played by default.
#include "engine/audio/SynthPatch.h"

namespace engine {

struct SynthPresets {
    // "bounce": a short, soft sine blip that drops a fifth, for contacts that repeat a lot.
    static SynthPatch Bounce();
    // "chime": a bright major arpeggio climbing an octave, with a quiet octave layer on top.
    static SynthPatch Chime();
    // "noise_burst": a hiss that darkens as it fades, for breaking and falling things.
    static SynthPatch NoiseBurst();
};

}  // namespace engine

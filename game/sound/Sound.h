#pragma once
// One designer-made sound: a clip and how many plays of it are running. Playing is the sound
// manager's job; this record only carries the data. Lives inside the component that uses it.
#include <string>
#include <utility>

namespace engine {
class AudioClip;  // the audio module's clip; the records only point at it
}

namespace game {

struct Sound {
    Sound() = default;
    Sound(const engine::AudioClip* clip, int simultaneousPlayCount = 0, std::string name = {})
        : clip(clip), simultaneousPlayCount(simultaneousPlayCount), name(std::move(name)) {}

    const engine::AudioClip* clip = nullptr;  // not owned; the audio module keeps clips for the scene
    int simultaneousPlayCount = 0;            // raised and lowered by the sound manager
    std::string name;                         // the scene's name for the cue ("TouchPlayer.0"), for traces

    // "Sound clip:AudioClip simultaneousPlayCount:0"; "null" for a missing clip.
    std::string ToString() const;
};

// Handed out by a rotating record whose list is empty: no clip, so nothing is heard. Shared;
// the manager's counting on it is harmless because nothing plays.
Sound& SilentSound();

}  // namespace game

/*
 * Stores clips in a deque and finds them through a name map that points into it.
 */
#include "engine/audio/AudioLibrary.h"

#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"

namespace engine {

const AudioClip& AudioLibrary::Add(AudioClip clip) {
    // On a duplicate the clip passed in is dropped when this returns, so callers must use the
    // returned reference.
    if (auto it = _byName.find(clip.Name()); it != _byName.end()) {
        Log::Warning("AudioLibrary: clip {0} is already kept; the first one stays", clip.Name());
        return *it->second;
    }
    const AudioClip& kept = _clips.emplace_back(std::move(clip));
    // The map must point at the stored clip, not the parameter, which has been moved from.
    _byName.emplace(kept.Name(), &kept);
    return kept;
}

const AudioClip* AudioLibrary::Find(std::string_view name) const {
    auto it = _byName.find(name);
    return it == _byName.end() ? nullptr : it->second;
}

void AudioLibrary::PrepareAll(AudioDevice& device) const {
    for (const AudioClip& clip : _clips) device.Prepare(clip);
}

}  // namespace engine

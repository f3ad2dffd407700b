#pragma once
// Owns the scene's clips by name. A clip, once added, stays at its address until the library goes,
// so sound records and sources may keep plain pointers to it. Create it before the device that
// plays its clips is asked to, and keep it as long as the scene. Main thread only.
#include <deque>
#include <map>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace engine {

class AudioDevice;

class AudioLibrary {
  public:
    // Keeps the clip. A second clip under a name already kept is refused with a warning and the
    // first is returned: pointers handed out for that name must not change their meaning.
    const AudioClip& Add(AudioClip clip);
    const AudioClip* Find(std::string_view name) const;  // nullptr when unknown
    size_t Count() const { return _clips.size(); }

    // Uploads every clip now, so the first play of each costs no more than the later ones.
    void PrepareAll(AudioDevice& device) const;

  private:
    std::deque<AudioClip> _clips;  // deque: growing never moves the clips already kept
    std::map<std::string, const AudioClip*, std::less<>> _byName;
};

}  // namespace engine

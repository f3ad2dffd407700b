#pragma once
// A component that plays sounds through the scene's AudioDevice service. It has one clip of its
// own (Play / Stop / Pause, optionally looping: music) and any number of overlapping one-shots
// (PlayOneShot), each with its own volume.
//   - volume and pitch apply live to the source's own clip; a one-shot keeps the volume and pitch
//     the source had when it was started;
//   - mute applies live to everything the source plays, one-shots and its own clip alike;
//   - disabling or destroying the source stops everything it plays.
// Without an AudioDevice service the source plays nothing (one warning). Main thread only.
#include "engine/audio/AudioDevice.h"
#include "engine/core/Component.h"

namespace engine {

class AudioClip;

class AudioSource : public Component {
  public:
    const AudioClip* Clip() const { return _clip; }
    void SetClip(const AudioClip* clip) { _clip = clip; }  // not owned; takes effect at the next Play
    float Volume() const { return _volume; }
    void SetVolume(float volume);  // clamped to [0, 1]
    float Pitch() const { return _pitch; }
    void SetPitch(float pitch);  // the device clamps what it plays; this keeps the value as set
    bool Mute() const { return _mute; }
    void SetMute(bool mute);
    bool Loop() const { return _loop; }
    void SetLoop(bool loop);

    // Starts the source's own clip from its beginning (restarting it if it was playing).
    void Play();
    // Stops the source's own clip and every one-shot it started.
    void Stop();
    void Pause();  // the source's own clip only
    void UnPause();
    bool IsPlaying() const;  // the source's own clip is playing (not paused, not finished)
    int OneShotsPlaying() const;

    // Plays the clip once on top of whatever the source is playing, at Volume() x volumeScale and
    // at the current Pitch(). Allocates nothing once the clip is prepared.
    void PlayOneShot(const AudioClip& clip, float volumeScale = 1.0f);

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    AudioDevice* Device();
    PlayParams Params(float volume, bool loop) const;

    const AudioClip* _clip = nullptr;
    float _volume = 1.0f;
    float _pitch = 1.0f;
    bool _mute = false;
    bool _loop = false;
    VoiceId _voice;
    AudioDevice* _device = nullptr;
    bool _warnedNoDevice = false;
};

}  // namespace engine

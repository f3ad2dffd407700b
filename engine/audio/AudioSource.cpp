/*
 * Forwards a component's sound calls to the scene's audio device, tagging each play with this
 * source as owner. The id of its own clip's voice is kept for live changes, while one-shots are
 * reached only through the owner tag. The device is looked up on waking and again when a play
 * finds none.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace engine {

void AudioSource::Awake() {
    _device = GetScene().GetService<AudioDevice>();
}

AudioDevice* AudioSource::Device() {
    // The service may be set after this source woke (a device opened late); look once more.
    if (!_device) _device = GetScene().GetService<AudioDevice>();
    if (!_device && !_warnedNoDevice) {
        _warnedNoDevice = true;
        Log::Warning("AudioSource on {0}: no audio device, its sounds are dropped", Object().Name());
    }
    return _device;
}

PlayParams AudioSource::Params(float volume, bool loop) const {
    PlayParams params;
    params.volume = volume;
    params.pitch = _pitch;
    params.loop = loop;
    params.muted = _mute;
    params.owner = this;
    return params;
}

void AudioSource::SetVolume(float volume) {
    _volume = std::clamp(volume, 0.0f, 1.0f);
    // Needs no check that the clip still runs: the device ignores a null or ended id.
    if (_device) _device->SetVolume(_voice, _volume);
}

void AudioSource::SetPitch(float pitch) {
    _pitch = pitch;
    if (_device) _device->SetPitch(_voice, _pitch);
}

void AudioSource::SetMute(bool mute) {
    _mute = mute;
    if (_device) _device->SetOwnerMuted(this, mute);
}

void AudioSource::SetLoop(bool loop) {
    _loop = loop;
}

void AudioSource::Play() {
    if (!_clip) return;
    AudioDevice* device = Device();
    if (!device) return;
    // Stops only the source's own voice, so a restart does not double the clip and one-shots play
    // on.
    device->Stop(_voice);
    _voice = device->Play(*_clip, Params(_volume, _loop));
}

void AudioSource::Stop() {
    if (!_device) return;
    _device->StopOwner(this);
    _voice = {};
}

void AudioSource::Pause() {
    if (_device) _device->Pause(_voice);
}

void AudioSource::UnPause() {
    if (_device) _device->Resume(_voice);
}

bool AudioSource::IsPlaying() const {
    return _device && _device->IsPlaying(_voice);
}

// The owner count includes the source's own clip, playing or paused, so it is taken off: music
// plus two one-shots counts 3 and returns 2.
int AudioSource::OneShotsPlaying() const {
    if (!_device) return 0;
    const int own = (_device->IsPlaying(_voice) || _device->IsPaused(_voice)) ? 1 : 0;
    return _device->PlayingCount(this) - own;
}

void AudioSource::PlayOneShot(const AudioClip& clip, float volumeScale) {
    AudioDevice* device = Device();
    if (!device) return;
    // Volume 0.5 with scale 0.5 plays at 0.25. The returned id is dropped, so later SetVolume and
    // SetPitch calls do not reach the one-shot.
    device->Play(clip, Params(_volume * std::clamp(volumeScale, 0.0f, 1.0f), false));
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

}  // namespace engine

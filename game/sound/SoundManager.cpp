/*
 * Turns play requests into one-shot plays on a shared source and drives the music and the mute
 * switch. Each PlaySound overload sets the source's pitch and then starts CRPlaySound, which
 * counts the play in its record, plays the clip, waits and takes the count back. Music calls go
 * through MusicSource(), which falls back to the cue source. Muting runs from ToggleMute through
 * IsMute to SetMute, which is subscribed in Start.
 */
#include "game/sound/SoundManager.h"

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/routine/StartRoutine.h"
#include "game/core/GameTrace.h"
#include "game/sound/SoundPitch.h"
#include "game/sound/SoundSeqPitch.h"

namespace game {

namespace {

// A play stays counted for this share of its clip: the loud attack is what stacks up, the tail may
// overlap freely.
constexpr float HOLD_SHARE_OF_CLIP = 0.6f;

std::string_view RecordName(const Sound& sound) {
    if (!sound.name.empty()) return sound.name;
    return sound.clip ? std::string_view(sound.clip->Name()) : std::string_view("null");
}

}  // namespace

void SoundManager::Awake() {
    audioSource = Object().GetComponent<engine::AudioSource>();
    // A missing source is not fatal: later uses test for null, and cues are still counted and
    // traced.
    if (!audioSource)
        engine::Log::Warning("SoundManager on {0}: no AudioSource, nothing is heard", Object().Name());
}

void SoundManager::Start() {
    // The first delivery (false) unmutes and logs; the stored state then mutes if the player chose so.
    _muteSubscription = IsMute.Subscribe([this](const bool& muted) { SetMute(muted); });
    IsMute.SetValue(IsMuted());
}

void SoundManager::PlaySound(Sound& sound, bool autoScaleVolume, float maxVolumeScale) {
    // Back to natural pitch, because an earlier pitched cue leaves its multiplier on the shared
    // source.
    if (audioSource) audioSource->SetPitch(1.0f);
    engine::StartRoutine(*this, CRPlaySound(&sound, autoScaleVolume, maxVolumeScale));
}

void SoundManager::PlaySound(SoundPitch& sound, bool autoScaleVolume, float maxVolumeScale) {
    // This read advances the record even when the play is then dropped by the limit.
    const float pitch = sound.Pitch();
    if (audioSource) audioSource->SetPitch(pitch);
    engine::StartRoutine(*this, CRPlaySound(&sound.S, autoScaleVolume, maxVolumeScale));
}

void SoundManager::PlaySound(SoundSeqPitch& sound, bool autoScaleVolume, float maxVolumeScale) {
    // The pitch read may move the sequence on, so the clip is read after it.
    const float pitch = sound.Pitch();
    if (audioSource) audioSource->SetPitch(pitch);
    engine::StartRoutine(*this, CRPlaySound(&sound.Sound(), autoScaleVolume, maxVolumeScale));
}

engine::Routine SoundManager::CRPlaySound(Sound* sound, bool autoScaleVolume, float maxVolumeScale) {
    // With a limit of 7, an eighth play is dropped while seven are still counted. Leaving before
    // the increment keeps the count balanced.
    if (sound->simultaneousPlayCount >= maxSimultaneousSounds) {
        Trace(GetScene(), "sound", [&] {
            return nlohmann::json{{"record", RecordName(*sound)}, {"dropped", true}};
        });
        co_return;
    }
    sound->simultaneousPlayCount += 1;
    float volume = maxVolumeScale;
    // The count already includes this play, so with a maxVolumeScale of 1 the first copy plays at
    // 1, the second at 0.5 and the fourth at 0.25.
    if (autoScaleVolume && sound->simultaneousPlayCount >= 1)
        volume = maxVolumeScale / sound->simultaneousPlayCount;

    float hold = 0.0f;
    if (sound->clip && audioSource) {
        audioSource->PlayOneShot(*sound->clip, volume);
        // A clip of 2 seconds stays counted for 1.2 seconds.
        hold = HOLD_SHARE_OF_CLIP * sound->clip->Length();
    }
    Trace(GetScene(), "sound", [&] {
        return nlohmann::json{{"record", RecordName(*sound)},
                              {"pitch", audioSource ? audioSource->Pitch() : 1.0f},
                              {"volume", volume}};
    });

    // Without a clip or a source the hold is 0, but the routine still comes through here so that
    // its count is taken back.
    co_await engine::WaitSeconds{hold};
    sound->simultaneousPlayCount -= 1;
}

void SoundManager::PlayMusic(const Sound& music, bool loop) {
    engine::AudioSource* source = MusicSource();
    if (!source) return;
    source->SetClip(music.clip);
    source->SetLoop(loop);
    source->Play();
    TraceMusic("play");
}

void SoundManager::PauseMusic() {
    if (engine::AudioSource* source = MusicSource()) source->Pause();
    TraceMusic("pause");
}

void SoundManager::ResumeMusic() {
    if (engine::AudioSource* source = MusicSource()) source->UnPause();
    TraceMusic("resume");
}

// Uses the two fields rather than MusicSource(), so that both sources stop; when musicSource is
// null, the first call already covers the music.
void SoundManager::Stop() {
    if (audioSource) audioSource->Stop();
    if (musicSource) musicSource->Stop();
    TraceMusic("stop");
}

void SoundManager::SetMusicVolume(float volume) {
    if (engine::AudioSource* source = MusicSource()) source->SetVolume(volume);
}

void SoundManager::TraceMusic(std::string_view state) {
    const engine::AudioSource* source = MusicSource();
    Trace(GetScene(), "music", [&] {
        return nlohmann::json{
            {"state", state},
            {"clip", source && source->Clip() ? source->Clip()->Name() : std::string("null")},
            {"volume", source ? source->Volume() : 0.0f}};
    });
}

engine::Prefs* SoundManager::Preferences() const {
    return GetScene().GetService<engine::Prefs>();
}

bool SoundManager::IsMuted() const {
    // Without a store the switch still works for this launch; it just is not remembered.
    const engine::Prefs* prefs = Preferences();
    if (!prefs) return IsMute.Value();
    // Just the exact value MUTED counts as muted; a missing key or a different number reads as
    // unmuted.
    return prefs->GetInt(MUTE_PREF_KEY, UN_MUTED) == MUTED;
}

void SoundManager::ToggleMute() {
    engine::Prefs* prefs = Preferences();
    // With a store, the preference decides the direction and is written before IsMute changes, so
    // a subscriber that calls IsMuted() reads the new state.
    if (IsMuted()) {
        if (prefs) prefs->SetInt(MUTE_PREF_KEY, UN_MUTED);
        IsMute.SetValue(false);
    } else {
        if (prefs) prefs->SetInt(MUTE_PREF_KEY, MUTED);
        IsMute.SetValue(true);
    }
}

// Reaches the sources set at the time of the call; a musicSource assigned later is not touched
// until IsMute notifies again.
void SoundManager::SetMute(bool isMuted) {
    engine::Log::Info("SoundManager::Mute={0}", isMuted);
    if (audioSource) audioSource->SetMute(isMuted);
    if (musicSource) musicSource->SetMute(isMuted);
    Trace(GetScene(), "mute", [&] { return nlohmann::json{{"value", isMuted}}; });
}

}  // namespace game

#pragma once
// Plays every sound of the game through the one AudioSource on its own scene object. Overlapping
// plays of one Sound record are limited (maxSimultaneousSounds) and each further copy is quieter
// (volume divided by the copies counted), the pitch of pitched sounds is set on the source just
// before the play, and a mute switch persists in the scene's engine::Prefs under "MutePreference".
// One per scene; main thread only. Game code goes through KVSurrogate::PlaySound.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/reactive/ObservableValue.h"
#include "engine/reactive/Subscription.h"
#include "engine/routine/Routine.h"
#include "game/sound/Sound.h"

namespace engine {
class AudioSource;
class Prefs;
}  // namespace engine

namespace game {

struct SoundPitch;
struct SoundSeqPitch;

class SoundManager : public engine::Component {
  public:
    static constexpr const char* MUTE_PREF_KEY = "MutePreference";
    static constexpr int MUTED = 1;
    static constexpr int UN_MUTED = -1;

    int maxSimultaneousSounds = 7;  // designer-set: plays of one record counted at once
    Sound randomGround;             // designer-set; no operation here plays it
    Sound gameOver;                 // designer-set; no operation here plays it
    // The current mute state; notifies on change and on subscription (the screens watch it).
    engine::ObservableValue<bool> IsMute{false};
    engine::AudioSource* audioSource = nullptr;  // on this scene object, fetched in Awake
    // Designer-set: where the music plays. Its own source, because the cues set the pitch of
    // theirs before every play and a source's pitch and volume apply live to its own clip; left
    // null, the music shares audioSource. Mute covers both.
    engine::AudioSource* musicSource = nullptr;

    void Awake() override;
    // Mutes or unmutes the source from the stored preference (logs the state once or twice).
    void Start() override;

    // The records must outlive the 0.6 x clip length their play stays counted (they live in the
    // scene's components). A record over its limit is dropped silently.
    void PlaySound(Sound& sound, bool autoScaleVolume, float maxVolumeScale);
    void PlaySound(SoundPitch& sound, bool autoScaleVolume, float maxVolumeScale);     // advances its pitch
    void PlaySound(SoundSeqPitch& sound, bool autoScaleVolume, float maxVolumeScale);  // pitch, then clip

    // The music source's own clip, for scene controls; no game code calls these. Stop also stops
    // every cue still playing.
    void PlayMusic(const Sound& music, bool loop);
    void PauseMusic();
    void ResumeMusic();
    void Stop();
    void SetMusicVolume(float volume);  // [0, 1], live

    bool IsMuted() const;  // the stored preference equals MUTED; missing reads as UN_MUTED
    void ToggleMute();     // stores the opposite state and flips IsMute

  private:
    engine::Routine CRPlaySound(Sound* sound, bool autoScaleVolume, float maxVolumeScale);
    void SetMute(bool isMuted);
    engine::Prefs* Preferences() const;
    engine::AudioSource* MusicSource() const { return musicSource ? musicSource : audioSource; }
    void TraceMusic(std::string_view state);

    engine::Subscription _muteSubscription;
};

}  // namespace game

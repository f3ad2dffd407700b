#pragma once
// Where sounds end up: a fixed set of voices, each playing one clip at its own volume and pitch.
// The device keeps the voice book (who plays what, until when) and tells its listeners about
// every play, heard or not, so traces and tests see the same plays on every backend. Backends
// (OpenAlDevice, NullDevice) only make the voices audible.
//
// Time: the device's own clock advances by Update(seconds). Attached to a FrameLoop it runs at
// the end of every frame, so (attached before the first frame) the clock during a frame equals
// that frame's Time::time.
// Main thread only; the device must outlive every AudioSource that plays through it.
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip;
class FrameLoop;

// Names one play on one voice. Once that play ends the voice may be reused, and the old id then
// refers to nothing: every call with it does nothing and IsPlaying says false.
struct VoiceId {
    uint32_t value = 0;  // 0: no voice
    explicit operator bool() const { return value != 0; }
    bool operator==(const VoiceId&) const = default;
};

struct PlayParams {
    float volume = 1.0f;          // clamped to [0, 1]
    float pitch = 1.0f;           // playback-rate multiplier, clamped to [MIN_PITCH, MAX_PITCH]
    bool loop = false;            // loops until stopped
    bool muted = false;           // plays silently; still reported and still takes a voice
    const void* owner = nullptr;  // groups voices for StopOwner / SetOwnerMuted (an AudioSource)
};

// What listeners hear about one play. clip points into the clip; copy it to keep it.
struct PlayReport {
    std::string_view clip;
    float volume;  // after clamping
    float pitch;   // after clamping
    bool loop;
    bool muted;
    double time;  // the device clock at the play, seconds
};

class AudioDevice {
  public:
    static constexpr int VOICE_COUNT = 32;
    static constexpr float MIN_PITCH = 0.05f;
    static constexpr float MAX_PITCH = 8.0f;

    using PlayListener = std::function<void(const PlayReport&)>;

    AudioDevice();
    virtual ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    virtual std::string_view Name() const = 0;
    // Whether plays reach a real output (false for the null device and a device that failed to open).
    virtual bool Audible() const = 0;
    // Makes the clip ready to play (an upload for a real device). Play does it on first use.
    virtual void Prepare(const AudioClip& /*clip*/) {}

    // Starts the clip on a free voice; with none free the oldest one-shot (then the oldest loop) is
    // cut off. An empty clip is reported and takes no voice. Allocates nothing once the clip is prepared.
    VoiceId Play(const AudioClip& clip, const PlayParams& params);
    void Stop(VoiceId voice);
    void Pause(VoiceId voice);
    void Resume(VoiceId voice);
    // Changes a running voice: volume and pitch are clamped as in Play.
    void SetVolume(VoiceId voice, float volume);
    void SetPitch(VoiceId voice, float pitch);
    void SetMuted(VoiceId voice, bool muted);
    bool IsPlaying(VoiceId voice) const;  // started, not paused, not yet finished or stopped
    bool IsPaused(VoiceId voice) const;

    // Every voice started with this owner.
    void StopOwner(const void* owner);
    void SetOwnerMuted(const void* owner, bool muted);

    int PlayingCount() const;                    // voices playing or paused
    int PlayingCount(const void* owner) const;   // the same, for one owner
    int AudibleCount() const;                    // playing, not paused, not muted, volume above zero
    int StolenCount() const { return _stolen; }  // plays that had to cut another voice off

    // The whole output held while the application is paused (background, focus lost): every
    // playing voice halts where it is and goes on from there when the suspension ends. The voice
    // book is untouched (a voice stays playing in it); plays and resumes meanwhile wait silently too.
    void Suspend(bool suspended);
    bool Suspended() const { return _suspended; }

    // Advances the clock and frees the voices whose play has ended.
    void Update(float seconds);
    // Runs Update at the end of every frame of the loop. Set-up only; the device outlives the loop.
    void Attach(FrameLoop& loop);
    double Clock() const { return _clock; }

    // Listeners hear every play, in the order they were added. Set-up only: adding allocates.
    int AddPlayListener(PlayListener listener);
    void RemovePlayListener(int id);

  protected:
    enum class VoiceStatus : uint8_t { Free, Playing, Paused };
    struct Voice {
        uint32_t generation = 0;
        VoiceStatus status = VoiceStatus::Free;
        float length = 0.0f;    // seconds at natural pitch
        double position = 0.0;  // seconds of the clip played so far
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        bool muted = false;
        const void* owner = nullptr;
        uint64_t order = 0;  // start order, for choosing a voice to cut off
    };

    // Backend hooks, one voice slot each. The voice book is already updated when they run.
    virtual void StartVoice(int /*slot*/, const AudioClip& /*clip*/, const Voice& /*voice*/) {}
    virtual void StopVoice(int /*slot*/) {}
    virtual void PauseVoice(int /*slot*/, bool /*paused*/) {}
    virtual void ApplyVoice(int /*slot*/, const Voice& /*voice*/) {}  // volume, mute or pitch changed
    // Whether the play has ended by itself; by default, when the clock has run through the clip.
    virtual bool VoiceFinished(int slot, const Voice& voice) const;

    static float EffectiveGain(const Voice& voice) { return voice.muted ? 0.0f : voice.volume; }

  private:
    int SlotOf(VoiceId voice) const;  // -1 when the id no longer names a running play
    int ChooseSlot();
    void Free(int slot);

    std::array<Voice, VOICE_COUNT> _voices{};
    std::vector<std::pair<int, PlayListener>> _listeners;
    double _clock = 0.0;
    uint64_t _nextOrder = 1;
    int _nextListenerId = 1;
    int _stolen = 0;
    bool _suspended = false;
};

}  // namespace engine

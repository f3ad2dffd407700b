/*
 * Keeps the book of voices and tells a backend, through the virtual hooks, what to do with each
 * slot. Play clamps its parameters, reports to the listeners, takes a slot and returns an id made
 * of slot and generation; later calls turn that id back into a slot through SlotOf, which rejects
 * ids of ended plays. Update moves the clock and frees voices that have run out. Suspension is a
 * flag beside the voices' own status, so the two have to be combined wherever a voice is started,
 * paused or resumed.
 */
#include "engine/audio/AudioDevice.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/core/FrameLoop.h"

namespace engine {
namespace {

// An id holds slot + 1 in its low 8 bits and the generation in the upper 24. Slot 2 in generation
// 5 gives (5 << 8) | 3 = 1283. Storing slot + 1 keeps every real id different from 0, even when
// the generation wraps to 0.
constexpr uint32_t SLOT_BITS = 8;
constexpr uint32_t SLOT_MASK = (1u << SLOT_BITS) - 1;
constexpr uint32_t GENERATION_MASK = (1u << (32 - SLOT_BITS)) - 1;
static_assert(AudioDevice::VOICE_COUNT < static_cast<int>(SLOT_MASK));

// A NaN differs from itself and would pass through std::clamp unchanged, so it is turned into
// silence here.
float ClampVolume(float volume) {
    return volume == volume ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}
float ClampPitch(float pitch) {
    // NaN fails every comparison; it plays at natural pitch rather than at a clamped extreme.
    if (!(pitch == pitch)) return 1.0f;
    return std::clamp(pitch, AudioDevice::MIN_PITCH, AudioDevice::MAX_PITCH);
}

}  // namespace

AudioDevice::AudioDevice() {
    _listeners.reserve(4);
}

AudioDevice::~AudioDevice() = default;

VoiceId AudioDevice::Play(const AudioClip& clip, const PlayParams& params) {
    const float volume = ClampVolume(params.volume);
    const float pitch = ClampPitch(params.pitch);
    // Reported before a slot is chosen, so listeners also hear of empty clips, which return the
    // null id just below.
    const PlayReport report{clip.Name(), volume, pitch, params.loop, params.muted, _clock};
    for (size_t i = 0; i < _listeners.size(); ++i) _listeners[i].second(report);
    if (clip.SampleCount() == 0) return {};

    const int slot = ChooseSlot();
    Voice& voice = _voices[slot];
    // The new generation makes ids from earlier plays in this slot stale. It is masked to 24 bits
    // to match what the id can carry; otherwise SlotOf's comparison would fail after the wrap.
    voice.generation = (voice.generation + 1) & GENERATION_MASK;
    voice.status = VoiceStatus::Playing;
    voice.length = clip.Length();
    voice.position = 0.0;
    voice.volume = volume;
    voice.pitch = pitch;
    voice.loop = params.loop;
    voice.muted = params.muted;
    voice.owner = params.owner;
    voice.order = _nextOrder++;
    StartVoice(slot, clip, voice);
    // The voice stays Playing in the book but is held in the backend, so the end of the suspension
    // sets it going with the others.
    if (_suspended) PauseVoice(slot, true);
    return VoiceId{(voice.generation << SLOT_BITS) | static_cast<uint32_t>(slot + 1)};
}

// Takes the first free slot, otherwise frees the victim itself, so the caller can fill the slot at
// once. Paused voices count as busy and can be cut too. With all slots taken, at least one of the
// two candidates is set, so the index is valid.
int AudioDevice::ChooseSlot() {
    int oldestOneShot = -1;
    int oldestLoop = -1;
    for (int i = 0; i < VOICE_COUNT; ++i) {
        const Voice& v = _voices[i];
        if (v.status == VoiceStatus::Free) return i;
        int& oldest = v.loop ? oldestLoop : oldestOneShot;
        if (oldest < 0 || v.order < _voices[oldest].order) oldest = i;
    }
    // Every voice is busy: a fresh one-shot matters more than the tail of an old one, and music
    // is the last thing to cut.
    const int slot = oldestOneShot >= 0 ? oldestOneShot : oldestLoop;
    ++_stolen;
    Free(slot);
    return slot;
}

// The generation is left alone: SlotOf already refuses a Free slot, and the next Play raises it.
void AudioDevice::Free(int slot) {
    StopVoice(slot);
    _voices[slot].status = VoiceStatus::Free;
    _voices[slot].owner = nullptr;
}

// The null id decodes to slot -1 and is refused by the range check, before the array is touched.
int AudioDevice::SlotOf(VoiceId voice) const {
    const int slot = static_cast<int>(voice.value & SLOT_MASK) - 1;
    if (slot < 0 || slot >= VOICE_COUNT) return -1;
    const Voice& v = _voices[slot];
    if (v.status == VoiceStatus::Free || v.generation != (voice.value >> SLOT_BITS)) return -1;
    return slot;
}

void AudioDevice::Stop(VoiceId voice) {
    if (int slot = SlotOf(voice); slot >= 0) Free(slot);
}

void AudioDevice::Pause(VoiceId voice) {
    int slot = SlotOf(voice);
    if (slot < 0 || _voices[slot].status != VoiceStatus::Playing) return;
    _voices[slot].status = VoiceStatus::Paused;
    PauseVoice(slot, true);
}

void AudioDevice::Resume(VoiceId voice) {
    int slot = SlotOf(voice);
    if (slot < 0 || _voices[slot].status != VoiceStatus::Paused) return;
    _voices[slot].status = VoiceStatus::Playing;
    // During a suspension only the status changes; Suspend(false) later starts every voice marked
    // Playing.
    if (!_suspended) PauseVoice(slot, false);
}

// Voices paused one by one are skipped, so they stay paused when the suspension ends.
void AudioDevice::Suspend(bool suspended) {
    if (suspended == _suspended) return;
    _suspended = suspended;
    for (int i = 0; i < VOICE_COUNT; ++i)
        if (_voices[i].status == VoiceStatus::Playing) PauseVoice(i, suspended);
}

void AudioDevice::SetVolume(VoiceId voice, float volume) {
    if (int slot = SlotOf(voice); slot >= 0) {
        _voices[slot].volume = ClampVolume(volume);
        ApplyVoice(slot, _voices[slot]);
    }
}

void AudioDevice::SetPitch(VoiceId voice, float pitch) {
    if (int slot = SlotOf(voice); slot >= 0) {
        _voices[slot].pitch = ClampPitch(pitch);
        ApplyVoice(slot, _voices[slot]);
    }
}

void AudioDevice::SetMuted(VoiceId voice, bool muted) {
    if (int slot = SlotOf(voice); slot >= 0 && _voices[slot].muted != muted) {
        _voices[slot].muted = muted;
        ApplyVoice(slot, _voices[slot]);
    }
}

bool AudioDevice::IsPlaying(VoiceId voice) const {
    int slot = SlotOf(voice);
    return slot >= 0 && _voices[slot].status == VoiceStatus::Playing;
}

bool AudioDevice::IsPaused(VoiceId voice) const {
    int slot = SlotOf(voice);
    return slot >= 0 && _voices[slot].status == VoiceStatus::Paused;
}

void AudioDevice::StopOwner(const void* owner) {
    // Voices started without an owner store null, so a null argument would otherwise match all of
    // them.
    if (!owner) return;
    for (int i = 0; i < VOICE_COUNT; ++i)
        if (_voices[i].status != VoiceStatus::Free && _voices[i].owner == owner) Free(i);
}

void AudioDevice::SetOwnerMuted(const void* owner, bool muted) {
    if (!owner) return;
    for (int i = 0; i < VOICE_COUNT; ++i) {
        Voice& v = _voices[i];
        if (v.status == VoiceStatus::Free || v.owner != owner || v.muted == muted) continue;
        v.muted = muted;
        ApplyVoice(i, v);
    }
}

int AudioDevice::PlayingCount() const {
    return static_cast<int>(std::count_if(_voices.begin(), _voices.end(),
                                          [](const Voice& v) { return v.status != VoiceStatus::Free; }));
}

int AudioDevice::PlayingCount(const void* owner) const {
    return static_cast<int>(std::count_if(_voices.begin(), _voices.end(), [owner](const Voice& v) {
        return v.status != VoiceStatus::Free && v.owner == owner;
    }));
}

int AudioDevice::AudibleCount() const {
    if (_suspended) return 0;
    return static_cast<int>(std::count_if(_voices.begin(), _voices.end(), [](const Voice& v) {
        return v.status == VoiceStatus::Playing && EffectiveGain(v) > 0.0f;
    }));
}

// Default rule by the book's own position; a backend that can ask its mixer overrides it. Loops
// never finish by this rule.
bool AudioDevice::VoiceFinished(int /*slot*/, const Voice& voice) const {
    return !voice.loop && voice.position >= voice.length;
}

// Position counts clip seconds, so pitch scales it: a 1 s clip at pitch 2 reaches its end after
// 0.5 s. A loop wraps and keeps the overshoot: 0.9 + 0.3 in a 1 s clip becomes 0.2. Paused voices
// are skipped and keep their position.
void AudioDevice::Update(float seconds) {
    _clock += seconds;
    for (int i = 0; i < VOICE_COUNT; ++i) {
        Voice& v = _voices[i];
        if (v.status != VoiceStatus::Playing) continue;
        v.position += static_cast<double>(seconds) * v.pitch;
        if (v.loop && v.length > 0.0f) v.position = std::fmod(v.position, static_cast<double>(v.length));
        if (VoiceFinished(i, v)) Free(i);
    }
}

void AudioDevice::Attach(FrameLoop& loop) {
    loop.Add(FrameStage::EndOfFrame, [this](float seconds) { Update(seconds); });
}

int AudioDevice::AddPlayListener(PlayListener listener) {
    const int id = _nextListenerId++;
    _listeners.emplace_back(id, std::move(listener));
    return id;
}

void AudioDevice::RemovePlayListener(int id) {
    std::erase_if(_listeners, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace engine

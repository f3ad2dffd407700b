#include "engine/audio/OpenAlDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#endif

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

#if defined(__EMSCRIPTEN__)
// Browsers start Web Audio suspended until the player does something: the first touch (or click,
// or key) resumes every OpenAL context. Emscripten's own resume listens to touchstart, which
// browsers do not count as such a gesture; the end of the touch is one.
// clang-format off
EM_JS(void, ResumeAudioOnGesture, (), {
    var resume = function() {
        if (typeof AL === 'undefined') return;
        for (var id in AL.contexts) {
            var audio = AL.contexts[id] && AL.contexts[id].audioCtx;
            if (audio && audio.state === 'suspended') audio.resume();
        }
    };
    ['touchend', 'pointerup', 'click', 'keydown'].forEach(function(type) {
        document.addEventListener(type, resume, {capture: true, passive: true});
    });
});
// clang-format on
#else
void ResumeAudioOnGesture() {}  // a desktop's output plays from the start
#endif

}  // namespace

struct OpenAlDevice::Backend {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::array<ALuint, VOICE_COUNT> sources{};
    std::unordered_map<uint64_t, ALuint> buffers;  // by clip id
    ALenum floatFormat = 0;                        // AL_FORMAT_MONO_FLOAT32 when the extension is there
    std::string name = "openal (no output)";
    bool warnedUpload = false;

    bool Open() const { return context != nullptr; }

    // Another context may have been made current since (a second device in the same process).
    void MakeCurrent() const {
        if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    }

    ALuint Buffer(const AudioClip& clip) {
        if (auto it = buffers.find(clip.Id()); it != buffers.end()) return it->second;
        MakeCurrent();
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        const auto& samples = clip.Samples();
        if (floatFormat) {
            alBufferData(buffer, floatFormat, samples.data(),
                         static_cast<ALsizei>(samples.size() * sizeof(float)), clip.SampleRate());
        } else {
            std::vector<int16_t> pcm(samples.size());
            std::transform(samples.begin(), samples.end(), pcm.begin(),
                           [](float s) { return static_cast<int16_t>(s * 32767.0f); });
            alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(),
                         static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), clip.SampleRate());
        }
        if (ALenum error = alGetError(); error != AL_NO_ERROR && !warnedUpload) {
            warnedUpload = true;
            Log::Warning("OpenAL: uploading clip {0} failed with error {1}", clip.Name(),
                         static_cast<int>(error));
        }
        buffers.emplace(clip.Id(), buffer);
        return buffer;
    }
};

OpenAlDevice::OpenAlDevice(const std::string& deviceName) : _backend(std::make_unique<Backend>()) {
    Backend& b = *_backend;
    b.device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    if (!b.device) {
        Log::Warning("OpenAL: no output device could be opened ({0}); the game plays on without sound",
                     deviceName.empty() ? std::string("default") : deviceName);
        return;
    }
    b.context = alcCreateContext(b.device, nullptr);
    if (!b.context || !alcMakeContextCurrent(b.context)) {
        Log::Warning("OpenAL: no context on {0}; the game plays on without sound",
                     alcGetString(b.device, ALC_DEVICE_SPECIFIER));
        if (b.context) alcDestroyContext(b.context);
        b.context = nullptr;
        alcCloseDevice(b.device);
        b.device = nullptr;
        return;
    }
    if (alIsExtensionPresent("AL_EXT_FLOAT32")) b.floatFormat = alGetEnumValue("AL_FORMAT_MONO_FLOAT32");
    alGenSources(VOICE_COUNT, b.sources.data());
    // Every voice is a flat, non-positional sound: it sits on the listener.
    for (ALuint source : b.sources) {
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    }
    ResumeAudioOnGesture();
    b.name = std::string("openal: ") + alcGetString(b.device, ALC_DEVICE_SPECIFIER);
    Log::Info("OpenAL: opened {0}", alcGetString(b.device, ALC_DEVICE_SPECIFIER));
}

OpenAlDevice::~OpenAlDevice() {
    Backend& b = *_backend;
    if (!b.Open()) return;
    b.MakeCurrent();
    // Stopping a sound in the middle of its wave clicks: the whole output glides to silence first.
    // The mixer picks up each step at its next update, so the steps are a few milliseconds apart.
    constexpr int FADE_STEPS = 16;
    constexpr auto FADE_STEP = std::chrono::milliseconds(4);
    ALfloat gain = 1.0f;
    alGetListenerf(AL_GAIN, &gain);
    for (int step = FADE_STEPS - 1; step >= 0; --step) {
        alListenerf(AL_GAIN, gain * static_cast<ALfloat>(step) / FADE_STEPS);
        std::this_thread::sleep_for(FADE_STEP);
    }
    // Sources first: a buffer still attached to a source cannot be deleted.
    for (ALuint source : b.sources) alSourceStop(source);
    alDeleteSources(VOICE_COUNT, b.sources.data());
    for (auto& [id, buffer] : b.buffers) alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(b.context);
    alcCloseDevice(b.device);
}

std::string_view OpenAlDevice::Name() const {
    return _backend->name;
}
bool OpenAlDevice::Audible() const {
    return _backend->Open();
}
bool OpenAlDevice::IsOpen() const {
    return _backend->Open();
}

void OpenAlDevice::Prepare(const AudioClip& clip) {
    if (_backend->Open() && clip.SampleCount() > 0) _backend->Buffer(clip);
}

void OpenAlDevice::StartVoice(int slot, const AudioClip& clip, const Voice& voice) {
    Backend& b = *_backend;
    if (!b.Open()) return;
    const ALuint buffer = b.Buffer(clip);
    b.MakeCurrent();
    const ALuint source = b.sources[slot];
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_LOOPING, voice.loop ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_GAIN, EffectiveGain(voice));
    alSourcef(source, AL_PITCH, voice.pitch);
    alSourcePlay(source);
}

void OpenAlDevice::StopVoice(int slot) {
    Backend& b = *_backend;
    if (!b.Open()) return;
    b.MakeCurrent();
    alSourceStop(b.sources[slot]);
    alSourcei(b.sources[slot], AL_BUFFER, 0);
}

void OpenAlDevice::PauseVoice(int slot, bool paused) {
    Backend& b = *_backend;
    if (!b.Open()) return;
    b.MakeCurrent();
    if (paused) {
        alSourcePause(b.sources[slot]);
    } else {
        alSourcePlay(b.sources[slot]);
    }
}

void OpenAlDevice::ApplyVoice(int slot, const Voice& voice) {
    Backend& b = *_backend;
    if (!b.Open()) return;
    b.MakeCurrent();
    alSourcef(b.sources[slot], AL_GAIN, EffectiveGain(voice));
    alSourcef(b.sources[slot], AL_PITCH, voice.pitch);
}

bool OpenAlDevice::VoiceFinished(int slot, const Voice& voice) const {
    const Backend& b = *_backend;
    if (!b.Open()) return AudioDevice::VoiceFinished(slot, voice);
    // The mixer, not our clock, knows when a real voice has run out.
    b.MakeCurrent();
    ALint state = AL_STOPPED;
    alGetSourcei(b.sources[slot], AL_SOURCE_STATE, &state);
    return state == AL_STOPPED || state == AL_INITIAL;
}

}  // namespace engine

#pragma once
// The real output, through OpenAL Soft (in the browser, Emscripten's OpenAL over Web Audio, resumed
// on the player's first touch as browsers require): VOICE_COUNT sources made once and reused, one buffer per
// clip uploaded on its first play (or by Prepare) and kept until the device goes.
// If the device cannot be opened the game goes on without sound: a warning is logged and the
// device behaves as the null device (plays are reported, voices follow the clock).
// One OpenAlDevice per process at a time; main thread only.
#include <memory>
#include <string>

#include "engine/audio/AudioDevice.h"

namespace engine {

class OpenAlDevice final : public AudioDevice {
  public:
    // An empty name opens the default output.
    explicit OpenAlDevice(const std::string& deviceName = {});
    ~OpenAlDevice() override;

    std::string_view Name() const override;
    bool Audible() const override;
    bool IsOpen() const;  // false when opening failed and the device stands in for the null device
    void Prepare(const AudioClip& clip) override;

  protected:
    void StartVoice(int slot, const AudioClip& clip, const Voice& voice) override;
    void StopVoice(int slot) override;
    void PauseVoice(int slot, bool paused) override;
    void ApplyVoice(int slot, const Voice& voice) override;
    bool VoiceFinished(int slot, const Voice& voice) const override;

  private:
    struct Backend;  // the OpenAL handles, kept out of this header
    std::unique_ptr<Backend> _backend;
};

}  // namespace engine

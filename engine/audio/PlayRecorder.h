#pragma once
// Keeps a copy of every play a device reports while the recorder lives: what the game's trace
// writes out and what tests assert on. Recording allocates (it copies clip names); use it in
// tools and tests, not in a build that counts allocations. The device must outlive the recorder.
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

struct RecordedPlay {
    std::string clip;
    float volume;
    float pitch;
    bool loop;
    bool muted;
    double time;
};

class PlayRecorder {
  public:
    explicit PlayRecorder(AudioDevice& device);
    ~PlayRecorder();
    PlayRecorder(const PlayRecorder&) = delete;
    PlayRecorder& operator=(const PlayRecorder&) = delete;

    const std::vector<RecordedPlay>& Plays() const { return _plays; }
    int Count(std::string_view clip) const;
    void Clear() { _plays.clear(); }

  private:
    AudioDevice& _device;
    std::vector<RecordedPlay> _plays;
    int _listenerId;
};

}  // namespace engine

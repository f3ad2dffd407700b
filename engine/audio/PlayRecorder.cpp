/*
 * Registers a listener on construction and removes it on destruction, because the lambda holds
 * this; in between, each report is appended to one list that Count scans by exact clip name.
 */
#include "engine/audio/PlayRecorder.h"

#include <algorithm>

namespace engine {

// _plays is declared before _listenerId, so the list exists before the listener is registered.
PlayRecorder::PlayRecorder(AudioDevice& device)
    : _device(device), _listenerId(device.AddPlayListener([this](const PlayReport& r) {
          _plays.push_back({std::string(r.clip), r.volume, r.pitch, r.loop, r.muted, r.time});
      })) {}

PlayRecorder::~PlayRecorder() {
    _device.RemovePlayListener(_listenerId);
}

int PlayRecorder::Count(std::string_view clip) const {
    return static_cast<int>(std::count_if(_plays.begin(), _plays.end(),
                                          [clip](const RecordedPlay& p) { return p.clip == clip; }));
}

}  // namespace engine

#pragma once
// The device of headless runs and tests: keeps the voice book by the clock (a clip plays for its
// length divided by its pitch) and reports every play, but nothing is heard.
#include "engine/audio/AudioDevice.h"

namespace engine {

class NullDevice final : public AudioDevice {
  public:
    std::string_view Name() const override { return "null"; }
    bool Audible() const override { return false; }
};

}  // namespace engine

#pragma once
// A clock the test moves by hand.
#include "engine/core/Clock.h"

namespace engine::testing {

class ManualClock final : public Clock {
  public:
    double Seconds() const override { return now; }
    void Advance(double seconds) { now += seconds; }
    double now = 0.0;
};

}  // namespace engine::testing

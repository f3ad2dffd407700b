#pragma once
// Frame clock of a scene. Written only by the frame loop; read by everything else.
#include <cstdint>

namespace engine {

struct Time {
    float deltaTime = 1.0f / 60.0f;       // seconds the current frame stands for
    float fixedDeltaTime = 1.0f / 50.0f;  // seconds of one physics step
    double time = 0.0;                    // seconds since the scene started, at the start of this frame
    double fixedTime = 0.0;               // seconds of simulated physics so far
    int64_t frameCount = 0;               // frames started so far (the first frame is 1)
    bool inFixedStep = false;             // true while fixed steps run
};

}  // namespace engine

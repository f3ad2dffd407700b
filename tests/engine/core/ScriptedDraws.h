#pragma once
// Uniform draws a test scripts: the script's values in order, then the fallback; every draw counted.
#include <deque>

namespace engine::testing {

struct ScriptedDraws {
    float operator()() {
        ++taken;
        if (script.empty()) return fallback;
        const float d = script.front();
        script.pop_front();
        return d;
    }

    std::deque<float> script;
    float fallback = 0.5f;
    int taken = 0;
};

}  // namespace engine::testing

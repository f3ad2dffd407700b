#pragma once
// A random source that replays a script of draws and checks each call against it: the kind of
// draw, and for integers the range asked for. Lets a test pin the exact order of a generator's draws.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "game/generation/RandomSource.h"

namespace game::testing {

class ScriptedRandom final : public RandomSource {
  public:
    // Expect Range(a, b) next and answer value.
    ScriptedRandom& Int(int a, int b, int value) {
        EXPECT_TRUE(value >= a && value < b) << "scripted " << value << " outside [" << a << ", " << b << ")";
        _script.push_back({false, a, b, value, 0.0f});
        return *this;
    }
    // Expect Value() next and answer value.
    ScriptedRandom& Real(float value) {
        _script.push_back({true, 0, 0, 0, value});
        return *this;
    }

    int Range(int a, int b) override {
        if (_script.empty() || _script.front().real) {
            ADD_FAILURE() << "unscripted Range(" << a << ", " << b << ")" << Next();
            return a;
        }
        Step step = _script.front();
        _script.pop_front();
        EXPECT_EQ(a, step.a) << "Range lower bound";
        EXPECT_EQ(b, step.b) << "Range upper bound";
        return step.value;
    }

    float Value() override {
        if (_script.empty() || !_script.front().real) {
            ADD_FAILURE() << "unscripted Value()" << Next();
            return 0.0f;
        }
        float value = _script.front().realValue;
        _script.pop_front();
        return value;
    }

    bool Done() const { return _script.empty(); }

  private:
    struct Step {
        bool real;
        int a, b, value;
        float realValue;
    };
    std::string Next() const {
        if (_script.empty()) return "; the script has ended";
        const Step& s = _script.front();
        return s.real
                   ? "; the script expects Value()"
                   : "; the script expects Range(" + std::to_string(s.a) + ", " + std::to_string(s.b) + ")";
    }
    std::deque<Step> _script;
};

}  // namespace game::testing

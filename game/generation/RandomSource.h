#pragma once
// Where generation takes its random numbers from. The game passes the scene's one shared
// engine::Random (EngineRandomSource); tests pass a scripted source to replay exact draws.
#include "engine/core/Random.h"

namespace game {

class RandomSource {
  public:
    virtual ~RandomSource() = default;
    // Integer in [a, b): a included, b excluded; a when the range is empty.
    virtual int Range(int a, int b) = 0;
    // Uniform real in [0, 1], both ends reachable.
    virtual float Value() = 0;
};

// Draws from an engine::Random that outlives this object (the scene's).
class EngineRandomSource final : public RandomSource {
  public:
    explicit EngineRandomSource(engine::Random& random) : _random(random) {}
    int Range(int a, int b) override { return _random.Range(a, b); }
    float Value() override { return _random.Value(); }

  private:
    engine::Random& _random;
};

}  // namespace game

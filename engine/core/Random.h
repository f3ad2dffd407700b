#pragma once
// The one shared random source of a scene: seedable, so a run replays exactly for a seed.
#include <cstdint>
#include <random>

namespace engine {

class Random {
  public:
    explicit Random(uint64_t seed = 1) : _engine(seed) {}

    void Seed(uint64_t seed) { _engine.seed(seed); }

    // Integer in [a, b): a included, b excluded; returns a when the range is empty.
    int Range(int a, int b);
    // Real in [a, b] (both ends reachable).
    float Range(float a, float b);
    // Uniform real in [0, 1], both ends reachable.
    float Value();

  private:
    std::mt19937_64 _engine;
};

}  // namespace engine

#pragma once
// Which kind of wall comes next, and how the mix hardens over a run. One weight per wall kind
// (element i = WallType i); a run starts with all weight on Normal. Each transit moves a fixed amount
// of weight into the element of the current level, taken from the others in proportion to their
// weights; the level moves on every LC transits. Owned by the StageGenerator; main thread only.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/reactive/EventStream.h"
#include "game/generation/RandomSource.h"

namespace game {

class StageDistribution {
  public:
    using Weights = std::vector<float>;

    // maxLevel: transits in one full progression (MaxRoad); loS: elements (LevelOfStage, 2 or more);
    // maxProbability: weight moved over one level span, clamped to 0..1.
    StageDistribution(int maxLevel, int loS, float maxProbability, bool isCircular);
    StageDistribution(const StageDistribution&) = delete;
    StageDistribution& operator=(const StageDistribution&) = delete;

    // The current weights array itself. A transit leaves arrays handed out earlier as they were (it
    // replaces a held array, and steps one nobody else holds in place); Reset() rewrites the current
    // one in place.
    std::shared_ptr<const Weights> Distribution() const { return distribution; }

    void Reset();    // back to all-Normal, level 0, count 0; called at the start of every later run
    void Transit();  // one step of the progression
    int NextSample(RandomSource& random);    // draw from the current weights, then Transit()
    int Sample(RandomSource& random) const;  // draw without transit

    // An index drawn in proportion to the positive weights, r uniform in [0, 1]. Non-positive (and
    // non-finite) weights are never drawn; with no positive weight the last index comes back.
    static int Choose(std::span<const float> probs, RandomSource& random);
    static int Choose(std::span<const float> probs, float r);

    // "Level:{0} TotalCount:{1},LevelOfStages:{2}"
    std::string ToString() const;

    int Level() const { return _level; }
    int TotalCount() const { return _totalCount; }
    int MaxLevel() const { return _maxLevel; }
    int LevelOfStages() const { return LoS; }
    int LevelSpan() const { return LC; }
    float LevelUnit() const { return LU; }
    bool IsCircular() const { return _isCircular; }
    bool IsInitialArray() const { return distribution == initDistribution; }

    // Observed by the backdrop; this object itself never publishes on it.
    engine::EventStream<bool> StageArriveMax;

  private:
    int _level = 0;
    int _maxLevel = 0;
    int LoS = 0;
    int LC = 1;
    float LU = 0.0f;
    int _totalCount = 0;
    float oneElementIncrementMax = 0.0f;  // kept as given; nothing consults it
    std::shared_ptr<Weights> distribution;
    std::shared_ptr<Weights> initDistribution;
    std::shared_ptr<Weights> _spare;  // the stepped array a circular restart left; may still be held
    bool _isCircular = false;
};

}  // namespace game

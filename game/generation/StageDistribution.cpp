#include "game/generation/StageDistribution.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace game {
namespace {

bool Drawable(float weight) {
    return std::isfinite(weight) && weight > 0.0f;
}

}  // namespace

StageDistribution::StageDistribution(int maxLevel, int loS, float maxProbability, bool isCircular)
    : _maxLevel(maxLevel), LoS(loS), _isCircular(isCircular) {
    // Below two elements or with fewer draws than levels the level span would be zero and every
    // transit would divide by it; keep at least one element and a span of one so the run goes on.
    LoS = std::max(loS, 1);
    LC = LoS > 1 ? maxLevel / (LoS - 1) : 0;
    if (LC < 1) {
        engine::Log::Error(
            "StageDistribution: MaxRoad {0} with LevelOfStage {1} gives no level span; using a span of 1",
            maxLevel, loS);
        LC = 1;
    }
    oneElementIncrementMax = maxProbability;
    LU = std::clamp(maxProbability, 0.0f, 1.0f) / static_cast<float>(LC);
    distribution = std::make_shared<Weights>(static_cast<size_t>(LoS), 0.0f);
    _totalCount = 0;
    _level = 0;
    (*distribution)[0] = 1.0f;
    initDistribution = distribution;
}

void StageDistribution::Reset() {
    // In place: whoever holds the current array sees the fresh start too.
    std::fill(distribution->begin(), distribution->end(), 0.0f);
    _totalCount = 0;
    _level = 0;
    (*distribution)[0] = 1.0f;
}

void StageDistribution::Transit() {
    if (_totalCount % LC == 0) _level += 1;
    if (_totalCount >= _maxLevel) {
        engine::Log::Info("StageDistribution::最大レベルまで到達");
        if (_isCircular) {
            _totalCount = 0;
            _level = 0;
            _spare = std::move(distribution);  // refilled by the next transit if nobody holds it by then
            distribution = initDistribution;
            return;
        }
    }
    const Weights& weights = *distribution;
    float sumOfOtherDist = 0.0f;
    for (size_t i = 0; i < weights.size(); ++i)
        if (static_cast<int>(i) != _level) sumOfOtherDist += weights[i];

    // An array only this object holds is stepped in place (each weight reads only its own old value);
    // one handed out, or the initial one, is left as it was and replaced by a copy, made in the
    // array the last restart put aside when nobody holds that one.
    if (distribution.use_count() > 1) {
        if (_spare && _spare.use_count() == 1)
            *_spare = weights;
        else
            _spare = std::make_shared<Weights>(weights);
        distribution = std::move(_spare);
    }
    Weights& next = *distribution;
    // With nothing left in the other elements there is nothing to take: the weights stay rather
    // than turn into 0 / 0. Only reachable once every weight is zero, past the maximum.
    if (sumOfOtherDist != 0.0f) {
        for (size_t i = 0; i < next.size(); ++i) {
            if (static_cast<int>(i) == _level)
                next[i] = next[i] + LU;
            else
                next[i] = next[i] - (next[i] / sumOfOtherDist) * LU;
        }
    }
    _totalCount += 1;
}

int StageDistribution::NextSample(RandomSource& random) {
    const int index = Choose(*distribution, random);
    Transit();
    return index;
}

int StageDistribution::Sample(RandomSource& random) const {
    return Choose(*distribution, random);
}

int StageDistribution::Choose(std::span<const float> probs, RandomSource& random) {
    return Choose(probs, random.Value());
}

int StageDistribution::Choose(std::span<const float> probs, float r) {
    // Past the maximum of a non-circular progression weights reach zero and go negative; only
    // positive weights are a share of the draw, so those kinds simply stop appearing.
    float sum = 0.0f;
    for (float weight : probs)
        if (Drawable(weight)) sum += weight;
    float x = sum * r;
    int lastDrawable = -1;
    for (size_t i = 0; i < probs.size(); ++i) {
        if (!Drawable(probs[i])) continue;
        lastDrawable = static_cast<int>(i);
        if (x < probs[i]) return lastDrawable;
        x -= probs[i];
    }
    // r = 1 (or rounding) runs past the end: the last kind that has a share, never a zero one.
    if (lastDrawable >= 0) return lastDrawable;
    return probs.empty() ? 0 : static_cast<int>(probs.size()) - 1;
}

std::string StageDistribution::ToString() const {
    return engine::FormatNumbered("Level:{0} TotalCount:{1},LevelOfStages:{2}",
                                  {std::to_string(_level), std::to_string(_totalCount), std::to_string(LoS)});
}

}  // namespace game

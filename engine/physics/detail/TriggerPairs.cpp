#include "engine/physics/detail/TriggerPairs.h"

#include <algorithm>

namespace engine::detail {

TriggerPair TriggerPair::Make(PhysicsBody* a, uint32_t serialA, PhysicsBody* b, uint32_t serialB) {
    if (serialB < serialA) {
        std::swap(a, b);
        std::swap(serialA, serialB);
    }
    return {a, b, (uint64_t(serialA) << 32) | serialB};
}

namespace {
// Appends an event for every pair of from (sorted) that is not in other (sorted).
void AppendMissing(const std::vector<TriggerPair>& from, const std::vector<TriggerPair>& other, bool enter,
                   std::vector<TriggerEvent>& events) {
    auto o = other.begin();
    for (const TriggerPair& p : from) {
        while (o != other.end() && o->key < p.key) ++o;
        if (o == other.end() || o->key != p.key) events.push_back({p, enter, false});
    }
}
}  // namespace

TriggerPairs::TriggerPairs(size_t reserve) {
    _current.reserve(reserve);
    _next.reserve(reserve);
}

void TriggerPairs::Diff(std::vector<TriggerEvent>& events) {
    std::sort(_next.begin(), _next.end());
    _next.erase(std::unique(_next.begin(), _next.end(),
                            [](const TriggerPair& a, const TriggerPair& b) { return a.key == b.key; }),
                _next.end());
    // Two passes keep exits ahead of enters without a second buffer.
    AppendMissing(_current, _next, false, events);
    AppendMissing(_next, _current, true, events);
    _current.swap(_next);
}

void TriggerPairs::Forget(const PhysicsBody* body) {
    std::erase_if(_current, [body](const TriggerPair& p) { return p.first == body || p.second == body; });
}

}  // namespace engine::detail

/*
 * Turns the pairs found touching in a step into enter and exit events by merging two key-sorted
 * lists: what touched before and what was collected now. The merge builds the next list already in
 * key order, so _current needs no sort of its own. Events are appended to the caller's list, which
 * is not cleared here.
 */
#include "engine/physics/detail/TriggerPairs.h"

#include <algorithm>

namespace engine::detail {

// Orders the pair by serial, so both argument orders give one key: serials 7 and 3 put 3 in the
// high half and 7 in the low.
TriggerPair TriggerPair::Make(PhysicsBody* a, uint32_t serialA, PhysicsBody* b, uint32_t serialB) {
    if (serialB < serialA) {
        std::swap(a, b);
        std::swap(serialA, serialB);
    }
    return {a, b, (uint64_t(serialA) << 32) | serialB};
}

TriggerPairs::TriggerPairs(size_t reserve) {
    _current.reserve(reserve);
    _touching.reserve(reserve);
    _next.reserve(reserve);
    _entered.reserve(reserve);
}

// With current keys 1, 2 and touching keys 2, 3, pair 1 is settled, 2 carries over and 3 enters.
void TriggerPairs::Diff(AwakeTest awake, std::vector<TriggerEvent>& events) {
    std::sort(_touching.begin(), _touching.end());
    _touching.erase(std::unique(_touching.begin(), _touching.end(),
                                [](const TriggerPair& a, const TriggerPair& b) { return a.key == b.key; }),
                    _touching.end());
    _next.clear();
    _entered.clear();
    auto current = _current.begin();
    auto touching = _touching.begin();
    auto settle = [&](const TriggerPair& p) {  // a current pair that was not collected
        if (awake(p.first) || awake(p.second)) {
            events.push_back({p, false, false});
        } else {
            _next.push_back(p);  // nothing there moved: it still touches
        }
    };
    while (current != _current.end() && touching != _touching.end()) {
        if (current->key < touching->key) {
            settle(*current++);
        } else if (touching->key < current->key) {
            _entered.push_back(*touching);
            _next.push_back(*touching++);
        } else {
            _next.push_back(*current++);
            ++touching;
        }
    }
    for (; current != _current.end(); ++current) settle(*current);
    for (; touching != _touching.end(); ++touching) {
        _entered.push_back(*touching);
        _next.push_back(*touching);
    }
    // Enters wait until the merge is over, so the exits come before them.
    for (const TriggerPair& p : _entered) events.push_back({p, true, false});
    _current.swap(_next);
}

// Removal keeps the remaining order, which the merge in Diff depends on.
void TriggerPairs::Forget(const PhysicsBody* body) {
    std::erase_if(_current, [body](const TriggerPair& p) { return p.first == body || p.second == body; });
}

}  // namespace engine::detail

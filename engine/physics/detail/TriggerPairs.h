#pragma once
// Internal to engine/physics: the set of touching trigger pairs, diffed step by step into enter/exit
// events. Knows bodies only as pointers with serials; no Bullet here. Reserved storage: a steady step
// allocates nothing.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::detail {

struct PhysicsBody;

struct TriggerPair {
    PhysicsBody* first = nullptr;  // the lower serial
    PhysicsBody* second = nullptr;
    uint64_t key = 0;  // (lower serial << 32) | higher serial: a fixed order across runs

    static TriggerPair Make(PhysicsBody* a, uint32_t serialA, PhysicsBody* b, uint32_t serialB);
    bool operator<(const TriggerPair& other) const { return key < other.key; }
};

struct TriggerEvent {
    TriggerPair pair;
    bool enter = false;
    bool dropped = false;  // a body left the world before this was delivered
};

class TriggerPairs {
public:
    explicit TriggerPairs(size_t reserve = 256);

    // Collect this step's touching pairs (any order, duplicates allowed), then Diff.
    void BeginStep() { _next.clear(); }
    void AddTouching(const TriggerPair& pair) { _next.push_back(pair); }
    // Replaces the current set by the collected one and fills events: exits, then enters, each by key.
    void Diff(std::vector<TriggerEvent>& events);

    // Forgets every pair of body without an event (it left the world).
    void Forget(const PhysicsBody* body);
    size_t Count() const { return _current.size(); }

private:
    std::vector<TriggerPair> _current;  // sorted by key, unique
    std::vector<TriggerPair> _next;
};

}  // namespace engine::detail

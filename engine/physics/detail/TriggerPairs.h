#pragma once
// Internal to engine/physics: the set of touching trigger pairs, diffed step by step into enter/exit
// events. Only pairs with an awake body can change in a step (the collision pass re-ran exactly
// those), so a step touches the pairs of what moved and leaves a road of resting volumes alone.
// Knows bodies only as pointers with serials; no Bullet here. Reserved storage: a steady step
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
    using AwakeTest = bool (*)(const PhysicsBody*);

    explicit TriggerPairs(size_t reserve = 1024);

    // Collect the touching pairs the collision pass re-ran (any order, duplicates allowed), then Diff.
    void BeginStep() { _touching.clear(); }
    void AddTouching(const TriggerPair& pair) { _touching.push_back(pair); }
    // A current pair with an awake body that was not collected has ended; a collected pair not yet
    // current has begun. Appends exits, then enters, each in key order.
    void Diff(AwakeTest awake, std::vector<TriggerEvent>& events);

    // Forgets every pair of body without an event (it left the world).
    void Forget(const PhysicsBody* body);
    size_t Count() const { return _current.size(); }

  private:
    std::vector<TriggerPair> _current;   // sorted by key, unique
    std::vector<TriggerPair> _touching;  // this step's collected pairs
    std::vector<TriggerPair> _next;
    std::vector<TriggerPair> _entered;
};

}  // namespace engine::detail

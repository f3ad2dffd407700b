// A scene plays the same whatever addresses its physics objects get: made once in a plain layout and
// once with the addresses turned round (Bullet's blocks handed out from an arena downwards, or the
// bodies allocated last first), whatever compares or hashes by address sees the other order; poses
// and trigger calls must not notice.
#include <gtest/gtest.h>

#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/engine/physics/PhysicsFixture.h"

namespace engine::testing {
namespace {

class BulletArena {
  public:
    static constexpr size_t BYTES = size_t(64) << 20;

    // Bullet allocates from here, downwards when descending, until the arena goes out of scope.
    explicit BulletArena(bool descending) {
        _storage = std::make_unique<std::byte[]>(BYTES);
        _used = 0;
        _descending = descending;
        btAlignedAllocSetCustomAligned(&Allocate, &Release);
    }
    ~BulletArena() {
        btAlignedAllocSetCustomAligned(nullptr, nullptr);
        _storage.reset();
    }
    BulletArena(const BulletArena&) = delete;
    BulletArena& operator=(const BulletArena&) = delete;

  private:
    static void* Allocate(size_t size, int alignment) {
        const uintptr_t align = static_cast<uintptr_t>(alignment < 16 ? 16 : alignment);
        const auto base = reinterpret_cast<uintptr_t>(_storage.get());
        uintptr_t at = 0;
        if (_descending) {
            at = (base + BYTES - _used - size) & ~(align - 1);
        } else {
            at = (base + _used + align - 1) & ~(align - 1);
        }
        const size_t used = _descending ? base + BYTES - at : at + size - base;
        if (used > BYTES) {
            ADD_FAILURE() << "the Bullet arena is full";
            return nullptr;
        }
        _used = used;
        return reinterpret_cast<void*>(at);
    }
    static void Release(void*) {}  // the arena goes as a whole

    static inline std::unique_ptr<std::byte[]> _storage;
    static inline size_t _used = 0;
    static inline bool _descending = false;
};

struct Outcome {
    std::vector<glm::vec3> positions;  // of the dynamic bodies, after the run
    std::vector<std::string> calls;    // trigger calls, in order, with their step
};

struct BodyPlan {
    std::string name;
    glm::vec3 position;
    glm::vec3 size{0.0f};  // a box; zero size: a sphere of radius 0.3
    bool trigger = false;
    bool dynamic = false;
    glm::vec3 velocity{0.0f};
    glm::vec3 spin{0.0f};
};

// Balls and crates thrown across the seams of a floor of tiles and through a row of trigger gates:
// every body touches several others at once, so the solver's order and the order of a step's
// trigger calls both show.
std::vector<BodyPlan> Throw() {
    std::vector<BodyPlan> plans;
    for (int x = 0; x < 4; ++x)
        for (int z = 0; z < 4; ++z)
            plans.push_back({"tile" + std::to_string(x) + std::to_string(z), {x, -0.5f, z}, glm::vec3(1.0f)});
    for (int i = 0; i < 3; ++i)
        plans.push_back({"gate" + std::to_string(i), {0.5f + i, 0.5f, 1.5f}, {0.6f, 1.0f, 4.0f}, true});
    for (int i = 0; i < 6; ++i)
        plans.push_back({(i % 2 ? "crate" : "ball") + std::to_string(i),
                         {0.5f + 0.4f * i, 0.35f + 0.3f * (i % 3), 0.5f + 0.45f * i},
                         i % 2 ? glm::vec3(0.5f) : glm::vec3(0.0f),
                         false,
                         true,
                         {1.5f - 0.5f * i, 0.0f, 0.3f * i - 0.8f},
                         {0.2f * i, 1.0f, -0.3f * i}});
    return plans;
}

// How the addresses lie. Either turns them round against the plain layout: from the top of the arena
// down, everything of Bullet's; last object first, the components and the bodies they own (the
// objects still join the world first object first). Both at once would cancel out for the bodies.
struct Layout {
    const char* name;
    bool descendingArena;
    bool componentsLastFirst;
    friend void PrintTo(const Layout& layout, std::ostream* os) { *os << layout.name; }
};

// The same scene, joining the world in the same order, whatever the layout.
Outcome Play(const Layout& layout) {
    BulletArena arena(layout.descendingArena);
    Scene scene;
    FrameLoop loop{scene};
    PhysicsWorld physics{scene};
    scene.BeginPlay();
    const std::vector<BodyPlan> plans = Throw();
    std::vector<SceneObject*> objects;
    for (const BodyPlan& plan : plans) {
        SceneObject& object = scene.CreateObject(plan.name);
        object.GetTransform().SetLocalPosition(plan.position);
        object.SetActive(false);
        objects.push_back(&object);
    }
    std::vector<std::string> lines;
    for (size_t k = 0; k < plans.size(); ++k) {
        const size_t i = layout.componentsLastFirst ? plans.size() - 1 - k : k;
        const BodyPlan& plan = plans[i];
        SceneObject& object = *objects[i];
        object.AddComponent<TriggerLog>(lines);
        if (plan.size == glm::vec3(0.0f)) {
            object.AddComponent<SphereCollider>(0.3f);
        } else {
            object.AddComponent<BoxCollider>(plan.size).SetTrigger(plan.trigger);
        }
        if (!plan.dynamic) continue;
        auto& rb = object.AddComponent<RigidBody>();
        rb.SetVelocity(plan.velocity);
        rb.SetAngularVelocity(plan.spin);
    }
    for (SceneObject* object : objects) object->SetActive(true);

    Outcome outcome;
    const float step = scene.GetTime().fixedDeltaTime;
    for (int s = 0; s < 150; ++s) {
        physics.Step(step);
        for (const std::string& line : lines) outcome.calls.push_back(std::to_string(s) + " " + line);
        lines.clear();
    }
    for (size_t i = 0; i < plans.size(); ++i)
        if (plans[i].dynamic) outcome.positions.push_back(objects[i]->GetTransform().Position());
    return outcome;
}

class PhysicsHeapOrder : public ::testing::TestWithParam<Layout> {};

TEST_P(PhysicsHeapOrder, TheSameSceneInOtherAddressesMovesAndCallsTheSame) {
    const Outcome plain = Play({"Plain", false, false});
    const Outcome turned = Play(GetParam());
    ASSERT_GT(plain.calls.size(), 20u) << "the bodies should pass through the gates";
    EXPECT_EQ(plain.calls, turned.calls);
    for (size_t i = 0; i < plain.positions.size(); ++i)
        EXPECT_EQ(plain.positions[i], turned.positions[i]) << "body " << i;
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsHeapOrder,
                         ::testing::Values(Layout{"BulletDownwards", true, false},
                                           Layout{"BodiesLastFirst", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine::testing

// Wiring fills every member before any Awake, or names each member it cannot fill.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/Wiring.h"

namespace game {
struct StageSpawner {};
struct GameFlagManager {};
struct KVSurrogate {
    // Null from the start, so a test can tell a member that was filled from one left alone.
    StageSpawner* _spawner = nullptr;
    GameFlagManager* Manager = nullptr;
};
template <class T>
struct Pool {};
}  // namespace game

namespace engine {
namespace {

TEST(Wiring, FillsEveryRequiredMember) {
    game::StageSpawner spawner;
    game::GameFlagManager flags;
    game::KVSurrogate a, b;
    Wiring wiring;
    // Require comes before its Provide here on purpose: requests are only matched in Resolve, so
    // the two kinds of call may come in any order. One provider also serves several members, as
    // with a and b.
    wiring.Require(a._spawner, "KVSurrogate._spawner");
    wiring.Provide(spawner);
    wiring.Provide(flags);
    wiring.Require(a.Manager, "KVSurrogate.Manager");
    wiring.Require(b._spawner, "Other._spawner");
    std::vector<std::string> errors;
    ASSERT_TRUE(wiring.Resolve(errors));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(a._spawner, &spawner);
    EXPECT_EQ(a.Manager, &flags);
    EXPECT_EQ(b._spawner, &spawner);
}

TEST(Wiring, AMissingProviderNamesTheMemberAndFillsNothing) {
    game::GameFlagManager flags;
    game::KVSurrogate s;
    Wiring wiring;
    wiring.Provide(flags);
    wiring.Require(s.Manager, "KVSurrogate.Manager");
    wiring.Require(s._spawner, "KVSurrogate._spawner");
    std::vector<std::string> errors;
    EXPECT_FALSE(wiring.Resolve(errors));
    EXPECT_EQ(errors,
              (std::vector<std::string>{"no provider for member KVSurrogate._spawner (StageSpawner)"}));
    // This member did have a provider, yet it stays null: a single missing provider stops every
    // write, so no object is left half wired.
    EXPECT_EQ(s.Manager, nullptr);
}

TEST(Wiring, ATypeProvidedTwiceIsAnError) {
    game::StageSpawner one, two;
    game::KVSurrogate s;
    Wiring wiring;
    wiring.Provide(one);
    wiring.Provide(one);  // the same instance again is harmless
    wiring.Require(s._spawner, "KVSurrogate._spawner");
    std::vector<std::string> errors;
    EXPECT_TRUE(wiring.Resolve(errors));
    // A different instance of a type already provided cannot be resolved, as nothing says which
    // one a member should get. The name passed here is the one the error shows.
    wiring.Provide(two, "Spawner");
    // The first Resolve filled this member. It is cleared by hand so that the check at the end can
    // show that the failed Resolve wrote nothing.
    s._spawner = nullptr;
    EXPECT_FALSE(wiring.Resolve(errors));
    EXPECT_EQ(errors, (std::vector<std::string>{"provider registered twice: Spawner"}));
    EXPECT_EQ(s._spawner, nullptr);
}

TEST(Wiring, NamesCanBeGivenAndTemplatesKeepTheirArguments) {
    game::KVSurrogate s;
    Wiring wiring;
    // The third argument replaces the type's own name in the error text.
    wiring.Require(s._spawner, "KVSurrogate._spawner", "Spawner of stages");
    std::vector<std::string> errors;
    wiring.Resolve(errors);
    EXPECT_EQ(errors,
              (std::vector<std::string>{"no provider for member KVSurrogate._spawner (Spawner of stages)"}));
    // The namespace in front of the outer type is dropped, while the one inside the template
    // argument stays.
    EXPECT_EQ(ReadableTypeName(typeid(game::Pool<game::StageSpawner>)), "Pool<game::StageSpawner>");
}

class Spawner : public Component {};
class Holder : public Component {
  public:
    Spawner* spawner = nullptr;
};

TEST(Wiring, ProvidesTheScenesSingleInstance) {
    // With no instance, nothing is provided and the error names the member left unfilled. With
    // two, the error names the provider, and no second error about the member is added. Only
    // exactly one instance resolves.
    for (int count : {0, 1, 2}) {
        SCOPED_TRACE(count);
        Scene scene;
        Holder& holder = scene.CreateObject("holder").AddComponent<Holder>();
        for (int i = 0; i < count; ++i) scene.CreateObject("spawner").AddComponent<Spawner>();
        Wiring wiring;
        wiring.ProvideFromScene<Spawner>(scene);
        wiring.Require(holder.spawner, "Holder.spawner");
        std::vector<std::string> errors;
        EXPECT_EQ(wiring.Resolve(errors), count == 1);
        if (count == 1) {
            EXPECT_EQ(holder.spawner, scene.FindComponent<Spawner>());
        }
        if (count == 0) {
            EXPECT_EQ(errors, (std::vector<std::string>{"no provider for member Holder.spawner (Spawner)"}));
        }
        if (count == 2) {
            EXPECT_EQ(errors, (std::vector<std::string>{"provider registered twice: Spawner"}));
        }
    }
}

}  // namespace
}  // namespace engine

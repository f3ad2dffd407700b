// The shared end-of-run sink and revive rise: the timing it is given, and one tween at a time.
#include "game/stage_objects/SinkAndRise.h"

#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "tests/engine/tween/TweenFixture.h"

namespace game::test {
namespace {

// Frames of 1/8 s; a sink of exactly 1/4 s, linear, and a rise of 1/2 s: every value comes out exact.
constexpr SinkAndRiseTiming EXACT{0.25f, 0.25f, engine::Ease::Linear, 0.5f};

class SinkAndRiseTest : public engine::TweenFixture {
  protected:
    engine::Transform& object = MakeTransform("tile");
    engine::Random random{7};
};

TEST_F(SinkAndRiseTest, SinksWithTheGivenEaseAndRisesEasedIn) {
    SinkAndRise erase(EXACT);
    erase.Sink(object, random);
    Step();
    EXPECT_EQ(object.LocalScale().y, 0.5f) << "linear, half way";
    Step();
    EXPECT_EQ(object.LocalScale().y, 0.0f);
    EXPECT_FALSE(erase.Latest().IsActive());

    erase.Rise(object, 8.0f);
    Step(2);
    EXPECT_EQ(object.LocalScale().y, 1.0f) << "in-cubic: an eighth of the way at half time";
    Step(2);
    EXPECT_EQ(object.LocalScale().y, 8.0f);
}

TEST_F(SinkAndRiseTest, ANewTweenFirstCompletesTheOneStillPlaying) {
    SinkAndRise erase(EXACT);
    erase.Sink(object, random);
    Step();
    const engine::Tween sink = erase.Latest();
    erase.Rise(object, 4.0f);
    EXPECT_FALSE(sink.IsActive());
    EXPECT_EQ(object.LocalScale().y, 0.0f) << "the sink ended where it ends, so the rise starts from 0";
    EXPECT_NE(erase.Latest(), sink);
    Step(4);
    EXPECT_EQ(object.LocalScale().y, 4.0f);

    erase.Sink(object, random);
    erase.Complete();
    EXPECT_EQ(object.LocalScale().y, 0.0f);
    erase.Complete();  // nothing playing: nothing happens
    EXPECT_EQ(object.LocalScale().y, 0.0f);
}

TEST_F(SinkAndRiseTest, EachSinkDrawsItsLengthFromTheSharedSource) {
    const SinkAndRiseTiming& timing = SinkAndRise::GATE_AND_TILE;
    SinkAndRise erase(timing);
    engine::Random replay{7};
    for (int i = 0; i < 20; ++i) {
        erase.Sink(object, random);
        const float seconds = erase.Latest().Duration();
        EXPECT_GE(seconds, timing.sinkSecondsMin);
        EXPECT_LE(seconds, timing.sinkSecondsMax);
        EXPECT_EQ(seconds, replay.Range(timing.sinkSecondsMin, timing.sinkSecondsMax)) << i;
    }
}

}  // namespace
}  // namespace game::test

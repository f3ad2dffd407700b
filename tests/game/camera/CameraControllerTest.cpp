/*
 * Drives the camera's scene object by hand through the stage, turn, arrival and phase streams and
 * checks where the following frames leave its position and zoom. A spawned stage starts a glide, a
 * turn shifts the view sideways, a run start puts it back and a combo arrival pulses the size. The
 * controller's turn flags persist between events, so the order of publishes matters. Tests call
 * Settle first where the opening glide would move the camera under them.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <string>

#include "game/core/TextForm.h"
#include "tests/game/camera/CameraFixture.h"

namespace game::test {
namespace {

// For positions in mid-glide, where float steps leave small errors. End positions are compared
// exactly instead, since a finished move lands on its target.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

using CameraControllerTest = CameraFixture;

TEST_F(CameraControllerTest, BeforeAnyStageItGlidesToTheOriginAtItsHeightInHalfASecond) {
    const glm::vec3 target{0.0f, START.y, 0.0f};
    Frames(16);  // the glide began in frame 1's start pass: 15 frames later it is halfway
    ExpectNear(Position(), (START + target) * 0.5f, "halfway");
    // 16 + 13 frames is 28 of the glide's 30 steps; the three frames below pass its end at frame
    // 31.
    Frames(13);  // frame 29: not there yet
    EXPECT_GT(glm::distance(Position(), target), 0.05f);
    Frames(3);
    EXPECT_EQ(Position(), target);
    EXPECT_EQ(Lines("NextSpawn:(0.0, 0.0, 0.0),cameraPos:(0.0, 10.0, 0.0)"), 1);
    EXPECT_EQ(Lines("Camera - Player Length:" + FloatText(glm::distance(START, target))), 1);
}

struct SpawnCase {
    const char* name;
    int tiles;
    glm::vec3 nextSpawnPosition;
    glm::vec3 direction;
    glm::vec3 target;
    const char* line;
};

// The camera stops short of the next spawn point by two thirds of a unit per tile: 6 tiles give 4
// units, so x goes from 10 to 6, and 9 tiles give 6, so z goes from 20 to 14. The spawn point's
// own height is ignored.
TEST_F(CameraControllerTest, ASpawnedStageIsFramedFromBackAlongItsDirectionAtTheCameraHeight) {
    const SpawnCase cases[] = {
        {"right",
         6,
         {10, 0, 4},
         {1, 0, 0},
         {6, 10, 4},
         "NextSpawn:(10.0, 0.0, 4.0),cameraPos:(6.0, 10.0, 4.0)"},
        {"forward, tile height",
         9,
         {3, -5.5f, 20},
         {0, 0, 1},
         {3, 10, 14},
         "NextSpawn:(3.0, -5.5, 20.0),cameraPos:(3.0, 10.0, 14.0)"},
    };
    Settle();
    for (const SpawnCase& c : cases) {
        spawner.SpawnedNextLoad.SetValue(CameraStage(c.tiles, c.nextSpawnPosition, c.direction));
        EXPECT_FALSE(controller->_moveCameraCache.IsDone()) << c.name;
        Frames(32);
        EXPECT_TRUE(controller->_moveCameraCache.IsDone()) << c.name;
        EXPECT_EQ(Position(), c.target) << c.name;
        EXPECT_EQ(Lines(c.line), 1) << c.name;
    }
}

// A turn moves the camera by 1.5 units per tile on both ground axes and sets a flag for that side,
// which blocks a repeat. Turning the other way clears that flag and shifts by the same amount in
// reverse.
TEST_F(CameraControllerTest, TheSidewaysShiftHappensOncePerTurnDirection) {
    Settle();
    const glm::vec3 settled = Position();
    const StageData stage = CameraStage(4, {0, 0, 0}, {0, 0, 1});  // 4 tiles: 6 units each way

    player.dirTurn = 1;
    surrogate.PlayerTryNextRoad.Publish(stage);
    Frames(9);  // 0.15 s of 0.3
    ExpectNear(Position(), settled + glm::vec3(-3, 0, 3), "halfway");
    Frames(12);
    EXPECT_EQ(Position(), settled + glm::vec3(-6, 0, 6));
    EXPECT_TRUE(controller->_cameraFixedLeft);

    surrogate.PlayerTryNextRoad.Publish(stage);  // same direction again: no move
    Frames(21);
    EXPECT_EQ(Position(), settled + glm::vec3(-6, 0, 6));

    player.dirTurn = -1;  // the other direction re-arms it
    surrogate.PlayerTryNextRoad.Publish(stage);
    Frames(21);
    EXPECT_EQ(Position(), settled);
    EXPECT_TRUE(controller->_cameraFixedRight);
    EXPECT_FALSE(controller->_cameraFixedLeft);
    // The line is logged even for the blocked repeat: three publishes, two moves.
    EXPECT_EQ(Lines("FIxCamera"), 3);

    surrogate.PlayerTryNextRoad.Publish(StageData{});  // no ground array: no shift at all
    EXPECT_EQ(Lines("FIxCamera"), 3);
}

TEST_F(CameraControllerTest, EveryRunStartReturnsToTheStartAndReArmsTheShift) {
    Settle();
    player.dirTurn = 1;
    surrogate.PlayerTryNextRoad.Publish(CameraStage(2, {0, 0, 0}, {0, 0, 1}));
    Frames(21);

    flags.GamePhase.SetValue(KVGamePhase::GameRunning);
    flags.GamePhase.SetValue(KVGamePhase::GameStart);
    // Checked without running a frame: the return is a jump, not a glide.
    EXPECT_EQ(Position(), START);
    EXPECT_FALSE(controller->_cameraFixedLeft);
    EXPECT_FALSE(controller->_cameraFixedRight);
    surrogate.PlayerTryNextRoad.Publish(CameraStage(2, {0, 0, 0}, {0, 0, 1}));  // shifts again
    Frames(21);
    EXPECT_EQ(Position(), START + glm::vec3(-3, 0, 3));
}

// The reset is skipped when the camera already stands at its start; when it does happen it leaves
// a trace entry, which is counted here. An offset of 0.001 is enough to trigger it.
TEST_F(CameraControllerTest, ARunStartAtTheStartPositionDoesNotSetIt) {
    Frames(1);
    routines.StopAll(*controller);  // the start glide would move it away
    flags.GamePhase.SetValue(KVGamePhase::GameRunning);
    flags.GamePhase.SetValue(KVGamePhase::GameStart);
    EXPECT_EQ(Position(), START);
    auto resets = [&] {
        int count = 0;
        for (const auto& e : trace.Named("camera")) count += e["action"] == "reset" ? 1 : 0;
        return count;
    };
    EXPECT_EQ(resets(), 0);
    camera->GetTransform().SetPosition(START + glm::vec3(0, 0, 1e-3f));
    flags.GamePhase.SetValue(KVGamePhase::GameRunning);
    flags.GamePhase.SetValue(KVGamePhase::GameStart);
    EXPECT_EQ(resets(), 1);
    EXPECT_EQ(Position(), START);
}

// A pulse needs a combo of at least 2. Thirty frames outlast its 12, so the size is back at rest
// before the next case.
TEST_F(CameraControllerTest, OnlyAComboArrivalPulsesTheZoomForTwiceItsDuration) {
    Settle();
    struct Case {
        int combo;
        bool pulses;
    };
    for (Case c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{7, true}}) {
        surrogate.PlayerArrivedNextRoad.Publish(PlayerArrive(c.combo, 1, 6.0f, glm::vec3(0.0f)));
        int activeFrames = 0;
        float smallest = camera->OrthographicSize();
        for (int i = 0; i < 30; ++i) {
            Frames(1);
            if (tweens.ActiveTweens() > 0) ++activeFrames;
            smallest = std::min(smallest, camera->OrthographicSize());
        }
        if (c.pulses) {
            EXPECT_NEAR(activeFrames, 12, 1) << "combo " << c.combo;  // 2 x 0.1 s at 60 frames a second
            // Frames may straddle the turning point, so the smallest size seen can miss the focus
            // size slightly.
            EXPECT_NEAR(smallest, focus->FocusSize, 0.05f) << "combo " << c.combo;
        } else {
            EXPECT_EQ(activeFrames, 0) << "combo " << c.combo;
            EXPECT_EQ(smallest, REST_SIZE) << "combo " << c.combo;
        }
        EXPECT_FLOAT_EQ(camera->OrthographicSize(), REST_SIZE) << "combo " << c.combo;
    }
    EXPECT_EQ(focus->resetSize, REST_SIZE);
}

// The second pulse must first put the size back to rest. If it took the half-zoomed size as its
// resting size, the camera would stay zoomed in afterwards.
TEST_F(CameraControllerTest, APulseDuringAPulseStartsAndEndsAtTheRestSize) {
    Settle();
    surrogate.PlayerArrivedNextRoad.Publish(PlayerArrive(2, 1, 6.0f, glm::vec3(0.0f)));
    Frames(4);  // the first pulse is on its way out
    ASSERT_NE(camera->OrthographicSize(), REST_SIZE);
    surrogate.PlayerArrivedNextRoad.Publish(PlayerArrive(3, 1, 6.0f, glm::vec3(0.0f)));
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), REST_SIZE);
    Frames(30);
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), REST_SIZE);
}

}  // namespace
}  // namespace game::test

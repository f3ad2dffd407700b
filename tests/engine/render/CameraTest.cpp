#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "tests/engine/render/RenderFixture.h"

using namespace engine;
using rendertest::RenderFixture;

using CameraTest = RenderFixture;

TEST_F(CameraTest, ScreenAxesFollowTheCameraTransformWithoutMirroring) {
    struct Case {
        glm::vec3 world;
        glm::vec3 viewport;
    };
    // Camera at z = -10 looking along +z, orthographic size 1, square view.
    const Case cases[] = {
        {{0, 0, 0}, {0.5f, 0.5f, 10.0f}},
        {{1, 0, 0}, {1.0f, 0.5f, 10.0f}},  // world +x is the screen's right
        {{0, 1, 0}, {0.5f, 1.0f, 10.0f}},  // orthographic size is half the height
        {{0, -0.5f, 5}, {0.5f, 0.25f, 15.0f}},
    };
    for (const Case& c : cases) {
        glm::vec3 p = camera->WorldToViewportPoint(c.world, 1.0f);
        EXPECT_NEAR(p.x, c.viewport.x, 1e-5f);
        EXPECT_NEAR(p.y, c.viewport.y, 1e-5f);
        EXPECT_NEAR(p.z, c.viewport.z, 1e-4f);
    }
}

TEST_F(CameraTest, YawedCameraKeepsItsRightOnTheScreensRight) {
    // Turned 90 degrees: looking along +x, the camera's right is -z.
    cameraObject->GetTransform().SetLocalRotation(Transform::FromYawDegrees(90.0f));
    cameraObject->GetTransform().SetLocalPosition({-10, 0, 0});
    glm::vec3 p = camera->WorldToViewportPoint({0, 0, -1}, 1.0f);
    EXPECT_NEAR(p.x, 1.0f, 1e-5f);
    EXPECT_NEAR(p.z, 10.0f, 1e-4f);
}

TEST_F(CameraTest, AspectWidensTheViewAndSizeZooms) {
    camera->SetOrthographicSize(2.0f);
    glm::vec3 p = camera->WorldToViewportPoint({1, 1, 0}, 0.5f);  // portrait: 1 wide, 4 high
    EXPECT_NEAR(p.x, 1.0f, 1e-5f);
    EXPECT_NEAR(p.y, 0.75f, 1e-5f);
}

#pragma once
// A scene with a frame loop and a TweenManager service, stepped in frames of 1/8 s: a binary
// fraction, so times and linear values come out exact.
#include <gtest/gtest.h>

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/tween/TweenManager.h"

namespace engine {

class TweenFixture : public testing::Test {
  protected:
    static constexpr float FRAME = 0.125f;

    TweenFixture() : loop(scene) {
        tweens.Attach(loop);
        scene.SetService(&tweens);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) loop.RunFrame(FRAME);
    }
    // Seconds of game time run so far.
    double Now() const { return scene.GetTime().time; }
    Transform& MakeTransform(const char* name = "object") { return scene.CreateObject(name).GetTransform(); }

    Scene scene;
    FrameLoop loop;
    TweenManager tweens;
};

}  // namespace engine

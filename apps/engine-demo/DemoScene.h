#pragma once
// Builds the demo's one scene from engine parts only: an L of ground tiles, two walls on each
// stretch, the ball with its trigger, trail, audio source and effects, a particle burst, a gradient
// backdrop, a sun, an orthographic three-quarter camera, and the HUD canvas with its label and Reset
// button. Call it before BeginPlay, with the scene's services (render registry, tweens, audio, UI)
// already set. Main thread only.
#include <string>
#include <vector>

#include "apps/engine-demo/DemoSettings.h"

namespace engine {
class AudioClip;
class Button;
class Camera;
class ParticleSystem;
class RenderResources;
class Scene;
class SceneObject;
class Text;
}  // namespace engine

namespace demo {

class DemoBall;

// Plain pointers into the scene, valid as long as it.
struct DemoScene {
    DemoBall* ball = nullptr;
    engine::SceneObject* ballMesh = nullptr;  // the ball's visible child, which the punch scales
    engine::ParticleSystem* burst = nullptr;
    engine::Camera* camera = nullptr;
    engine::Text* label = nullptr;
    engine::Button* reset = nullptr;
    int tiles = 0;
    int walls = 0;
    std::vector<std::string> wiringErrors;  // empty when every member found its provider
};

// blip: the bounce sound; it must live as long as the scene.
DemoScene BuildDemoScene(engine::Scene& scene, engine::RenderResources& resources,
                         const engine::AudioClip& blip, const DemoSettings& settings);

}  // namespace demo

/*
 * Builds a small walled yard with one ball, a camera and a light, and runs it in a window or
 * headless, apart from the full game scene. RunTestPlayer sets up the runtime and physics, has
 * BuildYard fill the scene, begins play and then hands control to the engine's loop with optional
 * hooks for tapping and a screenshot. BallCounts listens to the log during all this, and its
 * totals go into the JSON summary that a headless run prints.
 */
#include "game/session/TestPlayerScene.h"

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <memory>
#include <ostream>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/EngineRuntime.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/KVTags.h"
#include "game/ui/TestPlayer.h"

namespace game {
namespace {

constexpr int AUTOPLAY_TAP_FRAMES = 60;                        // a tap a second
constexpr std::string_view TEST_PLAYER_SCENE = "test-player";  // the summary's scene name

engine::Material& Lit(engine::RenderResources& resources, const char* name, const glm::vec4& color) {
    engine::Material& m = resources.Materials().Create(name, engine::ShaderKind::Lit);
    m.SetColor(engine::Material::BASE_COLOR, color);
    return m;
}

// Mesh and collider both have unit size, and the object's scale stretches them together to the
// wanted size. Without the wall flag the box gets neither collider nor tag, so the floor is only
// something to look at.
void Box(engine::Scene& scene, engine::RenderResources& resources, engine::Material& material,
         const char* name, glm::vec3 position, glm::vec3 size, bool wall) {
    engine::SceneObject& box = scene.CreateObject(name);
    box.GetTransform().SetPosition(position);
    box.GetTransform().SetLocalScale(size);
    box.AddComponent<engine::MeshRenderer>(&resources.Cube(), &material);
    if (!wall) return;
    box.AddComponent<engine::BoxCollider>(glm::vec3(1.0f)).SetTrigger(true);
    box.SetTag(std::string(KVTags::WallTag));
}

void BuildYard(engine::Scene& scene, engine::RenderResources& resources, const SceneConfig& config) {
    const TestPlayerConfig& yard = config.TestPlayer;
    engine::Material& floor = Lit(resources, "TestFloor", yard.floorColor);
    engine::Material& wall = Lit(resources, "TestWall", yard.wallColor);
    const float thick = yard.wallThickness;
    // The walls stand outside the free area. With yardHalfSize 5 and thickness 1, span is 12 and
    // at is 5.5, so a wall covers 5 to 6: its inner face lies on the yard's edge, its outer face
    // on the floor's edge. Each wall runs the full span, which closes the corners.
    const float span = 2.0f * (yard.yardHalfSize + thick);
    const float at = yard.yardHalfSize + 0.5f * thick;
    // The floor's top is the road's height (y -0.5), so the ball rides it as it rides the tiles.
    Box(scene, resources, floor, "Floor", {0.0f, -0.75f, 0.0f}, {span, 0.5f, span}, false);
    // One unit high and centred on y 0, the walls reach from -0.5 to 0.5 and so stand on the
    // floor's top.
    Box(scene, resources, wall, "WallEast", {at, 0.0f, 0.0f}, {thick, 1.0f, span}, true);
    Box(scene, resources, wall, "WallWest", {-at, 0.0f, 0.0f}, {thick, 1.0f, span}, true);
    Box(scene, resources, wall, "WallNorth", {0.0f, 0.0f, at}, {span, 1.0f, thick}, true);
    Box(scene, resources, wall, "WallSouth", {0.0f, 0.0f, -at}, {span, 1.0f, thick}, true);

    engine::SceneObject& ball = scene.CreateObject("TestPlayer");
    // The collider's radius of 0.5 is in the ball's local units, so this scale sets both the drawn
    // and the colliding diameter.
    ball.GetTransform().SetLocalScale(glm::vec3(yard.ballDiameter));
    ball.AddComponent<engine::MeshRenderer>(&resources.Sphere(), &Lit(resources, "TestBall", yard.ballColor));
    ball.AddComponent<engine::SphereCollider>(0.5f).SetTrigger(true);
    // The floor has no collider, so with gravity on nothing would hold the ball up.
    ball.AddComponent<engine::RigidBody>().SetUseGravity(false);
    ball.AddComponent<TestPlayer>();

    // The game's own kind of view: from above at an angle, orthographic, the whole yard in sight.
    engine::SceneObject& rig = scene.CreateObject("Camera");
    // The right-hand rotation applies first: the camera is pitched about its x axis, then turned
    // by the yaw. The other order would tilt the horizon.
    rig.GetTransform().SetRotation(
        engine::Transform::FromYawDegrees(yard.cameraYaw) *
        glm::angleAxis(glm::radians(yard.cameraPitch), glm::vec3(1.0f, 0.0f, 0.0f)));
    engine::Camera& camera = rig.AddComponent<engine::Camera>();
    camera.SetOrthographicSize(yard.orthographicSize);
    // The camera keeps its default position in the middle of the yard, so the near plane has to be
    // negative for things behind that point to be drawn.
    camera.SetClipPlanes(-40.0f, 60.0f);  // room around a yard of any size the file allows
    // The scene file's sun, from where it shines on the road (its colour and the ambient stay the
    // engine's: the yard has no backdrop to match).
    engine::SceneObject& sun = scene.CreateObject("Sun");
    sun.GetTransform().SetRotation(
        engine::Transform::FromYawDegrees(config.Lighting.sunYaw) *
        glm::angleAxis(glm::radians(config.Lighting.sunPitch), glm::vec3(1.0f, 0.0f, 0.0f)));
    sun.AddComponent<engine::DirectionalLight>();
}

// What the ball did, from its own log lines.
struct BallCounts {
    int bounces = 0;
    int turns = 0;
    int id = 0;
    // The counts hang on these exact log texts: if the wording changes where the lines are logged,
    // the totals stay at 0 without any error. The listener holds this object's address, so the
    // object must stay in place until the destructor removes it.
    BallCounts() {
        id = engine::Log::AddListener([this](engine::LogLevel, std::string_view text) {
            if (text == "Trigger Wall") ++bounces;
            if (text.starts_with("Update Direction:")) ++turns;
        });
    }
    ~BallCounts() { engine::Log::RemoveListener(id); }
};

}  // namespace

int RunTestPlayer(const TestPlayerRun& options, const SceneConfig& config, std::ostream& out,
                  std::ostream& err) {
    if (options.headless) engine::Log::SetConsoleOutput(false);  // stdout carries the summary line
    // Made before the runtime and so destroyed after it, which keeps the listener valid for lines
    // logged while the runtime shuts down.
    BallCounts counts;
    engine::RuntimeOptions runtimeOptions;
    runtimeOptions.headless = options.headless;
    runtimeOptions.seed = options.seed;
    runtimeOptions.renderHeadless = false;
    runtimeOptions.window.title = "Ricochet Road - test ball";
    engine::EngineRuntime runtime(runtimeOptions);
    // Returns 1 when a window was wanted but is missing. Past this point a runtime without a
    // window means a headless run, which the choice of loop below relies on.
    if (!options.headless && !runtime.Windowed()) {
        err << "ricochet: no window could be opened for the test ball (try --headless)\n";
        return 1;
    }
    engine::Scene& scene = runtime.GetScene();
    auto physics = std::make_unique<engine::PhysicsWorld>(scene);
    physics->Attach(runtime.Loop());
    BuildYard(scene, runtime.Resources(), config);
    scene.BeginPlay();

    engine::LoopHooks hooks;
    // The hooks capture locals by reference, which works because the loops run and return inside
    // this function.
    if (options.autoplay)
        hooks.beforeFrame = [&](int frame) {
            // Taps on multiples of 60 only, such as frames 60, 120 and 180; press and release go
            // into the same frame.
            if (frame % AUTOPLAY_TAP_FRAMES != 0) return;
            runtime.GetInput().InjectPointerDown(10.0f, 10.0f);
            runtime.GetInput().InjectPointerUp(10.0f, 10.0f);
        };
    if (!options.screenshotPath.empty())
        hooks.afterFrame = [&](int frame) {
            // Taken at the frame limit or when a quit is requested, so a session ended early still
            // reaches the screenshot call.
            if (frame == options.frames || runtime.App().QuitRequested())
                runtime.GetRenderer().Screenshot(options.screenshotPath);
        };
    int frames = 0;
    if (runtime.Windowed()) {
        frames = engine::RunWindowed(runtime.Loop(), *runtime.GetWindow(), *runtime.Pump(), runtime.App(),
                                     hooks, options.frames);
    } else {
        frames = engine::RunHeadless(runtime.Loop(), runtime.App(), options.frames, hooks);
        // Only the headless branch prints a summary, as one JSON object on one line. The counts
        // are read after the loop has returned, so they cover all of its frames.
        out << nlohmann::json{{"scene", TEST_PLAYER_SCENE},
                              {"frames", frames},
                              {"bounces", counts.bounces},
                              {"turns", counts.turns},
                              {"seed", options.seed}}
                   .dump()
            << std::endl;
    }
    physics.reset();  // leaves the scene before the runtime takes it down
    return 0;
}

}  // namespace game

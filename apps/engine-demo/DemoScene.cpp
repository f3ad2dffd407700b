/*
 * Builds the demo scene by passing one DemoScene through a chain of builders that add objects and
 * record pointers and counts in it. The materials come first because the road, ball and view draw
 * with them. The ball comes before its effects, which need the mesh child it creates, and the
 * label and button come before the DemoHud that refers to them. Wiring is last: it connects the
 * effects and the HUD to the ball, burst and audio source once these exist.
 */
#include "apps/engine-demo/DemoScene.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include "apps/engine-demo/DemoAutoTap.h"
#include "apps/engine-demo/DemoBall.h"
#include "apps/engine-demo/DemoBallEffects.h"
#include "apps/engine-demo/DemoHud.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Wiring.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderResources.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace demo {
namespace {

using namespace engine;

// The demo's palette: pastel, as the game looks.
constexpr glm::vec4 SKY_TOP{0.56f, 0.76f, 0.96f, 1.0f};
constexpr glm::vec4 SKY_BOTTOM{0.99f, 0.87f, 0.82f, 1.0f};
constexpr glm::vec4 GROUND_COLOR{0.84f, 0.86f, 1.0f, 1.0f};
constexpr glm::vec4 WALL_COLOR{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 BALL_COLOR{1.0f, 0.52f, 0.58f, 1.0f};
constexpr glm::vec4 INK{0.22f, 0.26f, 0.42f, 1.0f};  // HUD text on the light sky
constexpr glm::vec4 BUTTON_COLOR{1.0f, 0.52f, 0.58f, 1.0f};
constexpr float TILE_HEIGHT = 10.0f;
// Half of TILE_HEIGHT below the top: -5.5 + 10 / 2 = -0.5. The default ball, centred at -0.1 with
// radius 0.4, also reaches down to -0.5, so a change to the tile height, ball height or radius has
// to be matched here.
constexpr float TILE_CENTRE_Y = -5.5f;  // top at -0.5, the ball's underside

struct Looks {
    Material* ground;
    Material* wall;
    Material* ball;
    Material* backdrop;
    Material* trail;
};

Looks MakeMaterials(RenderResources& resources) {
    MaterialLibrary& lib = resources.Materials();
    Looks looks{};
    looks.ground = &lib.Create("DemoGround", ShaderKind::Lit);
    looks.ground->SetColor(Material::BASE_COLOR, GROUND_COLOR);
    looks.wall = &lib.Create("DemoWall", ShaderKind::Lit);
    looks.wall->SetColor(Material::BASE_COLOR, WALL_COLOR);
    looks.ball = &lib.Create("DemoBall", ShaderKind::Lit);
    looks.ball->SetColor(Material::BASE_COLOR, BALL_COLOR);
    looks.backdrop = &lib.Create("DemoBackdrop", ShaderKind::Gradient);
    looks.backdrop->SetColor(Material::COLOR, SKY_TOP);
    looks.backdrop->SetColor(Material::COLOR2, SKY_BOTTOM);
    // Alpha blending lets the trail fade out: its gradient in BuildBall runs from alpha 0.8 to 0.
    looks.trail = &lib.Create("DemoTrail", ShaderKind::Unlit, BlendMode::Alpha);
    looks.trail->SetColor(Material::BASE_COLOR, glm::vec4(1.0f));
    return looks;
}

// The object has no parent, so position is the block's centre in the world. The size goes in as
// scale and so reaches the mesh and the collider alike, keeping what is seen and what is hit the
// same.
SceneObject& Block(Scene& scene, const char* name, const char* tag, const Mesh& mesh, Material& material,
                   glm::vec3 position, glm::vec3 size) {
    SceneObject& object = scene.CreateObject(name);
    object.SetTag(tag);
    object.GetTransform().SetLocalPosition(position);
    object.GetTransform().SetLocalScale(size);
    object.AddComponent<MeshRenderer>(&mesh, &material);
    object.AddComponent<BoxCollider>();  // the unit box, scaled with the object
    return object;
}

void BuildRoad(Scene& scene, const RenderResources& resources, const Looks& looks, const DemoSettings& s,
               DemoScene& out) {
    const glm::vec3 tileSize(1.0f, TILE_HEIGHT, 1.0f);
    // The last tile of this loop is the junction, at z = 5 with the default six tiles.
    for (int i = 0; i < s.firstStretchTiles; ++i, ++out.tiles)
        Block(scene, "Ground", GROUND_TAG, resources.Cube(), *looks.ground,
              {0.0f, TILE_CENTRE_Y, static_cast<float>(i)}, tileSize);
    const float junctionZ = JunctionPoint(s).z;
    // Starts at 1 because the junction tile at x = 0 is already laid; the defaults give 6 + 5 = 11
    // tiles.
    for (int i = 1; i <= s.secondStretchTiles; ++i, ++out.tiles)
        Block(scene, "Ground", GROUND_TAG, resources.Cube(), *looks.ground,
              {static_cast<float>(i), TILE_CENTRE_Y, junctionZ}, tileSize);

    // Each stretch is closed at both ends, the wall's face half a tile past the end tile's centre.
    const float y = -0.5f + s.wallHeight * 0.5f;
    // From the end tile's centre to the wall's centre: 0.5 + 0.25 / 2 = 0.625 by default, which
    // puts the inner face exactly 0.5 from the tile's centre.
    const float past = 0.5f + s.wallThickness * 0.5f;
    // Named for the axis each wall blocks: the thin side lies along the ball's travel and the wide
    // side across it.
    const glm::vec3 acrossZ(s.wallWidth, s.wallHeight, s.wallThickness);
    const glm::vec3 acrossX(s.wallThickness, s.wallHeight, s.wallWidth);
    const float farX = static_cast<float>(s.secondStretchTiles);
    Block(scene, "Wall", WALL_TAG, resources.Cube(), *looks.wall, {0.0f, y, -past}, acrossZ);
    Block(scene, "Wall", WALL_TAG, resources.Cube(), *looks.wall, {0.0f, y, junctionZ + past}, acrossZ);
    // This wall also stands beside the junction for a ball on the first stretch. Its face is at x
    // = -0.5 and the default ball reaches only x = -0.4, so the ball passes without entering it. A
    // radius above 0.5 would overlap it and set off a bounce there.
    Block(scene, "Wall", WALL_TAG, resources.Cube(), *looks.wall, {-past, y, junctionZ}, acrossX);
    Block(scene, "Wall", WALL_TAG, resources.Cube(), *looks.wall, {farX + past, y, junctionZ}, acrossX);
    out.walls = 4;
}

DemoBall& BuildBall(Scene& scene, const RenderResources& resources, const Looks& looks, const DemoSettings& s,
                    DemoScene& out) {
    // Physics on the parent, looks on a child: the punch scales the child, never the trigger.
    SceneObject& ball = scene.CreateObject("Ball");
    ball.GetTransform().SetLocalPosition(StartPoint(s));
    auto& body = ball.AddComponent<RigidBody>();
    // The collider is a trigger, so the tiles don't hold the ball up: with gravity off and Y
    // frozen it keeps its height. Bounces come from DemoBall::OnTriggerEnter reversing the
    // velocity.
    body.SetUseGravity(false);
    body.SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    ball.AddComponent<SphereCollider>(s.ballRadius).SetTrigger(true);
    ball.AddComponent<AudioSource>();
    auto& trail = ball.AddComponent<TrailRenderer>();
    trail.time = 0.3f;
    trail.startWidth = s.ballRadius * 1.6f;
    trail.gradient = ColorGradient(glm::vec4(1.0f, 0.62f, 0.68f, 0.8f), glm::vec4(1.0f, 0.85f, 0.88f, 0.0f));
    trail.material = looks.trail;
    // DemoBall looks up the RigidBody and TrailRenderer on its own object, so they belong here and
    // not on the mesh child.
    DemoBall& demoBall = ball.AddComponent<DemoBall>(s);

    SceneObject& mesh = scene.CreateObject("BallMesh", &ball.GetTransform());
    // The scale is the diameter, 0.8 for a radius of 0.4, so the visible ball matches the trigger
    // as long as the sphere mesh is one unit across.
    mesh.GetTransform().SetLocalScale(glm::vec3(s.ballRadius * 2.0f));
    mesh.AddComponent<MeshRenderer>(&resources.Sphere(), looks.ball);
    out.ball = &demoBall;
    out.ballMesh = &mesh;
    return demoBall;
}

ParticleSystem& BuildBurst(Scene& scene, const DemoSettings& s) {
    SceneObject& object = scene.CreateObject("BounceBurst");
    ParticleSettings burst;
    burst.count = s.burstParticles;
    burst.lifetime = 0.55f;
    burst.startSpeedMin = 1.6f;
    burst.startSpeedMax = 3.4f;
    burst.startSize = 0.42f;
    burst.endSize = 0.08f;
    burst.endAlpha = 0.2f;
    burst.colors = {glm::vec4(1.0f), BALL_COLOR, glm::vec4(1.0f, 0.93f, 0.6f, 1.0f)};
    burst.gravity = 0.3f;
    burst.drag = 2.0f;
    burst.stopAction = StopAction::None;  // stays put for the next bounce
    // Keeps the low 32 bits only, so seeds that differ just above them give the burst the same
    // seed.
    burst.seed = static_cast<uint32_t>(s.seed);
    return object.AddComponent<ParticleSystem>(burst);
}

void BuildView(Scene& scene, const RenderResources& resources, const Looks& looks, const DemoSettings& s,
               DemoScene& out) {
    SceneObject& backdrop = scene.CreateObject("Backdrop");
    backdrop.AddComponent<MeshRenderer>(&resources.Quad(), looks.backdrop);

    SceneObject& sun = scene.CreateObject("Sun");
    // Turns the +z axis onto the light's direction, steeply down. glm::rotation expects unit
    // vectors, hence the normalize.
    sun.GetTransform().SetLocalRotation(
        glm::rotation(glm::vec3(0, 0, 1), glm::normalize(glm::vec3(0.3f, -1.0f, 0.5f))));
    sun.AddComponent<DirectionalLight>();

    // Three-quarter view: yawed towards the corner of the L and looking down on it.
    SceneObject& cam = scene.CreateObject("Camera");
    // The right-hand factor applies first: pitch about x, then yaw about the vertical. This order
    // keeps the horizon level, while the reverse would roll the view. A positive pitch tips +z
    // downwards.
    const glm::quat look = glm::angleAxis(glm::radians(s.cameraYawDegrees), glm::vec3(0, 1, 0)) *
                           glm::angleAxis(glm::radians(s.cameraPitchDegrees), glm::vec3(1, 0, 0));
    constexpr float CAMERA_DISTANCE = 40.0f;  // far enough back that no pillar is clipped
    cam.GetTransform().SetLocalRotation(look);
    // Backs away from the target along the view direction, so the target stays in the centre of
    // the picture. With the defaults the direction is about (0.58, -0.57, 0.58), which puts the
    // camera near (-21.7, 22.1, -19.2). The projection is orthographic, so the distance affects
    // clipping but not size.
    cam.GetTransform().SetLocalPosition(s.cameraTarget - (look * glm::vec3(0, 0, 1)) * CAMERA_DISTANCE);
    out.camera = &cam.AddComponent<Camera>();
    out.camera->SetOrthographicSize(s.cameraSize);
    out.camera->SetClipPlanes(0.3f, CAMERA_DISTANCE * 4.0f);
}

SceneObject& UiElement(Scene& scene, const char* name, SceneObject& parent, const RectLayout& layout) {
    SceneObject& object = scene.CreateObject(name, &parent.GetTransform());
    object.AddComponent<RectTransform>(layout);
    return object;
}

DemoHud& BuildHud(Scene& scene, DemoScene& out) {
    // Laid out on the 1080 x 1920 reference canvas, y down.
    SceneObject& canvas = scene.CreateObject("Hud");
    canvas.AddComponent<Canvas>();
    SceneObject& label =
        UiElement(scene, "BouncesLabel", canvas, RectLayout::Fixed({0.5f, 0.0f}, {0, 170}, {900, 140}));
    // Starts as "Bounces: 0", built from the same prefix that DemoHud::ShowBounces uses, so the
    // wording stays the same when the count changes.
    out.label = &label.AddComponent<Text>(std::string(DemoHud::LABEL_PREFIX) + "0", 88.0f, true, INK);
    SceneObject& button =
        UiElement(scene, "ResetButton", canvas, RectLayout::Fixed({0.5f, 1.0f}, {0, -190}, {440, 150}));
    button.AddComponent<Image>(BUTTON_COLOR, ImageShape::Rectangle, 48.0f);
    out.reset = &button.AddComponent<Button>();
    // A child of the button that stretches over it, so the caption follows the button's size and
    // place.
    SceneObject& caption = UiElement(scene, "ResetLabel", button, RectLayout::Stretch());
    caption.AddComponent<Text>("Reset", 68.0f, true, glm::vec4(1.0f));
    return canvas.AddComponent<DemoHud>(*out.label, *out.reset);
}

}  // namespace

DemoScene BuildDemoScene(Scene& scene, RenderResources& resources, const AudioClip& blip,
                         const DemoSettings& s) {
    DemoScene out;
    const Looks looks = MakeMaterials(resources);
    BuildRoad(scene, resources, looks, s, out);
    DemoBall& ball = BuildBall(scene, resources, looks, s, out);
    ParticleSystem& burst = BuildBurst(scene, s);
    out.burst = &burst;
    // Dereferences out.ballMesh, which BuildBall has just set, so this can't move above that call.
    auto& effects = ball.Object().AddComponent<DemoBallEffects>(s, blip, out.ballMesh->GetTransform());
    BuildView(scene, resources, looks, s, out);
    DemoHud& hud = BuildHud(scene, out);
    if (s.autotap) {
        // Converted to float before halving, so an odd size keeps its half point; 540 x 960 gives
        // (270, 480).
        const glm::vec2 middle = glm::vec2(s.windowPoints) * 0.5f;
        scene.CreateObject("AutoTap").AddComponent<DemoAutoTap>(s.autotapFrames, middle);
    }

    Wiring wiring;
    wiring.Provide(ball);
    wiring.Provide(burst);
    wiring.Provide(*ball.Object().GetComponent<AudioSource>());
    // The effects ask for the ball, burst and audio source, and the HUD for the ball. A new
    // requirement in either needs a matching Provide above.
    effects.Require(wiring);
    hud.Require(wiring);
    // A failed wiring is logged and returned in wiringErrors, but the scene is still handed back.
    // The effects and the HUD check their pointers in Start and stay idle if one is null.
    if (!wiring.Resolve(out.wiringErrors))
        for (const std::string& error : out.wiringErrors) Log::Error("Demo wiring: {0}", error);
    return out;
}

}  // namespace demo

/*
 * BuildDemoRoad first fills the material library, then walks a cursor tile by tile, placing each
 * piece relative to it, and last adds the ball, burst, sun and camera around the end of the first
 * stretch. The DemoRoad it returns holds plain pointers to objects in the scene, so it is usable
 * only while they exist. A caller then runs BeginPlay and can start the burst, move the ball or
 * pass the camera to Frame for another view. Materials are looked up by name, so a second build
 * from the same resources shares them.
 */
#pragma once
// A small stretch of the game's look built from engine parts only: pillars of road tiles turning at
// right angles, walls, a colour gate, diamonds, the ball with its trail, a particle burst and a
// three-quarter orthographic camera. Shared by the GL picture test and the render benchmarks.
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderResources.h"
#include "engine/render/TrailRenderer.h"

namespace demo {

struct DemoRoad {
    engine::SceneObject* camera = nullptr;
    engine::SceneObject* ball = nullptr;
    engine::ParticleSystem* burst = nullptr;
    // Counts the backdrop, ball and overlays as well as the road: 30 tiles give 1 backdrop + 30
    // tiles + 5 diamonds + 6 wall pieces + 1 gate + 1 ball = 44.
    int objects = 0;         // mesh renderers made
    glm::vec3 middle{0.0f};  // the middle tile's top
};

// Puts the camera over `target` at orthographic size `size`, keeping its three-quarter angle.
inline void Frame(engine::SceneObject& camera, glm::vec3 target, float size) {
    // The object must carry a Camera component. Its rotation is only read, so the angle set by
    // BuildDemoRoad survives; the distance and far plane grow with the size to keep a long road
    // between the clip planes. Size 60 stands 280 units back with the far plane at 680.
    glm::quat look = camera.GetTransform().LocalRotation();
    camera.GetTransform().SetLocalPosition(target - (look * glm::vec3(0, 0, 1)) * (size * 4.0f + 40.0f));
    camera.GetComponent<engine::Camera>()->SetOrthographicSize(size);
    camera.GetComponent<engine::Camera>()->SetClipPlanes(0.3f, size * 8.0f + 200.0f);
}

inline glm::vec4 Pastel(float r, float g, float b) {
    return {r, g, b, 1.0f};
}

// tiles: road tiles in stretches of 6 alternating +z and +x; walls and diamonds sit along them.
inline DemoRoad BuildDemoRoad(engine::Scene& scene, engine::RenderResources& res, int tiles) {
    using namespace engine;
    DemoRoad road;
    MaterialLibrary& lib = res.Materials();
    Material& ground = lib.Create("Ground", ShaderKind::Lit);
    ground.SetColor(Material::BASE_COLOR, Pastel(0.98f, 0.90f, 0.80f));
    Material& wall = lib.Create("Wall", ShaderKind::Lit);
    wall.SetColor(Material::BASE_COLOR, Pastel(1.0f, 1.0f, 1.0f));
    Material& colorWall = lib.Create("ColorWall", ShaderKind::Lit);
    colorWall.SetColor(Material::BASE_COLOR, Pastel(1.0f, 0.64f, 0.72f));
    colorWall.SetTexture(Material::MAIN_TEX, &res.PatternTexture(Pattern::Stripes));
    Material& gate = lib.Create("Gate", ShaderKind::Lit);
    // The alpha of 0.75 is what makes this Lit material draw blended, as no blend mode is passed.
    gate.SetColor(Material::BASE_COLOR, glm::vec4(0.55f, 0.80f, 1.0f, 0.75f));
    Material& diamond = lib.Create("Diamond", ShaderKind::Lit);
    diamond.SetColor(Material::BASE_COLOR, Pastel(0.55f, 0.92f, 0.95f));
    Material& ballMat = lib.Create("Ball", ShaderKind::Lit);
    ballMat.SetColor(Material::BASE_COLOR, Pastel(1.0f, 1.0f, 1.0f));
    Material& crack = lib.Create("Crack", ShaderKind::Unlit, BlendMode::Alpha);
    crack.SetColor(Material::BASE_COLOR, glm::vec4(0.35f, 0.33f, 0.38f, 1.0f));
    crack.SetTexture(Material::MAIN_TEX, &res.CrackStages(7, 3)[0]);
    Material& broken = lib.Create("BrokenWall", ShaderKind::Lit);
    broken.SetColor(Material::BASE_COLOR, Pastel(0.72f, 0.72f, 0.75f));
    Material& backdrop = lib.Create("Backdrop", ShaderKind::Gradient);
    // GlPictureTest checks these two by channel: the top colour must have more blue than red, the
    // bottom one more red than blue.
    backdrop.SetColor(Material::COLOR, Pastel(0.60f, 0.78f, 0.96f));
    backdrop.SetColor(Material::COLOR2, Pastel(0.99f, 0.85f, 0.88f));

    auto add = [&](const char* name, const Mesh& mesh, Material& m, glm::vec3 pos, glm::vec3 scale,
                   float yaw = 0.0f) -> SceneObject& {
        SceneObject& o = scene.CreateObject(name);
        o.GetTransform().SetLocalPosition(pos);
        o.GetTransform().SetLocalScale(scale);
        o.GetTransform().SetLocalRotation(Transform::FromYawDegrees(yaw));
        o.AddComponent<MeshRenderer>(&mesh, &m);
        ++road.objects;
        return o;
    };

    add("Backdrop", res.Quad(), backdrop, glm::vec3(0), glm::vec3(1));
    glm::vec3 p(0.0f);
    glm::vec3 dir(0, 0, 1);
    glm::vec3 firstStretchEnd(0.0f);
    for (int i = 0; i < tiles; ++i) {
        // Ten units tall and centred 5.5 down, so the tile's top lies at y = -0.5 while p itself
        // runs along y = 0.
        add("Ground", res.Cube(), ground, p + glm::vec3(0, -5.5f, 0), glm::vec3(1, 10, 1));
        int inStretch = i % 6;
        if (inStretch == 1)
            add("Diamond", res.Diamond(), diamond, p + glm::vec3(0, 0.05f, 0), glm::vec3(0.45f), 20.0f);
        if (inStretch == 5) {
            // Walls close each stretch; every third one is a colour wall, every fifth a cracked one.
            glm::vec3 w = p + dir * 0.4f;
            // Turns the wall's thin side to face along the road. The first wall, on the tile at z
            // = 5, is centred at z = 5.4 with yaw 0; the next stretch runs along +x and needs 90.
            float yaw = dir.z > 0.5f ? 0.0f : 90.0f;
            int k = i / 6;
            // The colour test comes first and wins when both match: k = 7 satisfies 7 % 3 == 1 and
            // 7 % 5 == 2 and becomes a colour wall.
            if (k % 3 == 1) {
                add("ColorWall", res.Cube(), colorWall, w, glm::vec3(1.4f, 1.0f, 0.25f), yaw);
            } else if (k % 5 == 2) {
                add("BrokenWall", res.Cube(), broken, w, glm::vec3(1.4f, 1.0f, 0.25f), yaw);
                // Larger by 0.02 on each axis, so the crack's faces sit 0.01 outside the wall's
                // instead of fighting with them for depth.
                add("Crack", res.Cube(), crack, w, glm::vec3(1.42f, 1.02f, 0.27f), yaw);
            } else {
                add("Wall", res.Cube(), wall, w, glm::vec3(1.4f, 1.0f, 0.25f), yaw);
            }
            // With fewer than six tiles this is never reached, and the ball, burst and camera are
            // placed around the origin.
            if (i == 5) firstStretchEnd = p;
            // Flips after the wall has used the old direction but before p advances: tile 5 is at
            // (0, 0, 5) and tile 6 at (1, 0, 5).
            dir = dir.z > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1);
        }
        // For 30 tiles this is tile 15, giving (6, -0.5, 9).
        if (i == tiles / 2) road.middle = p + glm::vec3(0, -0.5f, 0);
        if (i == 8) add("Gate", res.Cube(), gate, p + glm::vec3(0, 0.0f, 0), glm::vec3(0.2f, 1.0f, 1.2f));
        p += dir;
    }

    SceneObject& ball =
        add("Ball", res.Sphere(), ballMat, firstStretchEnd + glm::vec3(0, -0.1f, -2.0f), glm::vec3(0.8f));
    auto& trail = ball.AddComponent<TrailRenderer>();
    trail.startWidth = 0.6f;
    road.ball = &ball;

    SceneObject& fx = scene.CreateObject("Burst");
    fx.GetTransform().SetLocalPosition(firstStretchEnd + glm::vec3(0, 0.3f, -4.0f));
    ParticleSettings burst;
    burst.count = 24;
    burst.lifetime = 1.0f;
    burst.startSpeedMin = 1.0f;
    burst.startSpeedMax = 2.0f;
    burst.startSize = 0.3f;
    burst.colors = {glm::vec4(0.6f, 0.95f, 1.0f, 1.0f), glm::vec4(1.0f, 1.0f, 1.0f, 1.0f)};
    burst.stopAction = StopAction::None;
    road.burst = &fx.AddComponent<ParticleSystem>(burst);

    SceneObject& sun = scene.CreateObject("Sun");
    // glm::rotation expects unit vectors, hence the normalize; the result turns local +z to the
    // slanting downward direction.
    sun.GetTransform().SetLocalRotation(
        glm::rotation(glm::vec3(0, 0, 1), glm::normalize(glm::vec3(0.3f, -1.0f, 0.5f))));
    sun.AddComponent<DirectionalLight>();

    // Three-quarter view: yawed 45 degrees, looking 35 degrees down, far enough back to see it all.
    SceneObject& cam = scene.CreateObject("Camera");
    // The pitch applies first, about the camera's own x axis, then the yaw about world y. Swapping
    // the factors would tilt the horizon.
    glm::quat look = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)) *
                     glm::angleAxis(glm::radians(35.0f), glm::vec3(1, 0, 0));
    glm::vec3 target = firstStretchEnd + glm::vec3(1.5f, 0.0f, 0.5f);
    cam.GetTransform().SetLocalRotation(look);
    cam.GetTransform().SetLocalPosition(target - (look * glm::vec3(0, 0, 1)) * 40.0f);
    cam.AddComponent<Camera>().SetOrthographicSize(6.0f);
    road.camera = &cam;
    return road;
}

}  // namespace demo

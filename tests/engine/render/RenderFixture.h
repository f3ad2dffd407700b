#pragma once
// A playing scene with the render services set and a camera looking along +z from z = -10, so the
// origin is in the middle of a 2 x 2 unit view (orthographic size 1, square viewport).
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/RenderResources.h"

namespace rendertest {

class RenderFixture : public ::testing::Test {
  protected:
    RenderFixture() {
        scene.SetService<engine::RenderRegistry>(&registry);
        scene.SetService<engine::RenderResources>(&resources);
        renderer.SetViewport(100, 100);
        cameraObject = &scene.CreateObject("Camera");
        cameraObject->GetTransform().SetLocalPosition({0, 0, -10});
        camera = &cameraObject->AddComponent<engine::Camera>();
        camera->SetOrthographicSize(1.0f);
        lit = &resources.Materials().Create("Lit", engine::ShaderKind::Lit);
        lit->SetColor(engine::Material::BASE_COLOR, glm::vec4(1, 0.5f, 0.5f, 1));
        scene.BeginPlay();
    }

    engine::MeshRenderer& AddCube(glm::vec3 position, engine::Material* material = nullptr) {
        engine::SceneObject& o = scene.CreateObject("Cube");
        o.GetTransform().SetLocalPosition(position);
        o.GetTransform().SetLocalScale(glm::vec3(0.2f));
        return o.AddComponent<engine::MeshRenderer>(&resources.Cube(), material ? material : lit);
    }

    const engine::FrameStats& Draw() {
        renderer.Render();
        return renderer.Stats();
    }

    engine::RenderRegistry registry;  // outlives the scene: components unregister as it goes
    engine::RenderResources resources;
    engine::Scene scene;
    engine::NullRenderer renderer{registry, resources};
    engine::SceneObject* cameraObject = nullptr;
    engine::Camera* camera = nullptr;
    engine::Material* lit = nullptr;
};

}  // namespace rendertest

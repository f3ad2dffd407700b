#pragma once
// The OpenGL 3.3 core renderer: one instanced draw per batch (per-instance transform and colour in a
// streamed buffer), a full-screen gradient backdrop, camera-facing trails. Meshes and textures are
// uploaded the first time they are drawn and kept. No GL type leaves this module.
// Main thread with the GL context current, from Initialize to destruction.
#include <memory>
#include <string>

#include "engine/render/Renderer.h"

namespace engine {

class GlRenderer : public Renderer {
  public:
    GlRenderer(RenderRegistry& registry, RenderResources& resources);
    ~GlRenderer() override;  // frees its GL objects: the context must still be current

    // Loads the GL entry points and builds the shaders. False (logged) when the context lacks GL 3.3
    // core or a shader fails; the renderer then draws nothing.
    bool Initialize();
    bool Initialized() const;
    // "4.5 (Core Profile) Mesa ..." once initialised.
    std::string GlVersion() const;

    // Reads the back buffer: call after Render (and any overlay) and before the window swaps.
    bool Screenshot(const std::string& path) override;

  protected:
    void Submit(const RenderQueue& queue) override;

  private:
    // Draws every combination the resources allow once, unseen (ShaderWarmUp).
    void WarmUp();
    void Draw(const RenderQueue& queue);

    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine

#pragma once
// Draws the scene's registered renderers once per frame (a FrameStage::Render hook). The base class
// builds the frame's RenderQueue; the concrete renderer submits it (GlRenderer) or only counts it
// (NullRenderer), so both report the same statistics. Main thread only, and for the GL renderer the
// thread whose GL context is current.
#include <string>

#include <glm/glm.hpp>

#include "engine/render/RenderQueue.h"
#include "engine/render/RenderSettings.h"

namespace engine {

class RenderRegistry;
class RenderResources;

class Renderer {
  public:
    // Both must outlive the renderer.
    Renderer(RenderRegistry& registry, RenderResources& resources);
    virtual ~Renderer() = default;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws one frame of what is registered now.
    void Render();

    // Drawable size in pixels (the window's, times its pixel density).
    void SetViewport(int width, int height);
    int ViewportWidth() const { return _width; }
    int ViewportHeight() const { return _height; }
    float Aspect() const {
        return _height > 0 ? static_cast<float>(_width) / static_cast<float>(_height) : 1.0f;
    }

    RenderSettings& Settings() { return _settings; }
    // The backdrop drawn when no backdrop renderer (a "Gradient" material) is visible.
    void SetBackdrop(const glm::vec4& top, const glm::vec4& bottom);

    const FrameStats& Stats() const { return _queue.Stats(); }
    const RenderQueue& Queue() const { return _queue; }

    // Writes what the last frame drew as a PNG. False (logged) when there is nothing to read, as for
    // the null renderer, or the file cannot be written.
    virtual bool Screenshot(const std::string& path) = 0;

  protected:
    virtual void Submit(const RenderQueue& queue) = 0;
    RenderResources& Resources() { return _resources; }

  private:
    RenderRegistry& _registry;
    RenderResources& _resources;
    RenderSettings _settings;
    RenderQueue _queue;
    int _width = 540;
    int _height = 960;
};

}  // namespace engine

#pragma once
// Builds every frame's draw list like the GL renderer and draws nothing: for headless runs, tests
// and benchmarks. Stats() tells what a real frame would have drawn.
#include "engine/render/Renderer.h"

namespace engine {

class NullRenderer : public Renderer {
  public:
    using Renderer::Renderer;

    bool Screenshot(const std::string& path) override;
    int FramesRendered() const { return _frames; }

  protected:
    void Submit(const RenderQueue& queue) override;

  private:
    int _frames = 0;
};

}  // namespace engine

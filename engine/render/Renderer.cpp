/*
 * The size and backdrop setters only store values, which the next Render passes to the queue
 * build.
 */
#include "engine/render/Renderer.h"

namespace engine {

Renderer::Renderer(RenderRegistry& registry, RenderResources& resources)
    : _registry(registry), _resources(resources) {}

void Renderer::Render() {
    _queue.Build(_registry, _resources, _settings, Aspect());
    Submit(_queue);
}

void Renderer::SetViewport(int width, int height) {
    // A size of 0 by 600 is stored as 1 by 600.
    _width = width > 0 ? width : 1;
    _height = height > 0 ? height : 1;
}

void Renderer::SetBackdrop(const glm::vec4& top, const glm::vec4& bottom) {
    _settings.backdropTop = top;
    _settings.backdropBottom = bottom;
}

}  // namespace engine

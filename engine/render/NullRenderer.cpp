/*
 * Counts the submitted frames without drawing them; a screenshot logs a warning and reports
 * failure.
 */
#include "engine/render/NullRenderer.h"

#include "engine/core/Log.h"

namespace engine {

void NullRenderer::Submit(const RenderQueue&) {
    ++_frames;
}

bool NullRenderer::Screenshot(const std::string& path) {
    Log::Warning("Screenshot {0}: the null renderer has no pixels", path);
    return false;
}

}  // namespace engine

#include "engine/render/GlApi.h"

#include "engine/core/Log.h"

namespace engine {

#if defined(__EMSCRIPTEN__)

// A WebGL2 context is all of OpenGL ES 3.0, its functions linked in.
bool LoadGl() {
    return true;
}

#else

bool LoadGl() {
    glewExperimental = GL_TRUE;
    GLenum status = glewInit();
    // GLEW probes a legacy entry point on core contexts; the error it leaves means nothing.
    while (glGetError() != GL_NO_ERROR) {
    }
    if (status != GLEW_OK && status != GLEW_ERROR_NO_GLX_DISPLAY) {
        Log::Error("GL loader failed: {0}", reinterpret_cast<const char*>(glewGetErrorString(status)));
        return false;
    }
    if (!GLEW_VERSION_3_3) {
        const GLubyte* version = glGetString(GL_VERSION);
        Log::Error("OpenGL 3.3 core is not available (got {0})",
                   version ? reinterpret_cast<const char*>(version) : "unknown");
        return false;
    }
    return true;
}

#endif

}  // namespace engine

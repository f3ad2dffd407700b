#pragma once
// The GL entry points of the renderer (internal to engine/render): OpenGL 3.3 core through GLEW on
// the desktop, OpenGL ES 3.0 (WebGL2) in the browser, whose entry points need no loading.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <GL/glew.h>
#endif

namespace engine {

// Makes the entry points of the current context callable. False (logged) when they cannot be
// loaded or the context lacks what the renderer needs. Main thread, with the context current.
bool LoadGl();

}  // namespace engine

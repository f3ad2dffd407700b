/*
 * Opens an SDL window with a current OpenGL context, then swaps buffers and answers size queries
 * through the stored handles. Opening runs in a fixed order: SDL's video, the context attributes,
 * the window, the context and lastly the swap interval. Later calls use the handles unchecked,
 * relying on Open to hand out an object only when both exist.
 */
#include "engine/platform/Window.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace engine {

bool DisplayAvailable() {
#if defined(__EMSCRIPTEN__)
    return true;  // the page's canvas
#else
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (x11 && *x11) || (wayland && *wayland);
#endif
}

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, const Application& app) {
    // A press is one pointer event: SDL must not turn mouse clicks into touches too.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error("Window: SDL video failed to start: {0}", SDL_GetError());
        return nullptr;
    }
#if defined(__EMSCRIPTEN__)
    // WebGL2 on the page's canvas: OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
#endif
    // SDL reads these attributes while it creates the window and the context, so they must be set
    // before SDL_CreateWindow; later changes would not reach an existing window.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    if (app.AntiAliasing() > 0) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, app.AntiAliasing());
    }

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;

    std::unique_ptr<Window> window(new Window());
    window->_window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       settings.width, settings.height, flags);
    if (!window->_window) {
        Log::Error("Window: could not be created: {0}", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    window->_context = SDL_GL_CreateContext(window->_window);
    if (!window->_context) {
        Log::Error("Window: no OpenGL 3.3 core context: {0}", SDL_GetError());
        return nullptr;  // the destructor closes the window and SDL's video
    }
    SDL_GL_MakeCurrent(window->_window, window->_context);
    // The swap interval belongs to the current context, so this has to follow SDL_GL_MakeCurrent.
    window->ApplyVSync(app.VSync());
    return window;
}

Window::~Window() {
    // The context goes before the window it was created for; either handle may still be null when
    // Open gave up partway.
    if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    if (_window) SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    // The last subsystem gone: SDL_Quit also closes the session bus SDL opened for the screen saver.
    if (SDL_WasInit(0) == 0) SDL_Quit();
}

uint32_t Window::Id() const {
    return SDL_GetWindowID(_window);
}

glm::ivec2 Window::Size() const {
    glm::ivec2 s(0);
    SDL_GetWindowSize(_window, &s.x, &s.y);
    return s;
}

// With highDpi on a display scaled by 2, a 540 x 960 point window reports 1080 x 1920 here, so
// pointer positions need scaling before they are compared with pixels.
glm::ivec2 Window::DrawableSize() const {
    glm::ivec2 s(0);
    SDL_GL_GetDrawableSize(_window, &s.x, &s.y);
    return s;
}

void Window::SetTitle(const std::string& title) {
    SDL_SetWindowTitle(_window, title.c_str());
}

void Window::ApplyVSync(bool on) {
#if defined(__EMSCRIPTEN__)
    // The browser paces every frame to the display (requestAnimationFrame): nothing to apply.
    _vSync = on ? 1 : 0;
#else
    int interval = on ? 1 : 0;
    // The initial -1 equals neither 0 nor 1, so the first call gets through to SDL.
    if (interval == _vSync) return;
    // Stored before SDL answers: a refused interval is logged once per change of setting, not on
    // every frame, and is not retried until the setting changes.
    _vSync = interval;
    if (SDL_GL_SetSwapInterval(interval) != 0)
        Log::Warning("Window: vertical sync {0} refused: {1}", on, SDL_GetError());
#endif
}

void Window::Swap() {
    SDL_GL_SwapWindow(_window);
}

}  // namespace engine

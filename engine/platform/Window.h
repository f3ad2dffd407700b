#pragma once
// The desktop window with its OpenGL 3.3 core context (SDL2). Portrait 540 x 960 points by default,
// resizable, high-DPI aware: the drawable may have more pixels than the window has points.
// In the browser it is the page's canvas with a WebGL2 (OpenGL ES 3.0) context: its size in points
// is the canvas's CSS size, its pixels that times the device pixel ratio, following the page's
// resizes; vertical sync is the browser's.
// Main thread only; the context is current on it from Open until destruction.
#include <memory>
#include <string>

#include <glm/glm.hpp>

struct SDL_Window;

namespace engine {

class Application;

struct WindowSettings {
    std::string title;  // the application names its window
    int width = 540;    // points
    int height = 960;   // points
    bool resizable = true;
    bool highDpi = true;
    bool hidden = false;  // tools that only take screenshots may keep it off screen
};

class Window {
  public:
    // Initialises SDL's video, makes the window and its context. nullptr (logged) when there is no
    // display or no GL 3.3 core. Vertical sync and multisampling follow the application settings.
    static std::unique_ptr<Window> Open(const WindowSettings& settings, const Application& app);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opaque handles for the modules that talk to SDL or GL themselves (the ImGui layer):
    // an SDL_Window* and its SDL_GLContext.
    void* SdlWindow() const { return _window; }
    void* GlContext() const { return _context; }
    uint32_t Id() const;

    glm::ivec2 Size() const;          // points: pointer positions are in these
    glm::ivec2 DrawableSize() const;  // pixels: the renderer's viewport
    void SetTitle(const std::string& title);

    // Follows the application's vertical-sync setting when it changed; cheap when it did not.
    void ApplyVSync(bool on);
    void Swap();

  private:
    Window() = default;
    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    int _vSync = -1;  // the interval last applied, -1 before the first
};

// Whether a window could plausibly open here (an X11 or Wayland display is named; a browser always
// has its canvas). Tests skip on false.
bool DisplayAvailable();

}  // namespace engine

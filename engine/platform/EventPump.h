#pragma once
// Drains SDL's event queue each frame and translates it: pointer (mouse and touch, one physical
// press counted once), keys and text into Input; quit into Application::RequestQuit; going to the
// background or losing focus into Application::SetPaused, letting go of all input first (a held
// press ends as a cancel); size changes to the resize listener. In the browser the page going
// hidden is the background, taken the moment the browser says so rather than at the next poll,
// and losing focus only lets go of input (a visible page plays on).
// Main thread only.
#include <functional>

#include <glm/glm.hpp>

#include "engine/input/Key.h"
#include "engine/platform/SoftKeyboard.h"

union SDL_Event;

namespace engine {

class Application;
class Input;

class EventPump {
  public:
    using RawListener = std::function<void(const SDL_Event&)>;  // sees every event first (the ImGui layer)
    using ResizeListener = std::function<void(glm::ivec2 points, glm::ivec2 pixels)>;

    EventPump(Input& input, Application& app);
    ~EventPump();
    EventPump(const EventPump&) = delete;
    EventPump& operator=(const EventPump&) = delete;

    // Polls every waiting event (FrameStage::Input, after Input::BeginFrame).
    void Poll();
    // Translates one event; Poll calls it, tests call it with events they make.
    void Handle(const SDL_Event& event);

    void SetRawListener(RawListener listener) { _raw = std::move(listener); }
    void SetResizeListener(ResizeListener listener) { _resize = std::move(listener); }
    // Window size in points, to turn a touch's 0..1 coordinates into positions (the window keeps it up
    // to date through resize events; set it once at start).
    void SetWindowSize(glm::ivec2 points) { _windowSize = points; }

    // Once per frame from the UI: whether a text field is being edited (and its limit in characters,
    // 0 = none). A phone's browser then shows its keyboard, whose typing arrives as the desktop's text
    // and key events at the next polls.
    void SetTextInputWanted(bool wanted, int characterLimit) { _keyboard.SetWanted(wanted, characterLimit); }
    // Whether a press at a point (window points) would focus a text field: lets a phone's browser
    // open its keyboard during the tap itself, as some allow only then.
    void SetTextFieldProbe(std::function<bool(glm::vec2 points)> probe) {
        _keyboard.SetFieldProbe(std::move(probe));
    }

    static Key TranslateKey(int sdlKeycode);

#if defined(__EMSCRIPTEN__)
    // The page's visibility, heard from the browser the moment it changes (between frames).
    void SetPageHidden(bool hidden);
#endif

  private:
    void HandleWindowEvent(const SDL_Event& event);
    void SetFocusLost(bool lost);
    void SetBackground(bool background);
    void ReleaseAll();
    void PollSoftKeyboard();

    Input& _input;
    Application& _app;
    RawListener _raw;
    ResizeListener _resize;
    glm::ivec2 _windowSize{540, 960};
    int64_t _primaryFinger = -1;  // the touch that moves the pointer; -1 when no finger is down
    bool _focusLost = false;
    bool _background = false;
    SoftKeyboard _keyboard;
    int _softKeyHeld = 0;  // SDL keycode of a soft key pressed at the last poll, released at this one
};

}  // namespace engine

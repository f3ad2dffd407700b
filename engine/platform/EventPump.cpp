#include "engine/platform/EventPump.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <utility>
#if defined(__EMSCRIPTEN__)
#include <emscripten/html5.h>
#endif

#include "engine/core/Application.h"
#include "engine/input/Input.h"

namespace engine {

#if defined(__EMSCRIPTEN__)

namespace {

// The page going hidden (another tab, the phone's home screen) is the browser's minimised window.
// It is taken as it happens: a hidden page runs no animation frame, so an event left for the next
// poll would only arrive on coming back, and the sound would play on meanwhile.
EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void* pump) {
    static_cast<EventPump*>(pump)->SetPageHidden(event->hidden != 0);
    return EM_FALSE;
}

}  // namespace

EventPump::EventPump(Input& input, Application& app) : _input(input), _app(app) {
    emscripten_set_visibilitychange_callback(this, EM_FALSE, OnVisibilityChange);
    EmscriptenVisibilityChangeEvent now{};
    if (emscripten_get_visibility_status(&now) == EMSCRIPTEN_RESULT_SUCCESS && now.hidden)
        SetPageHidden(true);
}

EventPump::~EventPump() {
    // Removes every visibility listener of the page: SDL's, which only queues events nobody reads
    // here, goes with ours.
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
}

void EventPump::SetPageHidden(bool hidden) {
    SetBackground(hidden);
}

#else

EventPump::EventPump(Input& input, Application& app) : _input(input), _app(app) {}
EventPump::~EventPump() = default;

#endif

void EventPump::Poll() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(event);
    PollSoftKeyboard();
}

void EventPump::PollSoftKeyboard() {
    auto key = [this](Uint32 type, int sym) {
        SDL_Event event{};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = sym;
        event.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
        Handle(event);
    };
    // The release comes a poll after the press: a UI reading key states would miss a key pressed and
    // let go between two of its frames.
    // A UI reading states sees no new press in a frame that lets go of a key: the next waits a frame.
    if (_softKeyHeld != 0) {
        key(SDL_KEYUP, std::exchange(_softKeyHeld, 0));
        return;
    }
    _keyboard.Drain([&](const SoftKeyboard::Typed& typed) {
        if (typed.key != Key::Unknown) {
            _softKeyHeld = typed.key == Key::Backspace ? SDLK_BACKSPACE : SDLK_RETURN;
            key(SDL_KEYDOWN, _softKeyHeld);
            return;
        }
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        const size_t bytes = std::min(typed.text.size(), sizeof(event.text.text) - 1);
        std::memcpy(event.text.text, typed.text.data(), bytes);
        Handle(event);
    });
}

void EventPump::Handle(const SDL_Event& e) {
    if (_raw) _raw(e);
    auto mousePosition = [](int x, int y) { return glm::vec2(static_cast<float>(x), static_cast<float>(y)); };
    auto touchPosition = [this](float x, float y) { return glm::vec2(x, y) * glm::vec2(_windowSize); };
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            _app.RequestQuit();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            SetBackground(true);
            break;
        case SDL_APP_WILLENTERFOREGROUND:
        case SDL_APP_DIDENTERFOREGROUND:
            SetBackground(false);
            break;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(e);
            break;
        // SDL copies every touch as a mouse event (which == SDL_TOUCH_MOUSEID) and may copy mouse
        // events as touches (touchId == SDL_MOUSE_TOUCHID): only the originals count, so one
        // physical press is one press.
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                _input.OnPointerPressed(mousePosition(e.button.x, e.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                _input.OnPointerReleased(mousePosition(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                _input.OnPointerMoved(mousePosition(e.motion.x, e.motion.y));
            break;
        case SDL_FINGERDOWN:
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            // Every finger that lands is a tap; the first one down drives the pointer's position.
            if (_primaryFinger < 0) _primaryFinger = e.tfinger.fingerId;
            _input.OnPointerPressed(touchPosition(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || e.tfinger.fingerId != _primaryFinger) break;
            _input.OnPointerMoved(touchPosition(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERUP:
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || e.tfinger.fingerId != _primaryFinger) break;
            _primaryFinger = -1;
            _input.OnPointerReleased(touchPosition(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_KEYDOWN:
            _input.OnKeyPressed(TranslateKey(e.key.keysym.sym), e.key.repeat != 0);
            break;
        case SDL_KEYUP:
            _input.OnKeyReleased(TranslateKey(e.key.keysym.sym));
            break;
        case SDL_TEXTINPUT:
            _input.OnText(e.text.text);
            break;
        default:
            break;
    }
}

void EventPump::HandleWindowEvent(const SDL_Event& e) {
    switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            _windowSize = {e.window.data1, e.window.data2};
            glm::ivec2 pixels = _windowSize;
            if (SDL_Window* w = SDL_GetWindowFromID(e.window.windowID))
                SDL_GL_GetDrawableSize(w, &pixels.x, &pixels.y);
            if (_resize) _resize(_windowSize, pixels);
            break;
        }
        case SDL_WINDOWEVENT_FOCUS_LOST:
#if defined(__EMSCRIPTEN__)
            // A page out of focus is still on screen and plays on (a phone never shows one); only
            // hiding it pauses. What was held is let go all the same.
            ReleaseAll();
#else
            SetFocusLost(true);
#endif
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            SetFocusLost(false);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            SetBackground(true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            SetBackground(false);
            break;
        default:
            break;
    }
}

void EventPump::SetFocusLost(bool lost) {
    _focusLost = lost;
    if (lost) ReleaseAll();
    _app.SetPaused(_focusLost || _background);
}

void EventPump::SetBackground(bool background) {
    _background = background;
    if (background) ReleaseAll();
    _app.SetPaused(_focusLost || _background);
}

void EventPump::ReleaseAll() {
    // Releases while the window was away never arrive: nothing may stay held, a held press ends as a
    // cancel, and the next finger down drives the pointer even if the old one's lift never comes.
    _input.ReleaseAll();
    _primaryFinger = -1;
}

Key EventPump::TranslateKey(int sym) {
    if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (sym - SDLK_0));
    if (sym >= SDLK_F1 && sym <= SDLK_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (sym - SDLK_F1));
    switch (sym) {
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_END:
            return Key::End;
        case SDLK_AC_BACK:
            return Key::Escape;  // a phone's back button
        default:
            return Key::Unknown;
    }
}

}  // namespace engine

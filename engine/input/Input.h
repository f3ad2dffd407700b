#pragma once
// Per-frame input state: pointer (mouse or touch, one logical pointer), keys and typed text.
// The platform reports raw events through the On* calls; tests and bots use the Inject* calls, which
// are queued and become this frame's input at the next BeginFrame. Positions are window coordinates
// in logical points, origin at the top left, y down. Main thread only; a steady frame allocates nothing.
#include <array>
#include <bitset>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/input/Key.h"

namespace engine {

enum class PointerPhase : uint8_t { Down, Move, Up };

struct PointerEvent {
    PointerPhase phase;
    glm::vec2 position;
    // Up only: the press ended without a release (focus lost, the application paused), so it must
    // click nothing; the UI lets go of whatever the press held.
    bool cancelled = false;
};

class Input {
  public:
    static constexpr size_t MAX_POINTER_EVENTS = 64;  // per frame; later ones in a frame are dropped
    static constexpr size_t MAX_TEXT_BYTES = 256;     // typed text per frame, UTF-8

    Input();

    // Start of the frame (FrameStage::Input, before the platform polls): forgets the last frame's
    // presses, releases and text, then applies what was injected since the last call.
    void BeginFrame();

    // --- what the game reads
    // A press began this frame (mouse button or touch; one physical press counts once).
    bool PointerDown() const { return _pointerDown; }
    bool PointerUp() const { return _pointerUp; }
    bool PointerHeld() const { return _pointerHeld; }
    glm::vec2 PointerPosition() const { return _pointerPosition; }
    bool KeyDown(Key key) const {
        return _keysDown.test(Index(key));
    }  // pressed this frame, repeats excluded
    bool KeyHeld(Key key) const { return _keysHeld.test(Index(key)); }
    bool KeyUp(Key key) const { return _keysUp.test(Index(key)); }
    bool AnyKeyDown() const { return _keysDown.any(); }
    // Text typed this frame, UTF-8 (for the input field), including key repeats' text.
    std::string_view TextInput() const { return _text; }
    // This frame's pointer events in arrival order (the UI feeds its hit testing with them).
    std::span<const PointerEvent> PointerEvents() const { return {_events.data(), _eventCount}; }
    // Whether a UI element took a press of this frame: the world does not read it as a tap too.
    bool PointerDownTaken() const { return _pointerDownTaken; }
    // Called by the UI bridge (in FrameStage::Input, after the poll) when it delivers a press to an
    // element; cleared by BeginFrame.
    void TakePointerDown() { _pointerDownTaken = true; }
    // Called by a modal overlay that covers the game (a full-screen advertisement), in
    // FrameStage::Input after the UI bridge: the game reads nothing of this frame's presses and keys
    // (PointerDownTaken() true, KeyDown() false for every key). The events stay for the UI.
    void TakeFrame() {
        _pointerDownTaken = true;
        _keysDown.reset();
    }

    // --- what the platform reports (already filtered: one physical press arrives once)
    void OnPointerPressed(glm::vec2 position);
    void OnPointerMoved(glm::vec2 position);
    void OnPointerReleased(glm::vec2 position);
    void OnKeyPressed(Key key, bool repeat);
    void OnKeyReleased(Key key);
    void OnText(std::string_view utf8);
    // Focus lost or paused: nothing stays held, or a key released while away would stick. A held
    // pointer ends as a cancel, not a release (PointerUp() stays false): its Up event, marked
    // cancelled, opens the next frame's events, so it reaches the UI even when the pause came
    // after this frame's input was read, or no frame ran while paused.
    void ReleaseAll();

    // --- injection for tests and bots: takes effect at the next BeginFrame
    void InjectPointerDown(float x, float y);
    void InjectPointerUp(float x, float y);
    void InjectKeyDown(Key key);  // a press and a release in the same frame: KeyDown true, not held
    void InjectText(std::string_view utf8);

  private:
    static size_t Index(Key key) { return static_cast<size_t>(key); }
    void PushEvent(PointerPhase phase, glm::vec2 position, bool cancelled = false);

    enum class InjectedKind : uint8_t { PointerDown, PointerUp, Key };
    struct Injected {
        InjectedKind kind;
        glm::vec2 position;
        Key key;
    };
    static constexpr size_t MAX_INJECTED = 64;

    bool _pointerDown = false;
    bool _pointerDownTaken = false;
    bool _pointerUp = false;
    bool _pointerHeld = false;
    bool _cancelPending = false;  // a held pointer let go by ReleaseAll, for the next BeginFrame
    glm::vec2 _pointerPosition{0.0f};
    std::bitset<KEY_COUNT> _keysDown;
    std::bitset<KEY_COUNT> _keysHeld;
    std::bitset<KEY_COUNT> _keysUp;
    std::string _text;  // capacity reserved once
    std::array<PointerEvent, MAX_POINTER_EVENTS> _events{};
    size_t _eventCount = 0;

    std::array<Injected, MAX_INJECTED> _injected{};
    size_t _injectedCount = 0;
    std::string _injectedText;  // capacity reserved once
};

}  // namespace engine

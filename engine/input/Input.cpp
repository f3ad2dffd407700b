/*
 * Turns raw pointer, key and text reports into state that holds for one frame. BeginFrame clears
 * the per-frame part, emits a pending cancel, then replays the injected queue; reports made after
 * it add to the same frame. Held keys, the held pointer and its position carry over between
 * frames.
 */
#include "engine/input/Input.h"

namespace engine {

Input::Input() {
    _text.reserve(MAX_TEXT_BYTES);
    _injectedText.reserve(MAX_TEXT_BYTES);
}

void Input::BeginFrame() {
    _pointerDown = false;
    _pointerDownTaken = false;
    _pointerUp = false;
    _keysDown.reset();
    _keysUp.reset();
    _text.clear();
    _eventCount = 0;
    if (_cancelPending) {
        // Cleared before the injected events are replayed, because OnPointerReleased ignores
        // releases while it is set.
        _cancelPending = false;
        PushEvent(PointerPhase::Up, _pointerPosition, /*cancelled=*/true);
    }

    // Replaying through the On* calls puts injected input under the platform's rules: a key
    // already held gives no new KeyDown and ends up released.
    for (size_t i = 0; i < _injectedCount; ++i) {
        const Injected& e = _injected[i];
        switch (e.kind) {
            case InjectedKind::PointerDown:
                OnPointerPressed(e.position);
                break;
            case InjectedKind::PointerUp:
                OnPointerReleased(e.position);
                break;
            case InjectedKind::Key:
                OnKeyPressed(e.key, false);
                OnKeyReleased(e.key);
                break;
        }
    }
    _injectedCount = 0;
    OnText(_injectedText);
    _injectedText.clear();
}

void Input::PushEvent(PointerPhase phase, glm::vec2 position, bool cancelled) {
    // A full list drops the event only: the callers still update flags and position.
    if (_eventCount < _events.size()) _events[_eventCount++] = {phase, position, cancelled};
}

void Input::OnPointerPressed(glm::vec2 position) {
    _pointerDown = true;
    _pointerHeld = true;
    _pointerPosition = position;
    PushEvent(PointerPhase::Down, position);
}

void Input::OnPointerMoved(glm::vec2 position) {
    _pointerPosition = position;
    PushEvent(PointerPhase::Move, position);
}

void Input::OnPointerReleased(glm::vec2 position) {
    // The press was let go already: a release arriving after the focus went is no click.
    if (_cancelPending) return;
    _pointerUp = true;
    _pointerHeld = false;
    _pointerPosition = position;
    PushEvent(PointerPhase::Up, position);
}

void Input::OnKeyPressed(Key key, bool repeat) {
    if (key == Key::Unknown || key == Key::Count) return;
    // A second press without a release in between is not a new KeyDown, even if it is not marked
    // as a repeat.
    if (!repeat && !_keysHeld.test(Index(key))) _keysDown.set(Index(key));
    _keysHeld.set(Index(key));
}

void Input::OnKeyReleased(Key key) {
    if (key == Key::Unknown || key == Key::Count) return;
    _keysHeld.reset(Index(key));
    _keysUp.set(Index(key));
}

void Input::OnText(std::string_view utf8) {
    size_t room = MAX_TEXT_BYTES - _text.size();
    if (utf8.size() > room) {
        // Cut on a character boundary so the field never receives half a character.
        size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) --cut;
        utf8 = utf8.substr(0, cut);
    }
    _text.append(utf8);
}

void Input::ReleaseAll() {
    if (_pointerHeld) _cancelPending = true;
    _pointerHeld = false;
    // Each held key also reports KeyUp until the next BeginFrame clears it.
    _keysUp |= _keysHeld;
    _keysHeld.reset();
}

void Input::InjectPointerDown(float x, float y) {
    if (_injectedCount < MAX_INJECTED)
        _injected[_injectedCount++] = {InjectedKind::PointerDown, {x, y}, Key::Unknown};
}

void Input::InjectPointerUp(float x, float y) {
    if (_injectedCount < MAX_INJECTED)
        _injected[_injectedCount++] = {InjectedKind::PointerUp, {x, y}, Key::Unknown};
}

void Input::InjectKeyDown(Key key) {
    if (_injectedCount < MAX_INJECTED) _injected[_injectedCount++] = {InjectedKind::Key, {0.0f, 0.0f}, key};
}

void Input::InjectText(std::string_view utf8) {
    size_t room = MAX_TEXT_BYTES - _injectedText.size();
    _injectedText.append(utf8.substr(0, room));
}

}  // namespace engine

#pragma once
// A phone's on-screen keyboard for the UI's text field. A browser shows one only for a focused HTML
// text input, and its keyboards often send no key events while composing, only the input's `input`
// events: so in the browser this keeps a hidden input on the page, focused while the UI wants text
// and blurred when it stops, and hands what is typed there on as the events a desktop keyboard
// would make (text, Backspace, Enter). Other key events the input sees reach SDL as ever, through
// the page; Backspace and Enter are taken here, as a phone sends their press and release at once. Elsewhere
// it does nothing: a desktop has its own keyboard. Main thread only.
#include <functional>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/input/Key.h"

namespace engine {

class SoftKeyboard {
  public:
    // What was typed on the keyboard: a piece of UTF-8 text, or a key (Backspace, Return).
    struct Typed {
        std::string_view text;
        Key key = Key::Unknown;
    };

    SoftKeyboard() = default;
    ~SoftKeyboard();
    SoftKeyboard(const SoftKeyboard&) = delete;
    SoftKeyboard& operator=(const SoftKeyboard&) = delete;

    // Tells whether a press at a point (window points) would focus a text field. The browser asks
    // while the tap is under way, the one moment a phone lets a page open its keyboard; the field
    // itself is focused by the next frame, as usual.
    void SetFieldProbe(std::function<bool(glm::vec2 points)> probe);
    bool FieldAt(glm::vec2 points) const { return _probe && _probe(points); }

    // Once per frame: whether a text field is being edited, and its limit in characters (0 = none).
    void SetWanted(bool wanted, int characterLimit);
    bool Wanted() const { return _wanted; }
    // Hands what was typed since the last call to sink, in order, up to and including the first key
    // (the rest stays for the next call).
    void Drain(const std::function<void(const Typed&)>& sink);

  private:
    std::function<bool(glm::vec2)> _probe;
    bool _wanted = false;
};

}  // namespace engine

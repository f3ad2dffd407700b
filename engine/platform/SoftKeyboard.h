#pragma once
// A phone's on-screen keyboard for the UI's text field. A browser shows one only for a focused HTML
// text input, and its keyboards often send no key events while composing, only the input's `input`
// events: so in the browser this keeps a hidden input on the page, focused while the UI wants text
// and blurred when it stops, and hands what is typed there on as the events a desktop keyboard
// would make (text, Backspace, Enter). Key events the input sees reach SDL as ever, through the
// page. Elsewhere it does nothing: a desktop has its own keyboard.
// Main thread only.
#include <functional>
#include <string_view>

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

    // Once per frame: whether a text field is being edited, and its limit in characters (0 = none).
    void SetWanted(bool wanted, int characterLimit);
    bool Wanted() const { return _wanted; }
    // Hands each thing typed since the last call to sink, in order.
    void Drain(const std::function<void(const Typed&)>& sink);

  private:
    bool _wanted = false;
    int _limit = -1;
};

}  // namespace engine

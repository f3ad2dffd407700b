#include "engine/platform/SoftKeyboard.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include <array>
#include <utility>
#endif

namespace engine {

#if defined(__EMSCRIPTEN__)

namespace {

enum TypedKind { NOTHING = 0, TEXT = 1, BACKSPACE = 2, ENTER = 3 };

const SoftKeyboard* g_probed = nullptr;  // the keyboard the page's taps ask

}  // namespace

// The code is one line once compiled in: every statement ends in ';', no // comments, no escapes.
// clang-format off

// Focuses the hidden input while a field is edited and blurs it after (a tap that focused it for a
// field gets a few frames' grace for the field to take the focus); makes it on first use. It sits transparent in the page's top left corner rather
// than off screen: a phone scrolls a focused input into view, and this one is already there (the
// page cannot scroll anyway). 16 px text keeps iOS from zooming in on focus.
EM_JS(void, ricochet_soft_keyboard_set, (int wanted, int limit), {
    var board = Module.ricochetSoftKeyboard;
    if (!board) {
        var input = document.createElement("input");
        input.type = "text";
        input.id = "soft-keyboard";
        input.setAttribute("autocomplete", "off");
        input.setAttribute("autocorrect", "off");
        input.setAttribute("autocapitalize", "off");
        input.setAttribute("spellcheck", "false");
        input.setAttribute("enterkeyhint", "done");
        input.setAttribute("aria-hidden", "true");
        input.setAttribute("tabindex", "-1");
        input.style.cssText = "position:fixed;left:0;top:0;width:1px;height:1px;margin:0;padding:0;border:0;" +
            "opacity:0;font-size:16px;color:transparent;background:transparent;caret-color:transparent;" +
            "outline:none;pointer-events:none;user-select:text;-webkit-user-select:text";
        board = Module.ricochetSoftKeyboard = {input : input, queue : [], wanted : false};
        var take = function() {
            var text = input.value;
            input.value = "";
            if (text.length > 0) board.queue.push({kind : 1, text : text});
        };
        input.addEventListener("keydown", function(event) {
            var kind = event.key === "Backspace" ? 2 : event.key === "Enter" ? 3 : 0;
            if (kind === 0 || event.isComposing) return;
            board.queue.push({kind : kind});
            event.preventDefault();
            event.stopPropagation();
        });
        input.addEventListener("keyup", function(event) {
            if (event.key === "Backspace" || event.key === "Enter") event.stopPropagation();
        });
        input.addEventListener("beforeinput", function(event) {
            if (event.isComposing) return;
            if (event.inputType === "deleteContentBackward" && input.value.length === 0) {
                board.queue.push({kind : 2});
                event.preventDefault();
            } else if (event.inputType === "insertLineBreak") {
                board.queue.push({kind : 3});
                event.preventDefault();
            }
        });
        input.addEventListener("input", function(event) {
            if (event.isComposing) return;
            if (input.value.length === 0 && event.data && event.inputType.indexOf("insert") === 0) {
                board.queue.push({kind : 1, text : event.data});
            }
            take();
        });
        input.addEventListener("compositionend", take);
        input.addEventListener("blur", function() {
            if (board.wanted) take();
        });
        var focus = function() {
            if (document.activeElement !== input) input.focus({preventScroll : true});
        };
        board.tap = function(event) {
            var at = event.changedTouches ? event.changedTouches[0] : event;
            if (!at) return;
            var box = Module.canvas.getBoundingClientRect();
            if (_ricochet_soft_keyboard_field_at(at.clientX - box.left, at.clientY - box.top)) {
                focus();
                board.grace = 10;
            }
        };
        board.focus = focus;
        board.grace = 0;
        document.addEventListener("touchend", board.tap, {passive : true});
        document.addEventListener("mouseup", board.tap, {passive : true});
        document.body.appendChild(input);
    }
    board.wanted = wanted !== 0;
    if (board.wanted) {
        if (limit > 0) {
            board.input.maxLength = limit;
        } else {
            board.input.removeAttribute("maxlength");
        }
        board.grace = 0;
        board.focus();
    } else if (board.grace > 0) {
        board.grace -= 1;
    } else if (document.activeElement === board.input) {
        board.input.value = "";
        board.input.blur();
    }
});

// Takes the oldest thing typed: its kind, with text written to buffer (UTF-8, cut at capacity on a
// character boundary, the rest left for the next call) and its length in *bytes.
EM_JS(int, ricochet_soft_keyboard_take, (char* buffer, int capacity, int* bytes), {
    var board = Module.ricochetSoftKeyboard;
    if (!board || board.queue.length === 0) return 0;
    var typed = board.queue[0];
    if (typed.kind !== 1) {
        board.queue.shift();
        return typed.kind;
    }
    var encoder = new TextEncoder();
    var chars = Array.from(typed.text);
    var out = new Uint8Array(0);
    var used = 0;
    while (used < chars.length) {
        var next = encoder.encode(chars.slice(0, used + 1).join(""));
        if (next.length > capacity) break;
        out = next;
        used += 1;
    }
    if (used === 0) {
        board.queue.shift();
        return 0;
    }
    HEAPU8.set(out, buffer);
    HEAP32[bytes >> 2] = out.length;
    if (used < chars.length) {
        typed.text = chars.slice(used).join("");
    } else {
        board.queue.shift();
    }
    return 1;
});

EM_JS(void, ricochet_soft_keyboard_remove, (), {
    var board = Module.ricochetSoftKeyboard;
    if (!board) return;
    document.removeEventListener("touchend", board.tap);
    document.removeEventListener("mouseup", board.tap);
    board.input.blur();
    board.input.remove();
    Module.ricochetSoftKeyboard = null;
});

// clang-format on

SoftKeyboard::~SoftKeyboard() {
    if (g_probed == this) g_probed = nullptr;
    ricochet_soft_keyboard_remove();
}

void SoftKeyboard::SetFieldProbe(std::function<bool(glm::vec2)> probe) {
    _probe = std::move(probe);
    g_probed = this;
}

void SoftKeyboard::SetWanted(bool wanted, int characterLimit) {
    // Every frame, not only on a change: a tap may have focused the input for a field that then
    // never took the focus (the input lets go a few frames on).
    _wanted = wanted;
    ricochet_soft_keyboard_set(wanted ? 1 : 0, characterLimit);
}

void SoftKeyboard::Drain(const std::function<void(const Typed&)>& sink) {
    // Small pieces: each becomes one SDL text event, whose text holds 31 bytes.
    std::array<char, 31> buffer{};
    for (;;) {
        int bytes = 0;
        const int kind = ricochet_soft_keyboard_take(buffer.data(), static_cast<int>(buffer.size()), &bytes);
        if (kind == NOTHING) return;
        if (kind == TEXT) sink({std::string_view(buffer.data(), static_cast<size_t>(bytes)), Key::Unknown});
        if (kind == BACKSPACE) sink({{}, Key::Backspace});
        if (kind == ENTER) sink({{}, Key::Return});
        if (kind != TEXT) return;  // a key per frame: the next one waits for its release
    }
}

#else

SoftKeyboard::~SoftKeyboard() = default;

void SoftKeyboard::SetFieldProbe(std::function<bool(glm::vec2)> probe) {
    _probe = std::move(probe);
}

void SoftKeyboard::SetWanted(bool wanted, int) {
    _wanted = wanted;
}

void SoftKeyboard::Drain(const std::function<void(const Typed&)>&) {}

#endif

}  // namespace engine

#if defined(__EMSCRIPTEN__)
// Asked by the page's tap handler: CSS pixels from the canvas's top left, the window's points.
extern "C" EMSCRIPTEN_KEEPALIVE int ricochet_soft_keyboard_field_at(float x, float y) {
    return engine::g_probed && engine::g_probed->FieldAt({x, y}) ? 1 : 0;
}
#endif

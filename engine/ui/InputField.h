#pragma once
// A single-line text field. A press focuses it; typing goes in until the field loses focus (a press
// elsewhere, Enter, deactivation), which ends the edit. Drawn as its text, or the placeholder while
// empty, over the element's own background graphic; while focused in a window the ImGui layer edits
// it with an ImGui text input. The limit counts characters (UTF-8 code points), not bytes.
#include <string>
#include <string_view>

#include "engine/reactive/EventStream.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/Text.h"

namespace engine {

class UiPainter;

struct InputFieldStyle {
    float fontSize = 48.0f;  // canvas units
    bool bold = false;
    glm::vec4 textColor{0.1f, 0.1f, 0.1f, 1.0f};
    glm::vec4 placeholderColor{0.5f, 0.5f, 0.5f, 1.0f};
    float padding = 24.0f;  // canvas units between the rectangle's left edge and the text
    TextAlignment alignment = TextAlignment::MiddleLeft;
};

// Keeps at most limit code points of text (limit 0 keeps everything); never splits a code point.
std::string_view TruncateToCodePoints(std::string_view text, int limit);
int CountCodePoints(std::string_view text);

class InputField : public PointerHandler {
  public:
    explicit InputField(std::string placeholder = {}, int characterLimit = 0,
                        const InputFieldStyle& style = {})
        : _placeholder(std::move(placeholder)), _characterLimit(characterLimit), _style(style) {}

    const std::string& Text() const { return _text; }
    // Sets the text, cut to the limit; publishes OnValueChanged when it changes.
    void SetText(std::string_view text);
    int CharacterLimit() const { return _characterLimit; }
    void SetCharacterLimit(int limit);  // 0 = no limit; cuts the current text
    const std::string& Placeholder() const { return _placeholder; }
    void SetPlaceholder(std::string placeholder) { _placeholder = std::move(placeholder); }
    const InputFieldStyle& Style() const { return _style; }
    void SetStyle(const InputFieldStyle& style) { _style = style; }

    bool Interactable() const override { return _interactable; }
    void SetInteractable(bool interactable);

    bool Focused() const { return _focused; }
    // As a press would: focuses the field when it receives the pointer. Returns whether it is focused.
    bool ActivateInputField();
    // Typed characters, appended at the end while focused, as far as the limit allows.
    void TypeText(std::string_view typed);
    // Ends the edit (as Enter would): OnEndEdit gets the text. Does nothing when not focused.
    void DeactivateInputField();

    EventStream<std::string>& OnValueChanged() { return _onValueChanged; }
    EventStream<std::string>& OnEndEdit() { return _onEndEdit; }

    // Draws the text or the placeholder inside rect (window pixels).
    void PaintText(UiPainter& painter, const UiRect& rect, float pixelsPerUnit) const;

    void OnDisable() override { DeactivateInputField(); }

  protected:
    void PointerDown(const PointerEventData&) override { ActivateInputField(); }

  private:
    friend class UiSystem;
    std::string _text;
    std::string _placeholder;
    int _characterLimit;
    InputFieldStyle _style;
    bool _interactable = true;
    bool _focused = false;  // written by the UiSystem, which keeps at most one field focused
    EventStream<std::string> _onValueChanged;
    EventStream<std::string> _onEndEdit;
};

}  // namespace engine

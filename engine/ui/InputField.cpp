/*
 * Keeps a field's text and focus. Text changes go through SetText, which cuts to the limit and
 * publishes only a real difference. Focus changes go through the UiSystem; without one the field
 * switches its own flag.
 */
#include "engine/ui/InputField.h"

#include "engine/ui/UiPainter.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

bool IsContinuationByte(char c) {
    // UTF-8 continuation bytes have the form 10xxxxxx, so the top two bits identify them.
    return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u;
}

}  // namespace

int CountCodePoints(std::string_view text) {
    int count = 0;
    for (char c : text) count += IsContinuationByte(c) ? 0 : 1;
    return count;
}

std::string_view TruncateToCodePoints(std::string_view text, int limit) {
    if (limit <= 0) return text;
    int seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsContinuationByte(text[i])) continue;
        // Cutting only where the next code point starts keeps the last one whole: "héy" with limit
        // 2 returns at byte 3, after both bytes of é.
        if (seen == limit) return text.substr(0, i);
        ++seen;
    }
    return text;
}

void InputField::SetText(std::string_view text) {
    std::string_view kept = TruncateToCodePoints(text, _characterLimit);
    if (kept == _text) return;
    _text.assign(kept);
    _onValueChanged.Publish(_text);
}

void InputField::SetCharacterLimit(int limit) {
    _characterLimit = limit < 0 ? 0 : limit;
    // Passes a copy, so the view SetText works on does not point into the string it assigns.
    SetText(std::string(_text));
}

void InputField::SetInteractable(bool interactable) {
    _interactable = interactable;
    if (!interactable) DeactivateInputField();
}

bool InputField::ActivateInputField() {
    if (_focused) return true;
    if (!ReceivesPointer()) return false;
    if (UiSystem* ui = System()) {
        ui->Focus(this);
    } else {
        _focused = true;
    }
    // Read back, since the UiSystem decides the outcome.
    return _focused;
}

void InputField::TypeText(std::string_view typed) {
    if (!_focused || typed.empty()) return;
    SetText(_text + std::string(typed));
}

void InputField::DeactivateInputField() {
    if (!_focused) return;
    // Here ending the edit is left to the UiSystem; the lines below serve a field it does not hold
    // as focused.
    if (UiSystem* ui = System(); ui && ui->FocusedInput() == this) {
        ui->Focus(nullptr);
        return;
    }
    _focused = false;
    _onEndEdit.Publish(_text);
}

void InputField::PaintText(UiPainter& painter, const UiRect& rect, float pixelsPerUnit) const {
    const bool showPlaceholder = _text.empty();
    const std::string& shown = showPlaceholder ? _placeholder : _text;
    const float pixels = _style.fontSize * pixelsPerUnit;
    if (shown.empty() || pixels < 1.0f) return;
    const float pad = _style.padding * pixelsPerUnit;
    UiRect inner{rect.min + glm::vec2(pad, 0.0f), rect.max - glm::vec2(pad, 0.0f)};
    const glm::vec2 size = painter.MeasureText(shown, pixels, _style.bold);
    // Clips to the full rectangle, so long text may run into the padding but not beyond the field.
    painter.PushClip(rect);
    painter.DrawText(AlignedTopLeft(inner, size, _style.alignment), shown, pixels, _style.bold,
                     showPlaceholder ? _style.placeholderColor : _style.textColor);
    painter.PopClip();
}

}  // namespace engine

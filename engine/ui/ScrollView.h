#pragma once
// A vertically scrolling viewport: sits on the viewport element (usually with a Mask) and moves its
// content rectangle, a top-anchored child, by dragging and by the mouse wheel. It drives the content's
// anchored y position (= -offset); the offset stays within [0, content height - viewport height].
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiRect.h"

namespace engine {

class RectTransform;

class ScrollView : public PointerHandler {
  public:
    explicit ScrollView(float wheelStep = 120.0f) : _wheelStep(wheelStep) {}

    // The content moved by the view; by default the RectTransform of the first child. Must be a
    // child of the viewport, living as long as the view.
    void SetContent(RectTransform* content) { _content = content; }
    RectTransform* Content() const;

    float Offset() const { return _offset; }  // canvas units scrolled down from the top
    // Clamped to the range the last layout found; every layout clamps again for the rows it finds.
    void SetOffset(float offset);
    float WheelStep() const { return _wheelStep; }  // canvas units per wheel notch

    // Clamps the offset for the viewport's rectangle and places the content; the UiSystem calls
    // it before each layout use.
    void ApplyScroll(const UiRect& viewport);

  protected:
    bool WantsDrag() const override { return true; }
    void PointerDrag(const PointerEventData& e) override { SetOffset(_offset - e.delta.y); }
    void Scroll(float notches) override { SetOffset(_offset - notches * _wheelStep); }

  private:
    RectTransform* _content = nullptr;
    float _offset = 0.0f;
    float _maxOffset = 0.0f;
    float _wheelStep;
};

}  // namespace engine

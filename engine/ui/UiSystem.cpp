/*
 * Lays out, draws and hit-tests a scene's canvases, and turns pointer input into handler events.
 * Computed rectangles are not kept: each walk starts at a canvas's Root node, derives a child's
 * node from its parent's, and runs layout groups and scroll views before visiting the children
 * they move. Pointer input comes in as window pixels, is hit-tested against that same layout and
 * reaches handlers in canvas units. Press state lasts from Press to EndPress; moves and releases
 * outside it do nothing. The canvases and handlers pointed to are not owned; Unregister and Forget
 * take them out.
 */
#include "engine/ui/UiSystem.h"

#include <glm/gtx/norm.hpp>

#include <algorithm>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiPainter.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine {
namespace {

// A finger that travels this far (canvas units) turns its press into a drag: far enough that a
// shaky tap on a list row still counts as a tap.
constexpr float DRAG_THRESHOLD_UNITS = 24.0f;
// Only a reservation: a seventeenth canvas still registers, at the cost of a reallocation.
constexpr int EXPECTED_CANVASES = 16;

}  // namespace

// An element placed on screen: its rectangle in its own (unscaled) units and the map from those
// units to window pixels, pixels = offset + factor * units (scales only, the UI never rotates).
struct UiSystem::Node {
    UiRect rect;
    glm::vec2 offset{0.0f};
    glm::vec2 factor{1.0f};
};

UiSystem::UiSystem(Scene& scene, const CanvasScalerSettings& scaler)
    : _scene(scene), _scaler(scaler), _window(scaler.referenceResolution) {
    _canvases.reserve(EXPECTED_CANVASES);
    _scene.SetService<UiSystem>(this);
    // Picks up canvases already in the scene; Register ignores one it already lists.
    for (Canvas* canvas : _scene.FindComponents<Canvas>()) Register(*canvas);
}

UiSystem::~UiSystem() {
    // Another system may have taken the service slot since, and its entry must stay.
    if (_scene.GetService<UiSystem>() == this) _scene.SetService<UiSystem>(nullptr);
}

// ---------------------------------------------------------------------------------------------
// window and layout

void UiSystem::SetWindowSize(glm::vec2 pixels) {
    // At least one pixel each way, so a window reported as 0 x 0 still has a size to scale by.
    _window = glm::max(pixels, glm::vec2(1.0f));
}

void UiSystem::SetInsets(float topPixels, float bottomPixels) {
    _topInset = std::max(topPixels, 0.0f);
    _bottomInset = std::max(bottomPixels, 0.0f);
}

// Insets trim only top and bottom. In a window 1000 pixels high with insets 600 and 500, bottom is
// max(500, 601) = 601, which leaves one row.
UiRect UiSystem::ContentRect() const {
    // A window all insets would still leave a pixel of content: the scale stays finite.
    const float bottom = std::max(_window.y - _bottomInset, _topInset + 1.0f);
    return {glm::vec2(0.0f, _topInset), glm::vec2(_window.x, bottom)};
}

float UiSystem::Scale() const {
    return CanvasScaleFor(_scaler, ContentRect().Size());
}

// Ignores the insets, so a full-window canvas can have a different scale from the others.
float UiSystem::FullWindowScale() const {
    return CanvasScaleFor(_scaler, _window);
}

glm::vec2 UiSystem::CanvasSize() const {
    return ContentRect().Size() / Scale();
}

// The canvas object's own RectTransform and local scale are not read: a root fills either the
// whole window or the part between the insets.
UiSystem::Node UiSystem::Root(const Canvas& canvas) const {
    Node root;
    if (canvas.FullWindow()) {
        const float scale = FullWindowScale();
        root.rect = {glm::vec2(0.0f), _window / scale};
        root.factor = glm::vec2(scale);
        return root;
    }
    root.rect = {glm::vec2(0.0f), CanvasSize()};
    root.offset = ContentRect().min;
    root.factor = glm::vec2(Scale());
    return root;
}

// A child without a RectTransform takes over the parent's whole rectangle and scales about its
// centre.
UiSystem::Node UiSystem::Child(const Node& parent, const SceneObject& child) {
    Node node;
    const auto* rect = child.GetComponent<RectTransform>();
    node.rect = rect ? rect->RectIn(parent.rect) : parent.rect;
    const glm::vec2 pivot = rect ? rect->PivotIn(parent.rect) : node.rect.Center();
    const glm::vec2 scale(child.GetTransform().LocalScale());
    // Scaling about the pivot: the pivot stays where the parent puts it.
    node.offset = parent.offset + parent.factor * (pivot - scale * pivot);
    // With parent offset 0 and factor 2, pivot 100 and scale 0.5, the offset is 2 * (100 - 50) =
    // 100 and the factor 1, so the pivot still lands on pixel 200.
    node.factor = parent.factor * scale;
    return node;
}

// A negative scale swaps the corners; sorting them keeps min above and left of max, which Contains
// and Intersect rely on.
UiRect UiSystem::PixelsOf(const Node& node) {
    const glm::vec2 a = node.offset + node.factor * node.rect.min;
    const glm::vec2 b = node.offset + node.factor * node.rect.max;
    return {glm::min(a, b), glm::max(a, b)};
}

// Must run before the object's children are placed: ApplyScroll writes the content's anchored
// position, which Child then reads. The viewport is passed in unscaled units, the same ones
// RectTransform works in.
void UiSystem::Drive(SceneObject& object, const Node& node) {
    if (auto* group = object.GetComponent<VerticalLayoutGroup>(); group && group->IsActiveAndEnabled())
        group->Apply();
    if (auto* view = object.GetComponent<ScrollView>(); view && view->IsActiveAndEnabled())
        view->ApplyScroll(node.rect);
}

// Climbs to the nearest registered canvas, then places each ancestor on the way back down, driving
// it so that the next level reads current positions. An unregistered canvas counts as an ordinary
// element. Returns false, leaving out untouched, when the climb finds no registered canvas.
// Activity is not checked, so hidden elements can be placed too.
bool UiSystem::Place(const SceneObject& element, Node& out) {
    if (auto* canvas = element.GetComponent<Canvas>()) {
        for (Canvas* known : _canvases)
            if (known == canvas) {
                out = Root(*canvas);
                Drive(const_cast<SceneObject&>(element), out);
                return true;
            }
    }
    Transform* parent = element.GetTransform().Parent();
    if (!parent) return false;
    Node parentNode;
    if (!Place(parent->Object(), parentNode)) return false;
    out = Child(parentNode, element);
    Drive(const_cast<SceneObject&>(element), out);
    return true;
}

// An element under no registered canvas yields an empty rectangle at the origin.
UiRect UiSystem::PixelRect(const SceneObject& element) {
    Node node;
    return Place(element, node) ? PixelsOf(node) : UiRect{};
}

UiRect UiSystem::CanvasRect(const SceneObject& element) {
    Node node;
    if (!Place(element, node)) return {};
    // Goes through pixels so that the scales of the element and its ancestors count; node.rect
    // alone leaves them out.
    const UiRect pixels = PixelsOf(node);
    return {ToCanvas(pixels.min), ToCanvas(pixels.max)};
}

// ---------------------------------------------------------------------------------------------
// drawing

void UiSystem::Draw(UiPainter& painter) {
    // Later canvases paint over earlier ones; HitTest walks the same list backwards to match.
    for (size_t i = 0; i < _canvases.size(); ++i) {
        Canvas* canvas = _canvases[i];
        if (canvas->IsActiveAndEnabled()) DrawNode(canvas->Object(), Root(*canvas), painter);
    }
}

// Paints the object's own components first, then its children over them in sibling order.
void UiSystem::DrawNode(SceneObject& object, const Node& node, UiPainter& painter) {
    Drive(object, node);
    const UiRect pixels = PixelsOf(node);
    // Text and corner sizes follow the vertical scale; the absolute value keeps them positive on a
    // mirrored element.
    const float pixelsPerUnit = std::abs(node.factor.y);
    const auto* mask = object.GetComponent<Mask>();
    const bool clips = mask && mask->IsActiveAndEnabled();
    const bool hideOwnGraphic = clips && !mask->ShowMaskGraphic();
    for (const auto& component : object.Components()) {
        if (!component->IsActiveAndEnabled()) continue;
        if (auto* graphic = dynamic_cast<const Graphic*>(component.get())) {
            if (!hideOwnGraphic) graphic->Paint(painter, pixels, pixelsPerUnit);
        } else if (auto* field = dynamic_cast<const InputField*>(component.get())) {
            // With _externalEditor set, only the focused field's text is left out; other fields
            // still paint theirs.
            if (!(field->Focused() && _externalEditor)) field->PaintText(painter, pixels, pixelsPerUnit);
        }
    }
    // Pushed after the object's own components have painted, so the mask clips its children but
    // not itself.
    if (clips) painter.PushClip(pixels);
    const auto& children = object.GetTransform().Children();
    for (size_t i = 0; i < children.size(); ++i) {
        SceneObject& child = children[i]->Object();
        // A nested canvas is skipped because Draw starts it from its own root; descending here
        // would paint it twice.
        if (child.ActiveSelf() && !child.GetComponent<Canvas>()) DrawNode(child, Child(node, child), painter);
    }
    if (clips) painter.PopClip();
}

// ---------------------------------------------------------------------------------------------
// hit-testing

SceneObject* UiSystem::HitTest(glm::vec2 pixels) {
    // The outermost clip: a point outside the window hits nothing, even on an element that reaches
    // past the edge.
    const UiRect window{glm::vec2(0.0f), _window};
    // The test comes before the decrement, so an empty list ends the loop without wrapping the
    // unsigned index.
    for (size_t i = _canvases.size(); i-- > 0;) {
        Canvas* canvas = _canvases[i];
        if (!canvas->IsActiveAndEnabled()) continue;
        if (SceneObject* hit = HitNode(canvas->Object(), Root(*canvas), pixels, window)) return hit;
    }
    return nullptr;
}

// Returns the topmost object under the point. Children are searched before the object's own
// rectangle is tested, because without a mask they may stick out of it and still be pressed.
SceneObject* UiSystem::HitNode(SceneObject& object, const Node& node, glm::vec2 pixels, const UiRect& clip) {
    Drive(object, node);
    const UiRect rect = PixelsOf(node);
    const auto* mask = object.GetComponent<Mask>();
    // A mask narrows the clip for its descendants only; the object itself is tested against the
    // clip it was given.
    const UiRect childClip = mask && mask->IsActiveAndEnabled() ? clip.Intersect(rect) : clip;
    // Reverse drawing order: later siblings and children lie on top.
    const auto& children = object.GetTransform().Children();
    for (size_t i = children.size(); i-- > 0;) {
        SceneObject& child = children[i]->Object();
        if (!child.ActiveSelf() || child.GetComponent<Canvas>()) continue;  // a nested canvas is its own root
        if (SceneObject* hit = HitNode(child, Child(node, child), pixels, childClip)) return hit;
    }
    if (!clip.Contains(pixels) || !rect.Contains(pixels)) return nullptr;
    // Within the rectangle, only an enabled raycast-target graphic or an enabled handler makes a
    // hit; otherwise the point falls through to whatever lies beneath.
    for (const auto& component : object.Components()) {
        if (!component->IsActiveAndEnabled()) continue;
        if (auto* graphic = dynamic_cast<const Graphic*>(component.get());
            graphic && graphic->RaycastTarget())
            return &object;
        if (dynamic_cast<const PointerHandler*>(component.get())) return &object;
    }
    return nullptr;
}

InputField* UiSystem::TextFieldAt(glm::vec2 pixels) {
    auto* field = dynamic_cast<InputField*>(HandlerFor(HitTest(pixels)));
    return field && field->ReceivesPointer() ? field : nullptr;
}

// Climbs from the hit object, so a press on a button's graphic child reaches the button, and stops
// at the canvas. A handler that is enabled but not receiving the pointer is still returned: it
// shields its ancestors, and Press then drops it.
PointerHandler* UiSystem::HandlerFor(SceneObject* hit) const {
    for (SceneObject* object = hit; object;) {
        for (const auto& component : object->Components())
            if (auto* handler = dynamic_cast<PointerHandler*>(component.get());
                handler && handler->IsActiveAndEnabled())
                return handler;
        if (object->GetComponent<Canvas>()) break;
        Transform* parent = object->GetTransform().Parent();
        object = parent ? &parent->Object() : nullptr;
    }
    return nullptr;
}

// The same climb, but handlers that take no drags or do not receive the pointer are passed over,
// so a drag begun on a button in a list still finds the scroll view around it.
PointerHandler* UiSystem::DragHandlerFor(SceneObject* hit) const {
    for (SceneObject* object = hit; object;) {
        for (const auto& component : object->Components())
            if (auto* handler = dynamic_cast<PointerHandler*>(component.get());
                handler && handler->WantsDrag() && handler->ReceivesPointer())
                return handler;
        if (object->GetComponent<Canvas>()) break;
        Transform* parent = object->GetTransform().Parent();
        object = parent ? &parent->Object() : nullptr;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// pointer input

PointerHandler* UiSystem::Press(glm::vec2 pixels) {
    if (_pointerDown) PointerCancel();  // a lost release: that press ends first, clicking nothing
    SceneObject* hit = HitTest(pixels);
    PointerHandler* handler = HandlerFor(hit);
    PointerHandler* target = handler && handler->ReceivesPointer() ? handler : nullptr;
    // Pressing anywhere but the focused field, empty space included, ends its edit before the new
    // target hears of the press.
    if (_focused && target != _focused) Focus(nullptr);
    _pointerDown = true;
    _dragging = false;
    _pressed = target;
    _dragHandler = DragHandlerFor(hit);
    _pressPosition = _lastPosition = ToCanvas(pixels);
    if (target) {
        PointerEventData e;
        e.position = e.pressPosition = _pressPosition;
        target->PointerDown(e);
    }
    return target;
}

void UiSystem::PointerDown(glm::vec2 pixels) {
    Press(pixels);
}

void UiSystem::PointerMove(glm::vec2 pixels) {
    if (!_pointerDown) return;
    const glm::vec2 position = ToCanvas(pixels);
    PointerEventData e;
    e.position = position;
    e.pressPosition = _pressPosition;
    e.delta = position - _lastPosition;
    _lastPosition = position;
    // Pressed at y 100, a move to 110 is no drag yet; a further move to 130 starts one with a
    // delta of 30 rather than 20, so the distance spent reaching the threshold is not lost.
    if (!_dragging && _dragHandler &&
        glm::distance2(position, _pressPosition) >= DRAG_THRESHOLD_UNITS * DRAG_THRESHOLD_UNITS) {
        _dragging = true;
        e.delta = position - _pressPosition;  // the drag starts where the finger went down
    }
    // Asked on every move, as the handler may stop receiving mid-drag; _dragging stays set, so the
    // release still makes no click.
    if (_dragging && _dragHandler && _dragHandler->ReceivesPointer()) _dragHandler->PointerDrag(e);
}

void UiSystem::PointerUp(glm::vec2 pixels) {
    EndPress(pixels, true);
}

// The pressed handler still gets its PointerUp, at the last known position, but no click.
void UiSystem::PointerCancel() {
    EndPress(ToPixels(_lastPosition), false);
}

void UiSystem::EndPress(glm::vec2 pixels, bool released) {
    if (!_pointerDown) return;
    // The press is cleared before any event goes out, so a handler calling back into this system
    // finds no press in progress.
    _pointerDown = false;
    PointerHandler* pressed = _pressed;
    const bool dragged = _dragging;
    _pressed = nullptr;
    _dragHandler = nullptr;
    _dragging = false;
    if (!pressed || !pressed->IsActiveAndEnabled()) return;
    PointerEventData e;
    e.position = ToCanvas(pixels);
    e.pressPosition = _pressPosition;
    e.delta = e.position - _lastPosition;
    _lastPosition = e.position;
    pressed->PointerUp(e);
    // Any drag rules out the click, even when the handler dragged is not the one pressed.
    if (!released || dragged) return;
    // The hit test runs after PointerUp and so sees what that event changed. A finger that slid
    // off the pressed handler clicks nothing.
    if (HandlerFor(HitTest(pixels)) == pressed && pressed->ReceivesPointer()) pressed->PointerClick(e);
}

// Needs no press: the wheel goes to the nearest handler under the pointer that accepts drags.
void UiSystem::Wheel(glm::vec2 pixels, float notches) {
    if (PointerHandler* view = DragHandlerFor(HitTest(pixels))) view->Scroll(notches);
}

// Both fields' states are switched before the end-edit event is published, so its listeners see
// the new focus. Focusing the same field again publishes nothing.
void UiSystem::Focus(InputField* field) {
    if (_focused == field) return;
    InputField* previous = _focused;
    _focused = field;
    if (field) field->_focused = true;
    if (previous) {
        previous->_focused = false;
        previous->_onEndEdit.Publish(previous->_text);
    }
}

// ---------------------------------------------------------------------------------------------
// canvases and handlers

void UiSystem::Register(Canvas& canvas) {
    for (Canvas* known : _canvases)
        if (known == &canvas) return;
    // Appended before sorting, so among equal sort orders the newest canvas ends up last, on top.
    _canvases.push_back(&canvas);
    SortCanvases();
}

// Erasing keeps the remaining order, so no new sort is needed; an unlisted canvas changes nothing.
void UiSystem::Unregister(Canvas& canvas) {
    std::erase(_canvases, &canvas);
}

void UiSystem::SortCanvases() {
    // Insertion sort: stable, allocation-free, and the list is short and nearly sorted.
    for (size_t i = 1; i < _canvases.size(); ++i) {
        Canvas* moving = _canvases[i];
        size_t j = i;
        // Strictly greater, so equals keep their order: adding 3 to 0, 5, 5 shifts both fives and
        // puts it second.
        for (; j > 0 && _canvases[j - 1]->SortOrder() > moving->SortOrder(); --j)
            _canvases[j] = _canvases[j - 1];
        _canvases[j] = moving;
    }
}

// Drops the pointers without sending events: a forgotten field publishes no end-edit, and a
// forgotten press ends without a click.
void UiSystem::Forget(PointerHandler& handler) {
    if (_pressed == &handler) _pressed = nullptr;
    if (_dragHandler == &handler) _dragHandler = nullptr;
    if (_focused == &handler) _focused = nullptr;
}

// Finds the nearest registered canvas, starting with the element itself; like Place, it climbs
// past unregistered ones.
Canvas* UiSystem::CanvasOf(const SceneObject& element) const {
    for (const SceneObject* object = &element; object;) {
        if (auto* canvas = object->GetComponent<Canvas>())
            for (Canvas* known : _canvases)
                if (known == canvas) return canvas;
        Transform* parent = object->GetTransform().Parent();
        object = parent ? &parent->Object() : nullptr;
    }
    return nullptr;
}

bool UiSystem::UnderActiveCanvas(const SceneObject& element) const {
    Canvas* canvas = CanvasOf(element);
    return canvas && canvas->IsActiveAndEnabled() && element.ActiveInHierarchy();
}

// ---------------------------------------------------------------------------------------------
// hooks

std::string UiSystem::TextOf(std::string_view objectName) const {
    const Text* text = Find<Text>(objectName);
    return text ? text->String() : std::string();
}

// Tells whether the element is switched on, not whether it can be seen: one scrolled out of the
// viewport or fully transparent still counts.
bool UiSystem::IsVisible(const Component& element) const {
    return element.IsActiveAndEnabled() && UnderActiveCanvas(element.Object());
}

bool UiSystem::IsVisible(std::string_view objectName) const {
    SceneObject* object = _scene.Find(objectName);
    if (!object) return false;
    // With a Graphic, its own enabled state counts too; without one, an active object under an
    // active canvas is enough.
    if (const Graphic* graphic = object->GetComponent<Graphic>()) return IsVisible(*graphic);
    return UnderActiveCanvas(*object);
}

// Sends the button a whole press without hit-testing, so a covered button is clicked too. True
// only if the click was delivered.
bool UiSystem::Click(Button& button) {
    if (!button.ReceivesPointer() || !UnderActiveCanvas(button.Object())) return false;
    if (_focused) Focus(nullptr);
    PointerEventData e;
    e.position = e.pressPosition = CanvasRect(button.Object()).Center();
    PointerHandler& handler = button;  // the events are the base's, friends of this system
    handler.PointerDown(e);
    handler.PointerUp(e);
    // Asked again because the two events before may have changed the button's state.
    if (!handler.ReceivesPointer()) return false;
    handler.PointerClick(e);
    return true;
}

// Takes canvas units and, unlike Click, goes through the hit test, so whatever lies on top gets
// the press. Null when no handler took it.
SceneObject* UiSystem::PressAt(float x, float y) {
    const glm::vec2 pixels = ToPixels({x, y});
    PointerHandler* target = Press(pixels);
    SceneObject* object = target ? &target->Object() : nullptr;
    PointerUp(pixels);
    return object;
}

// Returns false with nothing typed when the field is under no active canvas or cannot be
// activated.
bool UiSystem::TypeInto(InputField& field, std::string_view text) {
    if (!UnderActiveCanvas(field.Object()) || !field.ActivateInputField()) return false;
    field.TypeText(text);
    field.DeactivateInputField();
    return true;
}

}  // namespace engine

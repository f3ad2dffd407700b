#pragma once
// The UI service of a scene: keeps its canvases, lays out and draws their elements, turns pointer
// input into presses, clicks, drags and wheel scrolls, and offers the hooks that tests and the
// autoplay bot use to read and press the screens without a window.
//
// Ownership: made after the Scene and destroyed before it; registers itself as the scene's UiSystem
// service and holds plain pointers to canvases and handlers, which forget themselves when freed.
// Main thread only. Pointer calls deliver every event synchronously, before they return.
#include <glm/glm.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Button;
class Canvas;
class InputField;
class PointerHandler;
class UiPainter;

class UiSystem {
  public:
    explicit UiSystem(Scene& scene, const CanvasScalerSettings& scaler = {});
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // --- window and scaling. The window starts at the reference resolution (scale 1) headless.
    void SetWindowSize(glm::vec2 pixels);
    glm::vec2 WindowSize() const { return _window; }
    const CanvasScalerSettings& Scaler() const { return _scaler; }
    void SetScaler(const CanvasScalerSettings& scaler) { _scaler = scaler; }
    // Room at the window's top and bottom, in window pixels, that something laid over the screens
    // takes (an ad banner): canvases lay out and scale in the window less it, as on a window that
    // much shorter, so whatever they hold stays clear of it. Full-window canvases ignore it.
    void SetInsets(float topPixels, float bottomPixels);
    float TopInset() const { return _topInset; }
    float BottomInset() const { return _bottomInset; }
    // The window less the insets: where the canvases lie, window pixels.
    UiRect ContentRect() const;
    float Scale() const;           // window pixels per canvas unit
    glm::vec2 CanvasSize() const;  // the content rectangle in canvas units
    // Canvas units are measured from the content rectangle's top-left corner.
    glm::vec2 ToCanvas(glm::vec2 pixels) const { return (pixels - ContentRect().min) / Scale(); }
    glm::vec2 ToPixels(glm::vec2 canvas) const { return canvas * Scale() + ContentRect().min; }
    // Pixels per unit of a full-window canvas (the scaler's rule applied to the whole window).
    float FullWindowScale() const;

    // --- pointer input in window pixels (y down), one pointer at a time.
    void PointerDown(glm::vec2 pixels);
    void PointerMove(glm::vec2 pixels);
    void PointerUp(glm::vec2 pixels);
    // The press ends without a release (focus lost, the application paused): the pressed element
    // hears its pointer go up where it last was, and nothing clicks.
    void PointerCancel();
    void Wheel(glm::vec2 pixels, float notches);
    // The top-most element that would catch a press there (a raycast target or an active handler),
    // or nullptr when the press would reach no UI.
    SceneObject* HitTest(glm::vec2 pixels);
    // The text field a press there would focus, or nullptr (nothing, or something else, on top).
    InputField* TextFieldAt(glm::vec2 pixels);

    // Draws every active canvas, lowest sort order first.
    void Draw(UiPainter& painter);

    // Where an element is drawn now: window pixels, or canvas units (of the content rectangle, see
    // ToCanvas). Empty when it is under no canvas.
    UiRect PixelRect(const SceneObject& element);
    UiRect CanvasRect(const SceneObject& element);

    // --- text editing: at most one field is focused; losing focus ends its edit.
    InputField* FocusedInput() const { return _focused; }
    void Focus(InputField* field);
    // Set by the ImGui layer while it edits the focused field itself, so its text is not drawn twice.
    void SetExternalEditor(bool active) { _externalEditor = active; }

    // --- hooks for tests and bots.
    template <class T>
    T* Find(std::string_view objectName) const {
        SceneObject* object = _scene.Find(objectName);
        return object ? object->GetComponent<T>() : nullptr;
    }
    // The string of the Text on the named object ("" when there is none).
    std::string TextOf(std::string_view objectName) const;
    // Active in hierarchy, enabled (rendering on), and under an enabled canvas of this system.
    bool IsVisible(const Component& element) const;
    // The named object's Graphic as above; an object without one counts when active under a canvas.
    bool IsVisible(std::string_view objectName) const;
    // A press and release on the button, checked exactly as a real press checks it (active,
    // enabled, interactable, under an active canvas). Returns whether it clicked.
    bool Click(Button& button);
    // A press and release at a point in canvas units through hit-testing. Returns the object whose
    // handler took the press, or nullptr when none did (nothing there, or a handler that swallowed it).
    SceneObject* PressAt(float x, float y);
    // Focuses the field as a press would, types the text, and ends the edit. False when the field
    // cannot receive the pointer.
    bool TypeInto(InputField& field, std::string_view text);

    // --- called by Canvas and PointerHandler.
    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);
    void SortCanvases();
    void Forget(PointerHandler& handler);
    // The canvas of this system that holds the element (walking up), or nullptr.
    Canvas* CanvasOf(const SceneObject& element) const;
    const std::vector<Canvas*>& Canvases() const { return _canvases; }

  private:
    struct Node;
    Node Root(const Canvas& canvas) const;
    static Node Child(const Node& parent, const SceneObject& child);
    static UiRect PixelsOf(const Node& node);
    static void Drive(SceneObject& object, const Node& node);
    bool Place(const SceneObject& element, Node& out);
    void DrawNode(SceneObject& object, const Node& node, UiPainter& painter);
    SceneObject* HitNode(SceneObject& object, const Node& node, glm::vec2 pixels, const UiRect& clip);
    PointerHandler* HandlerFor(SceneObject* hit) const;
    PointerHandler* DragHandlerFor(SceneObject* hit) const;
    PointerHandler* Press(glm::vec2 pixels);
    void EndPress(glm::vec2 pixels, bool released);  // released: a click when it ends on the pressed element
    bool UnderActiveCanvas(const SceneObject& element) const;

    Scene& _scene;
    CanvasScalerSettings _scaler;
    glm::vec2 _window;
    float _topInset = 0.0f;
    float _bottomInset = 0.0f;
    std::vector<Canvas*> _canvases;  // sorted by sort order, stable

    bool _pointerDown = false;
    bool _dragging = false;
    PointerHandler* _pressed = nullptr;
    PointerHandler* _dragHandler = nullptr;
    glm::vec2 _pressPosition{0.0f};  // canvas units
    glm::vec2 _lastPosition{0.0f};
    InputField* _focused = nullptr;
    bool _externalEditor = false;
};

}  // namespace engine

#pragma once
// The root of one screen: its object's subtree is drawn and hit-tested as a whole, and the screen is
// shown and hidden by activating that object. Canvases with a higher sort order draw on top and get
// presses first; equal orders keep their creation order. The canvas fills the window; a canvas
// placed under another one is still a screen of its own, laid over the whole window.
// A canvas lays out in the window less the UiSystem's insets (the room an ad banner or a notch
// takes), unless it is full-window: then it spans the whole window, scaled for it (what draws in
// the insets, such as the banner itself, or covers everything).
#include "engine/core/Component.h"

namespace engine {

class UiSystem;

class Canvas : public Component {
  public:
    explicit Canvas(int sortOrder = 0) : _sortOrder(sortOrder) {}
    // Leaves the UiSystem, which keeps plain pointers to its canvases.
    ~Canvas() override;

    int SortOrder() const { return _sortOrder; }
    void SetSortOrder(int order);
    bool FullWindow() const { return _fullWindow; }
    void SetFullWindow(bool fullWindow) { _fullWindow = fullWindow; }

    // Joins the scene's UiSystem (a UiSystem made later collects the canvases already there).
    void Awake() override;

  private:
    int _sortOrder;
    bool _fullWindow = false;
};

}  // namespace engine

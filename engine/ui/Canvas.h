#pragma once
// The root of one screen: its object's subtree is drawn and hit-tested as a whole, and the screen is
// shown and hidden by activating that object. Canvases with a higher sort order draw on top and get
// presses first; equal orders keep their creation order. The canvas fills the window; a canvas
// placed under another one is still a screen of its own, laid over the whole window.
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

    // Joins the scene's UiSystem (a UiSystem made later collects the canvases already there).
    void Awake() override;

  private:
    int _sortOrder;
};

}  // namespace engine

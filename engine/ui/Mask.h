#pragma once
// Clips the element's children (draws and presses alike) to its rectangle while enabled. Switching
// it off and on again is how a list refreshes its clipping after rows were rebuilt.
#include "engine/core/Component.h"

namespace engine {

class Mask : public Component {
  public:
    explicit Mask(bool showMaskGraphic = true) : _showMaskGraphic(showMaskGraphic) {}
    // Whether the element's own graphic is drawn; it clips either way.
    bool ShowMaskGraphic() const { return _showMaskGraphic; }
    void SetShowMaskGraphic(bool show) { _showMaskGraphic = show; }

  private:
    bool _showMaskGraphic;
};

}  // namespace engine

#pragma once
// The camera's zoom pulse on a combo arrival: the orthographic size goes out to FocusSize and back
// (one yoyo, 2 x Duration seconds in all), every pulse starting from the rest size. Needs the
// scene's engine::TweenManager service. Main thread only.
#include "engine/core/Component.h"

namespace engine {
class Camera;
}

namespace game {

class OrthoCameraFocus : public engine::Component {
  public:
    float Duration = 0.1f;   // designer-set: seconds of one half of the pulse
    float FocusSize = 4.5f;  // designer-set: orthographic size at the pulse's peak
    float resetSize = 0.0f;  // the camera's size before the first frame: the rest size

    void Start() override;  // takes the camera on this object and its rest size
    void PlayFocus();       // starts one pulse; overlapping pulses each set the size every frame

    engine::Camera* CameraOf() const { return _camera; }

  private:
    engine::Camera* _camera = nullptr;
};

}  // namespace game

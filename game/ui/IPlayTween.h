#pragma once
// An effect that plays on demand (the score pop on an arrival, the coin pop on a pick-up).
namespace game {

class IPlayTween {
  public:
    virtual ~IPlayTween() = default;
    virtual void PlayTween() = 0;
};

}  // namespace game

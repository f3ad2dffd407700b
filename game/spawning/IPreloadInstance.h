#pragma once
// A pool that fills itself over the first frames and says when it is done.
namespace game {

class IPreloadInstance {
  public:
    virtual ~IPreloadInstance() = default;
    // False until the pool's preload has completed, true from then on.
    virtual bool CompletePreload() const = 0;
    virtual void SetCompletePreload(bool complete) = 0;
};

}  // namespace game

#pragma once
// What the four stage pools share: a FIFO engine::ObjectPool of one element type, made from a
// template under a pool root, handing every new element its way back to this pool and the run
// controller, and filled over four frames from construction (target INITIAL_POOL_SIZE, batches of a
// third). A stage pool is this with its own hooks, constructed as this is. Main thread only.
//
// Element requirements: a PooledStageObject with SetSurrogate(IKVSurrogate*); the template's copy
// carries it on its root object.
#include <glm/vec3.hpp>

#include "engine/core/Assert.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/reactive/ObjectPool.h"
#include "engine/reactive/ReactiveScheduler.h"
#include "engine/reactive/Subscription.h"
#include "game/spawning/IPreloadInstance.h"

namespace game {

class IKVSurrogate;

template <class T, int InitialSize>
class PreloadingPool : public engine::ObjectPool<T>, public IPreloadInstance {
  public:
    static constexpr int INITIAL_POOL_SIZE = InitialSize;

    // The template and the pool root outlive the pool (both belong to the scene). Starts the
    // preload, driven by the pool root's scene's engine::ReactiveScheduler service: its first step
    // comes at the next per-frame update, so a subclass's own fields (reset scale) are set by then.
    PreloadingPool(const engine::Template& templ, engine::Transform& poolRoot, IKVSurrogate* surrogate)
        : engine::ObjectPool<T>(
              poolRoot.Object().GetScene().template GetService<engine::ReactiveScheduler>()),
          _initialPoolSize(INITIAL_POOL_SIZE),
          _template(templ),
          _poolRoot(poolRoot),
          _surrogate(surrogate) {
        RICOCHET_ASSERT(poolRoot.Object().GetScene().template GetService<engine::ReactiveScheduler>(),
                        "a stage pool was made on a scene without a ReactiveScheduler; it never fills");
        _preload =
            this->PreloadAsync(_initialPoolSize, _initialPoolSize / 3).Subscribe([this](const engine::Unit&) {
                OnPreloadComplete();
            });
    }

    bool CompletePreload() const override { return _completePreload; }
    void SetCompletePreload(bool complete) override { _completePreload = complete; }

    int InitialPoolSize() const { return _initialPoolSize; }
    engine::Transform& PoolRoot() const { return _poolRoot; }

  protected:
    virtual void OnPreloadComplete() { _completePreload = true; }

    // Copies the template under the pool root and hands the element its way back and the controller.
    T* CreateInstance() override {
        engine::SceneObject& copy = _poolRoot.Object().GetScene().Instantiate(_template, &_poolRoot);
        T* element = copy.GetComponent<T>();
        if (element) {
            element->SetReturnToPool([this, element] { ReturnFromRoad(*element); });
            element->SetSurrogate(_surrogate);
        }
        return element;
    }

    // How an element that sends itself back is taken in.
    virtual void ReturnFromRoad(T& element) { this->Return(&element); }

    const int _initialPoolSize;
    const engine::Template& _template;
    engine::Transform& _poolRoot;
    IKVSurrogate* const _surrogate;

  private:
    bool _completePreload = false;
    engine::Subscription _preload;  // never cancelled before the pool goes
};

}  // namespace game

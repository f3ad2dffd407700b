#pragma once
// What the four stage pools share: a FIFO engine::ObjectPool of one element type, made from a
// template under a pool root, handing every new element the run controller, and filled over four
// frames at construction (target _initialPoolSize, batches of a third). Main thread only.
//
// Element requirements: a component type with SetSurrogate(KVSurrogate*); the template's copy
// carries it on its root object.
#include <glm/vec3.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/reactive/ObjectPool.h"
#include "engine/reactive/ReactiveScheduler.h"
#include "engine/reactive/Subscription.h"
#include "game/spawning/IPreloadInstance.h"

namespace game {

class KVSurrogate;

template <class T>
class PreloadingPool : public engine::ObjectPool<T>, public IPreloadInstance {
public:
    bool CompletePreload() const override { return _completePreload; }
    void SetCompletePreload(bool complete) override { _completePreload = complete; }

    int InitialPoolSize() const { return _initialPoolSize; }
    engine::Transform& PoolRoot() const { return _poolRoot; }

protected:
    // The template and the pool root outlive the pool (both belong to the scene). The preload is
    // driven by the pool root's scene's engine::ReactiveScheduler service.
    PreloadingPool(int initialPoolSize, const engine::Template& templ, engine::Transform& poolRoot,
                   KVSurrogate* surrogate)
        : engine::ObjectPool<T>(poolRoot.Object().GetScene().template GetService<engine::ReactiveScheduler>()),
          _initialPoolSize(initialPoolSize), _template(templ), _poolRoot(poolRoot), _surrogate(surrogate) {}

    // Called last by the subclass's constructor, once its own fields (reset scale) are set.
    void StartPreload() {
        _preload = this->PreloadAsync(_initialPoolSize, _initialPoolSize / 3)
                       .Subscribe([this](const engine::Unit&) { OnPreloadComplete(); });
    }
    virtual void OnPreloadComplete() { _completePreload = true; }

    // Copies the template under the pool root and hands the element the controller.
    T* CreateInstance() override {
        engine::SceneObject& copy = _poolRoot.Object().GetScene().Instantiate(_template, &_poolRoot);
        T* element = copy.GetComponent<T>();
        if (element) element->SetSurrogate(_surrogate);
        return element;
    }

    const int _initialPoolSize;
    const engine::Template& _template;
    engine::Transform& _poolRoot;
    KVSurrogate* const _surrogate;

private:
    bool _completePreload = false;
    engine::Subscription _preload;  // never cancelled before the pool goes
};

}  // namespace game

#pragma once
// A pool of ready-made scene elements (walls, tiles, effects): idle instances wait in a first-in,
// first-out queue and are handed out again instead of being made anew. The pool never destroys what
// it made; the scene owns the instances and the pool only queues pointers to them. Main thread only.
//
// T is the element type; CreateInstance returns one that lives as long as the scene. The default
// hooks activate/deactivate the element's scene object, so T must be a SceneObject or expose
// `SceneObject& Object()` (as engine::Component does) unless both hooks are overridden.
#include <algorithm>
#include <cstddef>
#include <exception>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/reactive/FifoQueue.h"
#include "engine/reactive/Observable.h"
#include "engine/reactive/ReactiveScheduler.h"

namespace engine {

template <class T>
class ObjectPool {
  public:
    // The scheduler drives PreloadAsync; a pool that never preloads may go without one.
    explicit ObjectPool(ReactiveScheduler* scheduler = nullptr)
        : _scheduler(scheduler), _self(std::make_shared<ObjectPool*>(this)) {}
    virtual ~ObjectPool() { *_self = nullptr; }  // a preload still running stops at its next step
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // The instance idle longest, or a new one from CreateInstance when none is idle; OnBeforeRent
    // has run on it. Null only when CreateInstance failed (logged).
    T* Rent() {
        T* instance = _idle.Empty() ? Make() : _idle.PopFront();
        if (!instance) return nullptr;
        OnBeforeRent(*instance);
        return instance;
    }

    // Runs OnBeforeReturn and queues the instance at the back. Returning null is an error (logged,
    // nothing queued). A double return is not detected: callers return only what is in play.
    void Return(T* instance) {
        if (!instance) {
            Log::Error("ObjectPool: tried to return a missing instance");
            return;
        }
        OnBeforeReturn(*instance);
        _idle.PushBack(instance);
    }

    size_t Count() const { return _idle.Size(); }  // idle instances
    size_t CreatedCount() const { return _created; }

    // Fills the pool over several frames. Each step runs at the per-frame update (one step per frame,
    // the first at the first per-frame update after the subscription). A step that finds fewer than
    // `target` idle instances makes min(target - idle, batch) through CreateInstance and returns each
    // at once (OnBeforeReturn runs); the first step that finds `target` idle emits Unit once and
    // completes. A failed CreateInstance (null or throwing) ends the stream with that error and
    // emits nothing. Cold: each subscription preloads; dropping the subscription stops it.
    Observable<Unit> PreloadAsync(int target, int batch) {
        return Observable<Unit>([self = _self, target, batch = std::max(batch, 1)](
                                    Observable<Unit>::OnNext onNext, Observable<Unit>::OnEnd onEnd) {
            auto run = std::make_shared<detail::Run<Unit>>(std::move(onNext), std::move(onEnd));
            ObjectPool* pool = *self;
            if (!pool || !pool->_scheduler) {
                Log::Error("ObjectPool: preload needs a ReactiveScheduler");
                run->End("no scheduler");
                return Subscription();
            }
            run->SetDriver(pool->_scheduler->EveryUpdate().Subscribe(
                [self, run, target, batch](const Unit&) { PreloadStep(self, *run, target, batch); }));
            return Subscription(run, 1);
        });
    }

  protected:
    // Makes one element (parented and configured as the subclass wants). Null means failure.
    virtual T* CreateInstance() = 0;
    virtual void OnBeforeRent(T& instance) { ObjectOf(instance).SetActive(true); }
    virtual void OnBeforeReturn(T& instance) { ObjectOf(instance).SetActive(false); }

  private:
    static SceneObject& ObjectOf(T& instance) {
        if constexpr (std::is_base_of_v<SceneObject, T>) {
            return instance;
        } else {
            return instance.Object();
        }
    }

    // A new instance, counted; null (and logged) when CreateInstance fails.
    T* Make() {
        std::string error;
        T* instance = TryCreate(error);
        if (!instance) Log::Error("ObjectPool: could not create an instance: {0}", error);
        return instance;
    }

    T* TryCreate(std::string& error) {
        T* instance = nullptr;
        try {
            instance = CreateInstance();
        } catch (const std::exception& e) {
            error = e.what();
            if (error.empty()) error = "CreateInstance threw";
            return nullptr;
        } catch (...) {
            error = "unknown exception";
            return nullptr;
        }
        if (!instance) {
            error = "CreateInstance returned no instance";
            return nullptr;
        }
        ++_created;
        return instance;
    }

    static void PreloadStep(const std::shared_ptr<ObjectPool*>& self, detail::Run<Unit>& run, int target,
                            int batch) {
        ObjectPool* pool = *self;
        if (!pool) {
            run.End("pool destroyed");
            return;
        }
        const size_t goal = static_cast<size_t>(std::max(target, 0));
        const size_t idle = pool->Count();
        if (idle >= goal) {
            run.Next(Unit{});
            run.End(std::string());
            return;
        }
        const size_t make = std::min(goal - idle, static_cast<size_t>(batch));
        for (size_t i = 0; i < make; ++i) {
            std::string error;
            T* instance = pool->TryCreate(error);
            if (!instance) {
                Log::Error("ObjectPool: preload failed: {0}", error);
                run.End(error);
                return;
            }
            pool->Return(instance);
        }
    }

    ReactiveScheduler* _scheduler;
    std::shared_ptr<ObjectPool*> _self;  // lets a running preload notice that the pool is gone
    detail::FifoQueue<T*> _idle;
    size_t _created = 0;
};

}  // namespace engine

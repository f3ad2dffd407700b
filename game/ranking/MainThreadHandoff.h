#pragma once
// Brings what the network hands over, on whatever thread it runs, onto the main thread, for an
// owner that may be gone by the time it comes up there: the owner keeps one of these, and work
// posted through it runs on the main thread only while it lives. Made, destroyed and used for
// Guard on the main thread; Post (and what Wrap returns) from any thread.
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/reactive/MainThreadQueue.h"

namespace game {

class MainThreadHandoff {
  public:
    explicit MainThreadHandoff(std::shared_ptr<engine::MainThreadQueue> queue)
        : _queue(std::move(queue)), _alive(std::make_shared<char>(0)) {}
    MainThreadHandoff(const MainThreadHandoff&) = delete;
    MainThreadHandoff& operator=(const MainThreadHandoff&) = delete;

    // A function for any thread: called with some arguments, it posts work with copies of them to
    // the main thread.
    template <class F>
    auto Wrap(F work) const {
        return [queue = _queue, alive = std::weak_ptr<char>(_alive),
                work = std::move(work)](const auto&... args) {
            queue->Post(
                [alive, work, copies = std::make_tuple(std::decay_t<decltype(args)>(args)...)]() mutable {
                    if (!alive.expired()) std::apply(work, std::move(copies));
                });
        };
    }

    // For a callback that already runs on the main thread but may come after the owner is gone.
    template <class F>
    auto Guard(F work) const {
        return [alive = std::weak_ptr<char>(_alive), work = std::move(work)](const auto&... args) mutable {
            if (!alive.expired()) work(args...);
        };
    }

    // Whether the owner is still alive after a call that may have destroyed it (a handler).
    std::weak_ptr<char> Watch() const { return _alive; }

  private:
    std::shared_ptr<engine::MainThreadQueue> _queue;
    std::shared_ptr<char> _alive;
};

}  // namespace game

#pragma once
// A cold source of events: every Subscribe starts a run of its own (a timer, a pool's preload), and
// the returned Subscription owns that run: dropping it cancels the run. A default-constructed
// Observable never emits nor ends. Copyable; copies start independent runs. Main thread only.
#include <functional>
#include <string>
#include <utility>

#include "engine/reactive/Subscription.h"

namespace engine {

template <class T>
class Observable {
  public:
    using OnNext = std::function<void(const T&)>;
    using OnEnd = std::function<void(const std::string& error)>;  // "" on completion
    using Source = std::function<Subscription(OnNext, OnEnd)>;

    Observable() = default;
    explicit Observable(Source source) : _source(std::move(source)) {}

    [[nodiscard]] Subscription Subscribe(OnNext onNext, OnEnd onEnd = {}) const {
        if (!_source) return {};
        return _source(std::move(onNext), std::move(onEnd));
    }

  private:
    Source _source;
};

namespace detail {

// The shared state of one run of a cold source: the observer's handlers and the run's own
// subscription to whatever drives it. The driver keeps the run alive; the observer's handle
// reaches it weakly through Cancellable, and ending or cancelling releases the driver.
template <class T>
class Run : public Cancellable {
  public:
    Run(typename Observable<T>::OnNext onNext, typename Observable<T>::OnEnd onEnd)
        : _onNext(std::move(onNext)), _onEnd(std::move(onEnd)) {}

    void Cancel(uint64_t) override { Stop(); }
    bool Live(uint64_t) const override { return !_stopped; }
    bool Stopped() const { return _stopped; }

    void SetDriver(Subscription driver) { _driver = std::move(driver); }

    void Next(const T& value) {
        if (!_stopped && _onNext) _onNext(value);
    }
    // Ends the run: completion when error is empty.
    void End(const std::string& error) {
        if (_stopped) return;
        // Taken out first: stopping may release the driver, and with it the last owner of this run.
        auto onEnd = std::move(_onEnd);
        _onNext = nullptr;
        Stop();
        if (onEnd) onEnd(error);
    }

  private:
    void Stop() {
        _stopped = true;
        _driver.Dispose();
    }

    typename Observable<T>::OnNext _onNext;
    typename Observable<T>::OnEnd _onEnd;
    Subscription _driver;
    bool _stopped = false;
};

}  // namespace detail
}  // namespace engine

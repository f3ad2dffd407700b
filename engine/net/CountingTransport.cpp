#include "engine/net/CountingTransport.h"

#include <utility>

namespace engine {
namespace {

// One counted call: it leaves the count exactly once, when its last handler has returned or when it
// is cancelled, whichever comes first.
struct Tally {
    explicit Tally(std::shared_ptr<std::atomic<int>> count) : count(std::move(count)) { ++*this->count; }
    void Leave() {
        if (!left.exchange(true)) --*count;
    }
    std::shared_ptr<std::atomic<int>> count;
    std::atomic<bool> left{false};
};

// The caller's handle: a cancel leaves the count once the wrapped call can run no handler any more.
class CountedControl final : public HttpCall::Control {
  public:
    CountedControl(HttpCall inner, std::shared_ptr<Tally> tally)
        : _inner(std::move(inner)), _tally(std::move(tally)) {}
    ~CountedControl() override { Cancel(); }
    void Cancel() override {
        _inner.Cancel();
        _tally->Leave();
    }
    bool Active() const override { return _inner.Active(); }

  private:
    HttpCall _inner;
    std::shared_ptr<Tally> _tally;
};

}  // namespace

CountingTransport::CountingTransport(std::shared_ptr<HttpTransport> inner) : _inner(std::move(inner)) {}

HttpCall CountingTransport::Send(HttpRequest request, std::function<void(HttpResponse)> onDone) {
    auto tally = std::make_shared<Tally>(_inFlight);
    HttpCall inner =
        _inner->Send(std::move(request), [tally, onDone = std::move(onDone)](HttpResponse response) {
            if (onDone) onDone(std::move(response));
            tally->Leave();
        });
    return HttpCall(std::make_shared<CountedControl>(std::move(inner), tally));
}

HttpCall CountingTransport::Stream(HttpRequest request, HttpStreamHandlers handlers) {
    auto tally = std::make_shared<Tally>(_inFlight);
    HttpStreamHandlers counted = std::move(handlers);
    counted.onEnd = [tally, onEnd = std::move(counted.onEnd)](const HttpResponse& end) {
        if (onEnd) onEnd(end);
        tally->Leave();
    };
    HttpCall inner = _inner->Stream(std::move(request), std::move(counted));
    return HttpCall(std::make_shared<CountedControl>(std::move(inner), tally));
}

HttpCall CountingTransport::OpenEventStream(HttpRequest request, EventStreamHandlers handlers) {
    return _inner->OpenEventStream(std::move(request), std::move(handlers));
}

HttpCall CountingTransport::After(std::chrono::milliseconds delay, std::function<void()> work) {
    return _inner->After(delay, std::move(work));
}

}  // namespace engine

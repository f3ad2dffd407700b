#pragma once
// The caller's handle on one call it gave a transport (a request, a stream, a timer). Dropping it
// or calling Cancel ends the call: when Cancel returns, none of the call's handlers runs any more
// and none is running, except the one Cancel was called from (a handler may cancel its own call;
// nothing of that call runs after it returns). Cancel waits for a handler running on another thread
// to return, so a handler must never wait for the thread that cancels. Move-only; Cancel is safe
// from any thread, more than once, and after the transport is gone.
#include <memory>

namespace engine {

class HttpCall {
  public:
    // What a transport puts behind the handle.
    class Control {
      public:
        virtual ~Control() = default;
        virtual void Cancel() = 0;
        virtual bool Active() const = 0;  // neither finished nor cancelled
    };

    HttpCall() = default;
    explicit HttpCall(std::shared_ptr<Control> control) : _control(std::move(control)) {}
    ~HttpCall() { Cancel(); }
    HttpCall(HttpCall&&) noexcept = default;
    HttpCall& operator=(HttpCall&& other) noexcept {
        if (this != &other) {
            Cancel();
            _control = std::move(other._control);
        }
        return *this;
    }
    HttpCall(const HttpCall&) = delete;
    HttpCall& operator=(const HttpCall&) = delete;

    void Cancel() {
        if (auto control = std::move(_control)) control->Cancel();
    }
    // True until the call's last handler has been called, or it was cancelled.
    bool Active() const { return _control && _control->Active(); }

  private:
    std::shared_ptr<Control> _control;
};

}  // namespace engine

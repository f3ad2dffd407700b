#pragma once
// HttpTransport over libcurl. One worker thread of its own drives every call through one curl
// multi handle, so requests, open event streams and timers share it and connections are reused;
// no call ever blocks the caller. Handlers run on that worker (see HttpTransport.h). Only plain
// http and https, no redirects, no proxy from the environment beyond what libcurl reads itself.
// Never logs: URLs carry tokens.
#include <memory>
#include <string>

#include "engine/net/HttpTransport.h"

namespace engine {

struct CurlTransportOptions {
    std::string userAgent = "RicochetRoad";
};

class CurlTransport final : public HttpTransport {
  public:
    explicit CurlTransport(CurlTransportOptions options = {});
    // Ends every call without calling its handlers and joins the worker: when it returns, no
    // handler runs any more. Handles that outlive it stay safe to drop.
    ~CurlTransport() override;
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    [[nodiscard]] HttpCall Send(HttpRequest request, std::function<void(HttpResponse)> onDone) override;
    [[nodiscard]] HttpCall Stream(HttpRequest request, HttpStreamHandlers handlers) override;
    [[nodiscard]] HttpCall OpenEventStream(HttpRequest request, EventStreamHandlers handlers) override;
    [[nodiscard]] HttpCall After(std::chrono::milliseconds delay, std::function<void()> work) override;

    class Worker;

  private:
    std::shared_ptr<Worker> _worker;
};

}  // namespace engine

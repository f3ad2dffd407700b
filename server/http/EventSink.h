#pragma once
// One open event stream as the code that feeds it sees it.
// Thread-safe; calls after the stream has closed do nothing.
#include <memory>
#include <string>

namespace server::http {

class EventSink {
  public:
    virtual ~EventSink() = default;
    // Queues a whole frame ("event: put\ndata: ...\n\n"). A frame still waiting behind a slow
    // reader is replaced by a newer one, so every frame sent here must carry the whole state.
    virtual void Send(std::shared_ptr<const std::string> frame) = 0;
};

}  // namespace server::http

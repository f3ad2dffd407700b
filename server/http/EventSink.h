#pragma once
// One open event stream as the code that feeds it sees it.
// Thread-safe; calls after the stream has closed do nothing.
#include <boost/asio/any_io_executor.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace server::http {

class EventSink {
  public:
    virtual ~EventSink() = default;
    // Queues a whole frame ("event: put\ndata: ...\n\n"). A frame still waiting behind a slow
    // reader is replaced by a newer one, so every frame sent here must carry the whole state.
    virtual void Send(std::shared_ptr<const std::string> frame) = 0;
    // The io thread the stream lives on, and Send for a caller already running there.
    virtual boost::asio::any_io_executor Executor() = 0;
    virtual void SendHere(std::shared_ptr<const std::string> frame) = 0;
};

using EventSends = std::vector<std::pair<std::shared_ptr<EventSink>, std::shared_ptr<const std::string>>>;

// Sends each sink its frame with one hand-off per io thread rather than one per stream, so that a
// change reaching ten thousand listeners costs the caller a few posts, and the io threads write
// their own streams side by side.
void Broadcast(EventSends sends);

}  // namespace server::http

/*
 * Delivers a batch of frames with one posted task per executor instead of one per sink. For sinks
 * on executors A, B and A, two tasks are posted, and the one for A sends its two frames in their
 * given order.
 */
#include "server/http/EventSink.h"

#include <algorithm>
#include <boost/asio/post.hpp>

namespace server::http {

void Broadcast(EventSends sends) {
    std::vector<std::pair<boost::asio::any_io_executor, EventSends>> byThread;
    for (auto& send : sends) {
        boost::asio::any_io_executor executor = send.first->Executor();
        auto group = std::find_if(byThread.begin(), byThread.end(),
                                  [&](const auto& g) { return g.first == executor; });
        if (group == byThread.end()) group = byThread.insert(byThread.end(), {executor, {}});
        group->second.push_back(std::move(send));
    }
    for (auto& [executor, group] : byThread) {
        boost::asio::post(executor, [group = std::move(group)] {
            for (const auto& [sink, frame] : group) sink->SendHere(frame);
        });
    }
}

}  // namespace server::http

#pragma once
// The top window as last committed, ready to serve: the JSON of each read (limits 1 to 5) and the
// live listeners of each limit, who get a new "put" only when the entries they see change.
// Thread-safe. Publish is called in commit order (the store's observer); Add and Remove from the
// listeners' connections.
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "server/http/EventSink.h"
#include "server/store/TopWindow.h"

namespace server {

class WindowFeed {
  public:
    explicit WindowFeed(TopWindow initial);

    // The answer to a top-list read of limit entries (1..CAPACITY): a JSON object keyed by entry
    // key, or null when there is no entry.
    std::shared_ptr<const std::string> Body(size_t limit) const;
    // Sends sink the current window at once, then every change of its last limit entries.
    uint64_t Add(size_t limit, std::shared_ptr<http::EventSink> sink);
    void Remove(uint64_t id);
    void Publish(const TopWindow& window);
    size_t Listeners() const;

    static std::string PutFrame(const std::string& body);

  private:
    struct Group {
        std::shared_ptr<const std::string> body;
        std::shared_ptr<const std::string> frame;
        std::unordered_map<uint64_t, std::weak_ptr<http::EventSink>> sinks;
    };
    void Render(size_t limit);

    mutable std::mutex _mutex;
    TopWindow _window;
    std::array<Group, TopWindow::CAPACITY> _groups;  // [limit - 1]
    std::unordered_map<uint64_t, size_t> _limitOf;
    uint64_t _nextId = 1;
};

}  // namespace server

/*
 * Renders the top window once per limit and shares the strings among all readers and listeners.
 * Publish swaps in the new window, renders the limits whose entries differ and collects their
 * sinks under _mutex, then sends after releasing it. Add and Remove keep _limitOf and the groups'
 * sinks in step under the same lock.
 */
#include "server/ranking/WindowFeed.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace server {

// Every limit is rendered up front, so that Body and Add find a string even before the first
// Publish.
WindowFeed::WindowFeed(TopWindow initial) : _window(std::move(initial)) {
    for (size_t limit = 1; limit <= TopWindow::CAPACITY; ++limit) Render(limit);
}

std::string WindowFeed::PutFrame(const std::string& body) {
    return "event: put\ndata: {\"path\":\"/\",\"data\":" + body + "}\n\n";
}

// The caller holds _mutex, except in the constructor. New strings replace the old ones instead of
// changing them, so a body or frame already handed out stays intact.
void WindowFeed::Render(size_t limit) {
    nlohmann::json object = nlohmann::json::object();
    for (const RankingEntry& entry : _window.Last(limit)) {
        object[entry.key] = {{"HighScore", entry.highScore}, {"Name", entry.name}};
    }
    const std::string body = object.empty()
                                 ? std::string("null")
                                 : object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    Group& group = _groups[limit - 1];
    group.body = std::make_shared<const std::string>(body);
    group.frame = std::make_shared<const std::string>(PutFrame(body));
}

std::shared_ptr<const std::string> WindowFeed::Body(size_t limit) const {
    std::lock_guard lock(_mutex);
    return _groups[limit - 1].body;
}

uint64_t WindowFeed::Add(size_t limit, std::shared_ptr<http::EventSink> sink) {
    std::lock_guard lock(_mutex);
    const uint64_t id = _nextId++;
    Group& group = _groups[limit - 1];
    // Kept as a weak_ptr, so the feed does not keep a sink alive; its id still counts as a
    // listener until Remove.
    group.sinks.emplace(id, sink);
    _limitOf.emplace(id, limit);
    // Under the lock, so that no newer window can reach this sink before the current one.
    sink->Send(group.frame);
    return id;
}

void WindowFeed::Remove(uint64_t id) {
    std::lock_guard lock(_mutex);
    const auto it = _limitOf.find(id);
    if (it == _limitOf.end()) return;
    _groups[it->second - 1].sinks.erase(id);
    _limitOf.erase(it);
}

void WindowFeed::Publish(const TopWindow& window) {
    std::vector<std::pair<std::shared_ptr<http::EventSink>, std::shared_ptr<const std::string>>> sends;
    {
        std::lock_guard lock(_mutex);
        const TopWindow previous = std::exchange(_window, window);
        for (size_t limit = 1; limit <= TopWindow::CAPACITY; ++limit) {
            if (!previous.LastDiffer(_window, limit)) continue;
            Render(limit);
            Group& group = _groups[limit - 1];
            for (const auto& [id, weak] : group.sinks) {
                // The shared_ptr keeps the sink alive until its send below, so a listener removed
                // in between can still get this frame.
                if (auto sink = weak.lock()) sends.emplace_back(std::move(sink), group.frame);
            }
        }
    }
    // Outside the lock: ten thousand sends must not hold up reads.
    for (auto& [sink, frame] : sends) sink->Send(std::move(frame));
}

size_t WindowFeed::Listeners() const {
    std::lock_guard lock(_mutex);
    return _limitOf.size();
}

}  // namespace server

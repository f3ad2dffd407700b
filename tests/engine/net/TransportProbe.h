/*
 * Keeps events, free notes and the final response behind one mutex, in the order they arrived.
 * Handlers append and signal; the test thread waits with a timeout, then reads copies that later
 * calls cannot change.
 */
#pragma once
// Records what a transport's handlers saw, from whatever thread they ran on, for the test thread
// to wait on and read.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/HttpResponse.h"
#include "engine/net/SseEvent.h"

namespace engine::test {

class TransportProbe {
  public:
    void Note(std::string what) {
        {
            std::lock_guard lock(_mutex);
            _notes.push_back(std::move(what));
        }
        _changed.notify_all();
    }
    void Event(const SseEvent& e) { Note(e.type + "|" + e.data); }
    // The response and its "end" note go in under one lock, so a reader who sees one can see the
    // other. A second call replaces the response and adds another "end".
    void End(const HttpResponse& r) {
        {
            std::lock_guard lock(_mutex);
            _end = r;
            _notes.push_back("end");
        }
        _changed.notify_all();
    }

    std::vector<std::string> Notes() const {
        std::lock_guard lock(_mutex);
        return _notes;
    }
    std::optional<HttpResponse> Ended() const {
        std::lock_guard lock(_mutex);
        return _end;
    }
    // The condition is tested before sleeping, so an end that came earlier is not missed; false
    // means the time ran out.
    bool WaitForEnd(std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        std::unique_lock lock(_mutex);
        return _changed.wait_for(lock, timeout, [this] { return _end.has_value(); });
    }
    // The "end" note counts towards the total too.
    bool WaitForNotes(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        std::unique_lock lock(_mutex);
        return _changed.wait_for(lock, timeout, [&] { return _notes.size() >= count; });
    }

  private:
    mutable std::mutex _mutex;
    std::condition_variable _changed;
    std::vector<std::string> _notes;
    std::optional<HttpResponse> _end;
};

}  // namespace engine::test

#pragma once
// The wait before the next reconnection: first, then doubling up to max; Reset after a connection
// that worked. A value; main thread.
#include <algorithm>
#include <chrono>

namespace game {

class Backoff {
  public:
    Backoff(std::chrono::milliseconds first, std::chrono::milliseconds max)
        : _first(first), _max(std::max(first, max)), _next(first) {}

    std::chrono::milliseconds Next() {
        const auto wait = _next;
        _next = std::min(_max, _next * 2);
        return wait;
    }
    void Reset() { _next = _first; }

  private:
    std::chrono::milliseconds _first;
    std::chrono::milliseconds _max;
    std::chrono::milliseconds _next;
};

}  // namespace game

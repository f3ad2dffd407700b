#pragma once
// A first-in, first-out queue on a ring buffer: pushing and popping in a steady state never
// allocates (a std::deque frees and allocates blocks as it walks). Grows by doubling when full.
#include <cstddef>
#include <utility>
#include <vector>

namespace engine::detail {

template <class T>
class FifoQueue {
  public:
    void Reserve(size_t capacity) {
        if (capacity > _ring.size()) Regrow(capacity);
    }
    void PushBack(T value) {
        if (_count == _ring.size()) Regrow(_ring.empty() ? 16 : _ring.size() * 2);
        _ring[(_head + _count) % _ring.size()] = std::move(value);
        ++_count;
    }
    // Precondition: not empty.
    T PopFront() {
        T value = std::move(_ring[_head]);
        _head = (_head + 1) % _ring.size();
        --_count;
        return value;
    }
    size_t Size() const { return _count; }
    bool Empty() const { return _count == 0; }

  private:
    void Regrow(size_t capacity) {
        std::vector<T> grown(capacity);
        for (size_t i = 0; i < _count; ++i) grown[i] = std::move(_ring[(_head + i) % _ring.size()]);
        _ring = std::move(grown);
        _head = 0;
    }

    std::vector<T> _ring;
    size_t _head = 0;
    size_t _count = 0;
};

}  // namespace engine::detail

#include "engine/routine/RoutineFramePool.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool POOLED = false;
#else
constexpr bool POOLED = true;
#endif

// A pool that was never told how much to reserve starts with this much at its first frame.
constexpr std::size_t FIRST_RESERVATION = 4096;

std::size_t RoundUp(std::size_t bytes, std::size_t step) {
    return (bytes + step - 1) / step * step;
}

}  // namespace

RoutineFramePool::~RoutineFramePool() {
    // A frame still alive (a routine of an object that outlives this thread's pool) keeps its
    // memory: leaked rather than pulled from under it.
    if (_stats.liveFrames) return;
    for (void* reservation : _reservations) ::operator delete(reservation);
}

void RoutineFramePool::Reserve(std::size_t bytes) {
    if (!_pooled || bytes <= _stats.reservedBytes) return;
    AddReservation(bytes - _stats.reservedBytes);
}

void* RoutineFramePool::Allocate(std::size_t size) {
    const std::size_t c = ClassOf(size);
    const bool pooled = _pooled && c < CLASS_COUNT;
    const std::size_t bytes = pooled ? BlockBytes(c) : size;
    void* frame = nullptr;
    if (!pooled) {
        frame = ::operator new(size);
        ++_stats.heapBlocks;
    } else if (FreeBlock* block = _heads[c]) {
        _heads[c] = block->next;
        frame = block;
    } else {
        frame = Carve(bytes);
    }
    ++_stats.liveFrames;
    _stats.liveBytes += bytes;
    _stats.peakLiveFrames = std::max(_stats.peakLiveFrames, _stats.liveFrames);
    _stats.peakLiveBytes = std::max(_stats.peakLiveBytes, _stats.liveBytes);
    return frame;
}

void RoutineFramePool::Free(void* frame, std::size_t size) noexcept {
    const std::size_t c = ClassOf(size);
    const bool pooled = _pooled && c < CLASS_COUNT;
    --_stats.liveFrames;
    _stats.liveBytes -= pooled ? BlockBytes(c) : size;
    if (pooled) {
        Push(c, frame);
    } else {
        ::operator delete(frame);
    }
}

void RoutineFramePool::AddReservation(std::size_t bytes) {
    bytes = RoundUp(bytes, CLASS_BYTES);
    // What is left of the newest reservation is not lost: it becomes free blocks, largest first.
    while (_next && _next < _end) {
        const std::size_t c = std::min(static_cast<std::size_t>(_end - _next) / CLASS_BYTES, CLASS_COUNT) - 1;
        Push(c, std::exchange(_next, _next + BlockBytes(c)));
        _stats.carvedBytes += BlockBytes(c);
    }
    _reservations.reserve(_reservations.size() + 1);  // so the push below cannot leak the block
    _next = static_cast<char*>(::operator new(bytes));
    _end = _next + bytes;
    _reservations.push_back(_next);
    _stats.reservedBytes += bytes;
}

void* RoutineFramePool::Carve(std::size_t bytes) {
    if (static_cast<std::size_t>(_end - _next) < bytes) {
        // Used up: as much again (at least a first few KiB, at least this frame), in one go.
        if (_stats.reservedBytes) ++_stats.growths;
        AddReservation(std::max({_stats.reservedBytes, FIRST_RESERVATION, bytes}));
    }
    _stats.carvedBytes += bytes;
    return std::exchange(_next, _next + bytes);
}

RoutineFramePool& RoutineFramePool::ThreadPool() {
    thread_local RoutineFramePool pool(POOLED);
    return pool;
}

namespace detail {

void* AllocateRoutineFrame(std::size_t size) {
    return RoutineFramePool::ThreadPool().Allocate(size);
}

void FreeRoutineFrame(void* frame, std::size_t size) noexcept {
    RoutineFramePool::ThreadPool().Free(frame, size);
}

}  // namespace detail
}  // namespace engine

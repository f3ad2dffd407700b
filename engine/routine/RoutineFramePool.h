#pragma once
// Where routine frames live. Frames are rounded up to size classes of 64 bytes; a freed frame is
// kept on its class's free list and handed out again, so a game that keeps starting routines (a
// placing routine per tap, a glide per stretch, a nested wait in a loop) stops touching the heap.
// A class with nothing free takes its block from a reservation made up front (Reserve), so even
// the busiest moment a game has not seen yet costs no allocation as long as the reservation lasts;
// after that the pool adds another reservation of the same size at once, rather than one block at
// a time. Frames above 2 KiB come from the heap each time. Memory is kept until the pool goes.
//
// One pool per thread (ThreadPool); routines take their frames from it. Sanitizer builds make it
// pass every frame straight to the heap, so a use of a freed frame is still caught there.
#include <array>
#include <cstddef>
#include <new>
#include <vector>

namespace engine {

class RoutineFramePool {
  public:
    static constexpr std::size_t CLASS_BYTES = 64;  // frames are rounded up to a multiple of this
    static constexpr std::size_t CLASS_COUNT = 32;  // so the largest pooled frame is 2 KiB

    struct Stats {
        std::size_t reservedBytes = 0;  // reserved up front, and added when that ran out
        std::size_t carvedBytes = 0;    // of that, handed out to size classes so far
        std::size_t heapBlocks = 0;     // blocks that came from the heap: oversized or unpooled frames
        std::size_t growths = 0;        // reservations added because the earlier ones were used up
        std::size_t liveFrames = 0;     // frames in use now
        std::size_t peakLiveFrames = 0;
        std::size_t liveBytes = 0;  // in use now, rounded up to the size classes
        std::size_t peakLiveBytes = 0;
    };

    explicit RoutineFramePool(bool pooled = true) : _pooled(pooled) {}
    ~RoutineFramePool();
    RoutineFramePool(const RoutineFramePool&) = delete;
    RoutineFramePool& operator=(const RoutineFramePool&) = delete;

    // Makes the reservation at least bytes in all (it never shrinks). One allocation, made now.
    // Does nothing in a pool that does not pool.
    void Reserve(std::size_t bytes);

    void* Allocate(std::size_t size);
    void Free(void* frame, std::size_t size) noexcept;

    const Stats& GetStats() const { return _stats; }

    // This thread's pool, the one routine frames come from.
    static RoutineFramePool& ThreadPool();

  private:
    struct FreeBlock {
        FreeBlock* next;
    };

    static std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / CLASS_BYTES; }
    static std::size_t BlockBytes(std::size_t c) { return (c + 1) * CLASS_BYTES; }
    void AddReservation(std::size_t bytes);
    void* Carve(std::size_t bytes);
    void Push(std::size_t c, void* block) noexcept { _heads[c] = new (block) FreeBlock{_heads[c]}; }

    bool _pooled;
    std::array<FreeBlock*, CLASS_COUNT> _heads{};
    std::vector<void*> _reservations;  // freed with the pool
    char* _next = nullptr;             // the unused rest of the newest reservation
    char* _end = nullptr;
    Stats _stats;
};

namespace detail {
void* AllocateRoutineFrame(std::size_t size);
void FreeRoutineFrame(void* frame, std::size_t size) noexcept;
}  // namespace detail

}  // namespace engine

#include "engine/routine/RoutineFramePool.h"

#include <array>
#include <new>
#include <utility>

namespace engine::detail {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool POOLED = false;
#else
constexpr bool POOLED = true;
#endif

constexpr std::size_t CLASS_BYTES = 64;  // frames are rounded up to a multiple of this
constexpr std::size_t CLASS_COUNT = 32;  // frames above 2 KiB come from the heap each time

struct FreeBlock {
    FreeBlock* next;
};

class FramePool {
public:
    ~FramePool() {
        for (FreeBlock*& head : _heads)
            while (head) ::operator delete(std::exchange(head, head->next));
    }

    void* Allocate(std::size_t size) {
        const std::size_t c = ClassOf(size);
        if (!POOLED || c >= CLASS_COUNT) return ::operator new(size);
        if (FreeBlock* block = _heads[c]) {
            _heads[c] = block->next;
            return block;
        }
        return ::operator new((c + 1) * CLASS_BYTES);
    }

    void Free(void* frame, std::size_t size) noexcept {
        const std::size_t c = ClassOf(size);
        if (!POOLED || c >= CLASS_COUNT) {
            ::operator delete(frame);
            return;
        }
        _heads[c] = new (frame) FreeBlock{_heads[c]};
    }

private:
    static std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / CLASS_BYTES; }
    std::array<FreeBlock*, CLASS_COUNT> _heads{};
};

FramePool& Pool() {
    thread_local FramePool pool;
    return pool;
}

}  // namespace

void* AllocateRoutineFrame(std::size_t size) { return Pool().Allocate(size); }

void FreeRoutineFrame(void* frame, std::size_t size) noexcept { Pool().Free(frame, size); }

}  // namespace engine::detail

/*
 * Replaces the global operator new and delete so that heap allocations can be counted. The
 * throwing forms go through CountedAlloc or CountedAlignedAlloc, which update the process-wide and
 * per-thread totals and offer the call to AllocationStacks before asking the C heap for memory.
 * The deletes only free, so the totals never go down and a caller measures by subtracting two
 * readings.
 */
#include "bench/support/AllocationCounter.h"

#include "bench/support/AllocationStacks.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Relaxed order is enough because these are plain totals that publish no other data. Count and
// bytes are updated separately, so a reader may catch one without the other.
std::atomic<uint64_t> g_allocations{0};
std::atomic<uint64_t> g_bytes{0};
// Plain values, initialised without code: touching them from inside operator new allocates nothing.
thread_local uint64_t t_allocations = 0;
thread_local uint64_t t_bytes = 0;

// Runs before the memory is obtained, so a request that then fails is counted too. The bytes are
// those asked for, without padding or rounding.
void CountAllocation(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    g_bytes.fetch_add(size, std::memory_order_relaxed);
    ++t_allocations;
    t_bytes += size;
    bench::AllocationStacks::Record();
}

void* CountedAlloc(std::size_t size) {
    CountAllocation(size);
    // malloc(0) may return null, which would look like a failure here, so an empty request takes
    // one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* CountedAlignedAlloc(std::size_t size, std::align_val_t align) {
    CountAllocation(size);
    std::size_t a = static_cast<std::size_t>(align);
    // aligned_alloc is given a multiple of the alignment: 100 bytes at 64 become 163 / 64 * 64 =
    // 128. A size of 0 rounds to 0, so one whole alignment unit is requested instead.
    std::size_t rounded = (size + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded ? rounded : a)) return p;
    throw std::bad_alloc();
}
}  // namespace

namespace bench {
uint64_t AllocationCount() {
    return g_allocations.load(std::memory_order_relaxed);
}
uint64_t AllocatedBytes() {
    return g_bytes.load(std::memory_order_relaxed);
}
uint64_t ThisThreadAllocationCount() {
    return t_allocations;
}
uint64_t ThisThreadAllocatedBytes() {
    return t_bytes;
}
}  // namespace bench

void* operator new(std::size_t size) {
    return CountedAlloc(size);
}
void* operator new[](std::size_t size) {
    return CountedAlloc(size);
}
// Shares the counted path and turns its bad_alloc into the null this form promises.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return CountedAlloc(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return CountedAlloc(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t align) {
    return CountedAlignedAlloc(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return CountedAlignedAlloc(size, align);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
// Memory from aligned_alloc is released with free as well, so the aligned deletes need no path of
// their own.
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

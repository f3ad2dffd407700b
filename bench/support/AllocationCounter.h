#pragma once
// Counts heap allocations made through global operator new in a benchmark binary that links
// bench_support. Read the counter around the code under test; it is thread-safe. AllocationStacks
// (beside it) tells where the counted allocations come from.
#include <cstdint>

namespace bench {

uint64_t AllocationCount();
uint64_t AllocatedBytes();  // bytes asked for by those allocations
// The same for the calling thread's own allocations: what a frame costs the thread that runs it,
// without the network worker or a writer thread that happen to allocate meanwhile.
uint64_t ThisThreadAllocationCount();
uint64_t ThisThreadAllocatedBytes();

// Allocations made (and bytes asked for) between construction and Count() / Bytes(): by every
// thread, or only by the thread that made the scope.
class AllocationScope {
  public:
    enum class Threads { All, This };

    explicit AllocationScope(Threads threads = Threads::All)
        : _threads(threads), _start(CountNow()), _startBytes(BytesNow()) {}
    uint64_t Count() const { return CountNow() - _start; }
    uint64_t Bytes() const { return BytesNow() - _startBytes; }

  private:
    uint64_t CountNow() const {
        return _threads == Threads::This ? ThisThreadAllocationCount() : AllocationCount();
    }
    uint64_t BytesNow() const {
        return _threads == Threads::This ? ThisThreadAllocatedBytes() : AllocatedBytes();
    }

    Threads _threads;
    uint64_t _start;
    uint64_t _startBytes;
};

}  // namespace bench

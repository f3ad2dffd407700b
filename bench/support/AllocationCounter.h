#pragma once
// Counts heap allocations made through global operator new in a benchmark binary that links
// bench_support. Read the counter around the code under test; it is thread-safe. AllocationStacks
// (beside it) tells where the counted allocations come from.
#include <cstdint>

namespace bench {

uint64_t AllocationCount();
uint64_t AllocatedBytes();  // bytes asked for by those allocations

// Allocations made (and bytes asked for) between construction and Count() / Bytes().
class AllocationScope {
  public:
    AllocationScope() : _start(AllocationCount()), _startBytes(AllocatedBytes()) {}
    uint64_t Count() const { return AllocationCount() - _start; }
    uint64_t Bytes() const { return AllocatedBytes() - _startBytes; }

  private:
    uint64_t _start;
    uint64_t _startBytes;
};

}  // namespace bench

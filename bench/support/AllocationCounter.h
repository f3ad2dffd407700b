#pragma once
// Counts heap allocations made through global operator new in a benchmark binary that links
// bench_support. Read the counter around the code under test; it is thread-safe.
#include <cstdint>

namespace bench {

uint64_t AllocationCount();

// Allocations made between construction and Count().
class AllocationScope {
public:
    AllocationScope() : _start(AllocationCount()) {}
    uint64_t Count() const { return AllocationCount() - _start; }

private:
    uint64_t _start;
};

}  // namespace bench

#pragma once
// Durable writes per second: connections keep-alive, each with depth requests in flight, every one
// a PATCH of a different user's score, for a fixed time.
#include "bench/rankd/LoadSettings.h"

namespace rankd_load {

struct WriteReport {
    uint64_t acknowledged = 0;  // 200s
    uint64_t refused = 0;       // anything else
    double seconds = 0;
    std::vector<double> latencyMs;  // sorted
};

WriteReport RunWrites(const LoadSettings& settings, int connections, int depth, double seconds,
                      int usersPerConnection);

}  // namespace rankd_load

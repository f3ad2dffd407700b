#pragma once
// Failover: live listeners open through a balancer, one instance behind it is killed, and each of its
// listeners reconnects at once (then every 50 ms) until a put arrives from another instance.
#include <sys/types.h>

#include "bench/rankd/LoadSettings.h"

namespace rankd_load {

struct FailoverReport {
    size_t listeners = 0;
    size_t cut = 0;                // listeners whose stream the kill ended
    std::vector<double> servedMs;  // per cut listener: from the kill to its next put, sorted
    size_t lost = 0;               // cut listeners not served again within 10 s
};

FailoverReport RunFailover(const LoadSettings& settings, size_t listeners, pid_t victim);

}  // namespace rankd_load

#pragma once
// Fan-out: listeners open live streams of the top list, then writes raise the best score one after
// another; each listener notes when the put carrying a write's score arrives.
#include <sys/types.h>

#include "bench/rankd/LoadSettings.h"

namespace rankd_load {

struct FanoutReport {
    size_t listeners = 0;
    std::vector<double> deliveryMs;  // every (write, listener) delivery, sorted
    std::vector<double> lastMs;      // per write: the latest of its listeners, sorted
    size_t missed = 0;               // deliveries that never came
    double rssBeforeKiB = 0;
    double rssAfterKiB = 0;  // the service's, with every listener open
};

FanoutReport RunFanout(const LoadSettings& settings, size_t listeners, int writes, pid_t servicePid);

}  // namespace rankd_load

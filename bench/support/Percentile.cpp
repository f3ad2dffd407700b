/*
 * Sorts its own copy of the samples and returns one of them, never a blend of two neighbours.
 */
#include "bench/support/Percentile.h"

#include <algorithm>
#include <cstddef>

namespace bench {

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    // Adding 0.5 rounds to the nearest index: four values at p = 0.5 give 1.5 + 0.5, index 2.
    const size_t i = static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(i, values.size() - 1)];
}

}  // namespace bench

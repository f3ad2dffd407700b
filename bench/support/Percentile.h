#pragma once
// The order statistics the benchmarks report their timings with.
#include <vector>

namespace bench {

// The value at fraction p (0..1) of the sorted values, nearest rank; 0 for none.
double Percentile(std::vector<double> values, double p);

}  // namespace bench

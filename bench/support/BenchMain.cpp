// The main of every Google Benchmark binary: the engine's log quietened to warnings, so the figures
// hold the work and not its info lines, then the benchmarks the command line selects.
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

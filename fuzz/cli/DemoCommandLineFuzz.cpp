// The engine demo's command line: options, or one line to print before exiting with status 2.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "apps/engine-demo/DemoCommandLine.h"
#include "fuzz/cli/Args.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const demo::DemoParse result = demo::ParseDemoCommandLine(fuzz::SplitArgs(data, size));
    if (result.options.has_value() == !result.error.empty()) std::abort();
    if (result.error.find('\n') != std::string::npos) std::abort();
    return 0;
}

#pragma once
// What every rankd-load run shares: where the service is and how to mint its users' tokens.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>  // Boost 1.74 asio uses std::exchange without including it
#include <vector>

#include "server/auth/TokenSigner.h"

namespace rankd_load {

struct LoadSettings {
    uint16_t port = 0;
    uint16_t writePort = 0;  // where fan-out writes go (another instance than the listeners'); 0: port
    std::shared_ptr<server::TokenSigner> signer;  // holds the service's secret
    int threads = 4;                              // the generator's own io threads
};

// A token for uid valid for an hour from now.
std::string TokenFor(const LoadSettings& settings, const std::string& uid);

// Sorted samples -> the value below which fraction of them lie.
double Percentile(const std::vector<double>& sorted, double fraction);

}  // namespace rankd_load

// rankd-load: load for a running ricochet-rankd whose signing secret it is given.
//   rankd-load token   --secret-file F --uid U                    prints an ID token for U
//   rankd-load writes  --port P --secret-file F [--connections 64] [--depth 1] [--seconds 10]
//   rankd-load fanout  --port P --secret-file F --listeners N --pid SERVICE_PID [--writes 50]
//                      [--write-port W]  (writes to W, listeners on P: another instance, a balancer)
//   rankd-load failover --port P --secret-file F --listeners N --pid INSTANCE_PID   (kills it)
//   rankd-load freeport                                           prints a free loopback port
// Each prints one line of "key=value" figures for run.sh's table.
#include <boost/asio/ip/tcp.hpp>
#include <iostream>
#include <map>

#include "bench/rankd/FailoverLoad.h"
#include "bench/rankd/FanoutLoad.h"
#include "bench/rankd/WriteLoad.h"
#include "server/auth/SigningSecret.h"

namespace rankd_load {

std::string TokenFor(const LoadSettings& settings, const std::string& uid) {
    return settings.signer->Issue(uid, std::chrono::system_clock::now(), std::chrono::hours(1));
}

double Percentile(const std::vector<double>& sorted, double fraction) {
    if (sorted.empty()) return 0;
    const size_t index = std::min(sorted.size() - 1, static_cast<size_t>(fraction * double(sorted.size())));
    return sorted[index];
}

}  // namespace rankd_load

int main(int argc, char** argv) {
    using namespace rankd_load;
    if (argc < 2) {
        std::cerr << "usage: rankd-load token|writes|fanout|freeport [--flag value ...]\n";
        return 2;
    }
    const std::string mode = argv[1];
    std::map<std::string, std::string> flags;
    for (int i = 2; i + 1 < argc; i += 2) flags[argv[i]] = argv[i + 1];
    auto number = [&](const std::string& flag, double fallback) {
        return flags.count(flag) ? std::stod(flags[flag]) : fallback;
    };
    if (mode == "freeport") {
        boost::asio::io_context io;
        boost::asio::ip::tcp::acceptor acceptor(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
        std::cout << acceptor.local_endpoint().port() << "\n";
        return 0;
    }
    LoadSettings settings;
    const server::SecretLoad secret = server::ReadSecretFile(flags["--secret-file"]);
    if (!secret.secret) {
        std::cerr << "rankd-load: " << secret.error << "\n";
        return 2;
    }
    settings.signer = std::make_shared<server::TokenSigner>(*secret.secret);
    settings.port = static_cast<uint16_t>(number("--port", 0));
    settings.writePort = static_cast<uint16_t>(number("--write-port", settings.port));
    settings.threads = static_cast<int>(number("--threads", 4));
    if (mode == "token") {
        std::cout << TokenFor(settings, flags["--uid"]) << "\n";
        return 0;
    }
    if (mode == "writes") {
        const WriteReport report =
            RunWrites(settings, int(number("--connections", 64)), int(number("--depth", 1)),
                      number("--seconds", 10), int(number("--users", 16)));
        std::cout << "writes_per_s=" << double(report.acknowledged) / report.seconds
                  << " refused=" << report.refused << " p50_ms=" << Percentile(report.latencyMs, 0.5)
                  << " p99_ms=" << Percentile(report.latencyMs, 0.99) << "\n";
        return report.acknowledged > 0 ? 0 : 1;
    }
    if (mode == "fanout") {
        const FanoutReport report = RunFanout(settings, size_t(number("--listeners", 1000)),
                                              int(number("--writes", 50)), pid_t(number("--pid", 0)));
        const double perListener =
            (report.rssAfterKiB - report.rssBeforeKiB) / double(std::max<size_t>(1, report.listeners));
        std::cout << "listeners=" << report.listeners << " p50_ms=" << Percentile(report.deliveryMs, 0.5)
                  << " p99_ms=" << Percentile(report.deliveryMs, 0.99)
                  << " last_p50_ms=" << Percentile(report.lastMs, 0.5)
                  << " last_p99_ms=" << Percentile(report.lastMs, 0.99) << " missed=" << report.missed
                  << " kib_per_listener=" << perListener << "\n";
        return 0;
    }
    if (mode == "failover") {
        const FailoverReport report =
            RunFailover(settings, size_t(number("--listeners", 300)), pid_t(number("--pid", 0)));
        std::cout << "listeners=" << report.listeners << " cut=" << report.cut
                  << " p50_ms=" << Percentile(report.servedMs, 0.5)
                  << " p99_ms=" << Percentile(report.servedMs, 0.99)
                  << " max_ms=" << (report.servedMs.empty() ? 0 : report.servedMs.back())
                  << " lost=" << report.lost << "\n";
        return report.lost == 0 ? 0 : 1;
    }
    std::cerr << "rankd-load: unknown mode " << mode << "\n";
    return 2;
}

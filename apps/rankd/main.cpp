// ricochet-rankd: serves the game's ranking until SIGTERM or SIGINT, then drains and exits with 0.
#include <signal.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <iostream>

#include "apps/rankd/RankdCommandLine.h"
#include "server/store/PostgresStore.h"

int main(int argc, char** argv) {
    const rankd::ParseResult parsed =
        rankd::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        std::cerr << "ricochet-rankd: " << parsed.error << "\n";
        return cli::EXIT_USAGE;
    }
    const rankd::Options& options = *parsed.options;
    if (options.help) {
        std::cout << rankd::HelpText();
        return 0;
    }
    spdlog::set_level(options.debugLog ? spdlog::level::debug : spdlog::level::info);

    // Blocked before any thread starts, so every thread inherits the mask and the signals wait for
    // sigwait below instead of interrupting an io thread.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    server::RankingService service(options.service);
    std::string error;
    if (!service.Start(&error)) {
        std::cerr << "ricochet-rankd: " << error << "\n";
        return 1;
    }
    // Tests and scripts read the port from this line.
    std::cout << "ricochet-rankd listening on " << service.BaseUrl() << std::endl;
    // The store's URL may hold a password: only its redacted form is logged.
    spdlog::info("ricochet-rankd: serving {} with data in {}", service.BaseUrl(),
                 options.service.store.empty() ? options.service.dataDir.string()
                                               : server::PostgresStore::Redacted(options.service.store));
    if (!options.service.staticDir.empty()) {
        spdlog::info("ricochet-rankd: serving the files of {} beside the API",
                     options.service.staticDir.string());
    }
    for (const std::string& origin : options.service.allowedOrigins) {
        spdlog::info("ricochet-rankd: pages of {} may call the service", origin);
    }

    int signalNumber = 0;
    sigwait(&stopSignals, &signalNumber);
    spdlog::info("ricochet-rankd: {} received, draining", signalNumber == SIGTERM ? "SIGTERM" : "SIGINT");
    service.Stop();
    std::cout << "ricochet-rankd stopped" << std::endl;
    return 0;
}

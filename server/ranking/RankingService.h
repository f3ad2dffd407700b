#pragma once
// The whole ranking service in one object: what ricochet-rankd runs, and what the game starts on a
// loopback port for its local leaderboard when no database URL is configured.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace server {

struct ServiceOptions {  // defaults are ricochet-rankd's
    std::string bind = "127.0.0.1";
    uint16_t port = 0;              // 0: the system picks; Port() tells
    std::filesystem::path dataDir;  // ranking.sqlite3 and the secret live here
    // Empty: ranking.sqlite3 in dataDir. A PostgreSQL URL ("postgresql://..."): that database, shared
    // with every other instance given it (dataDir then only holds the secret, if no secretFile).
    std::string store;
    std::string apiKey;                // empty: any key accepted (local use only)
    std::filesystem::path secretFile;  // empty: DIR/secret, made on first start with mode 0600
    // A folder whose files are served on GET and HEAD beside the API (the built game page, so that
    // one port hosts game and ranking); empty: the API alone.
    std::filesystem::path staticDir;
    // Origins ("https://game.example", as http::CanonicalOrigin gives them) whose pages may call
    // the service from elsewhere; empty: none, answers carry no cross-origin headers.
    std::vector<std::string> allowedOrigins;

    // Tuning; tests shorten the periods, benchmarks lift the limits.
    std::chrono::seconds tokenLifetime{3600};
    std::chrono::milliseconds keepAlivePeriod{25'000};  // event-stream keep-alive frames
    std::chrono::milliseconds idleTimeout{30'000};      // a connection with no request in flight
    int ioThreads = 0;                                  // 0: up to 4, by the machine's cores
    double signUpsPerHour = 100;                        // per peer address
    double writesPerMinute = 60;                        // per user
    size_t streamsPerAddress = 64;                      // open live listeners per peer address
};

// Whether store names a PostgreSQL database rather than the embedded file.
bool IsPostgresUrl(const std::string& store);

class RankingService {
  public:
    explicit RankingService(ServiceOptions);
    ~RankingService();
    RankingService(const RankingService&) = delete;
    RankingService& operator=(const RankingService&) = delete;

    bool Start(std::string* error);  // listening when it returns true
    uint16_t Port() const;
    std::string BaseUrl() const;  // "http://127.0.0.1:PORT"
    void Stop();                  // drains, closes streams, joins its threads; also in the destructor

  private:
    struct Parts;
    ServiceOptions _options;
    std::unique_ptr<Parts> _parts;
};

}  // namespace server

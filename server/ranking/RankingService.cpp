/*
 * Builds the service from its options, runs it and takes it down. Start checks the options, then
 * builds from the inside out: signer, store, feed, api, the optional router and CORS wrappers, and
 * last the HTTP server, which hands requests to the outermost handler. New top lists travel the
 * other way, from the store through its observer to the feed. Stop depends on a fixed order, since
 * requests in progress still need the store and the io threads.
 */
#include "server/ranking/RankingService.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <thread>

#include "server/auth/SigningSecret.h"
#include "server/auth/TokenSigner.h"
#include "server/http/CorsHandler.h"
#include "server/http/HttpServer.h"
#include "server/ranking/RankingApi.h"
#include "server/ranking/SiteRouter.h"
#include "server/ranking/WindowFeed.h"
#include "server/static/StaticFiles.h"
#include "server/store/PostgresStore.h"
#include "server/store/SqliteStore.h"

namespace server {

namespace {

// Requests in progress at a stop get this long to finish before their connections are dropped.
constexpr std::chrono::milliseconds DRAIN_GRACE{5'000};

int IoThreads(int asked) {
    if (asked > 0) return asked;
    // hardware_concurrency may return 0 when the count is unknown, which the clamp turns into 1; a
    // machine with 16 gets 4.
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
}

}  // namespace

bool IsPostgresUrl(const std::string& store) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    return store.rfind("postgresql://", 0) == 0 || store.rfind("postgres://", 0) == 0;
}

// Declared in the order they are built; each uses only those above it.
struct RankingService::Parts {
    // Members are destroyed in reverse order, so the HTTP server goes first and the signer last,
    // and no part outlives one it refers to.
    std::unique_ptr<TokenSigner> signer;
    std::unique_ptr<RankingStore> store;
    std::unique_ptr<WindowFeed> feed;
    std::unique_ptr<RankingApi> api;
    std::unique_ptr<files::StaticFiles> files;
    std::unique_ptr<SiteRouter> router;
    std::unique_ptr<http::CorsHandler> cors;
    std::unique_ptr<http::HttpServer> http;
};

RankingService::RankingService(ServiceOptions options) : _options(std::move(options)) {}

RankingService::~RankingService() {
    Stop();
}

bool RankingService::Start(std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what;
        _parts.reset();
        return false;
    };
    if (_parts) return fail("the ranking service is already running");
    const bool shared = IsPostgresUrl(_options.store);
    // An empty store option selects SQLite in the data folder; any other value has to be a
    // PostgreSQL URL.
    if (!_options.store.empty() && !shared) return fail("the store must be a postgresql:// URL");
    // The folder may be left out only when nothing would be kept in it: scores in PostgreSQL and
    // the secret in a file of its own.
    if (_options.dataDir.empty() && (!shared || _options.secretFile.empty())) {
        return fail("no data folder given");
    }
    // The static folder and the origins are checked before the data folder is created, so a
    // mistake in either does not leave a new folder behind. The opened files are held here until
    // _parts exists.
    std::unique_ptr<files::StaticFiles> served;
    if (!_options.staticDir.empty()) {
        served = std::make_unique<files::StaticFiles>(_options.staticDir);
        std::string staticError;
        if (!served->Open(&staticError)) return fail(staticError);
    }
    for (const std::string& origin : _options.allowedOrigins) {
        // An origin is accepted only in its canonical spelling; other spellings are refused, not
        // rewritten.
        if (http::CanonicalOrigin(origin) != origin) return fail("'" + origin + "' is not an origin");
    }
    if (!_options.dataDir.empty()) {
        std::error_code ec;
        // With an error code this overload reports failure without throwing, and a folder that
        // already exists is no error.
        std::filesystem::create_directories(_options.dataDir, ec);
        if (ec)
            return fail("cannot create the data folder " + _options.dataDir.string() + ": " + ec.message());
    }

    const SecretLoad secret = _options.secretFile.empty() ? LoadOrCreateSecret(_options.dataDir)
                                                          : ReadSecretFile(_options.secretFile);
    if (!secret.secret) return fail(secret.error);
    if (!secret.warning.empty()) spdlog::warn("ricochet-rankd: {}", secret.warning);

    _parts = std::make_unique<Parts>();
    _parts->signer = std::make_unique<TokenSigner>(*secret.secret);
    if (shared) {
        _parts->store = std::make_unique<PostgresStore>(_options.store);
    } else {
        _parts->store = std::make_unique<SqliteStore>(_options.dataDir);
    }
    std::string storeError;
    if (!_parts->store->Open(&storeError)) return fail(storeError);
    // The feed starts from the store's current window, so the store must be open by now. Later
    // windows arrive through the observer, which holds a bare pointer: the store has to be closed
    // before the feed is destroyed.
    _parts->feed = std::make_unique<WindowFeed>(_parts->store->Window());
    WindowFeed* feed = _parts->feed.get();
    _parts->store->SetWindowObserver([feed](const TopWindow& window) { feed->Publish(window); });

    ApiOptions api;
    api.apiKey = _options.apiKey;
    api.tokenLifetime = _options.tokenLifetime;
    api.signUpsPerHour = _options.signUpsPerHour;
    api.writesPerMinute = _options.writesPerMinute;
    _parts->api = std::make_unique<RankingApi>(api, *_parts->signer, *_parts->store, *_parts->feed);
    // front is the outermost handler so far, and each wrapper takes the previous one. With both
    // options set, a request passes CORS, then the router, then the api.
    http::HttpHandler* front = _parts->api.get();
    if (served) {
        _parts->files = std::move(served);
        _parts->router = std::make_unique<SiteRouter>(*front, *_parts->files);
        front = _parts->router.get();
    }
    if (!_options.allowedOrigins.empty()) {
        _parts->cors = std::make_unique<http::CorsHandler>(_options.allowedOrigins, *front);
        front = _parts->cors.get();
    }

    http::ServerOptions transport;
    transport.bind = _options.bind;
    transport.port = _options.port;
    transport.ioThreads = IoThreads(_options.ioThreads);
    transport.idleTimeout = _options.idleTimeout;
    transport.keepAlivePeriod = _options.keepAlivePeriod;
    transport.maxStreamsPerAddress = _options.streamsPerAddress;
    // Comes last, so the whole handler chain is in place before the server starts.
    _parts->http = std::make_unique<http::HttpServer>(transport, *front);
    std::string listenError;
    if (!_parts->http->Start(&listenError)) {
        // Closed before fail frees the parts, because the feed, which the observer points to, is
        // destroyed before the store.
        _parts->store->Close();
        return fail(listenError);
    }
    return true;
}

uint16_t RankingService::Port() const {
    // Gives 0 before a successful Start and after Stop, when there is no server to ask.
    return _parts ? _parts->http->Port() : 0;
}

std::string RankingService::BaseUrl() const {
    // A service listening on every address is reached locally through loopback.
    std::string host = _options.bind == "0.0.0.0" ? "127.0.0.1"
                       : _options.bind == "::"    ? "::1"
                                                  : _options.bind;
    if (host.find(':') != std::string::npos) host = "[" + host + "]";
    return "http://" + host + ":" + std::to_string(Port());
}

void RankingService::Stop() {
    // Makes a second call harmless, such as the destructor's after an explicit Stop.
    if (!_parts) return;
    // Answers still owed come from the store, so it closes (answering all it holds) before the
    // io threads that carry those answers stop.
    _parts->http->BeginStop();
    // The wait is bounded: after five seconds the stop goes on even if requests are unfinished.
    _parts->http->WaitDrained(DRAIN_GRACE);
    _parts->store->Close();
    _parts->http->Join();
    // Freed only after Join, when the io threads no longer use the handlers. Port then returns 0,
    // and Start may be called again.
    _parts.reset();
}

}  // namespace server

#pragma once
// The service's routes and rules: anonymous sign-up and token refresh, the players' writes to
// UserKey/{uid}, and the top list of Ranking, read once or listened to.
// Handle runs on the connections' io threads; store answers come back on the store's thread.
#include <chrono>
#include <string>

#include "server/auth/TokenSigner.h"
#include "server/http/HttpHandler.h"
#include "server/http/UrlEncoding.h"
#include "server/ranking/RateLimiter.h"
#include "server/ranking/WindowFeed.h"
#include "server/store/RankingStore.h"

namespace server {

struct ApiOptions {
    std::string apiKey;  // empty: any key, or none, is accepted
    std::chrono::seconds tokenLifetime{3600};
    double signUpsPerHour = 100;  // per peer address
    double writesPerMinute = 60;  // per user
};

class RankingApi final : public http::HttpHandler {
  public:
    RankingApi(ApiOptions options, const TokenSigner& signer, RankingStore& store, WindowFeed& feed);

    void Handle(http::Request& request, const std::string& remoteAddress, Answer answer) override;

  private:
    void SignUp(const http::Request& request, const std::string& remoteAddress, Answer& answer);
    void Refresh(const http::Request& request, Answer& answer);
    void Write(const http::Request& request, const std::string& uid, const std::string& tokenUid,
               Answer& answer);
    void Read(const http::Request& request, const http::Parameters& query, const TokenClaims& claims,
              Answer& answer);
    bool KeyAccepted(const http::Parameters& parameters) const;

    ApiOptions _options;
    const TokenSigner& _signer;
    RankingStore& _store;
    WindowFeed& _feed;
    RateLimiter _signUps;
    RateLimiter _writes;
};

}  // namespace server

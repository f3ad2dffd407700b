#pragma once
// The game's anonymous sign-in: signs the device up as a new anonymous user, keeps the session
// (SessionFile) so a later launch is signed in from the moment this is made, and renews the id
// token ahead of its expiry and whenever the database refuses it.
//
// Threads: made, used and destroyed on the main thread. Answers arrive on the transport's thread
// and are handed to the main thread through the given queue, so StateChanged, CurrentUser and
// every GetIdToken callback change and run there only, between frames when the queue is drained
// by the frame loop. A session loaded at construction is current at once, with no event.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/HttpTransport.h"
#include "engine/reactive/EventStream.h"
#include "game/ranking/AuthSession.h"
#include "game/ranking/IdTokenSource.h"
#include "game/ranking/MainThreadHandoff.h"
#include "game/ranking/SessionFile.h"

namespace game {

struct AuthSettings {
    std::string authUrl;  // the sign-in service's base URL
    std::string apiKey;
    std::filesystem::path sessionFile;  // empty: the session lives in memory only
    std::chrono::milliseconds requestTimeout{15'000};
    std::chrono::milliseconds connectTimeout{10'000};
    double refreshAhead = 0.9;  // share of a token's lifetime after which it is renewed
};

struct AuthUser {
    std::string UserId;
    bool operator==(const AuthUser&) const = default;
};

// The state-changed event says only that the current user may have changed; ask CurrentUser.
struct AuthStateChangedArgs {};

class AnonymousAuth final : public IdTokenSource {
  public:
    AnonymousAuth(AuthSettings settings, std::shared_ptr<engine::HttpTransport> transport,
                  std::shared_ptr<engine::MainThreadQueue> mainThread, WallClock wallClock);
    ~AnonymousAuth() override;  // calls in flight are cancelled; the session file is on disk
    AnonymousAuth(const AnonymousAuth&) = delete;
    AnonymousAuth& operator=(const AnonymousAuth&) = delete;

    const std::optional<AuthUser>& CurrentUser() const { return _user; }

    // Published whenever the current user changes: a sign-up answered, a renewal that named
    // another user, or the service refusing the session for good (signed out).
    engine::EventStream<AuthStateChangedArgs>& StateChanged() { return _stateChanged; }

    // Starts an anonymous sign-up unless one is under way. Success comes through StateChanged;
    // a failure is logged as a warning and changes nothing.
    void SignInAnonymously();
    bool SigningIn() const { return _signingUp; }

    void GetIdToken(std::function<void(const IdTokenResult&)> done) override;
    void TokenRejected(std::string_view token) override;

  private:
    void OnSignedUp(const engine::HttpResponse& response);
    void StartRefresh();
    void OnRefreshed(const engine::HttpResponse& response);
    void Adopt(std::optional<AuthSession> session);  // saves it and tells of a change of user
    void AnswerWaiting(const IdTokenResult& result);
    engine::HttpRequest Post(const char* endpoint, std::string contentType, std::string body) const;

    AuthSettings _settings;
    std::shared_ptr<engine::HttpTransport> _transport;
    WallClock _now;
    SessionFile _file;
    std::optional<AuthSession> _session;
    std::optional<AuthUser> _user;
    bool _renewNow = false;  // the service refused the current id token
    bool _signingUp = false;
    bool _refreshing = false;
    std::vector<std::function<void(const IdTokenResult&)>> _waiting;  // for the renewal under way
    engine::EventStream<AuthStateChangedArgs> _stateChanged;
    MainThreadHandoff _handoff;
    engine::HttpCall _signUpCall;
    engine::HttpCall _refreshCall;
};

}  // namespace game

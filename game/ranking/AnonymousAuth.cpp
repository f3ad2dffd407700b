/*
 * Obtains and renews the id token that database requests carry. After construction the session
 * changes only in Adopt, which saves it and publishes an event when the user differs. GetIdToken
 * answers at once while the token is fresh; otherwise it parks the callback in _waiting and starts
 * one renewal, whose outcome OnRefreshed hands to everyone parked. Sign-up and renewal each have
 * their own flag and call handle, so at most one of each is under way. Both answers return through
 * _handoff, which keeps this state on the main thread.
 */
#include "game/ranking/AnonymousAuth.h"

#include <algorithm>
#include <array>

#include "engine/core/Log.h"
#include "engine/net/Url.h"
#include "game/ranking/ServerError.h"

namespace game {

namespace {

// The service's words for a refresh token that will never work again: the session is over.
constexpr std::array<std::string_view, 4> SESSION_OVER = {"INVALID_REFRESH_TOKEN", "TOKEN_EXPIRED",
                                                          "USER_DISABLED", "USER_NOT_FOUND"};

// Matches by prefix, so a code followed by more text still counts: "TOKEN_EXPIRED : details" with
// status 400 ends the session. The same text with status 503, or no answer at all, does not.
bool EndsSession(const engine::HttpResponse& r, const std::string& reason) {
    return r.Answered() && r.status == 400 &&
           std::any_of(SESSION_OVER.begin(), SESSION_OVER.end(),
                       [&reason](std::string_view code) { return reason.starts_with(code); });
}

}  // namespace

AnonymousAuth::AnonymousAuth(AuthSettings settings, std::shared_ptr<engine::HttpTransport> transport,
                             std::shared_ptr<engine::MainThreadQueue> mainThread, WallClock wallClock)
    : _settings(std::move(settings)),
      _transport(std::move(transport)),
      _now(wallClock ? std::move(wallClock) : WallClock([] { return std::chrono::system_clock::now(); })),
      _file(_settings.sessionFile),
      _handoff(std::move(mainThread)) {
    // Set directly rather than through Adopt: nothing has changed, so there is no file to rewrite
    // and no event to publish.
    _session = _file.Load();
    if (_session) _user = AuthUser{_session->userId};
}

AnonymousAuth::~AnonymousAuth() {
    // Both answer handlers capture this, so the calls are cancelled before any member goes away.
    _signUpCall.Cancel();
    _refreshCall.Cancel();
    _file.Flush();
}

engine::HttpRequest AnonymousAuth::Post(const char* endpoint, std::string contentType,
                                        std::string body) const {
    engine::HttpRequest r;
    r.method = "POST";
    r.url =
        engine::JoinUrl(_settings.authUrl, endpoint) + "?" + engine::FormEncode({{"key", _settings.apiKey}});
    r.headers = {{"Content-Type", std::move(contentType)}};
    r.body = std::move(body);
    r.timeout = _settings.requestTimeout;
    r.connectTimeout = _settings.connectTimeout;
    r.maxBodyBytes = 64 * 1024;
    return r;
}

void AnonymousAuth::SignInAnonymously() {
    // A second request while one is pending is dropped, as two sign-ups would create two users.
    if (_signingUp) return;
    _signingUp = true;
    _signUpCall =
        _transport->Send(Post("v1/accounts:signUp", "application/json", R"({"returnSecureToken":true})"),
                         _handoff.Wrap([this](const engine::HttpResponse& r) { OnSignedUp(r); }));
}

void AnonymousAuth::OnSignedUp(const engine::HttpResponse& response) {
    _signingUp = false;
    std::string why;
    std::optional<AuthSession> session;
    if (response.Ok()) {
        // With exceptions off, a broken body parses to a discarded value, which the session parser
        // refuses as not being an object. Bad JSON therefore ends in the warning below, not in a
        // throw.
        session = SessionFromSignUp(nlohmann::json::parse(response.body, nullptr, false), _now(),
                                    _settings.refreshAhead, &why);
    } else {
        why = ServerErrorText(response);
    }
    if (!session) {
        engine::Log::Warning("Anonymous sign-in failed: {0}", why);
        return;
    }
    // An earlier refusal concerned the old token; left set, the flag would force a needless
    // renewal of this new one.
    _renewNow = false;
    Adopt(std::move(session));
}

// The callback may run before this returns, when there is no session or the token is fresh, or
// later from AnswerWaiting. Callers must cope with both orders.
void AnonymousAuth::GetIdToken(std::function<void(const IdTokenResult&)> done) {
    if (!_session) {
        done({{}, "not signed in"});
        return;
    }
    // TokenRejected overrides the clock: a refused token is renewed even if refreshAt is still
    // ahead.
    if (!_renewNow && _now() < _session->refreshAt) {
        done({_session->idToken, {}});
        return;
    }
    // Parked before the renewal starts. If one is already under way StartRefresh does nothing, and
    // its answer serves this callback too.
    _waiting.push_back(std::move(done));
    StartRefresh();
}

void AnonymousAuth::TokenRejected(std::string_view token) {
    // Only the token in hand: several calls refused with an old one must not renew a new one again.
    if (_session && token == _session->idToken) _renewNow = true;
}

void AnonymousAuth::StartRefresh() {
    if (_refreshing || !_session) return;
    _refreshing = true;
    _refreshCall = _transport->Send(Post("v1/token", "application/x-www-form-urlencoded",
                                         engine::FormEncode({{"grant_type", "refresh_token"},
                                                             {"refresh_token", _session->refreshToken}})),
                                    _handoff.Wrap([this](const engine::HttpResponse& r) { OnRefreshed(r); }));
}

void AnonymousAuth::OnRefreshed(const engine::HttpResponse& response) {
    // Cleared before any callback runs, so one that asks for a token again can start a new
    // renewal.
    _refreshing = false;
    if (!_session) {
        AnswerWaiting({{}, "not signed in"});
        return;
    }
    std::string why;
    std::optional<AuthSession> renewed;
    if (response.Ok()) {
        renewed = SessionFromRefresh(nlohmann::json::parse(response.body, nullptr, false), _now(),
                                     _settings.refreshAhead, &why);
    } else {
        why = ServerErrorText(response, {_session->refreshToken, _session->idToken});
    }
    if (renewed) {
        _renewNow = false;
        Adopt(std::move(renewed));
        AnswerWaiting({_session->idToken, {}});
        return;
    }
    engine::Log::Warning("Ranking token renewal failed: {0}", why);
    // A successful answer that fails to parse also gets here, but its status is not 400, so the
    // session is kept.
    if (EndsSession(response, why)) {
        // The service has forgotten this user: keeping the session would fail every call forever.
        Adopt(std::nullopt);
        AnswerWaiting({{}, why});
        return;
    }
    // Unreachable or busy: keep the session, the next call tries again.
    AnswerWaiting({{}, why});
}

// An empty session means signed out, and that is saved too. A renewal for the same user replaces
// the tokens without an event. _user is updated before publishing, so a subscriber that asks
// CurrentUser sees the new value.
void AnonymousAuth::Adopt(std::optional<AuthSession> session) {
    _session = std::move(session);
    _file.Save(_session);
    std::optional<AuthUser> user;
    if (_session) user = AuthUser{_session->userId};
    if (user == _user) return;
    _user = std::move(user);
    _stateChanged.Publish({});
}

void AnonymousAuth::AnswerWaiting(const IdTokenResult& result) {
    // Taken out first: a callback may ask for a token again.
    std::vector<std::function<void(const IdTokenResult&)>> waiting;
    waiting.swap(_waiting);
    // Watches this object's lifetime from outside it: the local weak pointer can still be read
    // after a callback has destroyed this, when no member may be touched.
    const std::weak_ptr<char> alive = _handoff.Watch();
    for (auto& done : waiting) {
        done(result);
        if (alive.expired()) return;  // a callback destroyed this
    }
}

}  // namespace game

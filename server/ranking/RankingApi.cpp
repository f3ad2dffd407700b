/*
 * Takes a request through path, method, query and token checks to one of four operations. SignUp,
 * Refresh and Write hand their work to the store and answer from its callback, while Read answers
 * at once from the feed, with either the current body or a plan for an event stream. Sign-ups and
 * writes spend a rate allowance before they reach the store. The callbacks and stream plans keep
 * pointers to this object or the feed, so both must outlive them.
 */
#include "server/ranking/RankingApi.h"

#include <openssl/crypto.h>
#include <nlohmann/json.hpp>

#include "server/auth/RandomText.h"
#include "server/auth/Sha256.h"
#include "server/ranking/DatabaseTarget.h"
#include "server/ranking/ScoreBody.h"
#include "server/ranking/TopListQuery.h"

namespace server {

namespace bhttp = boost::beast::http;

namespace {

constexpr const char* PERMISSION_DENIED = "Permission denied";
constexpr size_t REFRESH_TOKEN_LENGTH = 43;  // characters of 62: about 256 bits

http::Reply JsonReply(bhttp::status status, std::string body) {
    http::Reply reply;
    reply.response.result(status);
    reply.response.set(bhttp::field::content_type, "application/json; charset=utf-8");
    reply.response.set(bhttp::field::cache_control, "no-cache");
    reply.response.body() = std::move(body);
    return reply;
}

http::Reply ErrorReply(bhttp::status status, const std::string& error) {
    // Error texts can hold bytes decoded from the request, such as a parameter name of "%FF". By
    // default dump throws on invalid UTF-8; the replace handler writes a substitute character
    // instead.
    return JsonReply(status, nlohmann::json{{"error", error}}.dump(-1, ' ', false,
                                                                   nlohmann::json::error_handler_t::replace));
}

// The pointer leads into parameters and lasts only as long as that list is unchanged. Null means
// the name is absent, which differs from an empty value.
const std::string* Find(const http::Parameters& parameters, std::string_view name) {
    for (const auto& [key, value] : parameters) {
        if (key == name) return &value;
    }
    return nullptr;
}

bool IsDataMethod(bhttp::verb method) {
    return method == bhttp::verb::get || method == bhttp::verb::put || method == bhttp::verb::patch ||
           method == bhttp::verb::post || method == bhttp::verb::delete_;
}

}  // namespace

// The limiters read _options, not the moved-from argument, and so depend on _options being
// declared before them. Their second argument is the same allowance per second: 60 writes a minute
// give 1.0, 100 sign-ups an hour about 0.028.
RankingApi::RankingApi(ApiOptions options, const TokenSigner& signer, RankingStore& store, WindowFeed& feed)
    : _options(std::move(options)),
      _signer(signer),
      _store(store),
      _feed(feed),
      _signUps(_options.signUpsPerHour, _options.signUpsPerHour / 3600.0),
      _writes(_options.writesPerMinute, _options.writesPerMinute / 60.0) {}

bool RankingApi::KeyAccepted(const http::Parameters& parameters) const {
    if (_options.apiKey.empty()) return true;
    const std::string* key = Find(parameters, "key");
    // CRYPTO_memcmp reads the same length from both sides, so the sizes must match first. Its
    // running time does not tell where the bytes differ.
    return key && key->size() == _options.apiKey.size() &&
           CRYPTO_memcmp(key->data(), _options.apiKey.data(), key->size()) == 0;
}

// The order of the checks decides which error a client sees when several apply: path, then method,
// then query, then token. Each branch returns straight after answering or handing answer on, so a
// request is not answered twice.
void RankingApi::Handle(http::Request& request, const std::string& remoteAddress, Answer answer) {
    const DatabaseTarget target = ParseDatabaseTarget(request.target());
    const bhttp::verb method = request.method();
    switch (target.kind) {
        case TargetKind::NotFound:
            return answer(ErrorReply(bhttp::status::not_found, "Not found"));
        case TargetKind::BadPath:
            return answer(ErrorReply(bhttp::status::bad_request, "Invalid path"));
        case TargetKind::SignUp:
        case TargetKind::Token:
            // A known path with the wrong method gets the same reply as an unknown path.
            if (method != bhttp::verb::post) return answer(ErrorReply(bhttp::status::not_found, "Not found"));
            if (!target.queryError.empty())
                return answer(ErrorReply(bhttp::status::bad_request, target.queryError));
            if (!KeyAccepted(target.parameters)) {
                return answer(ErrorReply(bhttp::status::bad_request,
                                         "API key not valid. Please pass a valid API key."));
            }
            if (target.kind == TargetKind::SignUp) return SignUp(request, remoteAddress, answer);
            return Refresh(request, answer);
        default:
            break;
    }
    if (!IsDataMethod(method)) return answer(ErrorReply(bhttp::status::not_found, "Not found"));
    if (!target.queryError.empty()) return answer(ErrorReply(bhttp::status::bad_request, target.queryError));

    http::Parameters query;
    // Points into target.parameters, which lives until Handle returns. The parser refuses repeated
    // names, so there is at most one "auth".
    const std::string* token = nullptr;
    for (const auto& parameter : target.parameters) {
        if (parameter.first == "auth") {
            token = &parameter.second;
        } else {
            query.push_back(parameter);
        }
    }
    // The only two permitted combinations of target and method. Any other data request, such as a
    // GET of a UserKey, runs on to the token checks and is denied there even with a valid token.
    const bool read = target.kind == TargetKind::Ranking && method == bhttp::verb::get;
    const bool write = target.kind == TargetKind::UserKey && method == bhttp::verb::patch;
    // The query is judged before the token, so an unsupported parameter gives 400 even when no
    // token was sent.
    if (read) {
        const TopListQuery top = ParseTopListQuery(query);
        if (!top.error.empty()) return answer(ErrorReply(bhttp::status::bad_request, top.error));
    } else if (write && !query.empty()) {
        return answer(
            ErrorReply(bhttp::status::bad_request, "Unsupported query parameter: " + query.front().first));
    }
    if (token == nullptr) return answer(ErrorReply(bhttp::status::unauthorized, PERMISSION_DENIED));
    const TokenVerdict verdict = _signer.Verify(*token, std::chrono::system_clock::now());
    // Expiry has its own text, so a client can tell a token that needs refreshing from a plain
    // refusal.
    if (verdict.check == TokenCheck::Expired) {
        return answer(ErrorReply(bhttp::status::unauthorized, "Auth token is expired"));
    }
    if (verdict.check != TokenCheck::Valid || (!read && !write)) {
        return answer(ErrorReply(bhttp::status::unauthorized, PERMISSION_DENIED));
    }
    if (read) return Read(request, query, verdict.claims, answer);
    return Write(request, target.uid, verdict.claims.uid, answer);
}

void RankingApi::SignUp(const http::Request& request, const std::string& remoteAddress, Answer& answer) {
    if (!request.body().empty()) {
        // With exceptions turned off, bad JSON yields a discarded value, which is not an object
        // and so is refused too. Nothing is read from the object itself.
        const nlohmann::json body = nlohmann::json::parse(request.body(), nullptr, false);
        if (!body.is_object())
            return answer(ErrorReply(bhttp::status::bad_request, "Invalid JSON payload received."));
    }
    // Counted after the body check, so a malformed request does not use up the address's
    // allowance.
    if (!_signUps.Allow(remoteAddress)) {
        return answer(ErrorReply(bhttp::status::too_many_requests, "TOO_MANY_ATTEMPTS_TRY_LATER"));
    }
    NewAccount account{RandomAlphanumeric(USER_ID_LENGTH), {}};
    std::string refreshToken = RandomAlphanumeric(REFRESH_TOKEN_LENGTH);
    // The account carries only the hash of the refresh token; the token itself goes to the client
    // in the reply. Refresh hashes what it receives in the same way to find the account.
    account.refreshTokenHash = Sha256Hex(refreshToken);
    // Copied out before account is moved into the store, because the reply needs it.
    std::string uid = account.uid;
    // The callback may run after Handle has returned, so it captures copies of answer, uid and the
    // token, not references.
    _store.CreateAccount(std::move(account), [this, answer, uid, refreshToken](StoreStatus status) {
        if (status != StoreStatus::Ok) {
            return answer(ErrorReply(bhttp::status::service_unavailable,
                                     "The ranking is not available; try again later"));
        }
        const nlohmann::json body = {
            {"kind", "identitytoolkit#SignupNewUserResponse"},
            {"idToken", _signer.Issue(uid, std::chrono::system_clock::now(), _options.tokenLifetime)},
            {"refreshToken", refreshToken},
            {"expiresIn", std::to_string(_options.tokenLifetime.count())},
            {"localId", uid}};
        answer(JsonReply(bhttp::status::ok, body.dump()));
    });
}

void RankingApi::Refresh(const http::Request& request, Answer& answer) {
    // The body is a form, so '+' reads as a space here, unlike in the query of a target.
    const http::ParameterParse form = http::ParseParameters(request.body(), true);
    if (!form.error.empty()) return answer(ErrorReply(bhttp::status::bad_request, "INVALID_REQUEST"));
    const std::string* grant = Find(form.parameters, "grant_type");
    const std::string* refreshToken = Find(form.parameters, "refresh_token");
    if (grant == nullptr || *grant != "refresh_token") {
        return answer(ErrorReply(bhttp::status::bad_request, "INVALID_GRANT_TYPE"));
    }
    if (refreshToken == nullptr || refreshToken->empty()) {
        return answer(ErrorReply(bhttp::status::bad_request, "MISSING_REFRESH_TOKEN"));
    }
    // refreshToken points into form, which is gone once this method returns; the callback needs
    // its own copy.
    const std::string token = *refreshToken;
    _store.FindAccount(
        Sha256Hex(token), [this, answer, token](StoreStatus status, std::optional<std::string> uid) {
            if (status != StoreStatus::Ok) {
                return answer(ErrorReply(bhttp::status::service_unavailable,
                                         "The ranking is not available; try again later"));
            }
            // The lookup worked but no account has this hash: the client's error, unlike the 503
            // above.
            if (!uid) return answer(ErrorReply(bhttp::status::bad_request, "INVALID_REFRESH_TOKEN"));
            // The refresh token goes back unchanged and stays usable; only the id token is new.
            const nlohmann::json body = {
                {"expires_in", std::to_string(_options.tokenLifetime.count())},
                {"token_type", "Bearer"},
                {"refresh_token", token},
                {"id_token", _signer.Issue(*uid, std::chrono::system_clock::now(), _options.tokenLifetime)},
                {"user_id", *uid},
                {"project_id", "ricochet"}};
            answer(JsonReply(bhttp::status::ok, body.dump()));
        });
}

void RankingApi::Write(const http::Request& request, const std::string& uid, const std::string& tokenUid,
                       Answer& answer) {
    // uid comes from the path and tokenUid from the verified token: players may write only their
    // own entry. This runs before the body is parsed or an allowance is spent.
    if (uid.size() != tokenUid.size() || CRYPTO_memcmp(uid.data(), tokenUid.data(), uid.size()) != 0) {
        return answer(ErrorReply(bhttp::status::unauthorized, PERMISSION_DENIED));
    }
    ScoreBody body = ParseScoreBody(request.body());
    if (!body.error.empty()) return answer(ErrorReply(bhttp::status::bad_request, body.error));
    // Only well-formed writes count, and they count per user, whatever address they come from.
    if (!_writes.Allow(uid)) {
        return answer(ErrorReply(bhttp::status::too_many_requests, "Too many writes; try again later"));
    }
    // Set after parsing, so the entry written is the one checked against the token.
    body.write.uid = uid;
    // The two moves take different members of body, so their order does not matter. The client
    // gets the stored text back only after the store reports Ok.
    _store.WriteScore(std::move(body.write), [answer, stored = std::move(body.stored)](StoreStatus status) {
        if (status != StoreStatus::Ok) {
            return answer(ErrorReply(bhttp::status::service_unavailable,
                                     "The ranking is not available; try again later"));
        }
        answer(JsonReply(bhttp::status::ok, stored));
    });
}

void RankingApi::Read(const http::Request& request, const http::Parameters& query, const TokenClaims& claims,
                      Answer& answer) {
    // Handle has already refused a query with an error, so only the limit is needed here.
    const size_t limit = ParseTopListQuery(query).limit;
    const auto accept = request.find(bhttp::field::accept);
    const bool stream =
        accept != request.end() && accept->value().find("text/event-stream") != std::string_view::npos;
    if (!stream) return answer(JsonReply(bhttp::status::ok, *_feed.Body(limit)));

    http::Reply reply;
    reply.response.result(bhttp::status::ok);
    reply.response.set(bhttp::field::content_type, "text/event-stream");
    reply.response.set(bhttp::field::cache_control, "no-cache");
    http::StreamPlan plan;
    // expiresAt counts seconds since the epoch. The stream is planned to end when its token does,
    // with the frame below as its last word.
    plan.endsAt = std::chrono::system_clock::time_point(std::chrono::seconds(claims.expiresAt));
    plan.endFrame = "event: auth_revoked\ndata: \"credential is no longer valid\"\n\n";
    // Shared by the two callbacks: the feed gives the id only when the stream opens, and closed
    // needs that same id to remove the listener.
    auto id = std::make_shared<uint64_t>(0);
    WindowFeed* feed = &_feed;
    plan.opened = [feed, id, limit](std::shared_ptr<http::EventSink> sink) {
        *id = feed->Add(limit, std::move(sink));
    };
    plan.closed = [feed, id] { feed->Remove(*id); };
    reply.stream = std::move(plan);
    answer(std::move(reply));
}

}  // namespace server

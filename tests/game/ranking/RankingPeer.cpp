/*
 * Answers each request by method and path from canned state, with the account calls checked by API
 * key and the rest by id token. Sign-up and renewal add a token to the valid set, later requests
 * must carry one from it, and ExpireTokens empties it. The setters run on the test's thread and
 * Answer on the peer's, so both take the one mutex. An opened stream gets the current list and is
 * then held for Push.
 */
#include "tests/game/ranking/RankingPeer.h"

namespace game::test {

using engine::test::PeerReply;
using engine::test::PeerRequest;

namespace {

// The text goes into the JSON unescaped, so it must hold no quotes or backslashes.
PeerReply Error(int status, const std::string& text) {
    return PeerReply::Answer(status, "{\"error\":\"" + text + "\"}");
}

// Data of several lines goes as several data fields, as a stream must carry it.
std::string Frame(const std::string& event, const std::string& data) {
    std::string frame = "event: " + event + "\n";
    // The <= lets empty data still yield one data field. For "a\nb" the first pass writes "a" and
    // moves to 2, the second writes "b" and moves to 4, past the size of 3.
    for (size_t from = 0; from <= data.size();) {
        const size_t end = std::min(data.find('\n', from), data.size());
        frame += "data: " + data.substr(from, end - from) + "\n";
        from = end + 1;
    }
    // The extra newline makes the blank line that ends an event; without it the reader would go on
    // waiting.
    return PeerReply::Chunk(frame + "\n");
}

}  // namespace

RankingPeer::RankingPeer() : _peer([this](const PeerRequest& r) { return Answer(r); }) {}

// Changes later answers only. Streams already open hear nothing until the test pushes.
void RankingPeer::SetRanking(std::string json) {
    std::lock_guard lock(_mutex);
    _ranking = std::move(json);
}
// The answer stays in force until set again. The delay also applies with status 0, which gives the
// normal echo, only later.
void RankingPeer::SetWriteAnswer(int status, std::string body, std::chrono::milliseconds delay) {
    std::lock_guard lock(_mutex);
    _writeStatus = status;
    _writeBody = std::move(body);
    _writeDelay = delay;
}
void RankingPeer::SetReadAnswer(int status, std::string body) {
    std::lock_guard lock(_mutex);
    _readStatus = status;
    _readBody = std::move(body);
}
void RankingPeer::SetStreamAnswer(int status, std::string body) {
    std::lock_guard lock(_mutex);
    _streamStatus = status;
    _streamBody = std::move(body);
}
void RankingPeer::SetRefreshAnswer(int status, std::string body) {
    std::lock_guard lock(_mutex);
    _refreshStatus = status;
    _refreshBody = std::move(body);
}
// The refresh token still works afterwards, so a client can renew, and IssuedTokens goes on
// listing the forgotten ones.
void RankingPeer::ExpireTokens() {
    std::lock_guard lock(_mutex);
    _valid.clear();
}

void RankingPeer::Push(const std::string& event, const std::string& data) {
    _peer.Push(Frame(event, data));
}

std::set<std::string> RankingPeer::IssuedTokens() const {
    std::lock_guard lock(_mutex);
    std::set<std::string> all = _everIssued;
    all.insert(RefreshToken());
    return all;
}

std::string RankingPeer::LatestIdToken() const {
    std::lock_guard lock(_mutex);
    return _latest;
}

// The counter makes each token differ from the last. Earlier tokens stay valid beside the new one.
// It takes no lock, since Answer already holds the mutex and locking it twice would hang.
std::string RankingPeer::IssueIdToken() {
    _latest = "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOjF9" + std::to_string(++_issued) + ".c2ln";
    _valid.insert(_latest);
    _everIssued.insert(_latest);
    return _latest;
}

PeerReply RankingPeer::Answer(const PeerRequest& r) {
    std::lock_guard lock(_mutex);
    const std::string path = r.Path();
    if (r.method == "POST" && (path == "/v1/accounts:signUp" || path == "/v1/token")) {
        if (r.Query("key") != API_KEY) return Error(400, "API key not valid. Please pass a valid API key.");
        if (path == "/v1/accounts:signUp") {
            return PeerReply::Answer(200, R"({"kind":"identitytoolkit#SignupNewUserResponse","idToken":")" +
                                              IssueIdToken() + R"(","refreshToken":")" + RefreshToken() +
                                              R"(","expiresIn":"3600","localId":")" + USER_ID + "\"}");
        }
        if (_refreshStatus) return PeerReply::Answer(_refreshStatus, _refreshBody);
        // An exact match of the whole body, so the order of the form's fields counts too.
        if (r.body != "grant_type=refresh_token&refresh_token=" + RefreshToken())
            return Error(400, "INVALID_REFRESH_TOKEN");
        return PeerReply::Answer(200, R"({"expires_in":"3600","token_type":"Bearer","refresh_token":")" +
                                          RefreshToken() + R"(","id_token":")" + IssueIdToken() +
                                          R"(","user_id":")" + USER_ID + R"(","project_id":"ricochet"})");
    }
    // Stands before the remaining routes, so even an unknown path gets 401 rather than 404 without
    // a valid token.
    if (!_valid.count(r.Query("auth"))) return Error(401, "Auth token is expired");
    if (r.method == "PATCH" && path == std::string("/UserKey/") + USER_ID + ".json") {
        const int status = _writeStatus ? _writeStatus : 200;
        const std::string body =
            _writeStatus ? _writeBody : r.body;  // the service answers with what it wrote
        // The delay travels with the reply instead of being slept here, where it would keep the
        // mutex from the test.
        return PeerReply().Pause(_writeDelay).Write(PeerReply::AnswerBytes(status, body));
    }
    if (r.method == "GET" && path == "/Ranking.json") {
        // The read and the stream share a path; only the Accept header tells them apart.
        if (r.Header("Accept") == "text/event-stream") {
            if (_streamStatus) return PeerReply::Answer(_streamStatus, _streamBody);
            return PeerReply::EventStreamHead(true)
                .Write(Frame("put", R"({"path":"/","data":)" + _ranking + "}"))
                .Hold();
        }
        if (_readStatus) return PeerReply::Answer(_readStatus, _readBody);
        return PeerReply::Answer(200, _ranking);
    }
    return Error(404, "Not found");
}

}  // namespace game::test

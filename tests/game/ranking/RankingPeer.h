#pragma once
// A stand-in for the ranking service in the client's tests: canned answers of the shapes the
// service gives (sign-up, token renewal, the write, the top list, its event stream), with knobs for
// the faults a test wants. It applies no rules and keeps no ranking of its own: the test sets the
// top list it answers with. Runs on the test peer's thread; every knob is safe from the test thread.
#include <chrono>
#include <mutex>
#include <set>
#include <string>

#include "tests/engine/net/HttpTestPeer.h"

namespace game::test {

class RankingPeer {
  public:
    static constexpr const char* API_KEY = "test-key";
    static constexpr const char* USER_ID =
        "uQ3fDk2LmZp8RtY6nWv0XcB1aE9s";  // 28 characters, as the service makes

    RankingPeer();

    std::string BaseUrl() const { return _peer.BaseUrl(); }
    engine::test::HttpTestPeer& Http() { return _peer; }

    // The top list's node as JSON ("null" when empty); also what a new stream starts with.
    void SetRanking(std::string json);
    // Status and body for the next answers of a kind; 0 keeps the normal answer.
    void SetWriteAnswer(int status, std::string body = {}, std::chrono::milliseconds delay = {});
    void SetReadAnswer(int status, std::string body = {});
    void SetStreamAnswer(int status, std::string body = {});
    void SetRefreshAnswer(int status, std::string body = {});
    // Forgets every token issued so far: requests with them are answered 401.
    void ExpireTokens();

    // Pushes a frame to every open stream.
    void Push(const std::string& event, const std::string& data);

    // Every token handed out so far (id and refresh), for tests that look for them in the log.
    std::set<std::string> IssuedTokens() const;
    std::string LatestIdToken() const;
    std::string RefreshToken() const { return "refresh.Zk4.q9"; }

  private:
    engine::test::PeerReply Answer(const engine::test::PeerRequest& request);
    std::string IssueIdToken();  // under _mutex

    mutable std::mutex _mutex;
    std::string _ranking = "null";
    int _writeStatus = 0, _readStatus = 0, _streamStatus = 0, _refreshStatus = 0;
    std::string _writeBody, _readBody, _streamBody, _refreshBody;
    std::chrono::milliseconds _writeDelay{0};
    int _issued = 0;
    std::set<std::string> _valid;
    std::set<std::string> _everIssued;
    std::string _latest;
    engine::test::HttpTestPeer _peer;  // last: its thread starts once the state above is made
};

}  // namespace game::test

#pragma once
// A tiny HTTP/1.1 peer on 127.0.0.1 (a port the system picks) for tests of HTTP clients. It knows no
// protocol of ours: each request goes to the test's handler, which answers with a script of raw
// writes and pauses, so a test can split bytes wherever it likes, stall, close mid-answer or keep a
// stream open and push to it later. Runs on one thread of its own (Boost.Asio); the handler runs
// there too. Everything else is safe from the test's thread.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::test {

struct PeerRequest {
    std::string method;
    std::string target;  // path and query, as sent
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    std::string Header(std::string_view name) const;  // case-insensitive; "" when absent
    std::string Path() const;                         // target up to "?"
    std::string Query(std::string_view name) const;   // the raw (still encoded) value, or ""
    bool HasQuery(std::string_view name) const;
};

// What the peer does with one request: its steps in order, then it waits for the next request on
// the connection, or closes it, or keeps it as a held stream.
class PeerReply {
  public:
    // A whole answer with Content-Length.
    static PeerReply Answer(int status, std::string body, std::string contentType = "application/json");
    // The bytes of such an answer, to write after other steps.
    static std::string AnswerBytes(int status, const std::string& body,
                                   const std::string& contentType = "application/json");
    // The head of an event stream (200, text/event-stream); chunked or ended by closing.
    static PeerReply EventStreamHead(bool chunked);
    // A piece of a chunked body.
    static std::string Chunk(std::string_view data);

    PeerReply& Write(std::string bytes);
    PeerReply& Pause(std::chrono::milliseconds pause);
    PeerReply& Close();  // close the connection after the steps
    PeerReply& Hold();   // keep it open as a stream: Push writes to it, CloseStreams ends it

  private:
    friend class HttpTestPeer;
    struct Step {
        std::string bytes;
        std::chrono::milliseconds pause{0};
    };
    std::vector<Step> _steps;
    bool _close = false;
    bool _hold = false;
};

class HttpTestPeer {
  public:
    using Handler = std::function<PeerReply(const PeerRequest&)>;

    explicit HttpTestPeer(Handler handler);
    ~HttpTestPeer();  // closes every connection and joins its thread
    HttpTestPeer(const HttpTestPeer&) = delete;
    HttpTestPeer& operator=(const HttpTestPeer&) = delete;

    uint16_t Port() const;
    std::string BaseUrl() const;  // "http://127.0.0.1:PORT"

    // The handler for requests from now on.
    void SetHandler(Handler handler);

    std::vector<PeerRequest> Requests() const;
    size_t RequestCount() const;
    bool WaitForRequests(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
    size_t Connections() const;  // accepted so far
    size_t HeldStreams() const;
    bool WaitForHeldStreams(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;

    void Push(std::string bytes);  // to every held stream
    void CloseStreams();           // ends every held stream

    class Impl;

  private:
    std::unique_ptr<Impl> _impl;
};

// Polls until done() holds or the time is up; whether it held.
bool WaitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(5));

}  // namespace engine::test

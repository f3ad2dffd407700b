#pragma once
// The HTTP/1.1 server: a few io threads serve every connection asynchronously, so an open event
// stream costs a socket and a little memory, never a thread.
//
// Start, BeginStop, WaitDrained and Join are called from one controlling thread, in that order.
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/http/HttpHandler.h"

namespace server::http {

class HttpSession;

struct ServerOptions {
    std::string bind = "127.0.0.1";
    uint16_t port = 0;  // 0: the system picks one; Port() tells
    int ioThreads = 2;
    size_t maxBodyBytes = 4096;                      // larger bodies get 413
    size_t maxPipelined = 16;                        // requests read ahead of their answers
    std::chrono::milliseconds idleTimeout{30'000};   // a connection waiting for its next request
    std::chrono::milliseconds writeTimeout{30'000};  // a reply, or an event frame, not taken by the peer
    std::chrono::milliseconds keepAlivePeriod{25'000};
    std::string keepAliveFrame = "event: keep-alive\ndata: null\n\n";
    size_t maxStreamsPerAddress = 64;  // open event streams from one peer address
};

class HttpServer {
  public:
    HttpServer(ServerOptions options, HttpHandler& handler);
    ~HttpServer();  // Stops if still running
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Listening when it returns true; false with a one-line error (address in use, bad address).
    bool Start(std::string* error);
    uint16_t Port() const { return _port; }

    // Stops accepting, ends event streams and idle connections, and lets the requests in progress
    // finish with "Connection: close".
    void BeginStop();
    // Waits until every connection has closed or grace has passed.
    void WaitDrained(std::chrono::milliseconds grace);
    // Stops the io threads and drops what is left. Handler answers must no longer arrive.
    void Join();
    // All three.
    void Stop(std::chrono::milliseconds grace);

    // For the connections (any io thread).
    const ServerOptions& Options() const { return _options; }
    HttpHandler& Handler() { return _handler; }
    bool TryOpenStream(const std::string& address);
    void CloseStream(const std::string& address);
    void Forget(uint64_t sessionId);
    size_t OpenConnections() const;

  private:
    void Accept();

    ServerOptions _options;
    HttpHandler& _handler;
    std::unique_ptr<boost::asio::io_context> _io;
    std::unique_ptr<boost::asio::ip::tcp::acceptor> _acceptor;
    std::vector<std::thread> _threads;
    uint16_t _port = 0;
    std::atomic<bool> _stopping{false};

    mutable std::mutex _mutex;
    std::condition_variable _drained;
    uint64_t _nextId = 1;
    std::unordered_map<uint64_t, std::weak_ptr<HttpSession>> _sessions;
    std::unordered_map<std::string, size_t> _streamsByAddress;
};

}  // namespace server::http

/*
 * Accepts connections, gives each its own strand and hands it to an HttpSession that keeps itself
 * alive through its pending operations. The server holds weak pointers, so a session leaves the
 * table when its destructor calls Forget, and WaitDrained waits for that table to empty. One mutex
 * guards the table and the stream counts, which io threads and the controlling thread share.
 */
#include "server/http/HttpServer.h"

#include <spdlog/spdlog.h>

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

#include "server/http/HttpSession.h"

namespace server::http {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

HttpServer::HttpServer(ServerOptions options, HttpHandler& handler)
    : _options(std::move(options)), _handler(handler) {}

// After an explicit Stop this finds _io null and has no threads left to join.
HttpServer::~HttpServer() {
    Stop(std::chrono::milliseconds(0));
}

bool HttpServer::Start(std::string* error) {
    // The acceptor goes before the io_context it was built on, here as in Join.
    auto fail = [&](const std::string& what) {
        if (error) *error = what;
        _acceptor.reset();
        _io.reset();
        return false;
    };
    _io = std::make_unique<asio::io_context>(_options.ioThreads);
    boost::system::error_code ec;
    const auto address = asio::ip::make_address(_options.bind, ec);
    if (ec) return fail("bad bind address '" + _options.bind + "'");
    const tcp::endpoint endpoint(address, _options.port);
    // The acceptor has a strand of its own, so the close posted by BeginStop cannot run alongside
    // an accept handler.
    _acceptor = std::make_unique<tcp::acceptor>(asio::make_strand(*_io));
    _acceptor->open(endpoint.protocol(), ec);
    if (!ec) _acceptor->set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) _acceptor->bind(endpoint, ec);
    if (!ec) _acceptor->listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        return fail("cannot listen on " + _options.bind + ":" + std::to_string(_options.port) + ": " +
                    ec.message());
    }
    // Asked of the socket, because with port 0 the system has just chosen the number.
    _port = _acceptor->local_endpoint().port();
    _stopping = false;
    // Queued before the threads start: run() returns at once when the io_context has no work.
    Accept();
    for (int i = 0; i < std::max(1, _options.ioThreads); ++i) {
        _threads.emplace_back([this] { _io->run(); });
    }
    return true;
}

void HttpServer::Accept() {
    _acceptor->async_accept(asio::make_strand(*_io),
                            [this](boost::system::error_code ec, tcp::socket socket) {
                                if (_stopping || !_acceptor->is_open()) return;
                                if (ec) {
                                    // Out of descriptors, most likely: try again shortly instead of spinning.
                                    spdlog::warn("ricochet-rankd: accept failed: {}", ec.message());
                                    // The handler holds the timer too; without that copy it would
                                    // be destroyed on return and the wait cancelled.
                                    auto timer = std::make_shared<asio::steady_timer>(
                                        _acceptor->get_executor(), std::chrono::milliseconds(100));
                                    timer->async_wait([this, timer](boost::system::error_code) {
                                        if (!_stopping) Accept();
                                    });
                                    return;
                                }
                                std::shared_ptr<HttpSession> session;
                                {
                                    // The session is in the table before it starts, so BeginStop
                                    // can find it and Forget has an entry to erase.
                                    std::lock_guard lock(_mutex);
                                    const uint64_t id = _nextId++;
                                    session = std::make_shared<HttpSession>(*this, id, std::move(socket));
                                    _sessions.emplace(id, session);
                                }
                                session->Start();
                                Accept();
                            });
}

// Counts a stream against its address if there is room: with a limit of 64, the 64th sees 63 and
// opens, the 65th sees 64 and is refused. Each success must be paired with one CloseStream.
bool HttpServer::TryOpenStream(const std::string& address) {
    std::lock_guard lock(_mutex);
    size_t& open = _streamsByAddress[address];
    if (open >= _options.maxStreamsPerAddress) {
        // The lookup above created this entry; a refusal must not leave an empty one behind.
        if (open == 0) _streamsByAddress.erase(address);
        return false;
    }
    ++open;
    return true;
}

void HttpServer::CloseStream(const std::string& address) {
    std::lock_guard lock(_mutex);
    const auto it = _streamsByAddress.find(address);
    if (it != _streamsByAddress.end() && --it->second == 0) _streamsByAddress.erase(it);
}

void HttpServer::Forget(uint64_t sessionId) {
    std::lock_guard lock(_mutex);
    _sessions.erase(sessionId);
    if (_sessions.empty()) _drained.notify_all();
}

size_t HttpServer::OpenConnections() const {
    std::lock_guard lock(_mutex);
    return _sessions.size();
}

void HttpServer::BeginStop() {
    // The exchange lets the first call through and turns later ones into no-ops.
    if (!_io || _stopping.exchange(true)) return;
    asio::post(_acceptor->get_executor(), [this] {
        boost::system::error_code ignored;
        _acceptor->close(ignored);
    });
    // Strong references are gathered here and released after the lock: dropping the last one under
    // _mutex would run the session's destructor, whose Forget locks the same mutex.
    std::vector<std::shared_ptr<HttpSession>> open;
    {
        std::lock_guard lock(_mutex);
        for (auto& [id, weak] : _sessions) {
            if (auto session = weak.lock()) open.push_back(std::move(session));
        }
    }
    for (auto& session : open) session->Shutdown();
}

void HttpServer::WaitDrained(std::chrono::milliseconds grace) {
    std::unique_lock lock(_mutex);
    // The wait releases _mutex, which Forget needs to erase sessions, and returns at once if the
    // table is already empty.
    _drained.wait_for(lock, grace, [&] { return _sessions.empty(); });
}

void HttpServer::Join() {
    if (!_io) return;
    // Handlers not yet run stay queued, and run() returns in each thread. Destroying the
    // io_context then drops those handlers and the sessions they hold, whose destructors still
    // call into this server.
    _io->stop();
    for (auto& thread : _threads) thread.join();
    _threads.clear();
    _acceptor.reset();
    _io.reset();  // destroys the connections still queued in it
}

void HttpServer::Stop(std::chrono::milliseconds grace) {
    BeginStop();
    WaitDrained(grace);
    Join();
}

}  // namespace server::http

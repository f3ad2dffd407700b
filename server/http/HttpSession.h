#pragma once
// One client connection: reads requests (a few ahead of their answers), answers them in order,
// and, when an answer is an event stream, becomes that stream until it ends.
// Every member runs on the connection's strand; Start, Shutdown and Send may be called from any thread.
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/parser.hpp>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "server/http/EventSink.h"
#include "server/http/HttpHandler.h"

namespace server::http {

class HttpServer;

class HttpSession final : public std::enable_shared_from_this<HttpSession>, public EventSink {
  public:
    HttpSession(HttpServer& server, uint64_t id, boost::asio::ip::tcp::socket socket);
    ~HttpSession() override;

    void Start();
    // Ends a stream or an idle connection now; a connection with requests in progress closes after
    // their answers.
    void Shutdown();
    void Send(std::shared_ptr<const std::string> frame) override;

  private:
    using Clock = std::chrono::steady_clock;
    struct Slot {
        uint64_t seq = 0;
        bool ready = false;
        bool closeAfter = false;
        Reply reply;
        std::string method;
        std::string target;
        Clock::time_point received;
    };

    void Read();
    void OnRead(boost::system::error_code ec);
    void Refuse(boost::beast::http::status status, const char* error);
    void Deliver(uint64_t seq, Reply reply);
    void WriteNext();
    void OnWritten(boost::system::error_code ec, bool close);
    void Log(const Slot& slot, unsigned status) const;

    void OpenStream(Slot& slot);
    void Enqueue(std::shared_ptr<const std::string> frame);
    void WriteFrame();
    void OnFrameWritten(boost::system::error_code ec);
    void WatchPeer();
    void ArmTick();
    void OnTick();
    void Close();

    HttpServer& _server;
    const uint64_t _id;
    std::string _address;
    boost::beast::tcp_stream _stream;
    boost::beast::flat_buffer _buffer;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> _parser;
    std::deque<Slot> _slots;
    uint64_t _nextSeq = 0;
    bool _reading = false;
    bool _writing = false;
    bool _peerDone = false;     // no further request will be read
    bool _awaitStream = false;  // an event-stream request is in progress: read nothing after it
    bool _draining = false;
    bool _closed = false;

    // Event-stream state.
    bool _streaming = false;
    bool _opened = false;
    bool _ending = false;
    std::optional<StreamPlan> _plan;
    std::string _header;
    std::shared_ptr<const std::string> _current;  // being written
    std::shared_ptr<const std::string> _pending;  // next, replaced by newer ones
    Clock::time_point _streamEnd;
    boost::asio::steady_timer _tick;
    char _peerByte = 0;
};

}  // namespace server::http

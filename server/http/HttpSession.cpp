/*
 * Runs one connection on its strand, first as a pipelined request queue and, if a reply asks for
 * it, as an event stream. Read and OnRead add a slot per request, Deliver fills it when the
 * handler answers, and WriteNext sends from the front, so answers leave in request order.
 * OpenStream ends that phase; from then on Enqueue, WriteFrame and OnFrameWritten move frames
 * while a timer sends keep-alives and the end frame. Pending operations hold a shared pointer to
 * the session, and _writing keeps two writes from overlapping.
 */
#include "server/http/HttpSession.h"

#include <spdlog/spdlog.h>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include "server/http/HttpServer.h"
#include "server/http/RedactedTarget.h"

namespace server::http {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = beast::http;
using error_code = boost::system::error_code;

namespace {

// A longer request head fails in the parser and is answered with 400 by OnRead.
constexpr size_t HEADER_LIMIT = 8 * 1024;

bool WantsEventStream(const Request& request) {
    const auto accept = request.find(bhttp::field::accept);
    return accept != request.end() && accept->value().find("text/event-stream") != std::string_view::npos;
}

bool IsHttpError(const error_code& ec) {
    // Any error of the parser's category would do here; bad_method just serves to reach it.
    return &ec.category() == &bhttp::make_error_code(bhttp::error::bad_method).category();
}

}  // namespace

HttpSession::HttpSession(HttpServer& server, uint64_t id, asio::ip::tcp::socket socket)
    : _server(server), _id(id), _stream(std::move(socket)), _tick(_stream.get_executor()) {
    error_code ec;
    // Fails if the peer has already gone; such connections share the address "unknown", and so one
    // stream count.
    const auto peer = _stream.socket().remote_endpoint(ec);
    _address = ec ? std::string("unknown") : peer.address().to_string();
    _stream.socket().set_option(asio::ip::tcp::no_delay(true), ec);
}

HttpSession::~HttpSession() {
    // Reached without Close when the io_context is destroyed with this session's handlers still
    // queued; the stream count and the feeder's callback are settled here instead.
    if (_streaming && !_closed) {
        _server.CloseStream(_address);
        if (_opened && _plan->closed) _plan->closed();
    }
    // Done here and not in Close, so the server counts as drained once the session objects
    // themselves are gone.
    _server.Forget(_id);
}

void HttpSession::Start() {
    asio::post(_stream.get_executor(), [self = shared_from_this()] { self->Read(); });
}

void HttpSession::Shutdown() {
    // Posted because the caller is on another thread, while the flags and slots belong to the
    // strand. A connection that still owes answers stays open, and OnWritten closes it after the
    // last one.
    asio::post(_stream.get_executor(), [self = shared_from_this()] {
        self->_draining = true;
        if (self->_streaming || (self->_slots.empty() && !self->_writing)) self->Close();
    });
}

void HttpSession::Read() {
    const ServerOptions& options = _server.Options();
    // Callers need not check whether reading is allowed: this refuses a second read, a read past
    // the pipelining limit and one behind a possible stream. With 16 slots taken, the next read
    // waits until OnWritten frees one.
    if (_reading || _closed || _peerDone || _awaitStream || _draining ||
        _slots.size() >= options.maxPipelined) {
        return;
    }
    _reading = true;
    // A parser handles one message, so each request gets a new one; bytes read beyond it stay in
    // _buffer for the next.
    _parser.emplace();
    _parser->body_limit(options.maxBodyBytes);
    _parser->header_limit(HEADER_LIMIT);
    _stream.expires_after(options.idleTimeout);
    bhttp::async_read(_stream, _buffer, *_parser,
                      [self = shared_from_this()](error_code ec, size_t) { self->OnRead(ec); });
}

void HttpSession::OnRead(error_code ec) {
    _reading = false;
    if (_closed) return;
    if (ec == bhttp::error::body_limit)
        return Refuse(bhttp::status::payload_too_large, "Request body too large");
    // These two also belong to the parser's category but mean that the peer stopped sending, so
    // they are no bad request.
    if (ec && IsHttpError(ec) && ec != bhttp::error::end_of_stream && ec != bhttp::error::partial_message) {
        return Refuse(bhttp::status::bad_request, "Bad request");
    }
    if (ec) {
        // The peer is gone or idle for too long: answer what it already asked, then close.
        _peerDone = true;
        if (_slots.empty() && !_writing) Close();
        return;
    }
    Request request = _parser->release();
    _parser.reset();
    Slot& slot = _slots.emplace_back();
    slot.seq = _nextSeq++;
    slot.closeAfter = !request.keep_alive();
    if (spdlog::should_log(spdlog::level::debug)) {
        slot.method = std::string(request.method_string());
        slot.target = RedactedTarget(request.target(), {"auth"});
    }
    slot.head = request.method() == bhttp::verb::head;
    slot.received = Clock::now();
    // After a request that asks to close, nothing more is read.
    _peerDone = slot.closeAfter;
    // Reading pauses behind a request that may become a stream, since a stream allows no further
    // requests. WriteNext lifts this if the answer turns out plain.
    _awaitStream = WantsEventStream(request);
    // The callback gets the number, not the slot: the slot may be gone by the time an answer
    // arrives. Even inside Handle, an immediate answer can run Deliver inline and clear _slots
    // through OpenStream.
    const uint64_t seq = slot.seq;
    _server.Handler().Handle(request, _address, [self = shared_from_this(), seq](Reply reply) {
        asio::dispatch(self->_stream.get_executor(), [self, seq, reply = std::move(reply)]() mutable {
            self->Deliver(seq, std::move(reply));
        });
    });
    Read();
}

void HttpSession::Refuse(bhttp::status status, const char* error) {
    // The refusal queues like any other answer, so requests accepted before it are answered first.
    Slot& slot = _slots.emplace_back();
    slot.seq = _nextSeq++;
    slot.ready = true;
    slot.closeAfter = true;
    slot.method = "-";
    slot.received = Clock::now();
    slot.reply.response.result(status);
    slot.reply.response.set(bhttp::field::content_type, "application/json");
    slot.reply.response.body() = std::string("{\"error\":\"") + error + "\"}";
    _peerDone = true;
    _linger = true;
    WriteNext();
}

void HttpSession::Deliver(uint64_t seq, Reply reply) {
    if (_closed) return;
    // If request 6 is answered before request 5, its slot becomes ready but waits; the answer to 5
    // then sends both, one after the other.
    for (Slot& slot : _slots) {
        if (slot.seq == seq) {
            slot.reply = std::move(reply);
            slot.ready = true;
            break;
        }
    }
    WriteNext();
}

void HttpSession::WriteNext() {
    // Safe to call after any change of state: it acts only when no write is running and the oldest
    // slot has its reply.
    if (_writing || _closed || _slots.empty() || !_slots.front().ready) return;
    Slot& slot = _slots.front();
    if (slot.reply.stream) return OpenStream(slot);
    // An event-stream request answered plainly (refused, mostly): the connection reads on.
    if (_slots.size() == 1) _awaitStream = false;
    // When draining with three answers owed, the first two keep the connection alive and the third
    // announces the close.
    const bool close = slot.closeAfter || ((_draining || _peerDone) && _slots.size() == 1);
    Response& response = slot.reply.response;
    response.version(11);
    response.keep_alive(!close);
    response.prepare_payload();
    const unsigned status = response.result_int();
    if (status == 204 || status == 304 || status / 100 == 1) {
        // No body follows these: a length would claim one (or, on a 304, misstate the cached file's).
        response.erase(bhttp::field::content_length);
    } else if (slot.head) {
        // The length of the answer a GET would get, without its body.
        const std::string length(response[bhttp::field::content_length]);
        response.body().clear();
        response.set(bhttp::field::content_length, length);
    }
    Log(slot, response.result_int());
    _writing = true;
    _stream.expires_after(_server.Options().writeTimeout);
    // The response stays in the front slot for the whole write; OnWritten pops it afterwards.
    bhttp::async_write(_stream, response, [self = shared_from_this(), close](error_code ec, size_t) {
        self->OnWritten(ec, close);
    });
}

void HttpSession::OnWritten(error_code ec, bool close) {
    _writing = false;
    if (_closed) return;
    if (ec) return Close();
    _slots.pop_front();
    // A stop that came while this answer was on its way ends the connection here too: the read
    // ahead would otherwise keep it open until the idle timeout.
    if (close || ((_peerDone || _draining) && _slots.empty())) {
        // Ends the sending side first, so the peer sees the end of the data after the last answer.
        _stream.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ec);
        if (_linger) return Linger();
        return Close();
    }
    // The next answer may have become ready during the write, and the freed slot may let a paused
    // read go on.
    WriteNext();
    Read();
}

void HttpSession::Linger() {
    // Closing with unread bytes would reset the connection, and the peer could lose the refusal
    // it has not read yet; so what it still sends is read and dropped for a moment first.
    constexpr size_t CHUNK = 4096;
    // The missing buffer marks the first round. Later rounds reuse it and leave the deadline
    // alone, so a peer that keeps sending cannot extend it.
    if (!_discarded) {
        _discarded = std::make_unique<char[]>(CHUNK);
        _stream.expires_after(std::chrono::seconds(1));  // for all of the lingering, not each read
    }
    _stream.async_read_some(asio::buffer(_discarded.get(), CHUNK),
                            [self = shared_from_this()](error_code ec, size_t) {
                                if (ec || self->_closed) return self->Close();
                                self->Linger();
                            });
}

void HttpSession::Log(const Slot& slot, unsigned status) const {
    if (!spdlog::should_log(spdlog::level::debug)) return;
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - slot.received).count();
    spdlog::debug("ricochet-rankd: {} {} {} {} {:.1f}ms", _address, slot.method, slot.target, status, ms);
}

void HttpSession::OpenStream(Slot& slot) {
    if (_draining) return Close();
    if (!_server.TryOpenStream(_address)) {
        // Without its stream the reply takes the plain path in WriteNext; left in place, it would
        // lead straight back here.
        slot.reply.stream.reset();
        Response refusal(bhttp::status::too_many_requests, 11);
        // The cross-origin marks stay, so that a page allowed to read the stream reads why not.
        for (const bhttp::field kept : {bhttp::field::access_control_allow_origin, bhttp::field::vary}) {
            const auto field = slot.reply.response.find(kept);
            if (field != slot.reply.response.end()) refusal.set(kept, field->value());
        }
        refusal.set(bhttp::field::content_type, "application/json");
        refusal.body() = R"({"error":"Too many open streams from this address"})";
        slot.reply.response = std::move(refusal);
        slot.closeAfter = true;
        return WriteNext();
    }
    // Set after the stream has been counted, as this flag makes Close or the destructor give the
    // count back.
    _streaming = true;
    // Taken out of the slot before _slots.clear() destroys it; slot and response must not be used
    // after that.
    _plan = std::move(slot.reply.stream);
    const Response& response = slot.reply.response;
    // The body runs until the connection closes: no length, no chunks, nothing else on this connection.
    _header =
        "HTTP/1.1 " + std::to_string(response.result_int()) + " " + std::string(response.reason()) + "\r\n";
    for (const auto& field : response) {
        _header += std::string(field.name_string()) + ": " + std::string(field.value()) + "\r\n";
    }
    _header += "Connection: close\r\n\r\n";
    Log(slot, response.result_int());
    _slots.clear();
    _buffer = beast::flat_buffer();  // a stream reads nothing more: give its buffer back
    _parser.reset();

    const auto systemNow = std::chrono::system_clock::now();
    const auto left =
        _plan->endsAt > systemNow ? _plan->endsAt - systemNow : std::chrono::system_clock::duration::zero();
    // The end is carried over to the clock the timer uses. An endsAt already past leaves zero, so
    // the first tick sends the end frame.
    _streamEnd = Clock::now() + std::chrono::duration_cast<Clock::duration>(left);

    _writing = true;
    _stream.expires_after(_server.Options().writeTimeout);
    asio::async_write(_stream, asio::buffer(_header),
                      [self = shared_from_this()](error_code ec, size_t) { self->OnFrameWritten(ec); });
}

void HttpSession::Send(std::shared_ptr<const std::string> frame) {
    asio::post(_stream.get_executor(), [self = shared_from_this(), frame = std::move(frame)]() mutable {
        self->Enqueue(std::move(frame));
    });
}

void HttpSession::Enqueue(std::shared_ptr<const std::string> frame) {
    if (_closed || _ending || !_streaming) return;
    // Replaces a frame still waiting: if 2 and 3 arrive while 1 is being written, 3 follows 1 and
    // 2 is dropped. The check for _ending above keeps the end frame from being replaced this way.
    _pending = std::move(frame);
    if (!_writing && _opened) WriteFrame();
}

void HttpSession::WriteFrame() {
    if (!_pending || _writing) return;
    // _current owns the bytes during the write, which leaves _pending free for newer frames.
    _current = std::move(_pending);
    _writing = true;
    // A reader that takes nothing for writeTimeout is dropped instead of piling frames up.
    _stream.expires_after(_server.Options().writeTimeout);
    asio::async_write(_stream, asio::buffer(*_current),
                      [self = shared_from_this()](error_code ec, size_t) { self->OnFrameWritten(ec); });
}

void HttpSession::OnFrameWritten(error_code ec) {
    _writing = false;
    _current.reset();
    if (_closed) return;
    if (ec) return Close();
    // The first completion is that of the headers. The feeder gets the sink now, and whatever it
    // sends is posted and handled after this call.
    if (!_opened) {
        _opened = true;
        _header = std::string();
        WatchPeer();
        ArmTick();
        if (_plan->opened) _plan->opened(shared_from_this());
    }
    // With _pending empty, the write that just finished was the end frame. If the end came during
    // another frame's write, _pending still holds the end frame and WriteFrame sends it first.
    if (_ending && !_pending) {
        _stream.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ec);
        return Close();
    }
    WriteFrame();
}

void HttpSession::WatchPeer() {
    // A stream's peer sends nothing more; whatever comes (its close, mostly) ends the stream.
    _stream.expires_never();
    _stream.async_read_some(asio::buffer(&_peerByte, 1),
                            [self = shared_from_this()](error_code, size_t) { self->Close(); });
}

void HttpSession::ArmTick() {
    // With a period of 25 seconds and 60 seconds left, ticks come at about 25, 50 and 60.
    const auto next = std::min(Clock::now() + _server.Options().keepAlivePeriod, _streamEnd);
    _tick.expires_at(next);
    _tick.async_wait([self = shared_from_this()](error_code ec) {
        if (!ec) self->OnTick();
    });
}

void HttpSession::OnTick() {
    if (_closed || _ending) return;
    if (Clock::now() >= _streamEnd) {
        _ending = true;
        // Takes the place of a state frame still waiting. The timer is not armed again, and
        // OnFrameWritten closes after this frame.
        _pending = std::make_shared<const std::string>(_plan->endFrame);
        if (!_writing) WriteFrame();
        return;
    }
    // A frame on its way already keeps the connection busy, so the keep-alive is skipped until the
    // next tick.
    if (!_writing && !_pending) {
        _pending = std::make_shared<const std::string>(_server.Options().keepAliveFrame);
        WriteFrame();
    }
    ArmTick();
}

void HttpSession::Close() {
    if (_closed) return;
    // Set first, so handlers of the operations cancelled below return without acting. As they
    // finish they let go of the session, and the last one destroys it.
    _closed = true;
    error_code ec;
    _stream.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ec);
    _stream.close();
    _tick.cancel();
    if (_streaming) {
        _server.CloseStream(_address);
        // The feeder hears of the end only if it was given the sink, and once, because of the
        // check at the top.
        if (_opened && _plan->closed) _plan->closed();
    }
}

}  // namespace server::http

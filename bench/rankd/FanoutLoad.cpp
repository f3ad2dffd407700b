/*
 * Times how long a score write takes to reach each of many event-stream listeners, and reads the
 * service's resident memory before and after they open. RunFanout looks up the current best score,
 * opens the Listeners on a pool of io threads, then sends the writes one at a time through a
 * blocking Writer. Write w carries the score base + w, so a Listener can tell from a frame alone
 * which write it shows and stamp its arrival. The stamps are compared with the send times only
 * after the io threads are joined, so they need no lock.
 */
#include "bench/rankd/FanoutLoad.h"

#include <algorithm>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cmath>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

namespace rankd_load {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = beast::http;
using Clock = std::chrono::steady_clock;

namespace {

// Linux only: scans /proc for the VmRSS line, whose figure is in kB. stod skips the padding before
// the number and stops at the unit. A pid without a status file gives 0.
double ResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6));
    }
    return 0;
}

// The greatest "HighScore" in a put frame's data.
int64_t BestScore(std::string_view frame) {
    // Stays -1 when the text holds no score, which Frames then rejects because w comes out
    // negative. Scores 30 and 70 in one frame give 70.
    int64_t best = -1;
    constexpr std::string_view KEY = "\"HighScore\":";
    for (size_t at = frame.find(KEY); at != std::string_view::npos; at = frame.find(KEY, at + 1)) {
        best = std::max<int64_t>(best, std::strtoll(frame.data() + at + KEY.size(), nullptr, 10));
    }
    return best;
}

// writes must be set before a Listener is constructed, since it sizes its arrival table from it.
// base must be set before the io threads start, as they read it without a lock; only primed
// changes while they run.
struct Shared {
    std::atomic<size_t> primed{0};  // listeners that have their first put
    int64_t base = 0;               // write w carries base + w
    int writes = 0;
};

// Each pending handler holds a shared_ptr to the listener, so it outlives its own reads. The
// socket sits on a strand, so its handlers never run at the same time, even with several io
// threads, and the private fields need no lock.
class Listener : public std::enable_shared_from_this<Listener> {
  public:
    Listener(asio::io_context& io, Shared& shared) : _socket(asio::make_strand(io)), _shared(shared) {
        _arrivals.assign(static_cast<size_t>(shared.writes), Clock::time_point());
    }

    void Start(uint16_t port, const std::string& target, std::atomic<size_t>& connected) {
        // Kept as a member because async_write only refers to the bytes; they must last until it
        // completes.
        _request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/event-stream\r\n\r\n";
        _socket.async_connect({asio::ip::make_address("127.0.0.1"), port},
                              [self = shared_from_this(), &connected](beast::error_code ec) {
                                  if (ec) {
                                      std::cerr << "rankd-load: connect failed: " << ec.message() << "\n";
                                      return;
                                  }
                                  ++connected;
                                  asio::async_write(self->_socket, asio::buffer(self->_request),
                                                    [self](beast::error_code ec2, size_t) {
                                                        if (!ec2) self->Read();
                                                    });
                              });
    }

    void Stop() {
        // Posted to the strand because a socket must not be closed from one thread while a handler
        // uses it on another. The pending read then fails and isn't renewed, which lets the
        // listener go.
        asio::post(_socket.get_executor(), [self = shared_from_this()] {
            beast::error_code ignored;
            self->_socket.close(ignored);
        });
    }

    const std::vector<Clock::time_point>& Arrivals() const { return _arrivals; }

  private:
    void Read() {
        _socket.async_read_some(asio::buffer(_chunk),
                                [self = shared_from_this()](beast::error_code ec, size_t n) {
                                    if (ec) return;
                                    // Stamped before parsing, so the work in Frames isn't counted
                                    // as delivery time. Frames completed by the same read share
                                    // this stamp.
                                    const auto now = Clock::now();
                                    self->_pending.append(self->_chunk.data(), n);
                                    self->Frames(now);
                                    self->Read();
                                });
    }

    void Frames(Clock::time_point now) {
        size_t end;
        // A frame can be split over several reads; the unfinished tail stays in _pending for the
        // next one. The response headers end in CRLF pairs, which hold no "\n\n", so they just
        // become the start of the first frame.
        while ((end = _pending.find("\n\n")) != std::string::npos) {
            const std::string_view frame(_pending.data(), end);
            if (frame.find("event: put") != std::string_view::npos) {
                // The first put is the window as it stood on opening, not the result of a timed
                // write, so it only marks the listener as primed.
                if (!_primed) {
                    _primed = true;
                    ++_shared.primed;
                } else {
                    // With base 5200, a best score of 5203 belongs to write 3. Scores outside the
                    // run are ignored, and only the first arrival of a write is kept.
                    const int64_t w = BestScore(frame) - _shared.base;
                    if (w >= 0 && w < _shared.writes && _arrivals[size_t(w)] == Clock::time_point()) {
                        _arrivals[size_t(w)] = now;
                    }
                }
            }
            // Only now may the text go: frame is a view into _pending and is invalid after this.
            _pending.erase(0, end + 2);
        }
    }

    asio::ip::tcp::socket _socket;
    Shared& _shared;
    std::string _request;
    std::array<char, 2048> _chunk{};
    std::string _pending;
    bool _primed = false;
    std::vector<Clock::time_point> _arrivals;
};

// One keep-alive connection for the writes that move the window.
class Writer {
  public:
    explicit Writer(uint16_t port) : _socket(_io) {
        _socket.connect({asio::ip::make_address("127.0.0.1"), port});
    }
    std::pair<unsigned, std::string> Send(bhttp::verb method, const std::string& target,
                                          const std::string& body) {
        bhttp::request<bhttp::string_body> request(method, target, 11);
        request.set(bhttp::field::host, "127.0.0.1");
        request.body() = body;
        request.prepare_payload();
        bhttp::write(_socket, request);
        bhttp::response<bhttp::string_body> response;
        // _buffer lives as long as the connection, because a read may take in bytes beyond the
        // current response.
        bhttp::read(_socket, _buffer, response);
        return {response.result_int(), response.body()};
    }

  private:
    asio::io_context _io;
    asio::ip::tcp::socket _socket;
    beast::flat_buffer _buffer;
};

}  // namespace

FanoutReport RunFanout(const LoadSettings& settings, size_t listeners, int writes, pid_t servicePid) {
    FanoutReport report;
    report.listeners = listeners;
    Shared shared;
    shared.writes = writes;
    const std::string uid = "fanoutwriter";
    const std::string token = TokenFor(settings, uid);
    Writer writer(settings.writePort ? settings.writePort : settings.port);
    const std::string top = "/Ranking.json?orderBy=%22HighScore%22&limitToLast=5&auth=" + token;
    // Starting 1000 above the present best puts each write at the top of the list. A best of 4200
    // gives base 5200; an empty list gives 1000.
    shared.base = std::max<int64_t>(0, BestScore(writer.Send(bhttp::verb::get, top, {}).second)) + 1000;

    // Read after the Writer has connected and made its first request, so that cost isn't charged
    // to the listeners.
    report.rssBeforeKiB = ResidentKiB(servicePid);
    asio::io_context io;
    // Without the guard, io.run() would return at once, as no listener has given it work yet.
    auto guard = asio::make_work_guard(io);
    std::vector<std::thread> threads;
    for (int i = 0; i < settings.threads; ++i) threads.emplace_back([&] { io.run(); });
    std::vector<std::shared_ptr<Listener>> open;
    std::atomic<size_t> connected{0};
    // In batches, so the accept backlog never overflows.
    constexpr size_t BATCH = 500;
    for (size_t i = 0; i < listeners; i += BATCH) {
        for (size_t k = i; k < std::min(listeners, i + BATCH); ++k) {
            open.push_back(std::make_shared<Listener>(io, shared));
            open.back()->Start(settings.port, top, connected);
        }
        const auto wait = Clock::now() + std::chrono::seconds(10);
        // Waits on the running total: 1200 listeners are awaited as 500, 1000, then 1200. After 10
        // s the next batch opens regardless.
        while (shared.primed < std::min(listeners, i + BATCH) && Clock::now() < wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    if (shared.primed < listeners) {
        std::cerr << "rankd-load: only " << shared.primed << " of " << listeners
                  << " listeners got their window\n";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    report.rssAfterKiB = ResidentKiB(servicePid);

    std::vector<Clock::time_point> sentAt(static_cast<size_t>(writes));
    // Spaced so that one write's put has reached everyone before the next: a listener behind would
    // otherwise get only the newer window, and the older write would count as missed.
    const auto gap = std::chrono::milliseconds(listeners > 2000 ? 150 : 40);
    for (int w = 0; w < writes; ++w) {
        const std::string body = "{\"Name\":\"fan\",\"HighScore\":" + std::to_string(shared.base + w) + "}";
        // Stamped before sending, since a put may reach listeners before the writer has its own
        // answer. Delivery time therefore includes the write itself.
        sentAt[size_t(w)] = Clock::now();
        const auto [status, answer] =
            writer.Send(bhttp::verb::patch, "/UserKey/" + uid + ".json?auth=" + token, body);
        if (status != 200) std::cerr << "rankd-load: write refused: " << status << " " << answer << "\n";
        std::this_thread::sleep_for(gap);
    }
    // Gives the last write's puts time to arrive before the streams are closed.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    for (auto& listener : open) listener->Stop();
    guard.reset();
    // From here on no handler runs, so the arrival tables can be read freely.
    for (auto& t : threads) t.join();

    for (int w = 0; w < writes; ++w) {
        double last = 0;
        for (const auto& listener : open) {
            const Clock::time_point arrival = listener->Arrivals()[size_t(w)];
            // A default time point means no put for this write was seen; it counts as missed and
            // stays out of the timings.
            if (arrival == Clock::time_point()) {
                ++report.missed;
                continue;
            }
            const double ms = std::chrono::duration<double, std::milli>(arrival - sentAt[size_t(w)]).count();
            report.deliveryMs.push_back(ms);
            last = std::max(last, ms);
        }
        report.lastMs.push_back(last);
    }
    std::sort(report.deliveryMs.begin(), report.deliveryMs.end());
    std::sort(report.lastMs.begin(), report.lastMs.end());
    return report;
}

}  // namespace rankd_load

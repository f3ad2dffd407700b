/*
 * Measures how long event-stream listeners go without data when the process behind some of them is
 * killed. RunFailover gives each listener its own thread and Stream, waits until all the threads
 * have reported in, then publishes the kill time and sends SIGKILL. A thread whose stream ends
 * reopens it in a loop and adds its result to the shared report under a mutex. Two atomics carry
 * the signals between the threads: ready towards RunFailover, killedAt back to the listeners.
 */
#include "bench/rankd/FailoverLoad.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace rankd_load {
namespace {

using Clock = std::chrono::steady_clock;

// One live stream on a blocking socket: Open sends the request, WaitPut reads until a put frame.
class Stream {
  public:
    ~Stream() { Close(); }
    bool Open(uint16_t port, const std::string& target) {
        // Releases the previous descriptor first, so the retry loop can call Open on the same
        // Stream again and again.
        Close();
        _fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return false;
        const std::string request =
            "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/event-stream\r\n\r\n";
        // Half a frame left from the old connection must not be joined to the first bytes of the
        // new one.
        _pending.clear();
        // MSG_NOSIGNAL turns a write to a closed peer into a failed send; otherwise SIGPIPE would
        // end the whole process.
        return ::send(_fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size());
    }
    // 1: a put came; 0: the stream ended; -1: nothing until deadline.
    int WaitPut(Clock::time_point deadline) {
        for (;;) {
            const size_t at = _pending.find("event: put\n");
            // A put counts only once its closing blank line is here too. Everything up to that
            // line is dropped, earlier frames and response headers included, so the next call
            // can't report the same put.
            if (at != std::string::npos && _pending.find("\n\n", at) != std::string::npos) {
                _pending.erase(0, _pending.find("\n\n", at) + 2);
                return 1;
            }
            // Worked out afresh on each pass: with 10 s to go and a chunk after 4 s, the next poll
            // waits at most 6 s.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return -1;
            pollfd p{_fd, POLLIN, 0};
            if (::poll(&p, 1, int(left.count())) <= 0) return -1;
            char chunk[4096];
            const ssize_t n = ::recv(_fd, chunk, sizeof chunk, 0);
            // An orderly close (0) and a reset (-1) both mean the stream has ended.
            if (n <= 0) return 0;
            _pending.append(chunk, size_t(n));
        }
    }
    void Close() {
        if (_fd >= 0) ::close(_fd);
        _fd = -1;
    }

  private:
    int _fd = -1;
    std::string _pending;
};

}  // namespace

FailoverReport RunFailover(const LoadSettings& settings, size_t listeners, pid_t victim) {
    FailoverReport report;
    report.listeners = listeners;
    const std::string target =
        "/Ranking.json?orderBy=%22HighScore%22&limitToLast=5&auth=" + TokenFor(settings, "failoverreader");
    std::atomic<size_t> ready{0};
    std::atomic<int64_t> killedAt{0};  // steady-clock nanoseconds; 0 before the kill
    std::mutex mutex;
    std::vector<std::thread> threads;
    for (size_t i = 0; i < listeners; ++i) {
        threads.emplace_back([&] {
            Stream stream;
            if (!stream.Open(settings.port, target) ||
                stream.WaitPut(Clock::now() + std::chrono::seconds(10)) != 1) {
                // A listener that never got its first put still counts as ready, or the wait
                // before the kill would never finish.
                ++ready;
                return;
            }
            ++ready;
            while (killedAt == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // A stream of an instance still alive sees no end: it was not cut.
            if (stream.WaitPut(Clock::now() + std::chrono::seconds(3)) != 0) return;
            const auto giveUp = Clock::now() + std::chrono::seconds(10);
            bool served = false;
            while (!served && Clock::now() < giveUp) {
                served = stream.Open(settings.port, target) &&
                         stream.WaitPut(Clock::now() + std::chrono::seconds(2)) == 1;
                if (!served) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            // Taken before the lock, so waiting for other threads adds nothing to the figure.
            const double ms =
                double(
                    (Clock::now().time_since_epoch() - std::chrono::nanoseconds(killedAt.load())).count()) /
                1e6;
            std::lock_guard lock(mutex);
            ++report.cut;
            if (served) {
                report.servedMs.push_back(ms);
            } else {
                ++report.lost;
            }
        });
    }
    while (ready < listeners) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Set before the signal goes out, so no stream can end from the kill ahead of its start time.
    killedAt = Clock::now().time_since_epoch().count();
    ::kill(victim, SIGKILL);
    for (auto& t : threads) t.join();
    std::sort(report.servedMs.begin(), report.servedMs.end());
    return report;
}

}  // namespace rankd_load

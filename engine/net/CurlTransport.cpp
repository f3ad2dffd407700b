/*
 * Runs HTTP requests, streams and timers on one worker thread around a curl multi handle. Submit
 * queues a call and wakes the worker, which begins it, drives curl and runs the call's handlers;
 * the caller gets a handle that can cancel. Caller and worker share a CallState, whose lock and
 * "over" flag decide whether a handler may still run. Cancelling marks the call over at once and
 * leaves the curl side to the worker, which drops it on its next round. Stopping ends what is left
 * silently and joins the thread.
 */
#include "engine/net/CurlTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/net/EventStreamReader.h"

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

// The longest the worker sleeps with nothing to do: a bound, not a tick; it wakes at once for new work.
constexpr int MAX_SLEEP_MS = 1000;

// curl's global set-up has to come before any handle is made; call_once also covers transports
// constructed at the same time on different threads.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What a call does when it is driven: exactly one of these is set.
struct Handlers {
    std::function<void(HttpResponse)> onDone;  // Send
    HttpStreamHandlers stream;                 // Stream (and event streams)
    std::function<void()> work;                // After
};

// Shared by the caller's handle and the worker. The lock is held while a handler runs, so a Cancel
// from another thread waits for it; recursive, so a handler can cancel its own call.
struct CallState {
    CallState(uint64_t id, Handlers h) : id(id), handlers(std::make_shared<Handlers>(std::move(h))) {}
    const uint64_t id;
    std::recursive_mutex mutex;
    bool over = false;                   // finished or cancelled (guarded)
    std::shared_ptr<Handlers> handlers;  // guarded; released once over
};

// Runs f(handlers) under the call's lock unless the call is over; whether it ran.
template <class F>
bool Deliver(CallState& call, F&& f) {
    std::lock_guard lock(call.mutex);
    if (call.over) return false;
    std::shared_ptr<Handlers> keep = call.handlers;  // alive even if f cancels this very call
    f(*keep);
    return true;
}

// The call's last handler: f runs once, and nothing of the call runs after it.
template <class F>
void Finish(CallState& call, F&& f) {
    // Declared before the lock, so the handlers and what they captured are destroyed after it is
    // released.
    std::shared_ptr<Handlers> keep;
    std::lock_guard lock(call.mutex);
    if (call.over) return;
    // Set before f runs: a handler that cancels its own call finds it over and returns, and f
    // cannot run a second time.
    call.over = true;
    keep = std::move(call.handlers);
    f(*keep);
}

// Ends a call without a word (cancel, shutdown): its handlers are released, never called.
void Silence(CallState& call) {
    std::shared_ptr<Handlers> dead;
    std::lock_guard lock(call.mutex);
    call.over = true;
    dead = std::move(call.handlers);
}

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// Reduces curl's result to the errors callers tell apart. A callback of ours that stops a transfer
// surfaces as CURLE_WRITE_ERROR and so as Other; CollectDone replaces that where it knows the
// reason.
NetError Classify(CURLcode code) {
    switch (code) {
        case CURLE_OK:
            return NetError::None;
        case CURLE_COULDNT_CONNECT:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return NetError::Connect;
        case CURLE_OPERATION_TIMEDOUT:
            return NetError::Timeout;
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_PARTIAL_FILE:
        case CURLE_GOT_NOTHING:
            return NetError::Dropped;
        default:
            return NetError::Other;
    }
}

}  // namespace

// Other threads reach the worker only through _starts and _drops, guarded by _mutex, and a wakeup.
// Handlers run on the worker thread with their call's lock held but not _mutex, so a handler may
// send or cancel calls itself. They share that one thread, so a slow handler holds up every other
// call.
class CurlTransport::Worker : public std::enable_shared_from_this<Worker> {
  public:
    enum class Kind { Buffered, Streamed, Timer };

    explicit Worker(CurlTransportOptions options) : _options(std::move(options)) {
        InitCurlOnce();
        _multi = curl_multi_init();
    }
    ~Worker() { Stop(); }

    void Start() {
        _thread = std::thread([this] { Run(); });
    }

    // From the owner's thread: every call ends silently, the thread is joined.
    void Stop() {
        {
            std::lock_guard lock(_mutex);
            // The destructor calls Stop again after the owner has; the second call ends here.
            if (_stopping) return;
            _stopping = true;
            if (_multi) curl_multi_wakeup(_multi);
        }
        // Once joined, no handler is running and none will start.
        if (_thread.joinable()) _thread.join();
    }

    // Callable from any thread, handlers included. Nothing is sent here: even a malformed request
    // is only found by the worker and reported through the last handler.
    HttpCall Submit(Kind kind, HttpRequest request, Handlers handlers, std::chrono::milliseconds delay = {}) {
        auto call = std::make_shared<CallState>(++_nextId, std::move(handlers));
        {
            std::lock_guard lock(_mutex);
            if (_stopping || !_multi) {
                // Refused because the worker is stopping or has no multi handle: the handlers are
                // released uncalled and the caller gets an empty handle.
                Silence(*call);
                return {};
            }
            // The due time counts from this moment, so time spent in the queue does not lengthen a
            // timer.
            _starts.push_back({kind, call, std::move(request), Clock::now() + delay});
            curl_multi_wakeup(_multi);
        }
        // The handle refers to the worker weakly: a handle kept for long does not keep the worker
        // alive, and cancelling after the worker is gone only marks the call.
        return HttpCall(std::make_shared<Control>(call, weak_from_this()));
    }

    // The call is over already (its handle said so); the worker forgets its transfer or timer.
    void Drop(uint64_t id) {
        std::lock_guard lock(_mutex);
        if (_stopping || !_multi) return;
        _drops.push_back(id);
        curl_multi_wakeup(_multi);  // under the lock: the multi handle cannot be cleaned up meanwhile
    }

  private:
    class Control final : public HttpCall::Control {
      public:
        Control(std::shared_ptr<CallState> call, std::weak_ptr<Worker> worker)
            : _call(std::move(call)), _worker(std::move(worker)) {}
        // Once this returns on another thread, no handler of the call is running or will run,
        // since the lock waits for a running one. Calling it again does nothing.
        void Cancel() override {
            {
                std::shared_ptr<Handlers> dead;
                std::lock_guard lock(_call->mutex);
                if (_call->over) return;
                _call->over = true;
                dead = std::move(_call->handlers);
            }
            // Outside the block, so this function's lock and the handlers are already released
            // when the worker's _mutex is taken.
            if (auto worker = _worker.lock()) worker->Drop(_call->id);
        }
        bool Active() const override {
            std::lock_guard lock(_call->mutex);
            return !_call->over;
        }

      private:
        std::shared_ptr<CallState> _call;
        std::weak_ptr<Worker> _worker;
    };

    struct Pending {
        Kind kind;
        std::shared_ptr<CallState> call;
        HttpRequest request;
        Clock::time_point due;  // timers
    };

    // One request in flight: worker thread only.
    struct Transfer {
        Kind kind = Kind::Buffered;
        std::shared_ptr<CallState> call;
        HttpRequest request;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        char errorText[CURL_ERROR_SIZE] = {};
        HttpResponse response;
        std::vector<HttpHeader> block;  // headers of the header block being read
        bool headDone = false;
        bool tooLarge = false;
        bool aborted = false;
        Clock::time_point lastActivity;
    };

    void Run() {
        std::vector<Pending> starts;
        std::vector<uint64_t> drops;
        for (;;) {
            {
                std::lock_guard lock(_mutex);
                if (_stopping) break;
                // Swapping keeps the lock short and lets Begin and Forget run without it; new work
                // collects in the emptied vectors for the next round.
                starts.swap(_starts);
                drops.swap(_drops);
            }
            // Starts first: a call cancelled before it began is skipped there, and dropped after.
            for (Pending& s : starts) Begin(std::move(s));
            for (uint64_t id : drops) Forget(id);
            starts.clear();
            drops.clear();

            int running = 0;
            curl_multi_perform(_multi, &running);
            // Finished transfers are collected before the idle check, so an answer that has just
            // completed is delivered instead of ending as idle.
            CollectDone();
            FireTimers();
            EndIdle();
            // A wakeup sent since the queues were read makes this poll return at once, so work
            // queued in the meantime does not wait out the sleep.
            curl_multi_poll(_multi, nullptr, 0, SleepMs(), nullptr);
        }
        Shutdown();
    }

    // The check for "over" only saves work: a call cancelled just after it is still in time,
    // because its id comes through _drops and its handlers are gone already.
    void Begin(Pending s) {
        {
            std::lock_guard lock(s.call->mutex);
            if (s.call->over) return;
        }
        if (s.kind == Kind::Timer) {
            _timers.emplace(s.due, s.call);
            return;
        }
        // On the heap because curl keeps pointers into it (the callbacks' user data, the error
        // buffer, the body); moving the unique_ptr into _transfers leaves the address unchanged.
        auto t = std::make_unique<Transfer>();
        t->kind = s.kind;
        t->call = std::move(s.call);
        t->request = std::move(s.request);
        // The idle limit counts from here, so connecting and waiting for the first header line
        // count as silence too.
        t->lastActivity = Clock::now();
        std::string refusal;
        if (!Configure(*t, refusal)) {
            HttpResponse r;
            r.error = NetError::Other;
            r.errorText = refusal;
            // Configure may have stopped half way, with a header list and perhaps an easy handle
            // already made.
            Release(*t);
            End(*t->call, t->kind, r);
            return;
        }
        _transfers.emplace(t->call->id, std::move(t));
    }

    // Fills in the easy handle and hands it to the multi handle. On false, refusal holds the
    // message for the caller and what was allocated so far stays in t for Release.
    bool Configure(Transfer& t, std::string& refusal) {
        static const char* const METHODS[] = {"GET", "POST", "PUT", "PATCH", "DELETE"};
        const std::string& method = t.request.method;
        // The comparison is exact: "get" is refused.
        if (std::none_of(std::begin(METHODS), std::end(METHODS),
                         [&](const char* m) { return method == m; })) {
            refusal = "unsupported method";
            return false;
        }
        for (const HttpHeader& h : t.request.headers) {
            // A line break would be sent as the start of another header line, and a colon in the
            // name would shift where the value begins.
            if (h.name.empty() || HasLineBreak(h.name) || HasLineBreak(h.value) ||
                h.name.find(':') != std::string::npos) {
                refusal = "malformed header";
                return false;
            }
            t.headers = curl_slist_append(t.headers, (h.name + ": " + h.value).c_str());
        }
        // Our bodies are small: waiting for "100 Continue" would only cost a round trip.
        t.headers = curl_slist_append(t.headers, "Expect:");
        t.easy = curl_easy_init();
        if (!t.easy) {
            refusal = "cannot make a request";
            return false;
        }
        CURL* e = t.easy;
        // Lets CollectDone find the Transfer again from the easy handle in curl's message.
        curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
        curl_easy_setopt(e, CURLOPT_URL, t.request.url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        // A redirect is not followed: its 3xx status and headers reach the caller as the answer.
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        // Keeps curl from using signals for its timeouts, which would not suit a process with
        // several threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_TCP_KEEPALIVE, 1L);
        curl_easy_setopt(e, CURLOPT_USERAGENT, _options.userAgent.c_str());
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(t.request.connectTimeout.count()));
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(t.request.timeout.count()));
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Worker::OnBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Worker::OnHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
        if (method == "GET" && t.request.body.empty()) {
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        } else {
            // curl does not copy this body, so t.request must stay untouched until the handle is
            // released. Any method but a GET without a body comes this way; as the option implies
            // POST, the others then put their own name in its place.
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.request.body.data());
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.request.body.size()));
            if (method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
        }
        if (curl_multi_add_handle(_multi, e) != CURLM_OK) {
            refusal = "cannot start a request";
            return false;
        }
        return true;
    }

    // curl passes one header line per call, the blank line that ends a block included. Returning
    // anything but the given size makes curl end the transfer.
    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto& t = *static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        t.lastActivity = Clock::now();
        if (t.headDone) return bytes;  // trailers
        std::string_view line(data, bytes);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        if (line.starts_with("HTTP/")) {
            t.block.clear();  // a new block (after a 1xx one)
        } else if (line.empty()) {
            long status = 0;
            curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
            // Only a final status ends the head. With "100 Continue" followed by "200 OK", the
            // first blank line sees 100 and drops the block, the second sees 200 and hands its
            // headers on.
            if (status >= 200) return HeadDone(t, static_cast<int>(status)) ? bytes : 0;
            t.block.clear();
        } else if (const size_t colon = line.find(':'); colon != std::string_view::npos) {
            std::string_view value = line.substr(colon + 1);
            while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
            while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
            // "Content-Type:  text/html " is stored as "Content-Type" and "text/html". A line
            // without a colon is skipped.
            t.block.push_back({std::string(line.substr(0, colon)), std::string(value)});
        }
        return bytes;
    }

    // False when the call was cancelled meanwhile: reading stops.
    static bool HeadDone(Transfer& t, int status) {
        t.headDone = true;
        t.response.status = status;
        t.response.headers = std::move(t.block);
        // A buffered call gets status and headers together with the body, in onDone.
        if (t.kind != Kind::Streamed) return true;
        return Deliver(*t.call, [&t](Handlers& h) {
            if (h.stream.onHead) h.stream.onHead(t.response.status, t.response.headers);
        });
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto& t = *static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        t.lastActivity = Clock::now();
        if (t.kind == Kind::Buffered) {
            // Checked before appending, so the body never exceeds the limit: with a limit of 100
            // and 90 bytes held, a piece of 20 is refused whole, while one of 10 still fits.
            if (t.response.body.size() + bytes > t.request.maxBodyBytes) {
                t.tooLarge = true;
                return 0;
            }
            t.response.body.append(data, bytes);
            return bytes;
        }
        bool keep = true;
        // Two ways to stop: delivered is false when the call was over beforehand, and keep is
        // false when the reader asked for no more. Only the second is reported, as Aborted.
        const bool delivered = Deliver(*t.call, [&](Handlers& h) {
            if (h.stream.onData) keep = h.stream.onData(std::string_view(data, bytes));
        });
        if (!delivered) return 0;  // cancelled: stop reading now
        if (!keep) {
            t.aborted = true;
            return 0;
        }
        return bytes;
    }

    void CollectDone() {
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(_multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            char* owner = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &owner);
            auto* t = reinterpret_cast<Transfer*>(owner);
            // Copied now, because msg is no longer valid once CloseTransfer removes the easy
            // handle.
            const CURLcode code = msg->data.result;
            HttpResponse r = std::move(t->response);
            // Only the transfer is judged here: an answer with status 404 is CURLE_OK to curl and
            // arrives with NetError::None, its status and its body.
            r.error = Classify(code);
            // Our own reasons go first: in both cases curl reports just a failed write.
            if (t->tooLarge) {
                r.error = NetError::TooLarge;
                r.errorText = "answer longer than " + std::to_string(t->request.maxBodyBytes) + " bytes";
            } else if (t->aborted) {
                r.error = NetError::Aborted;
                r.errorText = "stopped by its reader";
            } else if (code != CURLE_OK) {
                r.errorText = t->errorText[0] ? t->errorText : curl_easy_strerror(code);
            }
            // A partial body is never passed off as an answer; status and headers received so far
            // stay in the response.
            if (r.error != NetError::None) r.body.clear();
            CloseTransfer(t->call->id, &r);
        }
    }

    // Ends a transfer: with a result (its last handler runs) or silently (cancelled, shutdown).
    void CloseTransfer(uint64_t id, const HttpResponse* result) {
        // An unknown id is normal: the call may have finished before its cancel was read, or be a
        // timer.
        auto it = _transfers.find(id);
        if (it == _transfers.end()) return;
        std::unique_ptr<Transfer> t = std::move(it->second);
        _transfers.erase(it);
        // curl lets go of the transfer before the last handler runs; t itself lives until the end
        // of this function, as End still needs its call.
        Release(*t);
        if (result) {
            End(*t->call, t->kind, *result);
        } else {
            Silence(*t->call);
        }
    }

    void Release(Transfer& t) {
        if (t.easy) {
            // The order matters: the easy handle leaves the multi handle before it is destroyed,
            // and the header list is freed only when no handle uses it.
            curl_multi_remove_handle(_multi, t.easy);
            curl_easy_cleanup(t.easy);
            t.easy = nullptr;
        }
        curl_slist_free_all(t.headers);
        t.headers = nullptr;
    }

    static void End(CallState& call, Kind kind, const HttpResponse& r) {
        Finish(call, [&](Handlers& h) {
            if (kind == Kind::Buffered) {
                if (h.onDone) h.onDone(r);
            } else if (h.stream.onEnd) {
                h.stream.onEnd(r);
            }
        });
    }

    // The id may belong to a transfer, a timer or neither. Timers are sorted by due time, so
    // finding one by id means walking through them.
    void Forget(uint64_t id) {
        CloseTransfer(id, nullptr);
        for (auto it = _timers.begin(); it != _timers.end(); ++it) {
            if (it->second->id == id) {
                _timers.erase(it);
                break;
            }
        }
    }

    void FireTimers() {
        const auto now = Clock::now();
        while (!_timers.empty() && _timers.begin()->first <= now) {
            // Taken out of the map before its work runs. Work that sets a new timer goes through
            // _starts, so a timer with no delay fires in the next round and cannot keep this loop
            // going.
            std::shared_ptr<CallState> call = std::move(_timers.begin()->second);
            _timers.erase(_timers.begin());
            Finish(*call, [](Handlers& h) {
                if (h.work) h.work();
            });
        }
    }

    void EndIdle() {
        const auto now = Clock::now();
        // Collected first, since CloseTransfer erases from the map being walked.
        std::vector<uint64_t> idle;
        for (auto& [id, t] : _transfers) {
            const auto limit = t->request.idleTimeout;
            // A limit of zero or less turns the idle check off. Header lines and body data refresh
            // lastActivity; sending does not.
            if (limit.count() > 0 && now - t->lastActivity >= limit) idle.push_back(id);
        }
        for (uint64_t id : idle) {
            HttpResponse r;
            r.error = NetError::Idle;
            r.errorText =
                "nothing received for " + std::to_string(_transfers[id]->request.idleTimeout.count()) + " ms";
            CloseTransfer(id, &r);
        }
    }

    // Takes the earliest of the fixed bound, curl's own deadline, the next timer and the next idle
    // limit. With a timer due in 40 ms and curl asking for 200, the result is 40; something
    // overdue gives 0.
    int SleepMs() const {
        const auto now = Clock::now();
        long sleep = MAX_SLEEP_MS;
        long curlWait = -1;
        curl_multi_timeout(_multi, &curlWait);
        // A negative value means that curl has no deadline set.
        if (curlWait >= 0) sleep = std::min(sleep, curlWait);
        auto until = [&](Clock::time_point at) {
            // Rounded up: 0.4 ms left becomes 1, where rounding down would give 0 and spin until
            // the moment came.
            return std::max<long>(
                0, static_cast<long>(std::chrono::ceil<std::chrono::milliseconds>(at - now).count()));
        };
        if (!_timers.empty()) sleep = std::min(sleep, until(_timers.begin()->first));
        for (const auto& [id, t] : _transfers)
            if (t->request.idleTimeout.count() > 0)
                sleep = std::min(sleep, until(t->lastActivity + t->request.idleTimeout));
        return static_cast<int>(sleep);
    }

    // Last act of the worker thread. Calls still queued, in transfer or waiting on a timer are
    // silenced, and the transfers leave the multi handle before it is cleaned up.
    void Shutdown() {
        std::vector<Pending> starts;
        {
            std::lock_guard lock(_mutex);
            starts.swap(_starts);
        }
        for (Pending& s : starts) Silence(*s.call);
        while (!_transfers.empty()) CloseTransfer(_transfers.begin()->first, nullptr);
        for (auto& [due, call] : _timers) Silence(*call);
        _timers.clear();
        std::lock_guard lock(_mutex);  // Drop and Submit wake the multi handle under this lock
        curl_multi_cleanup(_multi);
        _multi = nullptr;
    }

    const CurlTransportOptions _options;
    std::atomic<uint64_t> _nextId{0};
    std::thread _thread;

    std::mutex _mutex;
    CURLM* _multi = nullptr;  // cleaned up by the worker under _mutex, once stopping
    bool _stopping = false;   // guarded
    std::vector<Pending> _starts;
    std::vector<uint64_t> _drops;

    // Worker thread only.
    std::unordered_map<uint64_t, std::unique_ptr<Transfer>> _transfers;
    // Sorted, so the first entry is the next one due; a multimap because two timers can share the
    // same moment.
    std::multimap<Clock::time_point, std::shared_ptr<CallState>> _timers;
};

CurlTransport::CurlTransport(CurlTransportOptions options)
    : _worker(std::make_shared<Worker>(std::move(options))) {
    _worker->Start();
}

CurlTransport::~CurlTransport() {
    // Stopped explicitly instead of by the last reference, because a handle being cancelled on
    // another thread may hold the worker for a moment longer.
    _worker->Stop();
}

HttpCall CurlTransport::Send(HttpRequest request, std::function<void(HttpResponse)> onDone) {
    Handlers h;
    h.onDone = std::move(onDone);
    return _worker->Submit(Worker::Kind::Buffered, std::move(request), std::move(h));
}

HttpCall CurlTransport::Stream(HttpRequest request, HttpStreamHandlers handlers) {
    Handlers h;
    h.stream = std::move(handlers);
    return _worker->Submit(Worker::Kind::Streamed, std::move(request), std::move(h));
}

HttpCall CurlTransport::OpenEventStream(HttpRequest request, EventStreamHandlers handlers) {
    // An event stream is an ordinary stream here: ReadEventStream wraps the event handlers as
    // stream handlers, so cancelling and the idle limit work as for Stream.
    return Stream(EventStreamRequest(std::move(request)), ReadEventStream(std::move(handlers)));
}

HttpCall CurlTransport::After(std::chrono::milliseconds delay, std::function<void()> work) {
    Handlers h;
    h.work = std::move(work);
    // The empty request is never read: Begin puts a timer in _timers before it looks at one.
    return _worker->Submit(Worker::Kind::Timer, {}, std::move(h), delay);
}

}  // namespace engine

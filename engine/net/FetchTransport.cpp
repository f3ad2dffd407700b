#include "engine/net/FetchTransport.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/net/EventStreamReader.h"

// The JavaScript half. It keeps a table of the calls in flight (Module.ricochetFetchCalls, by the
// ids the C++ half hands out) and reports back through the ricochet_fetch_* exports below, passing
// bytes through the scratch buffer: ricochet_fetch_scratch(n) first (which may grow the heap, so
// HEAPU8 is read after it), then the report naming n. Error codes: 0 none, 1 connect, 2 timeout,
// 3 idle, 4 dropped, 7 other (FromJs below).
//
// The code is one line once compiled in, with its escapes read by the compiler: every statement
// ends in ';', there are no // comments and no backslash escapes in strings.

// Kept from the formatter, which would split JavaScript's === and !==.
// clang-format off
// Starts a fetch; headers are "name\r\nvalue\r\n" pairs. headMs, timeoutMs and idleMs: 0 is no limit.
EM_JS(void, ricochet_fetch_start,
      (int id, const char* method, const char* url, const char* headers, const char* body, int bodyBytes,
       int headMs, int timeoutMs, int idleMs),
      {
          var calls = Module.ricochetFetchCalls || (Module.ricochetFetchCalls = new Map());
          var CRLF = String.fromCharCode(13, 10);
          var entry = {controller : new AbortController(), timers : [], idle : 0};
          var live = function() { return calls.get(id) === entry; };
          entry.stop = function() {
              calls.delete(id);
              entry.timers.forEach(clearTimeout);
              clearTimeout(entry.idle);
              entry.controller.abort();
          };
          calls.set(id, entry);
          var pass = function(bytes) {
              var at = _ricochet_fetch_scratch(bytes.length);
              HEAPU8.set(bytes, at);
              return bytes.length;
          };
          var text = function(s) { return pass(new TextEncoder().encode(s)); };
          var finish = function(error, why) {
              if (!live()) return;
              entry.stop();
              _ricochet_fetch_end(id, error, text(why));
          };
          var limit = function(ms, error, why) {
              return ms > 0 ? setTimeout(function() { finish(error, why); }, ms) : 0;
          };
          var armIdle = function() {
              clearTimeout(entry.idle);
              entry.idle = limit(idleMs, 3, "nothing received for " + idleMs + " ms");
          };
          var init;
          try {
              init = {
                  method : UTF8ToString(method),
                  headers : new Headers(),
                  redirect : "manual",
                  cache : "no-store",
                  credentials : "omit",
                  signal : entry.controller.signal
              };
              var lines = UTF8ToString(headers).split(CRLF);
              for (var i = 0; i + 1 < lines.length; i += 2) init.headers.append(lines[i], lines[i + 1]);
              if (bodyBytes > 0) init.body = HEAPU8.slice(body, body + bodyBytes);
          } catch (e) {
              setTimeout(function() { finish(7, "the browser refused the request"); }, 0);
              return;
          }
          var headTimer = limit(headMs, 2, "no answer within " + headMs + " ms");
          entry.timers.push(headTimer);
          entry.timers.push(limit(timeoutMs, 2, "no whole answer within " + timeoutMs + " ms"));
          armIdle();
          var run = async function() {
              var response;
              try {
                  response = await fetch(UTF8ToString(url), init);
              } catch (e) {
                  finish(1, "no answer: the server is unreachable, refused, or not allowed by CORS");
                  return;
              }
              if (!live()) return;
              clearTimeout(headTimer);
              if (response.type === "opaqueredirect") {
                  finish(7, "redirects are not followed");
                  return;
              }
              armIdle();
              var head = "";
              response.headers.forEach(function(value, name) { head += name + CRLF + value + CRLF; });
              _ricochet_fetch_head(id, response.status, text(head));
              if (!live()) return;
              if (response.body) {
                  var reader = response.body.getReader();
                  for (;;) {
                      var part;
                      try {
                          part = await reader.read();
                      } catch (e) {
                          finish(4, "the connection broke");
                          return;
                      }
                      if (!live()) return;
                      if (part.done) break;
                      armIdle();
                      if (!_ricochet_fetch_data(id, pass(part.value)) || !live()) return;
                  }
              }
              finish(0, "");
          };
          run();
      });

// Calls ricochet_fetch_fire(id) once, no sooner than delayMs from now.
EM_JS(void, ricochet_fetch_timer, (int id, int delayMs), {
    var calls = Module.ricochetFetchCalls || (Module.ricochetFetchCalls = new Map());
    var entry = {};
    entry.stop = function() {
        calls.delete(id);
        clearTimeout(entry.timer);
    };
    entry.timer = setTimeout(function() {
        if (calls.get(id) !== entry) return;
        calls.delete(id);
        _ricochet_fetch_fire(id);
    }, delayMs);
    calls.set(id, entry);
});

// Stops a call or timer: nothing more is reported for it.
EM_JS(void, ricochet_fetch_cancel, (int id), {
    var calls = Module.ricochetFetchCalls;
    var entry = calls && calls.get(id);
    if (entry) entry.stop();
});
// clang-format on

namespace engine {

namespace {

enum class Kind { Buffered, Streamed, Timer };

struct FetchCall {
    uint32_t owner = 0;
    Kind kind = Kind::Buffered;
    std::function<void(HttpResponse)> onDone;  // Buffered
    HttpStreamHandlers stream;                 // Streamed
    std::function<void()> work;                // Timer
    size_t maxBodyBytes = 0;
    HttpResponse response;  // the head, and a buffered answer's body so far
    std::string refusal;    // set: refused before it went out, ended by a timer of its own
};

using CallTable = std::unordered_map<int, std::shared_ptr<FetchCall>>;

// The calls in flight, by id. Never destroyed: a report may come while the program exits.
CallTable& Calls() {
    static auto* calls = new CallTable();
    return *calls;
}

// Where the JavaScript half leaves the bytes of its next report.
std::string& Scratch() {
    static auto* scratch = new std::string();
    return *scratch;
}

int NextId() {
    static int next = 0;
    next = next == INT_MAX ? 1 : next + 1;  // ids of calls long over may come again, never one in flight
    while (Calls().count(next) != 0) ++next;
    return next;
}

std::shared_ptr<FetchCall> Find(int id) {
    const auto it = Calls().find(id);
    return it == Calls().end() ? nullptr : it->second;
}

std::shared_ptr<FetchCall> Take(int id) {
    const auto it = Calls().find(id);
    if (it == Calls().end()) return nullptr;
    std::shared_ptr<FetchCall> call = std::move(it->second);
    Calls().erase(it);
    return call;
}

// Ends a call without a word: its handlers are released, never called.
void Silence(int id) {
    std::shared_ptr<FetchCall> dead = Take(id);
    if (dead) ricochet_fetch_cancel(id);
}

// The call's last handler; nothing of the call runs after it.
void End(int id, HttpResponse response) {
    std::shared_ptr<FetchCall> call = Take(id);
    if (!call) return;
    if (call->kind == Kind::Buffered) {
        if (call->onDone) call->onDone(std::move(response));
    } else if (call->stream.onEnd) {
        call->stream.onEnd(response);
    }
}

NetError FromJs(int code) {
    switch (code) {
        case 0:
            return NetError::None;
        case 1:
            return NetError::Connect;
        case 2:
            return NetError::Timeout;
        case 3:
            return NetError::Idle;
        case 4:
            return NetError::Dropped;
        default:
            return NetError::Other;
    }
}

std::vector<HttpHeader> ParseHead(std::string_view pairs) {
    std::vector<HttpHeader> headers;
    while (!pairs.empty()) {
        const size_t nameEnd = pairs.find("\r\n");
        if (nameEnd == std::string_view::npos) break;
        const size_t valueEnd = pairs.find("\r\n", nameEnd + 2);
        if (valueEnd == std::string_view::npos) break;
        headers.push_back({std::string(pairs.substr(0, nameEnd)),
                           std::string(pairs.substr(nameEnd + 2, valueEnd - nameEnd - 2))});
        pairs.remove_prefix(valueEnd + 2);
    }
    return headers;
}

bool HasForbiddenByte(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// Why the request cannot go out, or empty: the same refusals as the desktop's transport.
std::string Refusal(const HttpRequest& request) {
    static const char* const METHODS[] = {"GET", "POST", "PUT", "PATCH", "DELETE"};
    if (std::none_of(std::begin(METHODS), std::end(METHODS),
                     [&](const char* m) { return request.method == m; })) {
        return "unsupported method";
    }
    if (!request.url.starts_with("http://") && !request.url.starts_with("https://")) return "unsupported URL";
    if (HasForbiddenByte(request.url)) return "malformed URL";
    for (const HttpHeader& h : request.headers) {
        if (h.name.empty() || HasForbiddenByte(h.name) || HasForbiddenByte(h.value) ||
            h.name.find(':') != std::string::npos) {
            return "malformed header";
        }
    }
    return {};
}

int Milliseconds(std::chrono::milliseconds duration) {
    return static_cast<int>(std::clamp<long long>(duration.count(), 0, INT_MAX));
}

class Control final : public HttpCall::Control {
  public:
    explicit Control(int id) : _id(id) {}
    void Cancel() override { Silence(_id); }
    bool Active() const override { return Calls().count(_id) != 0; }

  private:
    const int _id;
};

HttpCall Begin(std::shared_ptr<FetchCall> call, const HttpRequest& request) {
    const int id = NextId();
    call->maxBodyBytes = request.maxBodyBytes;
    std::string refusal = Refusal(request);
    Calls().emplace(id, call);
    if (!refusal.empty()) {
        call->refusal = std::move(refusal);
        ricochet_fetch_timer(id, 0);
    } else {
        std::string headers;
        for (const HttpHeader& h : request.headers) headers += h.name + "\r\n" + h.value + "\r\n";
        ricochet_fetch_start(id, request.method.c_str(), request.url.c_str(), headers.c_str(),
                             request.body.data(), static_cast<int>(request.body.size()),
                             Milliseconds(request.connectTimeout), Milliseconds(request.timeout),
                             Milliseconds(request.idleTimeout));
    }
    return HttpCall(std::make_shared<Control>(id));
}

std::shared_ptr<FetchCall> NewCall(uint32_t owner, Kind kind) {
    auto call = std::make_shared<FetchCall>();
    call->owner = owner;
    call->kind = kind;
    return call;
}

uint32_t NextSerial() {
    static uint32_t serial = 0;
    return ++serial;
}

}  // namespace

}  // namespace engine

// The reports of the JavaScript half: the head, each piece of the body, the end, a timer.
extern "C" {

EMSCRIPTEN_KEEPALIVE char* ricochet_fetch_scratch(int bytes) {
    engine::Scratch().resize(static_cast<size_t>(std::max(bytes, 0)));
    return engine::Scratch().data();
}

EMSCRIPTEN_KEEPALIVE void ricochet_fetch_head(int id, int status, int bytes) {
    const std::shared_ptr<engine::FetchCall> call = engine::Find(id);
    if (!call) return;
    call->response.status = status;
    call->response.headers = engine::ParseHead(std::string_view(engine::Scratch().data(), bytes));
    if (call->kind == engine::Kind::Streamed && call->stream.onHead) {
        call->stream.onHead(status, call->response.headers);
    }
}

// 1: read on; 0: the call is over (ended here, or cancelled from its handler).
EMSCRIPTEN_KEEPALIVE int ricochet_fetch_data(int id, int bytes) {
    using engine::NetError;
    const std::shared_ptr<engine::FetchCall> call = engine::Find(id);
    if (!call) return 0;
    const std::string_view piece(engine::Scratch().data(), static_cast<size_t>(bytes));
    if (call->kind == engine::Kind::Buffered) {
        if (call->response.body.size() + piece.size() <= call->maxBodyBytes) {
            call->response.body.append(piece);
            return 1;
        }
        ricochet_fetch_cancel(id);
        engine::HttpResponse r = std::move(call->response);
        r.body.clear();
        r.error = NetError::TooLarge;
        r.errorText = "answer longer than " + std::to_string(call->maxBodyBytes) + " bytes";
        engine::End(id, std::move(r));
        return 0;
    }
    const bool keep = !call->stream.onData || call->stream.onData(piece);
    if (!engine::Find(id)) return 0;
    if (keep) return 1;
    ricochet_fetch_cancel(id);
    engine::HttpResponse r;
    r.error = NetError::Aborted;
    r.errorText = "stopped by its reader";
    r.status = call->response.status;
    r.headers = call->response.headers;
    engine::End(id, std::move(r));
    return 0;
}

EMSCRIPTEN_KEEPALIVE void ricochet_fetch_end(int id, int error, int bytes) {
    const std::shared_ptr<engine::FetchCall> call = engine::Find(id);
    if (!call) return;
    engine::HttpResponse r = std::move(call->response);
    r.error = engine::FromJs(error);
    if (r.error != engine::NetError::None) {
        r.errorText.assign(engine::Scratch().data(), static_cast<size_t>(bytes));
        r.body.clear();
    }
    engine::End(id, std::move(r));
}

EMSCRIPTEN_KEEPALIVE void ricochet_fetch_fire(int id) {
    const std::shared_ptr<engine::FetchCall> call = engine::Find(id);
    if (!call) return;
    if (call->kind == engine::Kind::Timer) {
        engine::Take(id);
        if (call->work) call->work();
        return;
    }
    engine::HttpResponse r;
    r.error = engine::NetError::Other;
    r.errorText = call->refusal;
    engine::End(id, std::move(r));
}

}  // extern "C"

namespace engine {

FetchTransport::FetchTransport() : _serial(NextSerial()) {}

FetchTransport::~FetchTransport() {
    std::vector<int> mine;
    for (const auto& [id, call] : Calls()) {
        if (call->owner == _serial) mine.push_back(id);
    }
    for (int id : mine) Silence(id);
}

HttpCall FetchTransport::Send(HttpRequest request, std::function<void(HttpResponse)> onDone) {
    auto call = NewCall(_serial, Kind::Buffered);
    call->onDone = std::move(onDone);
    return Begin(std::move(call), request);
}

HttpCall FetchTransport::Stream(HttpRequest request, HttpStreamHandlers handlers) {
    auto call = NewCall(_serial, Kind::Streamed);
    call->stream = std::move(handlers);
    return Begin(std::move(call), request);
}

HttpCall FetchTransport::OpenEventStream(HttpRequest request, EventStreamHandlers handlers) {
    return Stream(EventStreamRequest(std::move(request)), ReadEventStream(std::move(handlers)));
}

HttpCall FetchTransport::After(std::chrono::milliseconds delay, std::function<void()> work) {
    auto call = NewCall(_serial, Kind::Timer);
    call->work = std::move(work);
    const int id = NextId();
    Calls().emplace(id, std::move(call));
    ricochet_fetch_timer(id, Milliseconds(delay));
    return HttpCall(std::make_shared<Control>(id));
}

}  // namespace engine

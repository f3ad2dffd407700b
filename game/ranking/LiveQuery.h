#pragma once
// A query kept up to date from the service's event stream. It keeps its own copy of the query's
// node, applies every "put" and "patch" to it, and tells its listener the query's value whenever
// that changed (and once at first, even when there is nothing). "keep-alive" only shows the
// stream is alive; a stream silent for longer than the settings allow is taken for dead.
//
// When the stream ends (the service closed it, the connection broke, "cancel", "auth_revoked",
// a refusal) it is opened again after a backoff that doubles up to its limit and starts over
// after a stream that delivered a frame; "auth_revoked" and a 401 renew the token first. A
// "cancel", or a refusal that a renewed token does not cure, is told to the listener as an error;
// the rest is quiet, so a board keeps its rows while the service is away.
//
// Threads: made and destroyed on the main thread (by RealtimeDatabase::Listen and its caller);
// the listener runs there, and may destroy this from inside. Must not outlive its database.
#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/net/HttpTransport.h"
#include "game/ranking/Backoff.h"
#include "game/ranking/DataSnapshot.h"
#include "game/ranking/MainThreadHandoff.h"
#include "game/ranking/ValueChangedEventArgs.h"

namespace game {

class RealtimeDatabase;

class LiveQuery {
  public:
    using Listener = std::function<void(const ValueChangedEventArgs&)>;

    LiveQuery(RealtimeDatabase& database, NodeQuery query, Listener listener);
    ~LiveQuery();  // the stream is closed; the listener is never called again
    LiveQuery(const LiveQuery&) = delete;
    LiveQuery& operator=(const LiveQuery&) = delete;

    const NodeQuery& Query() const { return _query; }
    bool Open() const { return _open; }          // a stream is delivering now
    int Connections() const { return _opened; }  // streams opened so far

  private:
    void Connect();
    void OnOpen();
    void OnEvent(const engine::SseEvent& event);
    void OnEnd(const engine::HttpResponse& end);
    void Reconnect();
    bool Apply(const engine::SseEvent& event);     // false: a frame that makes no sense
    bool Tell(const ValueChangedEventArgs& args);  // false: the listener destroyed this
    void TellValue();

    RealtimeDatabase& _database;
    NodeQuery _query;
    Listener _listener;
    MainThreadHandoff _handoff;
    Backoff _backoff;
    nlohmann::json _copy;  // the query's node as the stream describes it
    nlohmann::json _told;  // the value last told
    bool _toldOnce = false;
    std::string _token;  // the token the current stream was opened with
    bool _open = false;
    bool _framed = false;       // the current stream delivered a frame
    bool _refusedOnce = false;  // a 401 was met; the next one is told
    int _opened = 0;
    uint64_t _streamSerial = 0;  // the stream whose news counts
    engine::HttpCall _stream;
    engine::HttpCall _wait;  // until the next attempt
};

}  // namespace game

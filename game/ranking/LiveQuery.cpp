#include "game/ranking/LiveQuery.h"

#include "game/ranking/JsonTree.h"
#include "game/ranking/RealtimeDatabase.h"
#include "game/ranking/ServerError.h"

namespace game {

LiveQuery::LiveQuery(RealtimeDatabase& database, NodeQuery query, Listener listener)
    : _database(database),
      _query(std::move(query)),
      _listener(std::move(listener)),
      _handoff(database.MainThread()),
      _backoff(database.Settings().reconnectFirst, database.Settings().reconnectMax) {
    Connect();
}

LiveQuery::~LiveQuery() {
    _wait.Cancel();
    _stream.Cancel();
}

void LiveQuery::Connect() {
    _database.Tokens().GetIdToken(_handoff.Guard([this](const IdTokenResult& token) {
        if (!token.Ok()) {
            Reconnect();  // not signed in or the renewal failed: try again later, quietly
            return;
        }
        const std::string url = _database.NodeUrl(_query.path, &_query, token.token);
        if (url.empty()) {
            Tell({std::string("Invalid path"), {}});
            return;  // no retry can mend it
        }
        _token = token.token;
        engine::HttpRequest request = _database.Request("GET", url);
        request.idleTimeout = _database.Settings().streamIdleTimeout;
        engine::EventStreamHandlers handlers;
        // What an earlier stream handed over before it was dropped is no longer news.
        const uint64_t stream = ++_streamSerial;
        handlers.onOpen = _handoff.Wrap([this, stream] {
            if (stream == _streamSerial) OnOpen();
        });
        handlers.onEvent = _handoff.Wrap([this, stream](const engine::SseEvent& e) {
            if (stream == _streamSerial) OnEvent(e);
        });
        handlers.onEnd = _handoff.Wrap([this, stream](const engine::HttpResponse& r) {
            if (stream == _streamSerial) OnEnd(r);
        });
        _framed = false;
        _stream = _database.Transport().OpenEventStream(std::move(request), std::move(handlers));
    }));
}

void LiveQuery::OnOpen() {
    _open = true;
    ++_opened;
}

void LiveQuery::OnEvent(const engine::SseEvent& event) {
    _framed = true;
    _refusedOnce = false;
    if (event.type == "put" || event.type == "patch") {
        if (!Apply(event)) {
            Reconnect();  // the copy can no longer be trusted: a fresh stream starts with the whole value
            return;
        }
        TellValue();
    } else if (event.type == "cancel") {
        const nlohmann::json reason = nlohmann::json::parse(event.data, nullptr, false);
        if (!Tell({CleanLogText(reason.is_string() ? reason.get<std::string>() : event.data, {_token}), {}}))
            return;
        Reconnect();
    } else if (event.type == "auth_revoked") {
        _database.Tokens().TokenRejected(_token);
        Reconnect();
    }
    // "keep-alive" and anything unknown: the stream lives, nothing changed.
}

bool LiveQuery::Apply(const engine::SseEvent& event) {
    const nlohmann::json frame = nlohmann::json::parse(event.data, nullptr, false);
    if (!frame.is_object() || !frame.contains("path") || !frame["path"].is_string() ||
        !frame.contains("data"))
        return false;
    const std::string& path = frame["path"].get_ref<const std::string&>();
    if (event.type == "put") return PutAtPath(_copy, path, frame["data"]);
    return PatchAtPath(_copy, path, frame["data"]);
}

void LiveQuery::OnEnd(const engine::HttpResponse& end) {
    _open = false;
    if (end.Answered() && end.status != 200) {
        const std::string why = ServerErrorText(end, {_token});
        if (end.status == 401) {
            _database.Tokens().TokenRejected(_token);
            // Once is the token's age; twice in a row the service means it.
            if (!_refusedOnce) {
                _refusedOnce = true;
                Reconnect();
                return;
            }
        }
        if (!Tell({why, {}})) return;
    }
    Reconnect();
}

void LiveQuery::Reconnect() {
    _open = false;
    _stream.Cancel();
    ++_streamSerial;
    if (_framed) _backoff.Reset();
    _framed = false;
    _wait = _database.Transport().After(_backoff.Next(), _handoff.Wrap([this] { Connect(); }));
}

void LiveQuery::TellValue() {
    DataSnapshot snapshot =
        DataSnapshot::FromQuery(_query.path.substr(_query.path.rfind('/') + 1), _copy, _query);
    if (_toldOnce && snapshot.Value() == _told) return;
    _toldOnce = true;
    _told = snapshot.Value();
    Tell({std::nullopt, std::move(snapshot)});
}

bool LiveQuery::Tell(const ValueChangedEventArgs& args) {
    // A copy: the listener may destroy this, and with it the function that is running.
    Listener listener = _listener;
    const std::weak_ptr<char> alive = _handoff.Watch();
    if (listener) listener(args);
    return !alive.expired();
}

}  // namespace game

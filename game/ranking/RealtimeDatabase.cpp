/*
 * Turns reads and writes of database nodes into HTTP requests and brings the answers back to the
 * main thread. A reference or query holds a path and passes it to the database, which checks it
 * with NodeUrl, obtains a token in WithToken, sends the request and keeps the running call in
 * _calls under an id. The answer's callback first drops that call by its id, then reports a 401 to
 * the token source, and last settles the task or runs the caller's callback. Live queries are
 * separate objects and do not enter _calls.
 */
#include "game/ranking/RealtimeDatabase.h"

#include <algorithm>

#include "engine/net/Url.h"
#include "game/ranking/LiveQuery.h"
#include "game/ranking/ServerError.h"

namespace game {

namespace {

// Counted in bytes, not characters: 256 three-byte UTF-8 characters already fill it.
constexpr size_t MAX_KEY_BYTES = 768;

// Player text may not be valid UTF-8: send it with the bad bytes replaced rather than fail.
std::string JsonText(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path comes back: "a/b"
// gives "b", "a" gives "a", and the root gives "".
std::string LastKey(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

}  // namespace

bool IsValidKey(std::string_view key) {
    return !key.empty() && key.size() <= MAX_KEY_BYTES && std::none_of(key.begin(), key.end(), [](char c) {
        // Where char is signed, the bytes of a non-ASCII character are negative and would pass for
        // control characters below 0x20; the cast lets UTF-8 keys through.
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F || c == '.' || c == '$' || c == '#' || c == '[' || c == ']' || c == '/';
    });
}

RealtimeDatabase::RealtimeDatabase(DatabaseSettings settings,
                                   std::shared_ptr<engine::HttpTransport> transport,
                                   std::shared_ptr<engine::MainThreadQueue> mainThread, IdTokenSource& tokens)
    : _settings(std::move(settings)),
      _transport(std::move(transport)),
      _mainThread(mainThread),
      _tokens(tokens),
      _handoff(std::move(mainThread)) {}

// Members go in reverse order of declaration, so _calls is destroyed first, while the handoff and
// the transport still exist.
RealtimeDatabase::~RealtimeDatabase() = default;

DatabaseReference RealtimeDatabase::RootReference() {
    return DatabaseReference(this, "");
}

std::string RealtimeDatabase::NodeUrl(std::string_view path, const NodeQuery* query,
                                      std::string_view token) const {
    if (_settings.url.empty()) return {};
    // The root is the empty path; below it every key must be valid, so no value can climb out of
    // its node or name another.
    std::string encoded;
    // The <= gives a trailing slash one more pass: for "a/" from becomes 2, equal to the size, the
    // key there is empty and the path is refused. For "a/b" from ends at 4, past the size of 3,
    // and the loop stops.
    for (size_t from = 0; !path.empty() && from <= path.size();) {
        const size_t slash = std::min(path.find('/', from), path.size());
        const std::string_view key = path.substr(from, slash - from);
        if (!IsValidKey(key)) return {};
        if (!encoded.empty()) encoded.push_back('/');
        encoded += engine::PercentEncode(key);
        from = slash + 1;
    }
    engine::UrlParams params;
    if (query) {
        // The child's name in quotes, as the service wants it; by key when there is none.
        std::string orderBy(1, '"');
        orderBy.append(query->orderByChild.empty() ? std::string("$key") : query->orderByChild)
            .push_back('"');
        params.emplace_back("orderBy", std::move(orderBy));
        // Zero, which OrderByChild sets, means no limit, so the parameter is left out.
        if (query->limitToLast > 0) params.emplace_back("limitToLast", std::to_string(query->limitToLast));
    }
    params.emplace_back("auth", std::string(token));
    // The suffix follows the last key: "a/b" becomes "a/b.json", and the root is just ".json". The
    // token is part of this URL, so the URL must not be logged as it stands.
    return engine::JoinUrl(_settings.url, encoded + ".json") + "?" + engine::FormEncode(params);
}

engine::HttpRequest RealtimeDatabase::Request(std::string method, std::string url) const {
    engine::HttpRequest r;
    r.method = std::move(method);
    r.url = std::move(url);
    r.timeout = _settings.requestTimeout;
    r.connectTimeout = _settings.connectTimeout;
    return r;
}

void RealtimeDatabase::WithToken(std::function<engine::HttpCall(uint64_t id, const std::string& token)> send,
                                 std::function<void(const std::string& error)> fail) {
    _tokens.GetIdToken(
        _handoff.Guard([this, send = std::move(send), fail = std::move(fail)](const IdTokenResult& t) {
            if (!t.Ok()) {
                fail(t.error);
                return;
            }
            // Drawn before send runs, because the answer's callback captures the id to find its
            // own entry in _calls.
            const uint64_t id = ++_nextCall;
            engine::HttpCall call = send(id, t.token);
            // The answer is handed over through the main-thread queue, so it cannot come before this.
            if (call.Active()) _calls.emplace(id, std::move(call));
        }));
}

std::shared_ptr<const DatabaseTask> RealtimeDatabase::UpdateChildren(const std::string& path,
                                                                     const nlohmann::json& children) {
    auto task = std::make_shared<DatabaseTask>();
    // Built with an empty token just to check the path and the base URL; the real URL is built
    // once the token is there.
    if (NodeUrl(path, nullptr, "").empty()) {
        task->Fault(_settings.url.empty() ? "no database URL" : "Invalid path");
        return task;
    }
    // Serialised now, so the caller may change or drop children while the token is being fetched.
    std::string body = JsonText(children);
    auto send = [this, task, path, body](uint64_t id, const std::string& token) {
        engine::HttpRequest request = Request("PATCH", NodeUrl(path, nullptr, token));
        request.headers = {{"Content-Type", "application/json"}};
        request.body = body;
        return _transport->Send(std::move(request),
                                _handoff.Wrap([this, task, id, token](const engine::HttpResponse& r) {
                                    Forget(id);
                                    if (r.Ok()) {
                                        task->Complete();
                                        return;
                                    }
                                    // Tells the source which token was refused, so that the next
                                    // call renews it. The write itself is not repeated: its task
                                    // faults.
                                    if (r.Answered() && r.status == 401) _tokens.TokenRejected(token);
                                    task->Fault(ServerErrorText(r, {token}));
                                }));
    };
    WithToken(std::move(send), [task](const std::string& error) { task->Fault(error); });
    return task;
}

void RealtimeDatabase::GetValue(const NodeQuery& query, std::function<void(const QueryResult&)> done) {
    // This failure runs done before GetValue returns, so a caller must be ready for its callback
    // at once.
    if (NodeUrl(query.path, &query, "").empty()) {
        done({_settings.url.empty() ? "no database URL" : "Invalid path", {}});
        return;
    }
    // query and done are captured by value, since the caller's query may be gone when the token or
    // the answer arrives.
    auto send = [this, query, done](uint64_t id, const std::string& token) {
        return _transport->Send(
            Request("GET", NodeUrl(query.path, &query, token)),
            _handoff.Wrap([this, query, done, id, token](const engine::HttpResponse& r) {
                // Dropped before done runs, so a callback that starts another read finds this call
                // already gone from _calls.
                Forget(id);
                if (!r.Ok()) {
                    if (r.Answered() && r.status == 401) _tokens.TokenRejected(token);
                    done({ServerErrorText(r, {token}), {}});
                    return;
                }
                // Parsing without exceptions marks bad JSON as discarded. A body of null is valid
                // JSON and goes on to the snapshot as a value.
                const nlohmann::json value = nlohmann::json::parse(r.body, nullptr, false);
                if (value.is_discarded()) {
                    done({std::string("malformed answer"), {}});
                    return;
                }
                done({std::nullopt, DataSnapshot::FromQuery(LastKey(query.path), value, query)});
            }));
    };
    WithToken(std::move(send), [done](const std::string& error) { done({error, {}}); });
}

std::unique_ptr<LiveQuery> RealtimeDatabase::Listen(
    const NodeQuery& query, std::function<void(const ValueChangedEventArgs&)> onChange) {
    return std::make_unique<LiveQuery>(*this, query, std::move(onChange));
}

DatabaseReference DatabaseReference::Child(std::string_view key) const {
    // The root's empty path adds no slash, because a leading one would make an empty first key,
    // which NodeUrl refuses. The key is not checked here but when a call builds its URL.
    return DatabaseReference(_database, _path.empty() ? std::string(key) : _path + "/" + std::string(key));
}

std::shared_ptr<const DatabaseTask> DatabaseReference::UpdateChildrenAsync(
    const nlohmann::json& children) const {
    return _database->UpdateChildren(_path, children);
}

DatabaseQuery DatabaseReference::OrderByChild(std::string key) const {
    return DatabaseQuery(_database, NodeQuery{_path, std::move(key), 0});
}

DatabaseQuery DatabaseQuery::LimitToLast(int count) const {
    // Works on a copy, so the query it was called on keeps its own limit and can be reused.
    NodeQuery limited = _query;
    limited.limitToLast = count;
    return DatabaseQuery(_database, std::move(limited));
}

void DatabaseQuery::GetValueAsync(std::function<void(const QueryResult&)> done) const {
    _database->GetValue(_query, std::move(done));
}

std::unique_ptr<LiveQuery> DatabaseQuery::Listen(
    std::function<void(const ValueChangedEventArgs&)> onChange) const {
    return _database->Listen(_query, std::move(onChange));
}

}  // namespace game

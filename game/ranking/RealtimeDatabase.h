#pragma once
// The client of a realtime JSON-tree database over its REST interface: writes of a node's
// children, one-shot reads of a query, and live queries over an event stream (LiveQuery). Every
// call carries the id token its IdTokenSource gives; a refused token is reported back so the next
// call renews it.
//
// Threads: made, used and destroyed on the main thread. Answers arrive on the transport's thread
// and are handed to the main thread through the given queue: tasks change, callbacks and
// listeners run only there. Nothing of a call runs after this is destroyed.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/net/HttpTransport.h"
#include "game/ranking/DataSnapshot.h"
#include "game/ranking/DatabaseTask.h"
#include "game/ranking/IdTokenSource.h"
#include "game/ranking/MainThreadHandoff.h"
#include "game/ranking/ValueChangedEventArgs.h"

namespace game {

class DatabaseReference;
class LiveQuery;

struct DatabaseSettings {
    std::string url;  // the database's base URL; empty: every call fails
    std::chrono::milliseconds requestTimeout{15'000};
    std::chrono::milliseconds connectTimeout{10'000};
    // A live query's stream with nothing for this long is taken for dead and opened again: the
    // service sends a keep-alive at least every 30 s.
    std::chrono::milliseconds streamIdleTimeout{60'000};
    std::chrono::milliseconds reconnectFirst{500};  // the wait before a reconnection, doubling
    std::chrono::milliseconds reconnectMax{30'000};
};

struct QueryResult {
    std::optional<std::string> error;  // why the read failed, fit for the log
    DataSnapshot snapshot;
};

// A node key the database accepts: 1-768 bytes, none of . $ # [ ] / or control characters.
bool IsValidKey(std::string_view key);

class RealtimeDatabase {
  public:
    RealtimeDatabase(DatabaseSettings settings, std::shared_ptr<engine::HttpTransport> transport,
                     std::shared_ptr<engine::MainThreadQueue> mainThread, IdTokenSource& tokens);
    ~RealtimeDatabase();  // calls in flight are cancelled; their callbacks never run
    RealtimeDatabase(const RealtimeDatabase&) = delete;
    RealtimeDatabase& operator=(const RealtimeDatabase&) = delete;

    DatabaseReference RootReference();

    // Overwrites the named children of the node at path and keeps its others. Pending until the
    // answer is handed to the main thread; faulted at once for a path of invalid keys.
    std::shared_ptr<const DatabaseTask> UpdateChildren(const std::string& path,
                                                       const nlohmann::json& children);
    // Reads the query once; done runs on the main thread unless this is destroyed first.
    void GetValue(const NodeQuery& query, std::function<void(const QueryResult&)> done);
    // Listens to the query until the returned object is dropped (see LiveQuery.h).
    std::unique_ptr<LiveQuery> Listen(const NodeQuery& query,
                                      std::function<void(const ValueChangedEventArgs&)> onChange);

    // The REST URL of the node at path, with the query's parameters (if any) and the token;
    // empty when a key of the path is invalid or there is no database URL.
    std::string NodeUrl(std::string_view path, const NodeQuery* query, std::string_view token) const;
    engine::HttpRequest Request(std::string method, std::string url) const;

    const DatabaseSettings& Settings() const { return _settings; }
    engine::HttpTransport& Transport() const { return *_transport; }
    IdTokenSource& Tokens() const { return _tokens; }
    const std::shared_ptr<engine::MainThreadQueue>& MainThread() const { return _mainThread; }

  private:
    // Runs send with a fresh token, or fails with why there is none. The call it returns is kept
    // until its answer is handed over.
    void WithToken(std::function<engine::HttpCall(uint64_t id, const std::string& token)> send,
                   std::function<void(const std::string& error)> fail);
    void Forget(uint64_t id) { _calls.erase(id); }

    DatabaseSettings _settings;
    std::shared_ptr<engine::HttpTransport> _transport;
    std::shared_ptr<engine::MainThreadQueue> _mainThread;
    IdTokenSource& _tokens;
    MainThreadHandoff _handoff;
    uint64_t _nextCall = 0;
    std::map<uint64_t, engine::HttpCall> _calls;  // in flight, until handed over
};

// A place in the database, as the client library of such a service names it: a path, and the
// database that serves it. A value; the database must outlive it.
class DatabaseQuery;
class DatabaseReference {
  public:
    DatabaseReference() = default;
    DatabaseReference(RealtimeDatabase* database, std::string path)
        : _database(database), _path(std::move(path)) {}

    DatabaseReference Child(std::string_view key) const;
    const std::string& Path() const { return _path; }
    std::shared_ptr<const DatabaseTask> UpdateChildrenAsync(const nlohmann::json& children) const;
    DatabaseQuery OrderByChild(std::string key) const;

  private:
    RealtimeDatabase* _database = nullptr;
    std::string _path;
};

class DatabaseQuery {
  public:
    DatabaseQuery(RealtimeDatabase* database, NodeQuery query)
        : _database(database), _query(std::move(query)) {}

    DatabaseQuery LimitToLast(int count) const;
    const NodeQuery& Shape() const { return _query; }
    void GetValueAsync(std::function<void(const QueryResult&)> done) const;
    std::unique_ptr<LiveQuery> Listen(std::function<void(const ValueChangedEventArgs&)> onChange) const;

  private:
    RealtimeDatabase* _database;
    NodeQuery _query;
};

}  // namespace game

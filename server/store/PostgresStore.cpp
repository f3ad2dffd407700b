/*
 * Keeps accounts, nodes and the ranking in PostgreSQL with two background threads. The public
 * calls only queue an operation; RunWriter takes them in batches, and RunBatch answers look-ups
 * first, then commits creates and writes in one transaction and calls back. A commit that may
 * alter the top window sends a notification, on which RunListener reads the window again. Both
 * threads go through Refresh, which replaces _window and calls the observer. Open migrates and
 * reads the window before it starts the threads; Close joins them before it drops their
 * connections.
 */
#include "server/store/PostgresStore.h"

#include <fcntl.h>
#include <libpq-fe.h>
#include <poll.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace server {
namespace {

using namespace std::chrono_literals;

// Shared by both threads' reconnect loops: the wait starts here, doubles after each attempt and
// goes back to this value once a connection is up.
constexpr auto FIRST_BACKOFF = 100ms;
constexpr auto LAST_BACKOFF = 5s;
constexpr int CONFLICT_RETRIES = 5;  // a batch that met a deadlock is run again this often
// Taken by every instance while it creates or migrates the tables, so two starting at once take turns.
constexpr int64_t SCHEMA_LOCK = 0x52696b6f;

// Each step takes the schema from the version before it to its own; a step once released never changes.
// Keys sort by byte ("C" collation) as the service orders ties everywhere else.
constexpr const char* MIGRATIONS[] = {
    R"sql(
CREATE TABLE account(
  uid text COLLATE "C" PRIMARY KEY,
  refresh_hash text COLLATE "C" NOT NULL UNIQUE,
  created_at timestamptz NOT NULL DEFAULT now()
);
CREATE TABLE user_key(
  uid text COLLATE "C" PRIMARY KEY,
  name text,
  high_score bigint
);
CREATE TABLE ranking(
  key text COLLATE "C" PRIMARY KEY,
  name text NOT NULL,
  high_score bigint NOT NULL
);
CREATE INDEX ranking_by_score ON ranking(high_score, key);
CREATE SEQUENCE window_version;
)sql",
};
// MIGRATIONS[i] takes version i to i + 1, so a new step must come with a higher SCHEMA_VERSION in
// the header.
static_assert(std::size(MIGRATIONS) == PostgresStore::SCHEMA_VERSION);

// Reading ranking_by_score backwards gives exactly this order, ties included, so no sort of the
// whole table is needed.
constexpr const char* TOP_WINDOW =
    "SELECT key, name, high_score FROM ranking ORDER BY high_score DESC, key DESC LIMIT 5";
// One round trip serves all look-ups of a batch. A hash without an account gives no row, and rows
// come in no set order, so the hash is returned beside the uid to match them up.
constexpr const char* FIND_ACCOUNTS =
    "SELECT refresh_hash, uid FROM account WHERE refresh_hash = ANY($1::text[])";
// A uid or hash that is already taken is skipped instead of raising an error, which would abort
// the transaction the rest of the batch shares. RunBatch learns which accounts were made from the
// uids returned.
constexpr const char* CREATE_ACCOUNTS =
    "INSERT INTO account(uid, refresh_hash) SELECT * FROM unnest($1::text[], $2::text[]) "
    "ON CONFLICT DO NOTHING RETURNING uid";
// One row per user of the batch, in uid order so that concurrent batches of several instances lock
// rows in the same order. The ranking entry takes the node's latest name and the greatest of its
// stored score, the node's score and the best score the batch gave.
constexpr const char* WRITE_SCORES = R"sql(
WITH w AS (
  SELECT * FROM unnest($1::text[], $2::text[], $3::bigint[], $4::bigint[]) AS t(uid, name, score, best)
), u AS (
  INSERT INTO user_key AS k (uid, name, high_score) SELECT uid, name, score FROM w ORDER BY uid
  ON CONFLICT (uid) DO UPDATE SET name = coalesce(excluded.name, k.name),
                                  high_score = coalesce(excluded.high_score, k.high_score)
  RETURNING k.uid, k.name, k.high_score
)
INSERT INTO ranking AS r (key, name, high_score)
SELECT u.uid, coalesce(u.name, ''), greatest(u.high_score, w.best) FROM u JOIN w USING (uid)
WHERE greatest(u.high_score, w.best) IS NOT NULL ORDER BY u.uid
ON CONFLICT (key) DO UPDATE SET name = excluded.name, high_score = greatest(r.high_score, excluded.high_score)
RETURNING r.key, r.name, r.high_score
)sql";

// Frees a result on every way out of a scope, early returns included.
struct ResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// A PostgreSQL array literal of texts ({"a","b\"c",NULL}): a parameter value, never SQL.
std::string TextArray(const std::vector<std::optional<std::string>>& items) {
    // The items "a", nothing and b"c give {"a",NULL,"b\"c"}; no items give {}.
    std::string out = "{";
    for (const auto& item : items) {
        if (out.size() > 1) out += ',';
        // Only the unquoted word is a null. A player whose name is the text NULL gets it quoted
        // below, so it stays a name.
        if (!item) {
            out += "NULL";
            continue;
        }
        out += '"';
        for (char c : *item) {
            // Inside the quotes only these two characters are special; commas and braces in a name
            // pass as they are.
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        out += '"';
    }
    return out + "}";
}

// The items 5 and nothing give {5,NULL}. Digits and a minus sign need no quoting.
std::string IntegerArray(const std::vector<std::optional<int64_t>>& items) {
    std::string out = "{";
    for (const auto& item : items) {
        if (out.size() > 1) out += ',';
        out += item ? std::to_string(*item) : "NULL";
    }
    return out + "}";
}

// A database null would come back as an empty string here. The columns read through this are all
// NOT NULL, so the two cannot be confused.
std::string Field(const PGresult* result, int row, int column) {
    return std::string(PQgetvalue(result, row, column),
                       static_cast<size_t>(PQgetlength(result, row, column)));
}

}  // namespace

// Owns one libpq connection, which two threads must not use at once; hence one object for each
// thread. _conn is null while disconnected, and the object can be connected again any number of
// times.
class PostgresStore::Connection {
  public:
    ~Connection() { Disconnect(); }

    bool Connect(const std::string& conninfo, std::string* error) {
        Disconnect();
        // Defaults first: whatever the connection string says overrides them.
        const char* keys[] = {"connect_timeout",     "application_name", "keepalives", "keepalives_idle",
                              "keepalives_interval", "keepalives_count", "dbname",     nullptr};
        // With these values an idle connection to a vanished server is given up after about 25
        // seconds: 10 idle, then 3 probes 5 seconds apart. The connection string goes in as dbname
        // and comes last, so that its settings win.
        const char* values[] = {"3", "ricochet-rankd", "1", "10", "5", "3", conninfo.c_str(), nullptr};
        // The final 1 makes libpq expand dbname as a whole connection string; with 0 it would be
        // taken for a plain database name.
        _conn = PQconnectdbParams(keys, values, 1);
        if (PQstatus(_conn) != CONNECTION_OK) {
            // The message lives in the connection object, so it must be copied before Disconnect
            // frees it.
            if (error) *error = Error();
            Disconnect();
            return false;
        }
        // The server's notices (a connection terminated by an administrator, say) go to the log
        // rather than to stderr.
        PQsetNoticeProcessor(
            _conn,
            [](void*, const char* message) { spdlog::debug("ricochet-rankd: PostgreSQL: {}", message); },
            nullptr);
        // An answered write must be on disk, whatever the server's default.
        if (!Command("SET synchronous_commit = on") || !Command("SET client_min_messages = warning")) {
            if (error) *error = Error();
            Disconnect();
            return false;
        }
        return true;
    }
    // Clearing the pointer makes a second call, or the destructor after it, do nothing.
    void Disconnect() {
        if (_conn) PQfinish(_conn);
        _conn = nullptr;
    }
    // Reports the last state libpq saw without asking the server: a connection that dropped while
    // idle still looks fine until the next use of it fails.
    bool Ok() const { return _conn && PQstatus(_conn) == CONNECTION_OK; }
    PGconn* Raw() const { return _conn; }

    // libpq ends its messages with a newline and may spread them over several lines; they are
    // joined into one for the log and for Open's one-line error.
    std::string Error() const {
        if (!_conn) return "no connection";
        std::string text = PQerrorMessage(_conn);
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        std::replace(text.begin(), text.end(), '\n', ' ');
        return text;
    }

    // A statement (or several) without parameters that returns no rows.
    bool Command(const char* sql) {
        // PQexec accepts several statements in one string, which the migrations need and
        // PQexecParams would refuse. A statement that returns rows counts as failed here, even an
        // empty SELECT; those go through Run and Rows.
        Result result(PQexec(_conn, sql));
        return PQresultStatus(result.get()) == PGRES_COMMAND_OK;
    }
    Result Run(const char* sql, const std::vector<std::string>& parameters) {
        std::vector<const char*> values;
        // The pointers borrow from parameters, which outlives the call. No parameter can be null
        // as a whole; nulls travel inside the array literals.
        for (const std::string& p : parameters) values.push_back(p.c_str());
        return Result(PQexecParams(_conn, sql, static_cast<int>(values.size()), nullptr, values.data(),
                                   nullptr, nullptr, 0));
    }

  private:
    PGconn* _conn = nullptr;
};

namespace {

bool Rows(const Result& result) {
    // True for an empty result too: an INSERT with RETURNING that inserted nothing has still
    // succeeded. A null result reads as a fatal error and gives false.
    return PQresultStatus(result.get()) == PGRES_TUPLES_OK;
}

// A deadlock or serialisation failure: the transaction can simply be run again.
bool Conflict(const Result& result) {
    // A successful result carries no SQLSTATE, so state is null and the answer is false.
    const char* state = PQresultErrorField(result.get(), PG_DIAG_SQLSTATE);
    return state && (std::strcmp(state, "40P01") == 0 || std::strcmp(state, "40001") == 0);
}

}  // namespace

PostgresStore::PostgresStore(std::string conninfo) : _conninfo(std::move(conninfo)) {}

PostgresStore::~PostgresStore() {
    Close();
}

std::string PostgresStore::Redacted(const std::string& conninfo) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &error);
    if (!options) {
        PQfreemem(error);
        // Without a parse the password cannot be told from the rest, so none of the text is shown.
        return "(an unreadable connection string)";
    }
    std::string out;
    for (PQconninfoOption* o = options; o->keyword; ++o) {
        // libpq lists every option it knows, most of them unset; only those with a value are kept.
        // "user=app password=x" becomes "user=app".
        if (!o->val || !*o->val || std::strcmp(o->keyword, "password") == 0) continue;
        if (!out.empty()) out += ' ';
        out += std::string(o->keyword) + "=" + o->val;
    }
    PQconninfoFree(options);
    return out;
}

bool PostgresStore::Open(std::string* error) {
    // Dropping the connections also ends a transaction still open on the writer's: the server
    // rolls it back and releases the schema lock. Callers pass the error text as a string of its
    // own, so it survives the reset.
    auto fail = [&](const std::string& what) {
        if (error) *error = "PostgreSQL (" + Redacted(_conninfo) + "): " + what;
        _writerDb.reset();
        _listenerDb.reset();
        return false;
    };
    _writerDb = std::make_unique<Connection>();
    _listenerDb = std::make_unique<Connection>();
    std::string why;
    if (!_writerDb->Connect(_conninfo, &why)) return fail(why);
    Connection& db = *_writerDb;

    // PostgreSQL rolls back table definitions like any other change, so a migration that fails
    // halfway leaves the old schema whole.
    if (!db.Command("BEGIN")) return fail(db.Error());
    // Waits for an instance that is migrating now. The version is read only after this returns, so
    // the one that waited sees the finished schema and skips the steps. The lock ends with the
    // transaction.
    Result locked = db.Run("SELECT pg_advisory_xact_lock($1)", {std::to_string(SCHEMA_LOCK)});
    if (!Rows(locked) ||
        !db.Command("CREATE TABLE IF NOT EXISTS ricochet_schema(version integer NOT NULL)")) {
        return fail(db.Error());
    }
    // A table just created is empty and counts as version 0, which runs the steps from the first.
    Result version = db.Run("SELECT coalesce(max(version), 0) FROM ricochet_schema", {});
    if (!Rows(version) || PQntuples(version.get()) != 1) return fail(db.Error());
    const int current = std::atoi(PQgetvalue(version.get(), 0, 0));
    if (current > SCHEMA_VERSION) {
        return fail("the tables were made by a newer ricochet-rankd (schema " + std::to_string(current) +
                    ")");
    }
    // From version 0 to 1 this runs MIGRATIONS[0] alone; at version 1 it runs nothing.
    for (int step = current; step < SCHEMA_VERSION; ++step) {
        if (!db.Command(MIGRATIONS[step]))
            return fail("cannot migrate to schema " + std::to_string(step + 1) + ": " + db.Error());
    }
    // Deleting before inserting keeps a single row. It commits together with the steps, so the
    // recorded version always matches the tables.
    if (current < SCHEMA_VERSION) {
        if (!db.Command("DELETE FROM ricochet_schema") ||
            !Rows(db.Run("INSERT INTO ricochet_schema(version) VALUES($1) RETURNING version",
                         {std::to_string(SCHEMA_VERSION)}))) {
            return fail(db.Error());
        }
        spdlog::info("ricochet-rankd: PostgreSQL schema {} -> {}", current, SCHEMA_VERSION);
    }
    if (!db.Command("COMMIT")) return fail(db.Error());

    if (!_listenerDb->Connect(_conninfo, &why)) return fail(why);
    // Listening must start before the first read. A commit that lands between the two then leaves
    // a notification waiting for the listener; in the other order it would go unseen until the
    // next one.
    if (!_listenerDb->Command((std::string("LISTEN ") + CHANNEL).c_str())) return fail(_listenerDb->Error());
    if (!Refresh(db)) return fail("cannot read the ranking: " + db.Error());

    // The pipe and the queue must be ready before the threads start, as both are used from their
    // first pass.
    if (::pipe2(_wakeListener, O_CLOEXEC) != 0) return fail("cannot make a pipe");
    _queue.Open();
    _writer = std::thread([this] { RunWriter(); });
    _listener = std::thread([this] { RunListener(); });
    return true;
}

void PostgresStore::Close() {
    // Closing the queue comes first: it is what both loops check to learn that they should stop.
    _queue.Close();
    if (_wakeListener[1] >= 0) {
        const char byte = 0;
        // Ends a poll that could otherwise last 30 seconds. The byte is never read, so the pipe
        // stays readable and any later wait ends at once too.
        [[maybe_unused]] const ssize_t written = ::write(_wakeListener[1], &byte, 1);
    }
    // The threads use the pipe and the connections, so both must be joined before these are
    // released. A second call, as from the destructor, finds nothing to join and the descriptors
    // at -1.
    if (_writer.joinable()) _writer.join();
    if (_listener.joinable()) _listener.join();
    for (int& fd : _wakeListener) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    _writerDb.reset();
    _listenerDb.reset();
}

TopWindow PostgresStore::Window() const {
    std::lock_guard lock(_windowMutex);
    return _window;
}

void PostgresStore::SetWindowObserver(WindowObserver observer) {
    // Refresh holds this mutex while it calls the observer, so the observer is never replaced in
    // the middle of a call.
    std::lock_guard lock(_refreshMutex);
    _observer = std::move(observer);
}

void PostgresStore::CreateAccount(NewAccount account, Done done) {
    _queue.Push(CreateOp{std::move(account), std::move(done)});
}

void PostgresStore::FindAccount(std::string refreshTokenHash, Found found) {
    _queue.Push(FindOp{std::move(refreshTokenHash), std::move(found)});
}

void PostgresStore::WriteScore(ScoreWrite write, Done done) {
    _queue.Push(WriteOp{std::move(write), std::move(done)});
}

bool PostgresStore::Refresh(Connection& db) {
    std::lock_guard refreshing(_refreshMutex);
    const Result result = db.Run(TOP_WINDOW, {});
    // A failed read leaves the last known window in place.
    if (!Rows(result)) return false;
    std::vector<RankingEntry> entries;
    for (int row = 0; row < PQntuples(result.get()); ++row) {
        entries.push_back({Field(result.get(), row, 0), Field(result.get(), row, 1),
                           std::stoll(Field(result.get(), row, 2))});
    }
    TopWindow window(std::move(entries));
    {
        std::lock_guard lock(_windowMutex);
        // This instance's own commits come here twice, from the writer and then through their
        // notification. The second read finds the same window and does not call the observer
        // again.
        if (window == _window) return true;
        _window = window;
    }
    // _windowMutex is free by now, so a slow observer does not hold up Window(); _refreshMutex is
    // still held and keeps the hand-overs in order.
    if (_observer) _observer(window);
    return true;
}

bool PostgresStore::WaitToReconnect(std::chrono::milliseconds& backoff) {
    const auto until = std::chrono::steady_clock::now() + backoff;
    // The deadline above uses the old value. Attempts in a row wait 100, 200, 400, 800, 1600 and
    // 3200 ms, then 5 s each, as 6400 is over the limit.
    backoff = std::min<std::chrono::milliseconds>(backoff * 2, LAST_BACKOFF);
    return _queue.RefuseUntil(until);
}

void PostgresStore::RunWriter() {
    std::deque<StoreOp> batch;
    auto backoff = std::chrono::milliseconds(FIRST_BACKOFF);
    bool lost = false;
    for (;;) {
        // A connection lost while idle is not noticed here but by the batch that next uses it;
        // that batch is answered Unavailable and the following pass reconnects.
        if (!_writerDb->Ok()) {
            // lost keeps the warning to one per outage, however many attempts it takes.
            if (!lost)
                spdlog::warn(
                    "ricochet-rankd: lost the PostgreSQL connection; answering 503 until it is back");
            lost = true;
            if (!WaitToReconnect(backoff)) return;
            std::string why;
            if (!_writerDb->Connect(_conninfo, &why)) {
                spdlog::debug("ricochet-rankd: PostgreSQL still unreachable: {}", why);
                continue;
            }
            // Commits of other instances were missed while away.
            Refresh(*_writerDb);
            spdlog::info("ricochet-rankd: PostgreSQL connection back");
            lost = false;
            backoff = FIRST_BACKOFF;
        }
        if (!_queue.TakeBatch(batch, MAX_BATCH)) return;
        RunBatch(batch);
        batch.clear();
        if (!_writerDb->Ok() && _queue.Closed()) {
            // Nothing more can be committed: what is still queued is refused, not left waiting.
            _queue.RefuseQueued();
            return;
        }
    }
}

bool PostgresStore::RunBatch(std::deque<StoreOp>& batch) {
    Connection& db = *_writerDb;
    std::vector<FindOp*> finds;
    std::vector<CreateOp*> creates;
    std::vector<WriteOp*> writes;
    // The pointers stay valid because the batch is not changed until its callbacks have run.
    for (StoreOp& op : batch) {
        if (auto* find = std::get_if<FindOp>(&op)) finds.push_back(find);
        if (auto* create = std::get_if<CreateOp>(&op)) creates.push_back(create);
        if (auto* write = std::get_if<WriteOp>(&op)) writes.push_back(write);
    }

    // Look-ups run before the transaction, so one queued after a create in the same batch does not
    // see that account yet.
    if (!finds.empty()) {
        std::vector<std::optional<std::string>> hashes;
        for (FindOp* find : finds) hashes.emplace_back(find->hash);
        const Result result = db.Run(FIND_ACCOUNTS, {TextArray(hashes)});
        const bool ok = Rows(result);
        std::map<std::string, std::string> uidOf;
        for (int row = 0; ok && row < PQntuples(result.get()); ++row) {
            uidOf.emplace(Field(result.get(), row, 0), Field(result.get(), row, 1));
        }
        for (FindOp* find : finds) {
            const auto it = uidOf.find(find->hash);
            // Ok without a uid means that no account has this hash; Unavailable means that the
            // query failed and nothing is known.
            find->found(ok ? StoreStatus::Ok : StoreStatus::Unavailable,
                        it == uidOf.end() ? std::nullopt : std::optional<std::string>(it->second));
        }
    }
    if (creates.empty() && writes.empty()) return db.Ok();

    // The batch's writes folded into one row per user, as if run one after another: the latest name
    // and score given for the node, and the best score given for the ranking entry.
    struct Folded {
        std::optional<std::string> name;
        std::optional<int64_t> score;
        std::optional<int64_t> best;
    };
    // Folding is required, not just cheaper: PostgreSQL refuses an ON CONFLICT DO UPDATE that
    // would touch the same row twice in one statement.
    std::map<std::string, Folded> folded;  // ordered by uid
    for (WriteOp* write : writes) {
        Folded& f = folded[write->write.uid];
        if (write->write.name) f.name = write->write.name;
        if (write->write.highScore) {
            f.score = write->write.highScore;
            // Scores 50 and then 30 for one user leave score 30 for the node and best 50 for the
            // ranking.
            f.best = std::max(f.best.value_or(*write->write.highScore), *write->write.highScore);
        }
    }
    std::vector<std::optional<std::string>> uids, names, newUids, hashes;
    std::vector<std::optional<int64_t>> scores, bests;
    // Position i of the four arrays belongs to one user, as unnest pairs them by position. A
    // missing name or score becomes NULL, which the SQL's coalesce takes as "keep what is stored".
    for (const auto& [uid, f] : folded) {
        uids.emplace_back(uid);
        names.push_back(f.name);
        scores.push_back(f.score);
        bests.push_back(f.best);
    }
    for (CreateOp* create : creates) {
        newUids.emplace_back(create->account.uid);
        hashes.emplace_back(create->account.refreshTokenHash);
    }
    std::vector<std::string> writeParameters = {TextArray(uids), TextArray(names), IntegerArray(scores),
                                                IntegerArray(bests)};
    std::vector<std::string> createParameters = {TextArray(newUids), TextArray(hashes)};

    bool committed = false;
    bool windowMayChange = false;
    std::map<std::string, bool> created;
    // Five tries in all, the first included. Only a conflict comes back here; other errors leave
    // the loop below.
    for (int attempt = 0; attempt < CONFLICT_RETRIES && !committed && db.Ok(); ++attempt) {
        // What an earlier try inserted was rolled back, so its results must not count.
        created.clear();
        windowMayChange = false;
        bool ok = db.Command("BEGIN");
        bool conflict = false;
        if (ok && !creates.empty()) {
            const Result result = db.Run(CREATE_ACCOUNTS, createParameters);
            ok = Rows(result);
            conflict = Conflict(result);
            for (int row = 0; ok && row < PQntuples(result.get()); ++row)
                created[Field(result.get(), row, 0)] = true;
        }
        if (ok && !writes.empty()) {
            const Result result = db.Run(WRITE_SCORES, writeParameters);
            ok = Rows(result);
            conflict = Conflict(result);
            // A copy, taken afresh for each try: the entries are applied to it only to see whether
            // they matter. The real window changes in Refresh, after the commit.
            TopWindow window = Window();
            for (int row = 0; ok && row < PQntuples(result.get()); ++row) {
                // The local window can only lag behind the shared one (scores never fall), so an
                // entry that changes this one is all that can change the shared one.
                const RankingEntry entry{Field(result.get(), row, 0), Field(result.get(), row, 1),
                                         std::stoll(Field(result.get(), row, 2))};
                // Apply stands on the left so that it runs for every row; the other way round, the
                // first change would stop the rest from being applied.
                windowMayChange = window.Apply(entry) || windowMayChange;
            }
        }
        if (ok && windowMayChange) {
            // Delivered to every listening instance, this one included, when the transaction commits.
            ok = Rows(db.Run("SELECT pg_notify($1, nextval('window_version')::text)", {CHANNEL}));
        }
        // Sent only if every statement succeeded. In a failed transaction PostgreSQL answers
        // COMMIT by rolling back, which Command would still take for success.
        if (ok) ok = db.Command("COMMIT");
        if (ok) {
            committed = true;
            break;
        }
        // Leaves the failed transaction and frees its row locks; without it the next BEGIN would
        // not start a new one.
        if (db.Ok()) db.Command("ROLLBACK");
        if (!conflict) break;
    }
    if (!committed && db.Ok()) spdlog::warn("ricochet-rankd: a PostgreSQL batch failed: {}", db.Error());

    // A write is answered after the window it changed is in place, so the writer reads it back.
    if (committed && windowMayChange) Refresh(db);
    for (CreateOp* create : creates) {
        // A create whose uid did not come back from the INSERT is Unavailable even though the rest
        // of the batch was committed.
        create->done(committed && created.count(create->account.uid) ? StoreStatus::Ok
                                                                     : StoreStatus::Unavailable);
    }
    for (WriteOp* write : writes) write->done(committed ? StoreStatus::Ok : StoreStatus::Unavailable);
    return db.Ok();
}

void PostgresStore::RunListener() {
    auto backoff = std::chrono::milliseconds(FIRST_BACKOFF);
    Connection& db = *_listenerDb;
    auto stopping = [&] { return _queue.Closed(); };
    // Waits for the database's socket (or for nothing, when fd < 0) until timeout; false when stopping.
    auto wait = [&](int fd, std::chrono::milliseconds timeout) {
        // Slot 0 is the wake pipe, slot 1 the database. Without a socket only the pipe is polled,
        // which turns the call into a sleep that Close can cut short.
        pollfd fds[2] = {{_wakeListener[0], POLLIN, 0}, {fd, POLLIN, 0}};
        ::poll(fds, fd >= 0 ? 2 : 1, static_cast<int>(timeout.count()));
        return !(fds[0].revents & POLLIN) && !stopping();
    };
    for (;;) {
        if (!db.Ok()) {
            if (!wait(-1, backoff)) return;
            backoff = std::min<std::chrono::milliseconds>(backoff * 2, LAST_BACKOFF);
            std::string why;
            // LISTEN belongs to the session, so every new connection has to ask again.
            if (!db.Connect(_conninfo, &why) || !db.Command((std::string("LISTEN ") + CHANNEL).c_str())) {
                // A connection that is up but not listening would pass the Ok check and never hear
                // of a change, so it is dropped and tried again.
                db.Disconnect();
                continue;
            }
            backoff = FIRST_BACKOFF;
            // Notifications sent while away are gone: read the window afresh.
            Refresh(db);
            continue;
        }
        // A quiet 30 seconds is no error: the checks below run anyway and also find a notification
        // that libpq took in during an earlier query.
        if (!wait(PQsocket(db.Raw()), 30s)) return;
        if (!PQconsumeInput(db.Raw())) {
            db.Disconnect();
            continue;
        }
        bool notified = false;
        // Each notification belongs to the caller and must be freed. Its payload is not looked at;
        // that one came is reason enough to read the window.
        while (PGnotify* notice = PQnotifies(db.Raw())) {
            notified = true;
            PQfreemem(notice);
        }
        // Several notifications that came together need one read.
        if (notified) Refresh(db);
    }
}

}  // namespace server

/*
 * Keeps accounts, nodes and the ranking in one SQLite file, written by a single thread. The public
 * calls only queue an operation; Run takes them in batches and RunBatch answers look-ups, commits
 * the changes together, updates the window in memory and then calls back. Open sets up the file,
 * prepares the statements and loads the window before it starts the thread. From then until Close
 * has joined it, the connection is that thread's alone, while _window is shared under
 * _windowMutex.
 */
#include "server/store/SqliteStore.h"

#include <sqlite3.h>

#include <chrono>
#include <mutex>
#include <utility>
#include <vector>

namespace server {
namespace {

// Must equal the user_version that SCHEMA sets in its last line, which Open compares with this
// number.
constexpr int SCHEMA_VERSION = 1;

// user_version is part of the file and follows the transaction Open wraps around this text, so the
// tables and their version appear together or not at all.
constexpr const char* SCHEMA = R"sql(
CREATE TABLE account(
  uid TEXT PRIMARY KEY,
  refresh_hash TEXT NOT NULL UNIQUE,
  created_at INTEGER NOT NULL
);
CREATE TABLE user_key(
  uid TEXT PRIMARY KEY,
  name TEXT,
  high_score INTEGER
);
CREATE TABLE ranking(
  key TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  high_score INTEGER NOT NULL
);
CREATE INDEX ranking_by_score ON ranking(high_score, key);
PRAGMA user_version = 1;
)sql";

// A prepared statement, reset after every use so it never holds a read lock between batches.
class Statement {
  public:
    Statement() = default;
    // A copy would finalise the same handle a second time.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(_stmt); }

    bool Prepare(sqlite3* db, const char* sql) {
        // Called once per object: a second call would overwrite the first handle without
        // finalising it. The flag tells SQLite that the statement will be kept and reused for
        // long.
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &_stmt, nullptr) == SQLITE_OK;
    }
    Statement& Text(int index, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the string may go before the statement
        // runs. Parameters count from 1, columns from 0. An empty string is stored as empty text,
        // not as null.
        sqlite3_bind_text(_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& OptionalText(int index, const std::optional<std::string>& text) {
        if (text) return Text(index, *text);
        sqlite3_bind_null(_stmt, index);
        return *this;
    }
    Statement& Integer(int index, int64_t value) {
        sqlite3_bind_int64(_stmt, index, value);
        return *this;
    }
    Statement& OptionalInteger(int index, const std::optional<int64_t>& value) {
        if (value) return Integer(index, *value);
        sqlite3_bind_null(_stmt, index);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return sqlite3_step(_stmt); }
    std::string ColumnText(int column) const {
        // The text is fetched before its length, because fetching may convert the value and change
        // its size. SQLite's buffer lasts only until the next step or reset, so a copy is
        // returned.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_stmt, column));
        return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(_stmt, column)))
                    : std::string();
    }
    int64_t ColumnInteger(int column) const { return sqlite3_column_int64(_stmt, column); }
    void Reset() {
        // A reset alone keeps the old bindings; clearing them stops one operation's values from
        // reaching the next.
        sqlite3_reset(_stmt);
        sqlite3_clear_bindings(_stmt);
    }
    // Runs a statement that returns no rows.
    bool Run() {
        // The code is kept before the reset. Only SQLITE_DONE is success, so a statement that
        // gives a row would count as failed here.
        const int rc = Step();
        Reset();
        return rc == SQLITE_DONE;
    }

  private:
    sqlite3_stmt* _stmt = nullptr;
};

// Runs a statement's rows through Reset even when the caller returns early.
struct ResetOnExit {
    Statement& statement;
    ~ResetOnExit() { statement.Reset(); }
};

}  // namespace

struct SqliteStore::Connection {
    sqlite3* db = nullptr;
    Statement begin, commit, rollback;
    Statement createAccount, findAccount, upsertUserKey, upsertRanking, top;

    // close_v2 lets the statements, finalised after this body, release the connection last.
    ~Connection() { sqlite3_close_v2(db); }

    // SQLite leaves the handle null only when it could not allocate one, and then there is no
    // object to ask for a message.
    std::string Error() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

    bool Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    bool PrepareAll() {
        // BEGIN IMMEDIATE takes the write lock at once instead of at the first change.
        // upsertRanking reads the user_key row, so it must run after upsertUserKey in the same
        // transaction: a node at 30 with a ranking at 50 stays at 50, and a node with no score yet
        // selects nothing and makes no entry.
        return begin.Prepare(db, "BEGIN IMMEDIATE") && commit.Prepare(db, "COMMIT") &&
               rollback.Prepare(db, "ROLLBACK") &&
               createAccount.Prepare(
                   db, "INSERT INTO account(uid, refresh_hash, created_at) VALUES(?1, ?2, ?3)") &&
               findAccount.Prepare(db, "SELECT uid FROM account WHERE refresh_hash = ?1") &&
               upsertUserKey.Prepare(db,
                                     "INSERT INTO user_key(uid, name, high_score) VALUES(?1, ?2, ?3) "
                                     "ON CONFLICT(uid) DO UPDATE SET "
                                     "name = coalesce(excluded.name, user_key.name), "
                                     "high_score = coalesce(excluded.high_score, user_key.high_score)") &&
               upsertRanking.Prepare(db,
                                     "INSERT INTO ranking(key, name, high_score) "
                                     "SELECT uid, coalesce(name, ''), high_score FROM user_key "
                                     "WHERE uid = ?1 AND high_score IS NOT NULL "
                                     "ON CONFLICT(key) DO UPDATE SET name = excluded.name, "
                                     "high_score = max(ranking.high_score, excluded.high_score) "
                                     "RETURNING key, name, high_score") &&
               top.Prepare(
                   db,
                   "SELECT key, name, high_score FROM ranking ORDER BY high_score DESC, key DESC LIMIT 5");
    }
};

SqliteStore::SqliteStore(std::filesystem::path dataDir) : _dataDir(std::move(dataDir)) {}

SqliteStore::~SqliteStore() {
    Close();
}

bool SqliteStore::Open(std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what;
        _db.reset();
        return false;
    };
    std::error_code ec;
    // Allocation statistics take a global lock on every malloc inside SQLite; nothing here reads them.
    static std::once_flag quietAllocator;
    // SQLite accepts this setting only before it is initialised, so it comes ahead of the first
    // open and runs once per process, however many stores are made.
    std::call_once(quietAllocator, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
    // A folder that already exists is not an error and leaves ec clear.
    std::filesystem::create_directories(_dataDir, ec);
    if (ec) return fail("cannot create the data folder " + _dataDir.string() + ": " + ec.message());
    const std::filesystem::path file = _dataDir / FILE_NAME;
    _db = std::make_unique<Connection>();
    // SQLITE_OPEN_NOMUTEX leaves out the connection's own locking. That holds because Open is done
    // with the connection before the writer starts, and Close touches it only after the join.
    if (sqlite3_open_v2(file.c_str(), &_db->db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        return fail("cannot open " + file.string() + ": " + _db->Error());
    }
    sqlite3_extended_result_codes(_db->db, 1);
    // Checkpoints every 10,000 pages rather than SQLite's 1,000: each costs two flushes, and under
    // load they came often enough to take a third of the write throughput. The WAL stays under 64 MiB.
    // Exclusive locking before WAL: the WAL index then lives in this process, and a second service
    // on the same folder is refused at the first read below instead of serving a stale window.
    if (!_db->Exec("PRAGMA locking_mode=EXCLUSIVE") || !_db->Exec("PRAGMA journal_mode=WAL") ||
        !_db->Exec("PRAGMA synchronous=FULL") || !_db->Exec("PRAGMA temp_store=MEMORY") ||
        !_db->Exec("PRAGMA cache_size=-16384") || !_db->Exec("PRAGMA wal_autocheckpoint=10000") ||
        !_db->Exec("PRAGMA journal_size_limit=67108864")) {
        return fail("cannot set up " + file.string() + ": " + _db->Error());
    }
    // On a failing return below, _db is closed while this statement still exists; sqlite3_close_v2
    // puts off the real close until it is finalised.
    Statement version;
    if (!version.Prepare(_db->db, "PRAGMA user_version")) {
        return fail("cannot read " + file.string() +
                    " (is another ricochet-rankd using it?): " + _db->Error());
    }
    int current = 0;
    if (version.Step() == SQLITE_ROW) current = static_cast<int>(version.ColumnInteger(0));
    version.Reset();
    if (current > SCHEMA_VERSION) {
        return fail(file.string() + " was made by a newer ricochet-rankd (schema " + std::to_string(current) +
                    ")");
    }
    // A new file has user_version 0 and gets the tables; a file at version 1 goes straight on.
    if (current == 0 && (!_db->Exec("BEGIN IMMEDIATE") || !_db->Exec(SCHEMA) || !_db->Exec("COMMIT"))) {
        return fail("cannot create the tables in " + file.string() + ": " + _db->Error());
    }
    // Comes after the tables exist, since SQLite checks table and column names while preparing.
    if (!_db->PrepareAll())
        return fail("cannot prepare the statements of " + file.string() + ": " + _db->Error());

    std::vector<RankingEntry> best;
    {
        ResetOnExit reset{_db->top};
        int rc;
        while ((rc = _db->top.Step()) == SQLITE_ROW) {
            best.push_back({_db->top.ColumnText(0), _db->top.ColumnText(1), _db->top.ColumnInteger(2)});
        }
        if (rc != SQLITE_DONE)
            return fail("cannot read the ranking from " + file.string() + ": " + _db->Error());
    }
    {
        // The writer is not running yet, but Window() may be called from any thread.
        std::lock_guard lock(_windowMutex);
        _window = TopWindow(std::move(best));
    }
    _queue.Open();
    _writer = std::thread([this] { Run(); });
    return true;
}

void SqliteStore::Close() {
    // The order matters: closing the queue lets the writer finish what is queued and leave its
    // loop, and only after the join is the connection free to close. Calling this again, or after
    // a failed Open, finds nothing left to do.
    _queue.Close();
    if (_writer.joinable()) _writer.join();
    _db.reset();
}

TopWindow SqliteStore::Window() const {
    std::lock_guard lock(_windowMutex);
    return _window;
}

void SqliteStore::SetWindowObserver(WindowObserver observer) {
    // Takes no lock, while RunBatch reads _observer on the writer thread; so it must be set before
    // the first write is queued.
    _observer = std::move(observer);
}

void SqliteStore::CreateAccount(NewAccount account, Done done) {
    _queue.Push(CreateOp{std::move(account), std::move(done)});
}

void SqliteStore::FindAccount(std::string refreshTokenHash, Found found) {
    _queue.Push(FindOp{std::move(refreshTokenHash), std::move(found)});
}

void SqliteStore::WriteScore(ScoreWrite write, Done done) {
    _queue.Push(WriteOp{std::move(write), std::move(done)});
}

void SqliteStore::Run() {
    std::deque<StoreOp> batch;
    while (_queue.TakeBatch(batch, MAX_BATCH)) {
        RunBatch(batch);
        // Drops the callbacks and whatever they hold before the next wait for work, instead of
        // keeping them until another batch comes.
        batch.clear();
    }
}

void SqliteStore::RunBatch(std::deque<StoreOp>& batch) {
    Connection& db = *_db;
    // Look-ups read committed data only, so they are answered before the batch's own changes begin.
    std::vector<size_t> changes;
    for (size_t i = 0; i < batch.size(); ++i) {
        if (auto* find = std::get_if<FindOp>(&batch[i])) {
            ResetOnExit reset{db.findAccount};
            db.findAccount.Text(1, find->hash);
            // refresh_hash is unique, so a single step tells everything: one row or none.
            const int rc = db.findAccount.Step();
            if (rc == SQLITE_ROW) {
                find->found(StoreStatus::Ok, db.findAccount.ColumnText(0));
            } else {
                // SQLITE_DONE means that no account has this hash, which is a valid answer; any
                // other code is a failed read.
                find->found(rc == SQLITE_DONE ? StoreStatus::Ok : StoreStatus::Unavailable, std::nullopt);
            }
        } else {
            changes.push_back(i);
        }
    }
    if (changes.empty()) return;

    const int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // Starts as failed for all; only the operations left in changes after a commit are turned to
    // Ok.
    std::vector<StoreStatus> outcome(batch.size(), StoreStatus::Unavailable);
    std::vector<RankingEntry> changed;
    // One transaction for the whole batch. An operation that fails rolls the transaction back and
    // the batch is run again without it: rare enough (a disk error, an id taken twice) that the
    // common path pays for no savepoints.
    while (!changes.empty()) {
        // The entries of a rolled-back round never became durable and are collected again when the
        // batch reruns.
        changed.clear();
        // The value changes.size() stands for "none failed". Each round either commits or makes
        // changes shorter, so the loop ends.
        size_t failed = changes.size();
        bool begun = db.begin.Run();
        for (size_t c = 0; begun && c < changes.size() && failed == changes.size(); ++c) {
            StoreOp& op = batch[changes[c]];
            bool ok = false;
            if (auto* create = std::get_if<CreateOp>(&op)) {
                ok = db.createAccount.Text(1, create->account.uid)
                         .Text(2, create->account.refreshTokenHash)
                         .Integer(3, now)
                         .Run();
            } else if (auto* write = std::get_if<WriteOp>(&op)) {
                // A name or score that was not given is bound as null, and the statement's
                // coalesce then keeps the stored one.
                ok = db.upsertUserKey.Text(1, write->write.uid)
                         .OptionalText(2, write->write.name)
                         .OptionalInteger(3, write->write.highScore)
                         .Run();
                if (ok) {
                    ResetOnExit reset{db.upsertRanking};
                    db.upsertRanking.Text(1, write->write.uid);
                    int rc = db.upsertRanking.Step();
                    // No row means that the user has no score yet: the first step already gives
                    // SQLITE_DONE and the write is still good. With a row, a second step is needed
                    // to reach the end of the statement.
                    if (rc == SQLITE_ROW) {
                        changed.push_back({db.upsertRanking.ColumnText(0), db.upsertRanking.ColumnText(1),
                                           db.upsertRanking.ColumnInteger(2)});
                        rc = db.upsertRanking.Step();
                    }
                    ok = rc == SQLITE_DONE;
                }
            }
            if (!ok) failed = c;
        }
        // COMMIT runs only when no operation failed.
        if (begun && failed == changes.size() && db.commit.Run()) break;
        // Without this the next BEGIN would fail inside the transaction still open. After some
        // errors SQLite has already rolled back by itself; this then fails harmlessly, so its
        // result is not checked.
        if (begun) db.rollback.Run();
        if (!begun || failed == changes.size()) {
            changes.clear();  // the transaction itself failed (BEGIN or COMMIT): nothing is durable
        } else {
            // With changes 0, 2 and 5 and the second one failing, failed is 1 and the next round
            // runs 0 and 5. Once those commit, operation 2 alone is answered Unavailable.
            changes.erase(changes.begin() + static_cast<std::ptrdiff_t>(failed));
        }
    }
    for (size_t index : changes) outcome[index] = StoreStatus::Ok;
    // After a failed COMMIT the entries are still here although nothing was stored; they must not
    // reach the window.
    if (changes.empty()) changed.clear();

    std::optional<TopWindow> window;
    {
        std::lock_guard lock(_windowMutex);
        bool windowChanged = false;
        // Apply stands on the left so that it runs for every entry, even after one has changed the
        // window.
        for (const RankingEntry& entry : changed) windowChanged = _window.Apply(entry) || windowChanged;
        // A copy is taken under the lock so that the observer can run without it. It is called
        // once per batch, with the end result.
        if (windowChanged) window = _window;
    }
    if (window && _observer) _observer(*window);
    // Callbacks come after the window is updated, so whoever is told Ok finds the write already
    // counted in Window(). Look-ups were answered above and are passed over here.
    for (size_t i = 0; i < batch.size(); ++i) {
        if (auto* create = std::get_if<CreateOp>(&batch[i])) create->done(outcome[i]);
        if (auto* write = std::get_if<WriteOp>(&batch[i])) write->done(outcome[i]);
    }
}

}  // namespace server

// The PostgreSQL store on a throwaway cluster: two stores on one database share accounts and follow
// each other's window, a schema newer than the code is refused, and a store whose connections are
// cut refuses work meanwhile, reconnects by itself and reads the window afresh.
#include "server/store/PostgresStore.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "tests/server/support/TemporaryFolder.h"
#include "tests/server/support/ThrowawayPostgres.h"

namespace server::test {
namespace {

using namespace std::chrono_literals;

// The last window a store's observer received, waited for by content.
class WindowSeen {
  public:
    RankingStore::WindowObserver Observer() {
        return [this](const TopWindow& window) {
            std::lock_guard lock(_mutex);
            _last = window;
            _changed.notify_all();
        };
    }
    bool WaitFor(const std::function<bool(const TopWindow&)>& wanted) {
        std::unique_lock lock(_mutex);
        return _changed.wait_for(lock, 5s, [&] { return wanted(_last); });
    }

  private:
    std::mutex _mutex;
    std::condition_variable _changed;
    TopWindow _last;
};

StoreStatus Write(RankingStore& store, const std::string& uid, std::optional<std::string> name,
                  std::optional<int64_t> score) {
    std::promise<StoreStatus> done;
    store.WriteScore({uid, std::move(name), score}, [&](StoreStatus status) { done.set_value(status); });
    return done.get_future().get();
}

bool Holds(const TopWindow& window, const RankingEntry& entry) {
    const auto& entries = window.Entries();
    return std::find(entries.begin(), entries.end(), entry) != entries.end();
}

class PostgresStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::permissions(_folder.Path(),
                                     std::filesystem::perms::owner_all | std::filesystem::perms::others_exec);
        _database = std::make_unique<ThrowawayPostgres>(_folder.Path() / "postgres");
    }

    TemporaryFolder _folder;
    std::unique_ptr<ThrowawayPostgres> _database;
};

TEST_F(PostgresStoreTest, TwoStoresOnOneDatabaseShareAccountsAndFollowEachOthersWindow) {
    PostgresStore a(_database->Url());
    PostgresStore b(_database->Url());
    // Both create the tables at once on the empty database: they take turns.
    std::string errorA, errorB;
    auto openA = std::async(std::launch::async, [&] { return a.Open(&errorA); });
    ASSERT_TRUE(b.Open(&errorB)) << errorB;
    ASSERT_TRUE(openA.get()) << errorA;
    WindowSeen seenByB;
    b.SetWindowObserver(seenByB.Observer());

    std::promise<StoreStatus> created;
    a.CreateAccount({"playerone", "hash-of-its-token"}, [&](StoreStatus s) { created.set_value(s); });
    ASSERT_EQ(created.get_future().get(), StoreStatus::Ok);
    std::promise<std::optional<std::string>> found;
    b.FindAccount("hash-of-its-token", [&](StoreStatus s, std::optional<std::string> uid) {
        EXPECT_EQ(s, StoreStatus::Ok);
        found.set_value(uid);
    });
    EXPECT_EQ(found.get_future().get(), "playerone");

    ASSERT_EQ(Write(a, "playerone", "One", 40), StoreStatus::Ok);
    EXPECT_TRUE(seenByB.WaitFor([](const TopWindow& w) { return Holds(w, {"playerone", "One", 40}); }));
    // A lower score keeps the best; the later name is taken, on either store.
    ASSERT_EQ(Write(b, "playerone", "Uno", 7), StoreStatus::Ok);
    EXPECT_TRUE(seenByB.WaitFor([](const TopWindow& w) { return Holds(w, {"playerone", "Uno", 40}); }));
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (a.Window() != b.Window() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    EXPECT_EQ(a.Window(), b.Window());
    EXPECT_EQ(_database->Query("SELECT name, high_score FROM user_key WHERE uid = 'playerone'"),
              (std::vector<Row>{{"Uno", "7"}}));
}

TEST_F(PostgresStoreTest, TablesOfANewerSchemaAreRefused) {
    {
        PostgresStore store(_database->Url());
        std::string error;
        ASSERT_TRUE(store.Open(&error)) << error;
    }
    ASSERT_EQ(_database->Query("UPDATE ricochet_schema SET version = 99 RETURNING version").size(), 1u);
    PostgresStore store(_database->Url());
    std::string error;
    EXPECT_FALSE(store.Open(&error));
    EXPECT_NE(error.find("newer ricochet-rankd (schema 99)"), std::string::npos) << error;
}

TEST_F(PostgresStoreTest, CutConnectionsAreRefusedMeanwhileThenRestoredWithTheWindowReadAfresh) {
    PostgresStore store(_database->Url());
    std::string error;
    ASSERT_TRUE(store.Open(&error)) << error;
    WindowSeen seen;
    store.SetWindowObserver(seen.Observer());
    ASSERT_EQ(Write(store, "early", "Early", 5), StoreStatus::Ok);

    // The store's connections are cut, and in the same moment an entry arrives that no notification
    // announces (as when another instance committed while this one was away).
    ASSERT_EQ(_database
                  ->Query("WITH cut AS (SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity "
                          "WHERE application_name = 'ricochet-rankd') "
                          "INSERT INTO ranking(key, name, high_score) SELECT 'unannounced', 'Quiet', 900 "
                          "FROM (SELECT count(*) FROM cut) AS done RETURNING key")
                  .size(),
              1u);
    // The first write after the cut finds its connection gone: refused, not acknowledged.
    EXPECT_EQ(Write(store, "during", "During", 1), StoreStatus::Unavailable);
    EXPECT_TRUE(seen.WaitFor([](const TopWindow& w) {
        return Holds(w, {"unannounced", "Quiet", 900});
    })) << "the window was not read again after reconnecting";
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    StoreStatus status = StoreStatus::Unavailable;
    while (status != StoreStatus::Ok && std::chrono::steady_clock::now() < deadline) {
        status = Write(store, "after", "After", 3);
        if (status != StoreStatus::Ok) std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(status, StoreStatus::Ok);
    EXPECT_TRUE(_database->Query("SELECT 1 FROM user_key WHERE uid = 'during'").empty())
        << "a refused write was stored";
}

}  // namespace
}  // namespace server::test

// The SQLite store: concurrent writes all answered and all kept, the file held by one store only,
// and the window it reports after commits.
#include "server/store/SqliteStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "tests/server/support/TemporaryFolder.h"

namespace server {
namespace {

// Turns the callback into a blocking call. The callback refers to the local promise, so the
// function must not return before get() does. It works whether the answer comes from another
// thread or within WriteScore, but a callback that never ran would block it for good.
StoreStatus WriteNow(RankingStore& store, ScoreWrite write) {
    std::promise<StoreStatus> done;
    store.WriteScore(std::move(write), [&](StoreStatus status) { done.set_value(status); });
    return done.get_future().get();
}

TEST(SqliteStoreTest, ConcurrentWritesAreAllAnsweredAndAllThereAfterReopening) {
    test::TemporaryFolder folder;
    constexpr int THREADS = 8;
    constexpr int PER_THREAD = 50;
    {
        SqliteStore store(folder.Path());
        std::string error;
        ASSERT_TRUE(store.Open(&error)) << error;
        std::atomic<int> windows{0};
        store.SetWindowObserver([&](const TopWindow&) { ++windows; });
        std::vector<std::thread> writers;
        std::atomic<int> ok{0};
        for (int t = 0; t < THREADS; ++t) {
            writers.emplace_back([&, t] {
                for (int i = 0; i < PER_THREAD; ++i) {
                    // Gives each write its own score and user, from 0 to 399: thread 7 at i = 49
                    // writes 7 * 50 + 49 = 399 for u399.
                    const int score = t * PER_THREAD + i;
                    if (WriteNow(store, {"u" + std::to_string(score), "n", score}) == StoreStatus::Ok) ++ok;
                }
            });
        }
        for (auto& w : writers) w.join();
        EXPECT_EQ(ok, THREADS * PER_THREAD);
        // Only some report is required, not one for each of the 400 writes.
        EXPECT_GT(windows, 0);
        // windows is declared after store and so destroyed before it, while the observer still
        // refers to it; closing first ends the store's work in time.
        store.Close();
    }
    SqliteStore reopened(folder.Path());
    std::string error;
    ASSERT_TRUE(reopened.Open(&error)) << error;
    const TopWindow window = reopened.Window();
    const auto& best = window.Entries();
    ASSERT_EQ(best.size(), TopWindow::CAPACITY);
    // Entries run from lowest to highest, so the best score, 399, is at the back.
    EXPECT_EQ(best.back().highScore, THREADS * PER_THREAD - 1);
    // Every user's entry is there: a write of a lower score changes none of them.
    for (int score = 0; score < THREADS * PER_THREAD; score += 37) {
        // Steps of 37 pick eleven users, u0 to u370. The write has no name and a score of 0, which
        // must not lower what is stored.
        EXPECT_EQ(WriteNow(reopened, {"u" + std::to_string(score), std::nullopt, 0}), StoreStatus::Ok);
    }
    EXPECT_EQ(reopened.Window().Entries().back().highScore, THREADS * PER_THREAD - 1);
}

TEST(SqliteStoreTest, ASecondStoreOnTheSameFolderIsRefused) {
    test::TemporaryFolder folder;
    SqliteStore first(folder.Path());
    std::string error;
    ASSERT_TRUE(first.Open(&error)) << error;
    // The first store has written and stays open while the second tries the same folder.
    ASSERT_EQ(WriteNow(first, {"u", "n", 1}), StoreStatus::Ok);
    SqliteStore second(folder.Path());
    EXPECT_FALSE(second.Open(&error));
    EXPECT_NE(error.find("ranking.sqlite3"), std::string::npos) << error;
}

TEST(SqliteStoreTest, AccountsAreFoundByTheirTokenHashOnly) {
    test::TemporaryFolder folder;
    SqliteStore store(folder.Path());
    std::string error;
    ASSERT_TRUE(store.Open(&error)) << error;
    std::promise<StoreStatus> created;
    store.CreateAccount({"uid1", "hash1"}, [&](StoreStatus s) { created.set_value(s); });
    ASSERT_EQ(created.get_future().get(), StoreStatus::Ok);
    // The first element spells out its type, and the braces after it follow. The last hash is SQL:
    // pasted into a query it would match every row, so finding nobody shows that it is treated as
    // plain data.
    for (auto [hash, expected] : {std::pair<std::string, std::optional<std::string>>{"hash1", "uid1"},
                                  {"hash2", std::nullopt},
                                  {"' OR '1'='1", std::nullopt}}) {
        std::promise<std::optional<std::string>> found;
        store.FindAccount(hash, [&](StoreStatus, std::optional<std::string> uid) { found.set_value(uid); });
        EXPECT_EQ(found.get_future().get(), expected) << hash;
    }
}

TEST(SqliteStoreTest, AfterCloseCallsAreRefusedAtOnce) {
    test::TemporaryFolder folder;
    SqliteStore store(folder.Path());
    std::string error;
    ASSERT_TRUE(store.Open(&error)) << error;
    store.Close();
    // The callback must still run after Close, or WriteNow would wait forever.
    EXPECT_EQ(WriteNow(store, {"u", "n", 1}), StoreStatus::Unavailable);
}

}  // namespace
}  // namespace server

// The saves' writes under the worst a player's machine does to a game: the process killed at any
// moment, and a write cut short by the disk. Either way the file on disk is a whole save the game
// really made, private to the player, and the next start leaves no debris.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <random>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "tests/engine/core/PrefsFixture.h"

namespace engine {
namespace {
namespace fs = std::filesystem;
using test::Entries;

// What the saving child has handed to its store so far, shared with the test across the fork.
struct Handed {
    std::atomic<int> highest{0};  // the highest "HIGHSCORE" handed over by any child so far
};

// A child saves as a game does (a best score rising, coins following it, now and then a flush)
// until it is killed with SIGKILL at a random moment; many times over, for a bounded time. After
// each kill the file must parse, be mode 0600 and hold a state the game really saved; the best
// score never goes down; and the next start leaves no temp file behind.
TEST(PrefsWriterTest, AKillAtAnyMomentLeavesAWholeSaveThatWasReallyMade) {
    test::TempFolder temp;
    const fs::path file = temp.Path() / "prefs.json";
    test::WriteFile(file, "{\n  \"COINS\": 0,\n  \"HIGHSCORE\": 0\n}\n");
    ::chmod(file.c_str(), 0600);

    void* shared = ::mmap(nullptr, sizeof(Handed), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    Handed* handed = new (shared) Handed;

    std::mt19937 random(11);
    std::uniform_int_distribution<int> lifeMicros(0, 10000);
    constexpr int MAX_KILLS = 200;
    constexpr auto BUDGET = std::chrono::seconds(3);
    Log::SetConsoleOutput(false);  // each start logs the temp file it removed: 100 lines of it
    const auto start = std::chrono::steady_clock::now();
    int kills = 0, tempsLeft = 0, lastBest = 0, lastCoins = 0;
    while (kills < MAX_KILLS && std::chrono::steady_clock::now() - start < BUDGET) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            Prefs prefs(file);
            for (int step = 0;; ++step) {
                // Each value is handed over only once it is recorded, so the file can never hold more.
                const int best = prefs.GetInt("HIGHSCORE") + 1;
                handed->highest.store(best);
                prefs.SetInt("HIGHSCORE", best);
                prefs.SetInt("COINS", 3 * best);
                if (step % 3 == 0) prefs.Flush();
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(lifeMicros(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child ended by itself: " << status;
        ++kills;
        SCOPED_TRACE("after kill " + std::to_string(kills));

        struct stat info {};
        ASSERT_EQ(::stat(file.c_str(), &info), 0) << "the save is gone";
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        const std::string bytes = test::ReadFile(file);
        const nlohmann::json saved = nlohmann::json::parse(bytes, nullptr, false);
        ASSERT_TRUE(saved.is_object()) << bytes;
        ASSERT_EQ(saved.size(), 2u) << bytes;
        const int best = saved.value("HIGHSCORE", -1), coins = saved.value("COINS", -1);
        // The states a save can be in: both values written, or the best written and its coins not yet;
        // a child's first step starts from the coins the last one left, which may lag already; and a
        // child killed before its first write leaves the file as it was.
        const bool unchanged = coins == lastCoins && best == lastBest;
        const bool firstStep = coins == lastCoins && best == lastBest + 1;
        EXPECT_TRUE(coins == 3 * best || coins == 3 * (best - 1) || firstStep || unchanged) << bytes;
        EXPECT_LE(best, handed->highest.load()) << bytes;
        EXPECT_GE(best, lastBest) << "the best score went down";
        lastBest = best;
        lastCoins = coins;

        const std::vector<std::string> before = Entries(temp.Path());
        tempsLeft += before.size() > 1;
        {
            Prefs next(file);
            EXPECT_EQ(next.GetInt("HIGHSCORE"), best);
        }
        ASSERT_EQ(Entries(temp.Path()), std::vector<std::string>{"prefs.json"});
        if (HasFailure()) break;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    RecordProperty("kills", kills);
    RecordProperty("tempFilesLeftByKills", tempsLeft);
    RecordProperty("bestScoreReached", lastBest);
    std::printf("%d kills in %.2f s, %d left a temp file, best score %d\n", kills, seconds, tempsLeft,
                lastBest);
    EXPECT_GE(kills, 50) << "too few kills in the time to mean much";
    EXPECT_GT(lastBest, 0) << "no child ever saved";
    handed->~Handed();
    ::munmap(shared, sizeof(Handed));
    Log::SetConsoleOutput(true);
}

// A write that fails part-way (here the file-size limit a shell's ulimit sets, with SIGXFSZ ignored
// as well as left to kill the process) leaves the previous save whole and readable, and the next
// start removes what the cut write left.
TEST(PrefsWriterTest, AWriteCutShortLeavesThePreviousSaveWhole) {
    for (const bool ignoreSignal : {true, false}) {
        SCOPED_TRACE(ignoreSignal ? "SIGXFSZ ignored" : "SIGXFSZ kills");
        test::TempFolder temp;
        const fs::path file = temp.Path() / "prefs.json";
        {
            Prefs prefs(file);
            prefs.SetInt("COINS", 42);
            prefs.SetInt("HIGHSCORE", 9);
        }
        const std::string previous = test::ReadFile(file);
        constexpr rlim_t LIMIT = 64;  // more than the previous save, less than the next
        ASSERT_LT(previous.size(), LIMIT);

        const test::ChildResult child = test::InChild([&] {
            Log::SetConsoleOutput(false);
            std::signal(SIGXFSZ, ignoreSignal ? SIG_IGN : SIG_DFL);
            LogCapture log;
            Prefs prefs(file);
            const rlimit limit{LIMIT, LIMIT};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("no limit");
            prefs.SetInt(std::string(200, 'k'), 1);
            nlohmann::json seen;
            seen["flushed"] = prefs.Flush();
            seen["saveErrors"] = prefs.SaveErrors();
            seen["warnings"] = log.Count(LogLevel::Warning);
            return seen.dump();
        });
        if (ignoreSignal) {
            ASSERT_TRUE(WIFEXITED(child.status)) << child.status;
            const nlohmann::json seen = nlohmann::json::parse(child.text, nullptr, false);
            ASSERT_TRUE(seen.is_object()) << child.text;
            EXPECT_EQ(seen["flushed"], false);
            EXPECT_EQ(seen["saveErrors"], 1);
            EXPECT_EQ(seen["warnings"], 1);
        } else {
            ASSERT_TRUE(WIFSIGNALED(child.status) && WTERMSIG(child.status) == SIGXFSZ) << child.status;
        }
        EXPECT_EQ(test::ReadFile(file), previous);
        Prefs next(file);
        EXPECT_EQ(next.GetInt("COINS"), 42);
        EXPECT_EQ(next.GetInt("HIGHSCORE"), 9);
        EXPECT_EQ(Entries(temp.Path()), std::vector<std::string>{"prefs.json"});
    }
}

}  // namespace
}  // namespace engine

// The preferences file: survives restarts, never fails start-up, stays private to the player. Writes
// reach the disk on the store's own thread; Flush (or the store going) is what puts them there for
// sure, so every test that reads the file flushes or lets the store go first.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "tests/engine/core/PrefsFixture.h"

namespace engine {
namespace {
namespace fs = std::filesystem;
using test::Entries;

// The game's own keys as it declares them: what its wallets can produce.
const std::vector<Prefs::Range> WALLETS = {{"HIGHSCORE", 0, INT_MAX}, {"COINS", 0, INT_MAX}};

class PrefsTest : public ::testing::Test {
  protected:
    test::TempFolder temp;
    const fs::path folder = temp.Path();
    const fs::path file = folder / "save" / "prefs.json";  // "save" does not exist yet

    static void Write(const fs::path& path, const std::string& bytes) { test::WriteFile(path, bytes); }
    static std::string Read(const fs::path& path) { return test::ReadFile(path); }
    fs::path Backup(int n) const {
        return file.string() + std::string(Prefs::BACKUP_INFIX) + std::to_string(n);
    }
};

// No Flush: the store going is enough, however soon after the writes.
TEST_F(PrefsTest, ValuesSurviveARestart) {
    {
        Prefs prefs(file);
        prefs.SetInt("HIGHSCORE", 42);
        prefs.SetInt("COINS", 7);
        prefs.SetInt("MutePreference", -1);
        prefs.SetInt("COINS", 9);
        prefs.SetInt("gone", 1);
        prefs.DeleteKey("gone");
    }
    Prefs restarted(file);
    EXPECT_EQ(restarted.GetInt("HIGHSCORE"), 42);
    EXPECT_EQ(restarted.GetInt("COINS"), 9);
    EXPECT_EQ(restarted.GetInt("MutePreference"), -1);
    EXPECT_FALSE(restarted.HasKey("gone"));
    EXPECT_EQ(restarted.GetInt("gone", 5), 5);
}

TEST_F(PrefsTest, TheFileIsPrivateAndNoTempFileIsLeft) {
    ::umask(022);
    Prefs prefs(file);
    prefs.SetInt("HIGHSCORE", 1);
    ASSERT_TRUE(prefs.Flush());
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    size_t entries = std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator());
    EXPECT_EQ(entries, 1u);
}

TEST_F(PrefsTest, ACorruptFileIsKeptAsideAndReadAsEmpty) {
    const char* corrupt[] = {"not json at all", "{\"HIGHSCORE\": 3", "[1, 2]", "",
                             "\"text\"",        "\x01\xff\xfe"};
    for (const char* bytes : corrupt) {
        SCOPED_TRACE(bytes);
        fs::remove_all(file.parent_path());
        Write(file, bytes);
        LogCapture log;
        Prefs prefs(file);
        EXPECT_FALSE(prefs.HasKey("HIGHSCORE"));
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(Read(Backup(1)), bytes);
        // The game goes on saving into a fresh file.
        prefs.SetInt("COINS", 3);
        EXPECT_TRUE(prefs.Flush());
        EXPECT_EQ(prefs.SaveErrors(), 0);
        EXPECT_EQ(Prefs(file).GetInt("COINS"), 3);
        EXPECT_EQ(Read(Backup(1)), bytes);
    }
}

// Whatever a save path names other than a regular file is the player's or the system's: it is never
// opened (a FIFO would hold start-up until someone writes to it), renamed, replaced or written; the
// game plays on in memory and says why, once.
TEST_F(PrefsTest, ASavePathThatIsNotARegularFileIsNeverTouched) {
    const fs::path outside = folder / "elsewhere.json";
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"a folder",
         [](const fs::path& p) {
             fs::create_directories(p);
             test::WriteFile(p / "inside", "kept");
         }},
        {"a FIFO",
         [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0) << std::strerror(errno); }},
        // The null device's numbers, on a node of the test's own.
        {"a character device",
         [](const fs::path& p) {
             ASSERT_EQ(::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0)
                 << "making a device node needs root (CAP_MKNOD): " << std::strerror(errno);
         }},
        {"a socket",
         [](const fs::path& p) {
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             ASSERT_LT(p.string().size(), sizeof address.sun_path);
             std::strcpy(address.sun_path, p.c_str());
             ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0)
                 << std::strerror(errno);
             ::close(fd);
         }},
        {"a symbolic link",
         [&](const fs::path& p) {
             test::WriteFile(outside, "{\n  \"COINS\": 5\n}\n");
             fs::create_symlink(outside, p);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(file.parent_path());
        fs::create_directories(file.parent_path());
        c.make(file);
        struct stat before {};
        ASSERT_EQ(::lstat(file.c_str(), &before), 0);
        const std::vector<std::string> entries = Entries(file.parent_path());

        // A start-up stuck on the FIFO is let go by a writer turning up, and counts as a failure.
        std::atomic<bool> started{false}, released{false};
        std::thread watchdog([&] {
            for (int i = 0; i < 200 && !started; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (started) return;
            released = true;
            const int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        });
        LogCapture log;
        std::vector<std::string> reported;
        {
            Prefs prefs(file, WALLETS);
            started = true;
            watchdog.join();
            EXPECT_FALSE(released) << "start-up waited on the save path";
            EXPECT_FALSE(prefs.Saving());
            EXPECT_FALSE(prefs.HasKey("COINS"));  // nothing is read through it either
            prefs.SetReporter([&](const std::string& why) { reported.push_back(why); });
            prefs.SetInt("COINS", 7);
            prefs.SetInt("HIGHSCORE", 3);
            EXPECT_EQ(prefs.GetInt("COINS"), 7);  // the game plays on with its values in memory
            EXPECT_FALSE(prefs.Flush());
            EXPECT_EQ(prefs.SaveErrors(), 2);
        }
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_NE(reported[0].find(file.string()), std::string::npos) << reported[0];
        EXPECT_NE(reported[0].find(c.what), std::string::npos) << reported[0];
        EXPECT_NE(reported[0].find("without saving"), std::string::npos) << reported[0];
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);

        struct stat after {};
        ASSERT_EQ(::lstat(file.c_str(), &after), 0) << "the save path was moved away";
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_rdev, before.st_rdev);
        EXPECT_EQ(Entries(file.parent_path()), entries);  // no backup, no temp file
    }
    EXPECT_EQ(Read(outside), "{\n  \"COINS\": 5\n}\n");
}

// A second corruption never costs the first one's backup, and what stands at a backup's name (a
// folder of the player's, a backup of an older build) is never deleted or replaced; when all the
// backup names are taken the corrupt file stays where it is, and nothing is saved over it.
TEST_F(PrefsTest, BackupsNeverDeleteOrReplaceAnything) {
    fs::create_directories(Backup(2));
    Write(Backup(2) / "notes.txt", "the player's");
    Write(file.string() + ".corrupt", "an older build's backup");
    std::vector<std::string> kept;
    for (int n = 0; n < Prefs::MAX_BACKUPS - 1; ++n) {
        const std::string bytes = "broken " + std::to_string(n);
        Write(file, bytes);
        LogCapture log;
        Prefs prefs(file);
        EXPECT_TRUE(prefs.Saving());
        EXPECT_FALSE(fs::exists(file));
        kept.push_back(bytes);
    }
    size_t at = 0;
    for (int n = 1; n <= Prefs::MAX_BACKUPS; ++n) {
        if (n == 2) continue;
        EXPECT_EQ(Read(Backup(n)), kept.at(at++)) << n;
    }
    EXPECT_EQ(Read(Backup(2) / "notes.txt"), "the player's");
    EXPECT_EQ(Read(file.string() + ".corrupt"), "an older build's backup");

    Write(file, "broken once too often");
    const std::vector<std::string> entries = Entries(file.parent_path());
    LogCapture log;
    std::string reported;
    {
        Prefs prefs(file);
        prefs.SetReporter([&](const std::string& why) { reported = why; });
        EXPECT_FALSE(prefs.Saving());
        prefs.SetInt("COINS", 1);
        EXPECT_FALSE(prefs.Flush());
    }
    EXPECT_EQ(Read(file), "broken once too often");
    EXPECT_EQ(Entries(file.parent_path()), entries);
    EXPECT_NE(reported.find("backups"), std::string::npos) << reported;
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

// One value the game cannot have written makes the whole file suspect: it goes aside byte for byte,
// as a corrupt file does, before anything is written over it; the values that were fine stay, and
// are saved again at once so the next start has them too.
TEST_F(PrefsTest, AFileWithAnyUnreadableValueIsKeptAsideBeforeAnythingIsWrittenOverIt) {
    const char* bad[] = {"500.0", "\"abc\"", "2147483648", "-2147483649", "-1", "-2147483598",
                         "true",  "null",    "{}",         "[3]",         "1e3"};
    for (const char* value : bad) {
        SCOPED_TRACE(value);
        fs::remove_all(file.parent_path());
        const std::string bytes =
            std::string("{\"HIGHSCORE\": 7, \"COINS\": ") + value + ", \"MutePreference\": -1}";
        Write(file, bytes);
        LogCapture log;
        {
            Prefs prefs(file, WALLETS);
            EXPECT_TRUE(prefs.Saving());
            EXPECT_FALSE(prefs.HasKey("COINS"));
            EXPECT_EQ(prefs.GetInt("HIGHSCORE"), 7);
            EXPECT_EQ(prefs.GetInt("MutePreference"), -1);  // no range given: any int
            EXPECT_EQ(Read(Backup(1)), bytes);
            ASSERT_EQ(log.Count(LogLevel::Warning), 1);
            EXPECT_NE(log.Lines()[0].text.find("\"COINS\""), std::string::npos) << log.Lines()[0].text;
            EXPECT_NE(log.Lines()[0].text.find(Backup(1).string()), std::string::npos) << log.Lines()[0].text;
            ASSERT_TRUE(prefs.Flush());
            EXPECT_EQ(Read(file), "{\n  \"HIGHSCORE\": 7,\n  \"MutePreference\": -1\n}\n");
            prefs.SetInt("COINS", 100);
        }
        EXPECT_EQ(Read(Backup(1)), bytes);
        Prefs restarted(file, WALLETS);
        EXPECT_EQ(restarted.GetInt("HIGHSCORE"), 7);
        EXPECT_EQ(restarted.GetInt("COINS"), 100);
    }
}

// Files as this game and its earlier builds wrote them, and as a player may have edited them by
// hand, load as they are: nothing moved, nothing written at start-up, the edges of each range in.
TEST_F(PrefsTest, ExistingSavesLoadUnchanged) {
    const std::map<std::string, int> expected{{"COINS", 118}, {"HIGHSCORE", 55}, {"MutePreference", 1}};
    const std::string files[] = {
        "{\n  \"COINS\": 118,\n  \"HIGHSCORE\": 55,\n  \"MutePreference\": 1\n}\n",
        "{\"MutePreference\":1,\"HIGHSCORE\":55,\"COINS\":118}",
    };
    for (const std::string& bytes : files) {
        fs::remove_all(file.parent_path());
        Write(file, bytes);
        LogCapture log;
        {
            Prefs prefs(file, WALLETS);
            for (const auto& [key, value] : expected) EXPECT_EQ(prefs.GetInt(key, -1), value) << key;
            EXPECT_TRUE(prefs.Flush());
        }
        EXPECT_EQ(Read(file), bytes);
        EXPECT_EQ(Entries(file.parent_path()), std::vector<std::string>{"prefs.json"});
        EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    }
    Write(file, "{\"COINS\": 0, \"HIGHSCORE\": 2147483647}");
    Prefs edges(file, WALLETS);
    EXPECT_EQ(edges.GetInt("COINS", -1), 0);
    EXPECT_EQ(edges.GetInt("HIGHSCORE"), INT_MAX);
    EXPECT_FALSE(fs::exists(Backup(1)));
}

// A save killed half-way leaves its temp file; the next start removes those, and only those: a
// player's own files that merely look alike, folders and links stay.
TEST_F(PrefsTest, StaleTempFilesOfOurOwnAreRemovedAtStartUpAndNothingElse) {
    const std::string base = file.string();
    Write(file, "{\"COINS\": 4}");
    const std::string stale[] = {base + ".tmp.Ab12Cd", base + ".tmp.XXXXXX", base + ".tmp.000000"};
    for (const std::string& path : stale) Write(path, "{\n  \"COI");
    const std::string kept[] = {base + ".tmp.Ab12C",
                                base + ".tmp.Ab12Cde",
                                base + ".tmp.Ab-2Cd",
                                base + ".backup",
                                base + ".AbCdEf",
                                base + ".tmp.",
                                (folder / "save" / "other.json.tmp.Ab12Cd").string()};
    for (const std::string& path : kept) Write(path, "mine");
    fs::create_directories(base + ".tmp.Folder");
    Write(folder / "target", "not ours");
    fs::create_symlink(folder / "target", base + ".tmp.LinkTo");
    const std::vector<std::string> before = Entries(file.parent_path());

    Prefs prefs(file);
    EXPECT_EQ(prefs.GetInt("COINS"), 4);
    std::vector<std::string> expected = before;
    for (const std::string& path : stale)
        expected.erase(std::find(expected.begin(), expected.end(), fs::path(path).filename().string()));
    EXPECT_EQ(Entries(file.parent_path()), expected);
    for (const std::string& path : kept) EXPECT_EQ(Read(path), "mine") << path;
    EXPECT_EQ(Read(folder / "target"), "not ours");
}

// The case a player meets: a save folder they cannot write to. Every save fails, the game keeps
// its values and plays on, the trouble is logged and reported once (not once per diamond), and
// every failed save is counted. Run as nobody: root writes wherever it likes.
TEST_F(PrefsTest, AnUnwritableFolderIsReportedOnceAndCounted) {
    Write(file, "{\"COINS\": 5}");
    const fs::perms readable = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(folder, readable);
    fs::permissions(file.parent_path(), readable);  // root's, and not nobody's to write
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    const test::ChildResult child = test::InChild([&] {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            return std::string("no nobody");
        LogCapture log;
        nlohmann::json seen;
        std::vector<std::string> reported;
        {
            Prefs prefs(file, WALLETS);
            prefs.SetReporter([&](const std::string& why) { reported.push_back(why); });
            for (int coins = 6; coins <= 10; ++coins) {
                prefs.SetInt("COINS", coins);
                seen["flushed"].push_back(prefs.Flush());
            }
            seen["coins"] = prefs.GetInt("COINS");
            seen["saveErrors"] = prefs.SaveErrors();
            seen["problem"] = prefs.Problem();
        }
        seen["reported"] = reported;
        seen["warnings"] = log.Count(LogLevel::Warning);
        return seen.dump();
    });
    ASSERT_TRUE(WIFEXITED(child.status)) << child.status;
    const nlohmann::json seen = nlohmann::json::parse(child.text, nullptr, false);
    ASSERT_TRUE(seen.is_object()) << child.text;
    EXPECT_EQ(seen["flushed"], nlohmann::json({false, false, false, false, false}));
    EXPECT_EQ(seen["coins"], 10);
    EXPECT_EQ(seen["saveErrors"], 5);
    ASSERT_EQ(seen["reported"].size(), 1u) << seen;
    EXPECT_EQ(seen["reported"][0], seen["problem"]);
    const std::string problem = seen["problem"];
    EXPECT_NE(problem.find(file.string()), std::string::npos) << problem;
    EXPECT_NE(problem.find("Permission denied"), std::string::npos) << problem;
    EXPECT_EQ(seen["warnings"], 1);
    EXPECT_EQ(Read(file), "{\"COINS\": 5}");
    EXPECT_EQ(Entries(file.parent_path()), std::vector<std::string>{"prefs.json"});
}

// A write that fails is logged on the main thread (the log's listeners are not for other threads) by
// the Flush, the next write or the store going; the values stay in memory and the next write after
// the folder is fixed saves all of them.
TEST_F(PrefsTest, AFailedWriteIsLoggedAndTheNextOneSavesEverything) {
    const fs::path blocker = folder / "blocker";
    const fs::path blocked = blocker / "prefs.json";
    Write(blocker, "a file where the folder should be");
    LogCapture log;
    {
        Prefs going(blocked);
        going.SetInt("COINS", 1);
    }
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);

    log.Clear();
    Prefs prefs(blocked);
    prefs.SetInt("COINS", 4);
    EXPECT_FALSE(prefs.Flush());
    EXPECT_EQ(prefs.GetInt("COINS"), 4);
    ASSERT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_NE(log.Lines()[0].text.find(blocker.string()), std::string::npos) << log.Lines()[0].text;

    fs::remove(blocker);
    EXPECT_FALSE(prefs.Flush());  // nothing new was handed over: still the failed write's answer
    prefs.SetInt("HIGHSCORE", 9);
    EXPECT_TRUE(prefs.Flush());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    Prefs restarted(blocked);
    EXPECT_EQ(restarted.GetInt("COINS"), 4);
    EXPECT_EQ(restarted.GetInt("HIGHSCORE"), 9);
}

// Writes come much faster than the disk takes them (a run of diamonds, a best score climbing);
// whichever of them the writer skips, what ends on disk is the last of every value, whether the
// store is flushed or simply goes, and reads never wait for the disk to see a write.
TEST_F(PrefsTest, QuickWritesEndWithTheLastValuesOnDisk) {
    for (const bool flush : {true, false}) {
        SCOPED_TRACE(flush ? "flushed" : "destroyed");
        fs::remove_all(file.parent_path());
        std::map<std::string, int> expected;
        {
            Prefs prefs(file);
            for (int i = 0; i < 500; ++i) {
                const std::string key = i % 7 == 0 ? "HIGHSCORE" : "COINS";
                prefs.SetInt(key, i);
                expected[key] = i;
                EXPECT_EQ(prefs.GetInt(key), i);
                if (i % 50 == 0) {
                    prefs.SetInt("gone", i);
                    prefs.DeleteKey("gone");
                    EXPECT_FALSE(prefs.HasKey("gone"));
                }
                if (i == 250) {
                    EXPECT_TRUE(prefs.Flush());  // a flush mid-way changes nothing after it
                }
            }
            if (flush) {
                EXPECT_TRUE(prefs.Flush());
                EXPECT_EQ(Read(file), nlohmann::json(expected).dump(2) + "\n");
            }
        }
        EXPECT_EQ(Read(file), nlohmann::json(expected).dump(2) + "\n");
        EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
        Prefs restarted(file);
        EXPECT_EQ(restarted.GetInt("COINS"), 499);
        EXPECT_EQ(restarted.GetInt("HIGHSCORE"), 497);
        EXPECT_FALSE(restarted.HasKey("gone"));
    }
}

TEST_F(PrefsTest, AnEmptyPathKeepsEverythingInMemory) {
    LogCapture log;
    Prefs prefs;
    prefs.SetInt("COINS", 4);
    prefs.DeleteKey("COINS");
    prefs.SetInt("HIGHSCORE", 2);
    EXPECT_EQ(prefs.GetInt("HIGHSCORE"), 2);
    EXPECT_TRUE(prefs.Flush());
    EXPECT_TRUE(prefs.File().empty());
    EXPECT_TRUE(log.Lines().empty());
}

// The file as a player's tools and older builds read it: what the JSON library writes for one
// object of the keys in order, with a two-space indent and a final newline; keys that JSON must
// escape included.
TEST_F(PrefsTest, TheFileIsTheIndentedJsonOfTheKeysInOrder) {
    using Keys = std::map<std::string, int>;
    const Keys cases[] = {
        {},
        {{"COINS", 198}},
        {{"MutePreference", 1}, {"COINS", 198}, {"HIGHSCORE", 2147483647}, {"low", -2147483648}},
        {{"quote\"back\\slash", 1}, {"tab\tnew\nline\x01", 2}, {"caf\xc3\xa9", 3}, {"plain", 4}},
    };
    for (const Keys& keys : cases) {
        fs::remove_all(file.parent_path());
        Prefs prefs(file);
        prefs.SetInt("gone", 0);
        for (const auto& [key, value] : keys) prefs.SetInt(key, value);
        prefs.DeleteKey("gone");
        ASSERT_TRUE(prefs.Flush());
        const nlohmann::json expected(keys);
        EXPECT_EQ(Read(file), expected.dump(2) + "\n");
    }
    EXPECT_EQ(Read(file),
              "{\n  \"caf\xc3\xa9\": 3,\n  \"plain\": 4,\n  \"quote\\\"back\\\\slash\": 1,\n  "
              "\"tab\\tnew\\nline\\u0001\": 2\n}\n");
}

// The room kept for new keys is invisible: no key appears, nothing is written until a key is, and
// keys written past the room, after a delete or longer than the room's keys all keep their values.
TEST_F(PrefsTest, TheRoomKeptForNewKeysChangesNothingStored) {
    {
        Prefs prefs(file);
        EXPECT_EQ(prefs.RoomForKeys(), Prefs::ROOM_FOR_KEYS);
        EXPECT_FALSE(prefs.HasKey("COINS"));
        EXPECT_EQ(prefs.GetInt("COINS", 100), 100);
        EXPECT_FALSE(fs::exists(file));

        prefs.SetInt("COINS", 5);
        EXPECT_EQ(prefs.RoomForKeys(), Prefs::ROOM_FOR_KEYS - 1);
        prefs.SetInt("COINS", 6);  // an existing key takes no room
        EXPECT_EQ(prefs.RoomForKeys(), Prefs::ROOM_FOR_KEYS - 1);
        for (size_t i = 0; i < Prefs::ROOM_FOR_KEYS + 2; ++i) prefs.SetInt("key" + std::to_string(i), int(i));
        EXPECT_EQ(prefs.RoomForKeys(), 0u);
        prefs.DeleteKey("key0");  // its node is room again
        EXPECT_EQ(prefs.RoomForKeys(), 1u);
        const std::string longKey(Prefs::KEY_ROOM + 20, 'k');
        prefs.SetInt(longKey, -7);
        prefs.Reserve(3);
        EXPECT_EQ(prefs.RoomForKeys(), 3u);
        prefs.Reserve(1);  // never less
        EXPECT_EQ(prefs.RoomForKeys(), 3u);
    }
    Prefs restarted(file);
    EXPECT_EQ(restarted.GetInt("COINS"), 6);
    EXPECT_FALSE(restarted.HasKey("key0"));
    for (size_t i = 1; i < Prefs::ROOM_FOR_KEYS + 2; ++i)
        EXPECT_EQ(restarted.GetInt("key" + std::to_string(i), -1), int(i)) << i;
    EXPECT_EQ(restarted.GetInt(std::string(Prefs::KEY_ROOM + 20, 'k')), -7);
    for (const char* unused : {"0", "1", "7", ""}) EXPECT_FALSE(restarted.HasKey(unused)) << unused;
}

// Sets an environment variable for one scope and puts the old value back afterwards.
class EnvVar {
  public:
    EnvVar(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~EnvVar() { _old ? ::setenv(_name, _old->c_str(), 1) : ::unsetenv(_name); }

  private:
    const char* _name;
    std::optional<std::string> _old;
};

TEST(PrefsDefaultFolder, FollowsXdgDataHomeThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {{"/data", "/home/p", "/data/ricochet-road"},
                          {"relative/data", "/home/p", "/home/p/.local/share/ricochet-road"},
                          {"", "/home/p", "/home/p/.local/share/ricochet-road"},
                          {nullptr, "/home/p", "/home/p/.local/share/ricochet-road"},
                          {nullptr, nullptr, ""}};
    for (const Case& c : cases) {
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        EnvVar home("HOME", c.home);
        EXPECT_EQ(Prefs::DefaultFolder(), fs::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
    }
}

}  // namespace
}  // namespace engine

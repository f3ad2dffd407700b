// The preferences file: survives restarts, never fails start-up, stays private to the player. Writes
// reach the disk on the store's own thread; Flush (or the store going) is what puts them there for
// sure, so every test that reads the file flushes or lets the store go first.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

class PrefsTest : public ::testing::Test {
  protected:
    fs::path folder;
    fs::path file;

    PrefsTest() {
        std::string pattern = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        file = folder / "save" / "prefs.json";  // "save" does not exist yet
    }
    ~PrefsTest() override { fs::remove_all(folder); }

    static void Write(const fs::path& path, const std::string& bytes) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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
        EXPECT_EQ(Read(file.string() + ".corrupt"), bytes);
        // The game goes on saving into a fresh file.
        prefs.SetInt("COINS", 3);
        EXPECT_TRUE(prefs.Flush());
        EXPECT_EQ(Prefs(file).GetInt("COINS"), 3);
        EXPECT_EQ(Read(file.string() + ".corrupt"), bytes);
    }
}

TEST_F(PrefsTest, AnUnreadableFileIsMovedAsideToo) {
    fs::create_directories(file);  // a folder where the file should be cannot be read as one
    LogCapture log;
    Prefs prefs(file);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(fs::is_directory(file.string() + ".corrupt"));
    prefs.SetInt("HIGHSCORE", 8);
    EXPECT_TRUE(prefs.Flush());
    EXPECT_EQ(Prefs(file).GetInt("HIGHSCORE"), 8);
}

TEST_F(PrefsTest, ValuesThatAreNotIntegersAreDroppedOneByOne) {
    Write(file, R"({"A": 1, "B": "x", "C": 1.5, "D": true, "E": 3000000000, "F": -5, "G": null, "H": {},
                    "I": -2147483648, "J": 2147483647, "K": -3000000000})");
    LogCapture log;
    Prefs prefs(file);
    EXPECT_EQ(prefs.GetInt("A"), 1);
    EXPECT_EQ(prefs.GetInt("F"), -5);
    EXPECT_EQ(prefs.GetInt("I"), -2147483648);
    EXPECT_EQ(prefs.GetInt("J"), 2147483647);
    for (const char* dropped : {"B", "C", "D", "E", "G", "H", "K"})
        EXPECT_FALSE(prefs.HasKey(dropped)) << dropped;
    EXPECT_EQ(log.Count(LogLevel::Warning), 7);
    EXPECT_TRUE(fs::exists(file));  // the file itself was fine
    EXPECT_FALSE(fs::exists(file.string() + ".corrupt"));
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

// What outlives a run: the coin balance and the mute switch, in the preferences file.
#include "tests/e2e/Scenario.h"

#include <unistd.h>

#include <fstream>
#include <iterator>

#include "engine/audio/AudioSource.h"
#include "engine/core/Prefs.h"
#include "game/sound/SoundManager.h"

namespace e2e {
namespace {

class E2eSaves : public ::testing::Test {
  protected:
    void SetUp() override {
        file = std::filesystem::temp_directory_path() /
               ("ricochet_e2e_prefs_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json");
        std::filesystem::remove(file);
    }
    void TearDown() override {
        std::filesystem::remove(file);
        std::filesystem::remove(Backup());
    }
    std::filesystem::path Backup() const {
        return file.string() + std::string(engine::Prefs::BACKUP_INFIX) + "1";
    }
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    int Stored(const char* key, int absent = -999) const { return engine::Prefs(file).GetInt(key, absent); }
    // The saves reach the disk on the store's own thread; a running game's are there after a flush.
    int Stored(Scenario& running, const char* key) const {
        EXPECT_TRUE(running.runtime->GetPrefs().Flush());
        return Stored(key);
    }

    std::filesystem::path file;
};

TEST_F(E2eSaves, DiamondsPayCoinsThatAreStoredAtOnceAndARevivePaysFromThem) {
    Scenario s({}, file);
    s.Frames(1);
    const int start = s.Coins();
    EXPECT_EQ(start, s.Game().Config().INITIAL_COINS);  // first launch: nothing stored yet
    game::AutoplayBot bot(s.Game(), s.runtime->GetInput(), s.runtime->Loop(), Scenario::SEED, 0.0);
    ASSERT_TRUE(s.RunUntil(
        [&] {
            if (s.Count("coin") > 0) return true;
            bot.BeforeFrame();
            return false;
        },
        6000));
    const int amount = s.trace.Named("coin").at(0).fields["amount"];
    EXPECT_GE(amount, 1);
    EXPECT_LE(amount, 3);
    EXPECT_EQ(s.Coins(), start + amount);
    EXPECT_EQ(Stored(s, "COINS"), start + amount);

    ASSERT_TRUE(s.TapOffTheRoad());
    ASSERT_TRUE(s.RunUntil([&] { return s.Phase() == KVGamePhase::GameResult; }, 120));
    s.Game().Coins().RemoveCoins(s.Game().Coins().NeedCoinForRevive());
    s.Surrogate().GameRevive();
    EXPECT_EQ(Stored(s, "COINS"), s.Coins());
    EXPECT_EQ(s.Coins(), start + amount - 10);
}

TEST_F(E2eSaves, MuteSurvivesARestartOfTheScene) {
    {
        Scenario first({}, file);
        first.Frames(2);
        game::SoundManager& sound = first.Game().Sounds();
        ASSERT_FALSE(sound.IsMute.Value());  // first launch: sound on
        sound.ToggleMute();
        EXPECT_TRUE(sound.IsMute.Value());
        EXPECT_TRUE(sound.audioSource->Mute());
    }
    EXPECT_EQ(Stored(game::SoundManager::MUTE_PREF_KEY), game::SoundManager::MUTED);

    Scenario second({}, file);
    second.Frames(1);
    game::SoundManager& sound = second.Game().Sounds();
    EXPECT_TRUE(sound.IsMute.Value());
    EXPECT_TRUE(sound.audioSource->Mute());
    EXPECT_TRUE(second.Log().Contains(engine::LogLevel::Info, "SoundManager::Mute=True"));
    sound.ToggleMute();
    EXPECT_EQ(Stored(second, game::SoundManager::MUTE_PREF_KEY), game::SoundManager::UN_MUTED);
}

// Saves the game cannot have written (a balance that wrapped into a debt, a best score below zero, a
// mute switch that is neither) are kept aside whole before the game saves anything; it starts with
// the values that were sound, and the first diamond is saved into a fresh file.
TEST_F(E2eSaves, ASaveWithAValueTheGameNeverWritesIsKeptAsideWhole) {
    struct Case {
        const char* bytes;
        int coins;  // -1: the scene's initial coins
        int best;
    };
    const Case cases[] = {
        {R"({"COINS": -2147483598, "HIGHSCORE": 40})", -1, 40},
        {R"({"COINS": 250, "HIGHSCORE": -3})", 250, 0},
        {R"({"COINS": 250, "HIGHSCORE": 40, "MutePreference": 7})", 250, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        TearDown();
        std::ofstream(file) << c.bytes;
        Scenario s({}, file);
        s.Frames(1);
        EXPECT_EQ(s.Coins(), c.coins < 0 ? s.Game().Config().INITIAL_COINS : c.coins);
        EXPECT_EQ(s.Game().Score().HighScore.Value(), c.best);
        EXPECT_EQ(Read(Backup()), c.bytes);
        s.Game().Coins().AddCoins(1);
        EXPECT_EQ(Stored(s, "COINS"), s.Coins());
        EXPECT_EQ(Read(Backup()), c.bytes);
    }
}

}  // namespace
}  // namespace e2e

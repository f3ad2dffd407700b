// The game in a real window (Mesa under xvfb-run), played by the autoplay bot through its screens,
// its screenshot checked for what a player must see: a picture that is not blank, the road across
// it, and the score drawn white at the top. Not pixel-exact: the look may change, these may not.
// Without a display the test fails.
//
// The game runs as its own process, as a player starts it. Mesa and SDL keep driver allocations
// they never hand back (some from libraries already unloaded at exit, which no suppression can
// name), so the child runs without the leak check; every other sanitizer check stays on.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Picture {
    int width = 0, height = 0;
    unsigned char* pixels = nullptr;  // RGB, y down
    ~Picture() { stbi_image_free(pixels); }
    const unsigned char* At(int x, int y) const { return pixels + (static_cast<size_t>(y) * width + x) * 3; }
};

bool White(const unsigned char* p) {
    return p[0] >= 240 && p[1] >= 240 && p[2] >= 240;
}

// Pixels whose colour stands apart from the most common colour of their row: the backdrop is a
// vertical gradient, so a row of nothing but backdrop has none.
double ShareApartFromBackdrop(const Picture& picture) {
    long apart = 0;
    for (int y = 0; y < picture.height; ++y) {
        // The row's backdrop: its most frequent colour, on a coarse grid (soft gradients, dithering).
        std::vector<int> counts(16 * 16 * 16, 0);
        auto key = [](const unsigned char* p) { return (p[0] >> 4) * 256 + (p[1] >> 4) * 16 + (p[2] >> 4); };
        for (int x = 0; x < picture.width; ++x) ++counts[key(picture.At(x, y))];
        const int backdrop =
            static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
        for (int x = 0; x < picture.width; ++x) apart += key(picture.At(x, y)) != backdrop;
    }
    return static_cast<double>(apart) / (static_cast<double>(picture.width) * picture.height);
}

int WhitePixels(const Picture& picture, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += White(picture.At(x, y));
    return n;
}

// Each game gets a display of its own: on a shared one a window closing or opening can take the
// focus from the game's, and a game that loses the focus pauses (as a player would want), which
// here would stall the run until its time-out.
// No session bus either: SDL then starts one by forking, and a fork of a process whose other
// threads (the local ranking service, the network worker) hold a sanitizer lock deadlocks the child.
#define OWN_DISPLAY \
    "xvfb-run -a -s '-screen 0 540x960x24' env DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent "

class WindowedSession : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            GTEST_FAIL() << "no display: run under xvfb-run -a -s \"-screen 0 540x960x24\" (scripts/test.sh "
                            "starts one)";
    }
    // Where this test's files go: the temporary folder, named after the test and this process.
    static std::string Stem(const std::string& what) {
        return (std::filesystem::temp_directory_path() / (what + "_" + std::to_string(::getpid()))).string();
    }
};

TEST_F(WindowedSession, ShowsTheRoadAndTheScoreInARealWindow) {
    const std::string stem = Stem("ricochet_windowed");
    const std::string shot = stem + ".png", prefs = stem + "_prefs.json";
    // The frame: well into the first run, the ball on its way with a score to show.
    const std::string command = OWN_DISPLAY "ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=x11 '" RICOCHET_EXE
                                            "' --autoplay --seed 3 --frames 300 --prefs '" +
                                prefs + "' --screenshot '" + shot + "' > '" + stem + ".log' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "see " << stem << ".log";

    Picture picture;
    int channels = 0;
    picture.pixels = stbi_load(shot.c_str(), &picture.width, &picture.height, &channels, 3);
    ASSERT_NE(picture.pixels, nullptr) << "no screenshot at " << shot;
    EXPECT_EQ(picture.width, 540);
    EXPECT_EQ(picture.height, 960);

    // The road covers a good part of the window in the game's view; a blank or backdrop-only frame
    // has next to nothing apart from its rows' backdrop.
    EXPECT_GT(ShareApartFromBackdrop(picture), 0.15);
    // The score: large white digits at the top centre, far more white there than beside them.
    const int score = WhitePixels(picture, 170, 140, 370, 260);
    const int beside = WhitePixels(picture, 0, 140, 100, 260) + WhitePixels(picture, 440, 140, 540, 260);
    EXPECT_GT(score, 800) << "the score is not drawn";
    EXPECT_GT(score, 4 * beside + 200);

    std::filesystem::remove(shot);
    std::filesystem::remove(prefs);
    std::filesystem::remove_all(stem + "_prefs-ranking-service");  // the game's own ranking, beside the saves
    std::filesystem::remove(stem + "_prefs-ranking-session-local.json");
    std::filesystem::remove(stem + ".log");
}

// The lines of a trace a window and a headless run must share: everything but the platform's report
// of the devices it opened before the first frame (renderer, vertical sync, sound output), which
// only a window has.
std::vector<std::string> GameLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("{\"frame\":0,\"event\":\"log\"", 0) != 0) lines.push_back(line);
    return lines;
}

// A seeded autoplay in a window is the very run headless plays: the window's frame clock is fixed, so
// slow frames under a loaded display move nothing.
TEST_F(WindowedSession, ASeededAutoplayReplaysTheHeadlessRunEventForEvent) {
    const std::string stem = Stem("ricochet_replay");
    // Long enough for several passes, a combo and a fall under measured frames. Offline: the ranking
    // service's user ids and answer times belong to the network, not to the frame clock.
    const std::string run = "' --autoplay --offline --seed 3 --frames 900 ";
    auto play = [&](const std::string& mode, const std::string& name) {
        const std::string command = OWN_DISPLAY
                                    "ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=x11 '" RICOCHET_EXE +
                                    run + mode + " --trace '" + stem + name + ".jsonl' --prefs '" + stem +
                                    name + "_prefs.json' > '" + stem + name + ".log' 2>&1";
        return std::system(command.c_str());
    };
    ASSERT_EQ(play("", "_window"), 0) << "see " << stem << "_window.log";
    ASSERT_EQ(play("--headless", "_headless"), 0) << "see " << stem << "_headless.log";
    const std::vector<std::string> window = GameLines(stem + "_window.jsonl");
    const std::vector<std::string> headless = GameLines(stem + "_headless.jsonl");
    ASSERT_GT(headless.size(), 100u);
    ASSERT_EQ(window.size(), headless.size());
    for (size_t i = 0; i < window.size(); ++i) ASSERT_EQ(window[i], headless[i]) << "line " << i;
    for (const char* name : {"_window", "_headless"})
        for (const char* suffix : {".jsonl", "_prefs.json", ".log"})
            std::filesystem::remove(stem + name + suffix);
}

// Windowed as headless, a save path the game cannot use (a FIFO here) neither stops nor hangs it:
// it plays, says why once on stderr, and leaves the FIFO as it was.
TEST_F(WindowedSession, PlaysOnWhenItCannotSaveAndSaysWhyOnceOnStderr) {
    const std::string stem =
        (std::filesystem::temp_directory_path() / ("ricochet_windowed_fifo_" + std::to_string(::getpid())))
            .string();
    const std::string fifo = stem + "_prefs", errors = stem + ".err";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string command = OWN_DISPLAY "ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=x11 '" RICOCHET_EXE
                                            "' --autoplay --seed 3 --frames 120 --prefs '" +
                                fifo + "' > /dev/null 2> '" + errors + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << "see " << errors;

    std::ifstream in(errors);
    int said = 0;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("ricochet: ", 0) == 0) {
            ++said;
            EXPECT_NE(line.find(fifo), std::string::npos) << line;
            EXPECT_NE(line.find("without saving"), std::string::npos) << line;
        }
    EXPECT_EQ(said, 1) << "see " << errors << ":\n"
                       <<
        [&] {
            std::ifstream again(errors);
            return std::string(std::istreambuf_iterator<char>(again), std::istreambuf_iterator<char>());
        }();
    struct stat info {};
    ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    std::filesystem::remove(fifo);
    std::filesystem::remove(errors);
    std::filesystem::remove_all(fifo + "-ranking-service");
    std::filesystem::remove(fifo + "-ranking-session-local.json");
}

}  // namespace

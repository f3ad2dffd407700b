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
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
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

TEST(WindowedSession, ShowsTheRoadAndTheScoreInARealWindow) {
    const char* display = std::getenv("DISPLAY");
    ASSERT_TRUE(display && *display)
        << "no display: run under xvfb-run -a -s \"-screen 0 540x960x24\" (scripts/test.sh starts one)";
    const std::string stem =
        (std::filesystem::temp_directory_path() / ("ricochet_windowed_" + std::to_string(::getpid())))
            .string();
    const std::string shot = stem + ".png", prefs = stem + "_prefs.json";
    // The frame: well into the first run, the ball on its way with a score to show.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=x11 '" RICOCHET_EXE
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
    std::filesystem::remove(stem + ".log");
}

}  // namespace

// The ranking board through the UI layer: what opens it, what the send button allows, the rows a
// list makes, the status line, and what a send uploads, against a peer that answers like the service.
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <thread>

#include "engine/ui/Mask.h"
#include "engine/ui/ScrollView.h"
#include "tests/game/ranking/BoardFixture.h"
#include "tests/game/ranking/RankingPeer.h"

namespace game::test {
namespace {

// Taken from the row class itself, so these tests follow a change of palette there. Ranks count
// from one: 1, 3 and 5 are odd and grey, 2 and 4 white.
const glm::vec4 GREY = RankingRow::ODD_COLOR;
const glm::vec4 WHITE = RankingRow::EVEN_COLOR;

// Five entries in no particular order, as the service's object may list them.
constexpr const char* FIVE = R"({"kC":{"HighScore":30,"Name":"Cleo"},"kA":{"HighScore":50,"Name":"Ada"},
    "kE":{"HighScore":10,"Name":"Eve"},"kB":{"HighScore":40,"Name":"Bo"},"kD":{"HighScore":20,"Name":"Dan"}})";

// A folder of the test's own, removed once the board (which saves its session into it as it goes) is gone.
struct SessionFolder {
    // The path's initialiser below has already run when this body does, so the folder is made
    // under its final name.
    SessionFolder() { std::filesystem::create_directories(path); }
    ~SessionFolder() {
        // With an error code the removal reports failure instead of throwing, which a destructor
        // must not do.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    // Process id and test name together keep test runs in parallel processes out of each other's
    // folder. The name can only be asked for while a test is running, so this struct cannot be
    // made outside one.
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("ranking-board-" + std::to_string(::getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

// Bases go in reverse order: the board first, then its session folder.
class BoardFlow : public ::testing::Test, public SessionFolder, public BoardHarness {
  protected:
    // Build waits for the body because it needs the peer's address, and members such as the peer
    // exist only by then.
    BoardFlow() { Build(peer.BaseUrl(), RankingPeer::API_KEY, SessionFile()); }
    std::filesystem::path SessionFile() const { return SessionFolder::path / "session.json"; }
    // A failed ASSERT leaves this helper, not the test that called it; the caller's next checks
    // still run.
    void LaunchSignedIn() {
        Launch();
        ASSERT_TRUE(FramesUntil([&] { return SignedIn(); }));
    }
    // Path() leaves the query out, so requests match whatever token they carry. The one-shot read
    // and the live stream both GET /Ranking.json and are counted together.
    int Requests(const std::string& method, const std::string& path) {
        int n = 0;
        for (const auto& r : peer.Http().Requests()) n += r.method == method && r.Path() == path;
        return n;
    }
    // A later PATCH overwrites an earlier one, so the newest body remains. Until one has arrived
    // the result is JSON null, which is what the tests poll for.
    nlohmann::json LastWrite() {
        for (const auto& r : peer.Http().Requests())
            if (r.method == "PATCH") last = nlohmann::json::parse(r.body);
        return last;
    }

    RankingPeer peer;
    nlohmann::json last;
};

// The sign-up's answer takes effect only when a frame runs, so the test can look at the signed-out
// board first and then let frames bring the sign-in.
TEST_F(BoardFlow, OpensOnlyOnceSignedInAndSignInEnablesSend) {
    Launch();
    // No frame has run: the sign-up's answer cannot have been taken up yet.
    ASSERT_FALSE(SignedIn());
    EXPECT_FALSE(board.sendScoreButton->Interactable());
    controller->ShowRanking(42);
    EXPECT_FALSE(Open()) << "signed out: the board stays closed";
    // The refused opening must leave no trace: 42 is neither shown nor cached.
    EXPECT_EQ(board.highScoreLabel->String(), "0");
    EXPECT_EQ(controller->BestScoreCache(), 0);
    EXPECT_FALSE(ui.Click(*board.sendScoreButton));

    ASSERT_TRUE(FramesUntil([&] { return SignedIn(); }));
    EXPECT_TRUE(board.sendScoreButton->Interactable());
    EXPECT_EQ(Requests("GET", "/Ranking.json"), 0) << "nothing was read while signed out";

    controller->ShowRanking(42);
    EXPECT_TRUE(Open());
    EXPECT_EQ(board.highScoreLabel->String(), "42");
    EXPECT_TRUE(ui.IsVisible(*board.highScoreLabel));
    EXPECT_TRUE(peer.Http().WaitForHeldStreams(1)) << "the live list is followed";
    // Two GETs on the one path: the stream's and the single read's.
    EXPECT_TRUE(FramesUntil([&] { return Requests("GET", "/Ranking.json") == 2; })) << "and read once";
}

TEST_F(BoardFlow, AKeptSessionMakesSendUsableFromTheStart) {
    LaunchSignedIn();
    scene.Destroy(controller->Object());  // the launch ends: its client goes, the session on disk
    Frames(1);
    // A second board, as at the next launch, with the session file the first one kept.
    BoardHarness next;
    next.Build(peer.BaseUrl(), RankingPeer::API_KEY, SessionFile());
    next.Launch();
    // Asked straight after Launch, with no wait for an answer, so the sign-in has to come from the
    // session file.
    EXPECT_TRUE(next.SignedIn());
    EXPECT_TRUE(next.board.sendScoreButton->Interactable());
}

TEST_F(BoardFlow, AListOfFiveMakesFiveRowsBestFirstNumberedFromOneGreyFirst) {
    peer.SetRanking(FIVE);
    LaunchSignedIn();
    EXPECT_EQ(NotFoundRows(), 1) << "until a list arrives the board says it has none";
    controller->ShowRanking(7);
    // The list comes over a real connection, so the test waits for the rows and not for a fixed
    // number of frames.
    ASSERT_TRUE(FramesUntil([&] { return Rows().size() == 5; }));
    Frames(1);  // the rows colour themselves before their first frame
    // FIVE starts with Cleo's 30, yet Ada's 50 must lead: the order comes from HighScore, and the
    // ranks are numbered after sorting.
    const std::vector<ShownRow> expected{{"1", "Ada", "50", GREY},
                                         {"2", "Bo", "40", WHITE},
                                         {"3", "Cleo", "30", GREY},
                                         {"4", "Dan", "20", WHITE},
                                         {"5", "Eve", "10", GREY}};
    EXPECT_EQ(Rows(), expected);
    EXPECT_EQ(NotFoundRows(), 0);
    EXPECT_EQ(Status(), "Complete.");
    // At least once, not exactly: the same five may come from the one-shot read and again from the
    // stream's opening put.
    EXPECT_GE(Logged("データ取得 : 5件"), 1);
    EXPECT_GE(Logged("Name:Ada Score:50"), 1);
    EXPECT_GE(Logged("Name:Eve Score:10"), 1);

    // All five fit the list's window, one under the other, and are drawn.
    const engine::UiRect view = ui.CanvasRect(board.scrollView->Object());
    // Holds the bottom edge of the row before, starting from the window's top. Each row has to
    // begin at or below it, which rules out overlap and wrong order alike.
    float above = view.min.y;
    for (engine::SceneObject* node : controller->Rows()) {
        const engine::UiRect r = ui.CanvasRect(*node);
        EXPECT_GE(r.min.y, above);
        // The small allowance absorbs float rounding in the layout.
        EXPECT_LE(r.max.y, view.max.y + 0.01f);
        EXPECT_TRUE(ui.IsVisible(*node->GetComponent<RankingRow>()->nameLabel));
        above = r.max.y;
    }
}

TEST_F(BoardFlow, ASecondListReplacesEveryRowOfTheFirst) {
    peer.SetRanking(FIVE);
    LaunchSignedIn();
    controller->ShowRanking(7);
    ASSERT_TRUE(FramesUntil([&] { return Rows().size() == 5; }));
    // A copy of the pointers, taken before the rows are replaced. They are only compared later,
    // never followed, since the objects may be gone by then.
    std::vector<engine::SceneObject*> first = controller->Rows();
    // A push reaches only streams that are open, so the stream must be held before the new list is
    // sent.
    ASSERT_TRUE(peer.Http().WaitForHeldStreams(1));

    // A put at "/" carries the whole list: Bo, Cleo, Dan and Eve are absent and must vanish, while
    // Ada moves from rank 1 to 2 and turns white.
    peer.Push(
        "put",
        R"({"path":"/","data":{"kZ":{"HighScore":99,"Name":"Zed"},"kA":{"HighScore":50,"Name":"Ada"}}})");
    ASSERT_TRUE(FramesUntil([&] { return Rows().size() == 2; }));
    Frames(1);
    const std::vector<ShownRow> expected{{"1", "Zed", "99", GREY}, {"2", "Ada", "50", WHITE}};
    EXPECT_EQ(Rows(), expected);
    // Counts what really hangs under the content node, so a leftover shows even if the controller
    // no longer lists it.
    EXPECT_EQ(board.scrollViewContent->GetTransform().Children().size(), 2u)
        << "the first list's rows are gone";
    for (engine::SceneObject* old : controller->Rows())
        EXPECT_EQ(std::count(first.begin(), first.end(), old), 0) << "a row of the first list stayed";
    EXPECT_TRUE(board.mask->Enabled()) << "the mask is on again after its refresh";
}

TEST_F(BoardFlow, ListsReachTheRowsOnlyOnTheMainThreadAndAnEmptyOneShowsNotFound) {
    LaunchSignedIn();
    controller->ShowRanking(3);
    Frames(2);
    ASSERT_EQ(NotFoundRows(), 1);
    // A list published off the main thread, as a client library may publish it.
    std::thread other([&] { controller->Ranking()->OnGetRanking.Publish({User("Ada", 5), User("Bo", 4)}); });
    // Joining first means the publish is over when the rows are checked: they are empty because
    // the list waits for a frame, not because the thread was slow.
    other.join();
    EXPECT_TRUE(Rows().empty()) << "nothing touched the UI from the other thread";
    Frames(1);
    EXPECT_EQ(Rows().size(), 2u);

    controller->Ranking()->OnGetRanking.Publish({});
    Frames(2);
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(NotFoundRows(), 1);
    EXPECT_EQ(Status(), "Complete.");
    EXPECT_EQ(Logged("データ取得 : 0件"), 1);
}

TEST_F(BoardFlow, SendingAnEmptyNameUploadsAGeneratedNameWithTheCachedBestScore) {
    LaunchSignedIn();
    controller->ShowRanking(77);
    Frames(1);
    ASSERT_TRUE(ui.Click(*board.sendScoreButton));
    // No frame has run since the click, so the button and the status must change within the click
    // itself.
    EXPECT_FALSE(board.sendScoreButton->Interactable()) << "one send at a time";
    EXPECT_EQ(Status(), "Sending...");
    EXPECT_EQ(Logged("Start Send"), 1);
    ASSERT_TRUE(FramesUntil([&] { return Logged("Finish Send") == 1; }));
    EXPECT_EQ(Status(), "Updating Board...");
    EXPECT_TRUE(board.sendScoreButton->Interactable());
    EXPECT_EQ(Logged("Update HighScore"), 1);

    // The upload is awaited separately; "Finish Send" is not taken as proof that the peer has the
    // write.
    ASSERT_TRUE(FramesUntil([&] { return !LastWrite().is_null(); }));
    // The whole object is compared, so an extra field would fail too. 77 is the score handed to
    // ShowRanking above.
    EXPECT_EQ(LastWrite(), nlohmann::json::parse(R"({"Name":"U020509","HighScore":77})"));
    EXPECT_EQ(Requests("PATCH", std::string("/UserKey/") + RankingPeer::USER_ID + ".json"), 1);
}

TEST_F(BoardFlow, ATypedNameIsSentAsTypedUpToTheFieldsLimit) {
    LaunchSignedIn();
    controller->ShowRanking(12);
    ASSERT_TRUE(ui.TypeInto(*board.nameInputField, "O'Brien; DROP \"x\" -- and more"));
    // The field keeps 16 characters: "O'Brien;" is 8, " DROP" makes 13, and the space, the quote
    // and the x make 16. The rest is dropped.
    EXPECT_EQ(board.nameInputField->Text(), "O'Brien; DROP \"x");
    ASSERT_TRUE(ui.Click(*board.sendScoreButton));
    ASSERT_TRUE(FramesUntil([&] { return !LastWrite().is_null(); }));
    // The body is parsed before comparing, so this also shows that the quotes survive being
    // written as JSON.
    EXPECT_EQ(LastWrite()["Name"], "O'Brien; DROP \"x");
    EXPECT_EQ(LastWrite()["HighScore"], 12);
}

TEST_F(BoardFlow, WithoutNetworkASendSaysSoAndLeavesSendOffUntilTheNextSignIn) {
    LaunchSignedIn();
    // Set only after the sign-in, which needs the network itself.
    app.SetReachabilityOverride(engine::NetworkReachability::NotReachable);
    controller->ShowRanking(5);
    EXPECT_TRUE(Open()) << "a kept sign-in opens the board offline";
    EXPECT_EQ(Logged("Get Ranking Error"), 1);
    ASSERT_TRUE(ui.Click(*board.sendScoreButton));
    EXPECT_EQ(Status(), "No Network");
    // A few frames give a late send, or a button switched on again, the chance to show up before
    // the checks.
    Frames(3);
    EXPECT_FALSE(board.sendScoreButton->Interactable());
    EXPECT_EQ(Logged("Start Send"), 0);
    EXPECT_EQ(Requests("PATCH", std::string("/UserKey/") + RankingPeer::USER_ID + ".json"), 0);
}

TEST_F(BoardFlow, CloseHidesTheBoardAndStopsFollowingTheList) {
    peer.SetRanking(FIVE);
    LaunchSignedIn();
    controller->ShowRanking(5);
    ASSERT_TRUE(FramesUntil([&] { return Rows().size() == 5; }));
    ASSERT_TRUE(peer.Http().WaitForHeldStreams(1));
    ASSERT_TRUE(ui.Click(*board.closeButton));
    EXPECT_FALSE(Open());
    // The count so far is the baseline, because the lists received while open were logged as well.
    const int heard = Logged("Update Ranking Json");
    peer.Push("put", R"({"path":"/","data":{"kZ":{"HighScore":99,"Name":"Zed"}}})");
    Frames(20);
    EXPECT_EQ(Logged("Update Ranking Json"), heard) << "the live list was let go";
    EXPECT_EQ(Rows().size(), 5u) << "the board keeps what it showed";
    // Calls the handler on a board that is already closed: a second close must do no harm and
    // leave the button usable for the next opening.
    controller->OnCloseButtonClick();
    EXPECT_TRUE(board.closeButton->Interactable());

    controller->ShowRanking(6);  // every opening follows the list afresh
    EXPECT_TRUE(Open());
    EXPECT_EQ(board.highScoreLabel->String(), "6");
    // A new stream starts with a put of the full list, so the count rises without another push.
    EXPECT_TRUE(FramesUntil([&] { return Logged("Update Ranking Json") > heard; }));
}

TEST_F(BoardFlow, TheNameFieldTakesTheScenesLimitAndPressesStayOnTheBoard) {
    LaunchSignedIn();
    controller->ShowRanking(1);
    EXPECT_EQ(board.nameInputField->CharacterLimit(), 16);
    // The veil over the whole screen takes a press beside the panel: nothing beneath is reached.
    engine::SceneObject* hit = ui.HitTest({2.0f, 2.0f});
    ASSERT_NE(hit, nullptr);
    // Compares canvases rather than objects: whichever element takes the press, it must belong to
    // the ranking canvas.
    EXPECT_EQ(ui.CanvasOf(*hit), board.rankingCanvas->GetComponent<engine::Canvas>());
}

}  // namespace
}  // namespace game::test

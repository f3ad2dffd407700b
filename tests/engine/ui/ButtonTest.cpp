// Clicks: a press and release over an interactable, active button, whether it comes from the
// pointer or from the test hook, and the press feedback on its graphic.
#include "engine/ui/EventTrigger.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine::testing {
namespace {

// Drives a button and an event trigger with simulated pointer input and checks what reaches their
// subscribers. The first fixture builds a canvas with one button whose click counter is read
// through a pointer, and the second stretches a trigger over a whole canvas; both call Play() once
// their objects exist. Tests then send a down, move, up or cancel through ui, or use the shortcuts
// Click and PressAt, and compare counts, held state and tint. Canvas positions go through ToPixels
// before they reach the pointer calls. The button is centred on (540, 1400) and covers 340..740 x
// 1320..1480, so (540, 200) serves as a point off it.
class ButtonClicks : public UiFixture {
  public:
    ButtonClicks() {
        canvas = &MakeCanvas("ResultUI");
        replay = &MakeButton("Replay", *canvas, {540, 1400}, {400, 160});
        clicks = &CountClicks(*replay);
        Play();
    }
    SceneObject* canvas;
    Button* replay;
    int* clicks;
};

TEST_F(ButtonClicks, ClickHookFollowsTheSameRulesAsARealPress) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table capture nothing and get the
        // fixture as an argument.
        void (*setUp)(ButtonClicks&);
        bool clicks;
    };
    const Case cases[] = {
        {"plain", [](ButtonClicks&) {}, true},
        {"non-interactable", [](ButtonClicks& f) { f.replay->SetInteractable(false); }, false},
        {"object inactive", [](ButtonClicks& f) { f.replay->Object().SetActive(false); }, false},
        {"canvas hidden", [](ButtonClicks& f) { f.canvas->SetActive(false); }, false},
        {"component disabled", [](ButtonClicks& f) { f.replay->SetEnabled(false); }, false},
    };
    for (const Case& c : cases) {
        // The cases share one button and canvas, so each switch is turned back on before the next
        // setUp; otherwise the canvas hidden in the fourth case would still block the fifth.
        replay->SetInteractable(true);
        replay->SetEnabled(true);
        replay->Object().SetActive(true);
        canvas->SetActive(true);
        c.setUp(*this);
        *clicks = 0;
        EXPECT_EQ(ui.Click(*replay), c.clicks) << c.what;
        // PressAt reports the object that took the press, and an allowed case must name the
        // button's own object.
        EXPECT_EQ(ui.PressAt(540, 1400) == &replay->Object(), c.clicks) << c.what;
        // Click and PressAt each add one click when allowed, hence 2; a count of 1 would mean that
        // the hook and the pointer path disagree.
        EXPECT_EQ(*clicks, c.clicks ? 2 : 0) << c.what;
    }
}

TEST_F(ButtonClicks, ClickNeedsTheReleaseOverTheButton) {
    const glm::vec2 on = ui.ToPixels({540, 1400});
    ui.PointerDown(on);
    EXPECT_EQ(*clicks, 0) << "a click waits for the release";
    ui.PointerUp(ui.ToPixels({540, 200}));
    EXPECT_EQ(*clicks, 0) << "released elsewhere";
    ui.PointerDown(on);
    // The finger slides by (20, 10) but stays inside the button, so movement alone must not cost
    // the click.
    ui.PointerMove(ui.ToPixels({560, 1410}));
    ui.PointerUp(ui.ToPixels({560, 1410}));
    EXPECT_EQ(*clicks, 1);
}

TEST_F(ButtonClicks, ButtonMadeNonInteractableWhileHeldDoesNotClick) {
    ui.PointerDown(ui.ToPixels({540, 1400}));
    // Interactability has to count at the release too, since the press itself began on a button
    // that accepted it.
    replay->SetInteractable(false);
    ui.PointerUp(ui.ToPixels({540, 1400}));
    EXPECT_EQ(*clicks, 0);
}

TEST_F(ButtonClicks, HeldAndDisabledButtonsTintTheirGraphic) {
    // A reference to the live graphic, so each Tint() below reads the state left by the step
    // before it.
    const Graphic& image = *replay->TargetGraphic();
    // Default colours: the expectations hold as long as the fixture's button keeps the default
    // set.
    const ButtonColors colors;
    EXPECT_EQ(image.Tint(), colors.normal);
    ui.PointerDown(ui.ToPixels({540, 1400}));
    EXPECT_EQ(image.Tint(), colors.pressed);
    ui.PointerUp(ui.ToPixels({540, 1400}));
    EXPECT_EQ(image.Tint(), colors.normal);
    replay->SetInteractable(false);
    EXPECT_EQ(image.Tint(), colors.disabled);
    // The tint multiplies the graphic's own colour, so a half-transparent image under a disabled
    // alpha of 0.5 would draw at 0.25.
    EXPECT_EQ(image.DrawColor().a, image.Color().a * colors.disabled.a);
}

TEST_F(ButtonClicks, ScreenHiddenMidPressLeavesNoStuckButton) {
    ui.PointerDown(ui.ToPixels({540, 1400}));
    canvas->SetActive(false);
    EXPECT_FALSE(replay->Held());
    // The screen is shown again before the release, so a missing click can only come from the
    // cancelled press and not from a hidden canvas.
    canvas->SetActive(true);
    ui.PointerUp(ui.ToPixels({540, 1400}));
    EXPECT_EQ(*clicks, 0) << "the press was cancelled with the screen";
}

TEST_F(ButtonClicks, ACancelledOrLostPressClicksNothingAndLeavesNoStuckButton) {
    const glm::vec2 on = ui.ToPixels({540, 1400});
    ui.PointerDown(on);
    // Without a real hold here, the checks after the cancel would pass for nothing.
    ASSERT_TRUE(replay->Held());
    ui.PointerCancel();  // the focus went while the finger was down
    EXPECT_FALSE(replay->Held());
    ui.PointerUp(on);  // a late release of that press
    EXPECT_EQ(*clicks, 0);

    // A press whose release never came, followed by the next one elsewhere: the first ends with it.
    ui.PointerDown(on);
    // A second down with no up in between: it has to end the first hold although it lands off the
    // button.
    ui.PointerDown(ui.ToPixels({540, 200}));
    EXPECT_FALSE(replay->Held());
    ui.PointerUp(ui.ToPixels({540, 200}));
    EXPECT_EQ(*clicks, 0) << "the lost release is no click";

    ui.PointerCancel();  // with nothing pressed: nothing happens
    ui.PointerDown(on);
    ui.PointerUp(on);
    EXPECT_EQ(*clicks, 1) << "the next tap clicks as usual";
}

TEST_F(ButtonClicks, DestroyedMidPressIsForgotten) {
    ui.PointerDown(ui.ToPixels({540, 1400}));
    scene.Destroy(*canvas);
    // Destroy alone may leave the objects in memory until the flush; flushing here makes sure the
    // button is gone before the release arrives.
    scene.FlushDestroyed();
    ui.PointerUp(ui.ToPixels({540, 1400}));  // must not reach the freed button (ASan watches)
    EXPECT_TRUE(ui.Canvases().empty());
}

TEST_F(ButtonClicks, AHandlerMayHideItsOwnScreen) {
    SceneObject& start = MakeCanvas("StartUI");
    start.SetActive(false);
    // This handler joins the fixture's counter on the same event, and it switches off the canvas
    // of the button whose click is still being delivered.
    Subscription s = replay->OnClick().Subscribe([&](const Unit&) {
        canvas->SetActive(false);
        start.SetActive(true);
    });
    // The click still reports success although its handler has hidden the button by the time Click
    // returns.
    ASSERT_TRUE(ui.Click(*replay));
    EXPECT_FALSE(canvas->ActiveInHierarchy());
    EXPECT_TRUE(start.ActiveInHierarchy());
    EXPECT_EQ(*clicks, 1);
}

class StartArea : public UiFixture {
  protected:
    StartArea() {
        SceneObject& canvas = MakeCanvas("StartUI");
        // Stretched over the canvas, so the tests can press at any point inside the window and hit
        // the trigger.
        trigger = &Element("StartGame", canvas, RectLayout::Stretch()).AddComponent<EventTrigger>();
        Play();
    }
    EventTrigger* trigger;
};

TEST_F(StartArea, PointerDownFiresOnTheDownAndUpOnTheRelease) {
    std::vector<std::string> seen;
    Subscription down = trigger->OnPointerDown().Subscribe([&](const PointerEventData& e) {
        seen.push_back("down " + std::to_string(static_cast<int>(e.position.x)));
    });
    Subscription up =
        trigger->OnPointerUp().Subscribe([&](const PointerEventData&) { seen.push_back("up"); });
    ui.PointerDown(ui.ToPixels({300, 900}));
    // Compared before the release, so a down held back until the up would fail here.
    EXPECT_EQ(seen, std::vector<std::string>{"down 300"});
    ui.PointerUp(ui.ToPixels({300, 900}));
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(seen, (std::vector<std::string>{"down 300", "up"}));
}

TEST_F(StartArea, ReplacingTheEntryListFromACallbackDropsTheOldEntries) {
    int oldCalls = 0;
    int newCalls = 0;
    EventTriggerEntry old;
    old.eventID = EventTriggerType::PointerDown;
    // The callback replaces the list it is being called from, so dispatch has to survive losing
    // the entry it is working on.
    old.callback.push_back([&](const PointerEventData&) {
        ++oldCalls;
        EventTriggerEntry fresh;
        fresh.eventID = EventTriggerType::PointerDown;
        // Captures the test's own newCalls by reference, so it stays valid after the old callback
        // is dropped.
        fresh.callback.push_back([&](const PointerEventData&) { ++newCalls; });
        trigger->SetTriggers({fresh});
    });
    trigger->Triggers().push_back(old);
    ui.PressAt(540, 960);
    EXPECT_EQ(oldCalls, 1);
    EXPECT_EQ(newCalls, 0) << "the new list counts from the next event";
    // The second press runs only the fresh entry: oldCalls stays at 1 and newCalls goes from 0 to
    // 1.
    ui.PressAt(540, 960);
    EXPECT_EQ(oldCalls, 1);
    EXPECT_EQ(newCalls, 1);
}

TEST_F(StartArea, EntriesOnlyHearTheirOwnEventKind) {
    int ups = 0;
    EventTriggerEntry entry;
    entry.eventID = EventTriggerType::PointerUp;
    entry.callback.push_back([&](const PointerEventData&) { ++ups; });
    trigger->Triggers().push_back(entry);
    ui.PointerDown(ui.ToPixels({540, 960}));
    // The trigger did receive this down, but an entry registered for the up must stay silent.
    EXPECT_EQ(ups, 0);
    ui.PointerUp(ui.ToPixels({540, 960}));
    EXPECT_EQ(ups, 1);
}

}  // namespace
}  // namespace engine::testing

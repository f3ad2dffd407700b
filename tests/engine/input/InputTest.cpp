/*
 * Checks how input collected from events and from injected calls is shown to readers frame by
 * frame. BeginFrame is the hinge: it clears what lasts a single frame, such as presses, releases,
 * text and pointer events, keeps what is held, and then applies what was injected since the last
 * call. The On... calls act on the current frame at once, while the Inject... calls wait for the
 * next BeginFrame. TakePointerDown, TakeFrame and ReleaseAll change what readers see after that,
 * so the tests call them within a frame.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"

using namespace engine;

TEST(InputTest, PressesLastOneFrameWhileHeldStatesCarryOver) {
    Input input;
    input.BeginFrame();
    input.OnPointerPressed({10, 20});
    // The second argument marks an auto-repeat; false means a fresh press.
    input.OnKeyPressed(Key::Space, false);
    EXPECT_TRUE(input.PointerDown());
    EXPECT_TRUE(input.PointerHeld());
    EXPECT_EQ(input.PointerPosition(), glm::vec2(10, 20));
    EXPECT_TRUE(input.KeyDown(Key::Space));
    EXPECT_FALSE(input.KeyDown(Key::Escape));
    EXPECT_FALSE(input.PointerDownTaken());
    input.TakePointerDown();  // the UI took the press
    EXPECT_TRUE(input.PointerDownTaken());
    EXPECT_TRUE(input.PointerDown()) << "the press itself stays visible to the UI's own readers";

    input.BeginFrame();
    EXPECT_FALSE(input.PointerDownTaken()) << "taking lasts the press's own frame";
    EXPECT_FALSE(input.PointerDown());
    EXPECT_TRUE(input.PointerHeld());
    EXPECT_FALSE(input.KeyDown(Key::Space));
    EXPECT_TRUE(input.KeyHeld(Key::Space));
    // Auto-repeat while held is not a new press.
    input.OnKeyPressed(Key::Space, true);
    EXPECT_FALSE(input.KeyDown(Key::Space));

    input.OnPointerReleased({11, 21});
    input.OnKeyReleased(Key::Space);
    EXPECT_TRUE(input.PointerUp());
    EXPECT_FALSE(input.PointerHeld());
    EXPECT_TRUE(input.KeyUp(Key::Space));
    EXPECT_FALSE(input.KeyHeld(Key::Space));
    // Only the release is listed, because the press belonged to the previous frame and BeginFrame
    // cleared it.
    ASSERT_EQ(input.PointerEvents().size(), 1u);
    EXPECT_EQ(input.PointerEvents()[0].phase, PointerPhase::Up);
}

TEST(InputTest, InjectedInputBelongsToTheNextFrame) {
    Input input;
    input.BeginFrame();
    input.InjectPointerDown(5, 6);
    input.InjectKeyDown(Key::F3);
    input.InjectText("ab");
    EXPECT_FALSE(input.PointerDown());  // a bot tapping during a frame is seen by the next one
    EXPECT_FALSE(input.KeyDown(Key::F3));

    input.BeginFrame();
    EXPECT_TRUE(input.PointerDown());
    EXPECT_EQ(input.PointerPosition(), glm::vec2(5, 6));
    EXPECT_TRUE(input.KeyDown(Key::F3));
    EXPECT_FALSE(input.KeyHeld(Key::F3));  // an injected key is pressed and released at once
    EXPECT_EQ(input.TextInput(), "ab");
    ASSERT_EQ(input.PointerEvents().size(), 1u);
    EXPECT_EQ(input.PointerEvents()[0].phase, PointerPhase::Down);

    // What was injected is used up by one BeginFrame and does not come back in the next.
    input.BeginFrame();
    EXPECT_FALSE(input.PointerDown());
    EXPECT_FALSE(input.KeyDown(Key::F3));
    EXPECT_TRUE(input.TextInput().empty());
    EXPECT_TRUE(input.PointerEvents().empty());
}

TEST(InputTest, TextIsCutOnACharacterBoundaryAndEventsAreBounded) {
    Input input;
    input.BeginFrame();
    // Fills the text up to one byte short of the limit, so that the next character cannot fit.
    std::string filler(Input::MAX_TEXT_BYTES - 1, 'x');
    input.OnText(filler);
    input.OnText("\xE3\x81\x82");  // a three-byte character with one byte of room: dropped whole
    // Keeping just the first of the three bytes would leave text that is not valid UTF-8, so the
    // size does not move at all.
    EXPECT_EQ(input.TextInput().size(), Input::MAX_TEXT_BYTES - 1);

    // Five moves more than the list can hold. Moves to the same spot are not merged, so the list
    // fills up and then stops growing.
    for (size_t i = 0; i < Input::MAX_POINTER_EVENTS + 5; ++i) input.OnPointerMoved({1, 1});
    EXPECT_EQ(input.PointerEvents().size(), Input::MAX_POINTER_EVENTS);
}

TEST(InputTest, ReleaseAllLetsNothingStayHeldAndEndsAHeldPressAsACancel) {
    Input input;
    input.BeginFrame();
    input.OnPointerPressed({1, 2});
    input.OnKeyPressed(Key::A, false);
    // Keys and the pointer end differently: the key reports a normal KeyUp, while the pointer
    // reports none, so that code waiting for a release does not take it for a click.
    input.ReleaseAll();
    EXPECT_FALSE(input.PointerHeld());
    EXPECT_FALSE(input.KeyHeld(Key::A));
    EXPECT_TRUE(input.KeyUp(Key::A));
    EXPECT_FALSE(input.PointerUp()) << "the press never came back: no release";
    input.OnPointerReleased({30, 40});  // its release arriving after all clicks nothing either
    EXPECT_FALSE(input.PointerUp());

    // The cancel opens the next frame, ahead of what was injected for it, and comes once.
    input.InjectPointerDown(7, 8);
    input.BeginFrame();
    // The old press has to end before the new one begins, or a reader would see two presses in a
    // row. The cancelled flag is what tells this Up from a real release.
    ASSERT_EQ(input.PointerEvents().size(), 2u);
    EXPECT_EQ(input.PointerEvents()[0].phase, PointerPhase::Up);
    EXPECT_TRUE(input.PointerEvents()[0].cancelled);
    EXPECT_EQ(input.PointerEvents()[1].phase, PointerPhase::Down);
    EXPECT_FALSE(input.PointerEvents()[1].cancelled);
    input.OnPointerReleased({7, 8});
    EXPECT_TRUE(input.PointerUp()) << "the next press ends as usual";
    EXPECT_FALSE(input.PointerEvents().back().cancelled);

    input.ReleaseAll();  // nothing held: nothing to cancel
    input.BeginFrame();
    EXPECT_TRUE(input.PointerEvents().empty());
}

TEST(InputTest, AnOverlayThatTakesTheFrameLeavesTheGameNoPressAndNoKey) {
    Input input;
    input.InjectPointerDown(5, 5);
    input.InjectKeyDown(Key::Space);
    input.BeginFrame();
    // Has to come after BeginFrame, which applies the injected press and key and also ends any
    // earlier taking. Keys are hidden from every reader, while the pointer press is only marked as
    // taken.
    input.TakeFrame();
    EXPECT_TRUE(input.PointerDownTaken());
    EXPECT_FALSE(input.KeyDown(Key::Space));
    EXPECT_FALSE(input.AnyKeyDown());
    ASSERT_EQ(input.PointerEvents().size(), 1u) << "the UI still sees the press";
    input.InjectKeyDown(Key::Space);
    input.BeginFrame();
    EXPECT_TRUE(input.KeyDown(Key::Space)) << "taking lasts one frame";
}

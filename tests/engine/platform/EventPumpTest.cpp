// Drives the event translation with events made by hand: no SDL initialisation, no display.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/platform/EventPump.h"

using namespace engine;

namespace {

// The helpers zero an SDL_Event and fill the union member that fits its type; the tests pass it to
// the pump and read the outcome from the Input and Application the pump was given.
class EventPumpTest : public ::testing::Test {
  protected:
    // Unequal sides reveal a touch scaled by the wrong axis: (0.5, 0.25) must land on (250, 250).
    EventPumpTest() {
        pump.SetWindowSize({500, 1000});
        input.BeginFrame();
    }
    // x and y are window points. `which` is the device, and SDL_TOUCH_MOUSEID there marks a click
    // SDL made from a touch.
    static SDL_Event Mouse(Uint32 type, Uint32 which, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    // x and y run from 0 to 1 across the window, unlike the mouse's. SDL_MOUSE_TOUCHID as `touch`
    // marks a touch SDL made from the mouse.
    static SDL_Event Finger(Uint32 type, SDL_TouchID touch, SDL_FingerID finger, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = touch;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event Window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        return e;
    }
    static SDL_Event KeyEvent(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        return e;
    }
    // Counts the Down events of the current frame, since PointerDown cannot tell one press from
    // two.
    int Presses() const {
        int n = 0;
        for (const PointerEvent& e : input.PointerEvents()) n += e.phase == PointerPhase::Down ? 1 : 0;
        return n;
    }

    Input input;
    Application app;
    // Declared last because it takes the other two: members are destroyed in reverse order, so
    // `input` and `app` outlive it.
    EventPump pump{input, app};
};

}  // namespace

TEST_F(EventPumpTest, ATouchAndTheMouseClickSdlMakesOfItAreOnePress) {
    pump.Handle(Finger(SDL_FINGERDOWN, 7, 1, 0.5f, 0.25f));
    pump.Handle(Mouse(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 250, 250));
    EXPECT_TRUE(input.PointerDown());
    EXPECT_EQ(Presses(), 1);
    EXPECT_EQ(input.PointerPosition(), glm::vec2(250, 250));  // 0..1 of the window, in points
    // The release SDL made from the touch must not end the press; that waits for the finger's own
    // lift.
    pump.Handle(Mouse(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID, 250, 250));
    EXPECT_TRUE(input.PointerHeld());
    pump.Handle(Finger(SDL_FINGERUP, 7, 1, 0.5f, 0.25f));
    EXPECT_FALSE(input.PointerHeld());
}

TEST_F(EventPumpTest, AClickAndTheTouchSdlMakesOfItAreOnePress) {
    pump.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 0, 30, 40));
    // The same point as the click: 0.06 of 500 is 30 and 0.04 of 1000 is 40.
    pump.Handle(Finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.06f, 0.04f));
    EXPECT_EQ(Presses(), 1);
    EXPECT_EQ(input.PointerPosition(), glm::vec2(30, 40));
    SDL_Event right = Mouse(SDL_MOUSEBUTTONDOWN, 0, 1, 1);
    right.button.button = SDL_BUTTON_RIGHT;
    pump.Handle(right);
    EXPECT_EQ(Presses(), 1);
}

// Finger 1 came first and owns the pointer. Finger 2 adds a press, but its lift does not release
// the pointer; finger 1's move to (0.2, 0.3) then gives (100, 300).
TEST_F(EventPumpTest, EveryFingerTapsButOnlyTheFirstMovesThePointer) {
    pump.Handle(Finger(SDL_FINGERDOWN, 7, 1, 0.1f, 0.1f));
    pump.Handle(Finger(SDL_FINGERDOWN, 7, 2, 0.9f, 0.9f));
    EXPECT_EQ(Presses(), 2);
    pump.Handle(Finger(SDL_FINGERMOTION, 7, 2, 0.8f, 0.8f));
    pump.Handle(Finger(SDL_FINGERUP, 7, 2, 0.8f, 0.8f));
    EXPECT_TRUE(input.PointerHeld());
    pump.Handle(Finger(SDL_FINGERMOTION, 7, 1, 0.2f, 0.3f));
    EXPECT_EQ(input.PointerPosition(), glm::vec2(100, 300));
}

TEST_F(EventPumpTest, KeysTranslateAndRepeatsAreNoPress) {
    struct Case {
        SDL_Keycode sym;
        Key key;
    };
    // Covers both ends of the alphabet, the keypad's Enter folded onto Return, and a key without a
    // counterpart, which must give Unknown.
    const Case cases[] = {{SDLK_SPACE, Key::Space},
                          {SDLK_ESCAPE, Key::Escape},
                          {SDLK_F3, Key::F3},
                          {SDLK_F12, Key::F12},
                          {SDLK_a, Key::A},
                          {SDLK_z, Key::Z},
                          {SDLK_7, Key::Num7},
                          {SDLK_KP_ENTER, Key::Return},
                          {SDLK_CAPSLOCK, Key::Unknown}};
    for (const Case& c : cases) EXPECT_EQ(EventPump::TranslateKey(c.sym), c.key) << c.sym;

    pump.Handle(KeyEvent(SDL_KEYDOWN, SDLK_SPACE));
    EXPECT_TRUE(input.KeyDown(Key::Space));
    // A new frame ends KeyDown while KeyHeld stays; the repeat that follows must not raise KeyDown
    // again.
    input.BeginFrame();
    pump.Handle(KeyEvent(SDL_KEYDOWN, SDLK_SPACE, 1));
    EXPECT_FALSE(input.KeyDown(Key::Space));
    EXPECT_TRUE(input.KeyHeld(Key::Space));

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof(text.text.text), "%s", "名前");
    pump.Handle(text);
    EXPECT_EQ(input.TextInput(), "名前");
}

// Lost focus and background are separate reasons to pause, and both must be gone before the app
// resumes. The listener hears changes of the combined state: true at the first reason, nothing for
// the second, false when the last one ends.
TEST_F(EventPumpTest, FocusAndBackgroundPauseAndQuitIsRequested) {
    std::vector<bool> heard;
    app.AddPauseListener([&](bool paused) { heard.push_back(paused); });
    pump.Handle(KeyEvent(SDL_KEYDOWN, SDLK_SPACE));
    pump.Handle(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_TRUE(app.Paused());
    EXPECT_FALSE(input.KeyHeld(Key::Space));  // its release would never arrive
    SDL_Event background{};
    background.type = SDL_APP_DIDENTERBACKGROUND;
    pump.Handle(background);
    pump.Handle(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_TRUE(app.Paused());  // still in the background
    SDL_Event foreground{};
    foreground.type = SDL_APP_DIDENTERFOREGROUND;
    pump.Handle(foreground);
    EXPECT_FALSE(app.Paused());
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(app.QuitRequested());
    pump.Handle(quit);
    EXPECT_TRUE(app.QuitRequested());
}

// The cases share one pump and input, so leftovers of one would show in the next: the second never
// lifts finger 1, and the third puts it down again.
TEST_F(EventPumpTest, APressHeldWhenTheWindowGoesAwayEndsAsACancel) {
    struct Case {
        const char* what;
        bool finger;  // else the mouse
        SDL_Event away;
        SDL_Event back;
    };
    SDL_Event background{}, foreground{};
    background.type = SDL_APP_DIDENTERBACKGROUND;
    foreground.type = SDL_APP_DIDENTERFOREGROUND;
    const Case cases[] = {
        {"mouse, focus lost", false, Window(SDL_WINDOWEVENT_FOCUS_LOST),
         Window(SDL_WINDOWEVENT_FOCUS_GAINED)},
        {"finger, focus lost", true, Window(SDL_WINDOWEVENT_FOCUS_LOST),
         Window(SDL_WINDOWEVENT_FOCUS_GAINED)},
        {"finger, background", true, background, foreground},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto down = [&](SDL_FingerID finger) {
            pump.Handle(c.finger ? Finger(SDL_FINGERDOWN, 1, finger, 0.5f, 0.5f)
                                 : Mouse(SDL_MOUSEBUTTONDOWN, 0, 250, 500));
        };
        auto up = [&](SDL_FingerID finger) {
            pump.Handle(c.finger ? Finger(SDL_FINGERUP, 1, finger, 0.5f, 0.5f)
                                 : Mouse(SDL_MOUSEBUTTONUP, 0, 250, 500));
        };
        input.BeginFrame();
        down(1);
        pump.Handle(c.away);
        EXPECT_TRUE(app.Paused());
        EXPECT_FALSE(input.PointerHeld());
        // The mouse's release may still turn up while away; a finger's lift may never come.
        if (!c.finger) up(1);
        EXPECT_FALSE(input.PointerUp()) << "the press was cancelled: no release, no click";
        pump.Handle(c.back);
        ASSERT_FALSE(app.Paused());

        // The cancel must still be there after the next BeginFrame, or game code that was paused
        // would not learn that its press had ended.
        input.BeginFrame();
        ASSERT_EQ(input.PointerEvents().size(), 1u);
        EXPECT_TRUE(input.PointerEvents()[0].cancelled);
        // Back again, a new press and its release come through, whatever became of the old finger.
        down(2);
        // If finger 1 still owned the pointer, finger 2 would count as an extra finger and this
        // lift would not release it.
        up(2);
        EXPECT_TRUE(input.PointerUp());
        EXPECT_FALSE(input.PointerHeld());
        EXPECT_FALSE(input.PointerEvents().back().cancelled);
    }
}

TEST_F(EventPumpTest, ResizeReportsTheNewSizeAndRescalesTouches) {
    glm::ivec2 points(0), pixels(0);
    pump.SetResizeListener([&](glm::ivec2 p, glm::ivec2 px) {
        points = p;
        pixels = px;
    });
    SDL_Event e = Window(SDL_WINDOWEVENT_SIZE_CHANGED);
    // For this event SDL gives the new width in data1 and the height in data2.
    e.window.data1 = 800;
    e.window.data2 = 600;
    pump.Handle(e);
    EXPECT_EQ(points, glm::ivec2(800, 600));
    EXPECT_EQ(pixels, glm::ivec2(800, 600));  // no window behind the id: points stand for pixels
    // With the old size of 500 by 1000 this touch would land on (250, 500).
    pump.Handle(Finger(SDL_FINGERDOWN, 7, 1, 0.5f, 0.5f));
    EXPECT_EQ(input.PointerPosition(), glm::vec2(400, 300));
}

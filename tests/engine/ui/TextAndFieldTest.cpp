// Labels as a player sees them (shown, hidden, switched off) and the name field: limit, placeholder,
// focus and the end of an edit.
#include "engine/ui/InputField.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine::testing {
namespace {

class Labels : public UiFixture {
  protected:
    Labels() {
        screen = &MakeCanvas("StartUI");
        // The y of 400 is the label's centre, as the default pivot is in the middle. The tests
        // overwrite the "{0}" text with their own.
        best = &Element("BestScore", *screen, RectLayout::Fixed({0.5f, 0}, {0, 400}, {800, 120}))
                    .AddComponent<Text>("{0}", 72.0f, true);
        Play();
    }
    SceneObject* screen;
    Text* best;
};

TEST_F(Labels, VisibleMeansActiveRenderingOnAndOnAShownScreen) {
    best->SetText("42");
    EXPECT_EQ(ui.TextOf("BestScore"), "42");
    EXPECT_TRUE(ui.IsVisible("BestScore"));

    // The component's switch and the object's active state are separate: this one hides the label
    // without deactivating its object.
    best->SetEnabled(false);  // rendering off, object still active
    EXPECT_TRUE(best->Object().ActiveInHierarchy());
    EXPECT_FALSE(ui.IsVisible("BestScore"));
    RecordingPainter painter(ui.WindowSize());
    ui.Draw(painter);
    EXPECT_EQ(painter.FindText("42"), nullptr) << "a label switched off is not drawn";

    best->SetEnabled(true);
    // Hiding the canvas hides the label below it, though the label's own switch stays on.
    screen->SetActive(false);
    EXPECT_FALSE(ui.IsVisible(*best));
    screen->SetActive(true);
    EXPECT_TRUE(ui.IsVisible(*best));
    // An unknown name is an ordinary answer here, false or an empty string, so a misspelt name in
    // a test looks like a hidden label.
    EXPECT_FALSE(ui.IsVisible("NoSuchLabel"));
    EXPECT_EQ(ui.TextOf("NoSuchLabel"), "");
}

TEST_F(Labels, ATextOutsideEveryCanvasIsNotVisible) {
    // Created at the scene's root, so no parent carries a Canvas. The text is enabled and its
    // object active, which alone is not enough to count as visible.
    Text& loose = scene.CreateObject("Loose").AddComponent<Text>("x");
    EXPECT_FALSE(ui.IsVisible(loose));
}

TEST_F(Labels, AlignmentPlacesTheTextInsideItsRectangle) {
    best->SetText("7");
    struct Case {
        TextAlignment alignment;
        glm::vec2 topLeft;  // the rectangle is 140..940 x 340..460; "7" measures 36 x 72 here
    };
    // The painter measures half the size per byte, so "7" at size 72 is 36 wide. Centred, it
    // starts at 540 - 18 = 522 and 400 - 36 = 364; at the lower right, at 940 - 36 = 904 and 460 -
    // 72 = 388.
    const Case cases[] = {
        {TextAlignment::UpperLeft, {140, 340}},
        {TextAlignment::MiddleCenter, {522, 364}},
        {TextAlignment::LowerRight, {904, 388}},
    };
    for (const Case& c : cases) {
        best->SetAlignment(c.alignment);
        RecordingPainter painter(ui.WindowSize());
        ui.Draw(painter);
        const auto* op = painter.FindText("7");
        ASSERT_NE(op, nullptr);
        EXPECT_NEAR(op->bounds.min.x, c.topLeft.x, 1e-3f);
        EXPECT_NEAR(op->bounds.min.y, c.topLeft.y, 1e-3f);
        EXPECT_TRUE(op->bold);
    }
}

TEST_F(Labels, AlphaAndScaleReachTheDrawing) {
    best->SetText("+3");
    best->SetAlpha(0.25f);
    best->GetTransform().SetLocalScale(glm::vec3(1.5f));
    // Half the 1080 x 1920 reference, so the canvas scale is 0.5 and the text is drawn at 72 * 0.5
    // * 1.5 = 54 pixels.
    ui.SetWindowSize({540, 960});
    RecordingPainter painter(ui.WindowSize());
    ui.Draw(painter);
    const auto* op = painter.FindText("+3");
    ASSERT_NE(op, nullptr);
    EXPECT_FLOAT_EQ(op->color.a, 0.25f);
    EXPECT_FLOAT_EQ(op->size, 72.0f * 0.5f * 1.5f);
    best->SetAlpha(0.0f);
    // A painter keeps every operation it has recorded, so the second drawing needs a new one; the
    // first would still find "+3".
    RecordingPainter faded(ui.WindowSize());
    ui.Draw(faded);
    EXPECT_EQ(faded.FindText("+3"), nullptr) << "fully transparent text is skipped";
    EXPECT_TRUE(ui.IsVisible(*best)) << "but it still counts as shown";
}

TEST(CodePointTest, LimitsCountCharactersNotBytes) {
    struct Case {
        const char* text;
        int limit;
        const char* kept;
    };
    // A limit of 0 means no limit. "aé日x" takes 1 + 2 + 3 + 1 bytes, and a limit of 3 keeps the
    // first six of them, so no character is split.
    const Case cases[] = {
        {"abcdef", 4, "abcd"},       {"abc", 4, "abc"},    {"abc", 0, "abc"},
        {"あいうえお", 3, "あいう"}, {"aé日x", 3, "aé日"}, {"", 2, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(TruncateToCodePoints(c.text, c.limit), c.kept) << c.text;
    EXPECT_EQ(CountCodePoints("あいう"), 3);
}

class NameField : public UiFixture {
  protected:
    // The field covers y 540..660 and the send button 830..970, so presses at 600 and 900 reach
    // one each. Every finished edit is appended to ended, which lets the tests check both the text
    // and how often it was published.
    NameField() {
        SceneObject& board = MakeCanvas("RankingCanvas", 10);
        SceneObject& object = Element("NameInput", board, RectLayout::Fixed({0.5f, 0}, {0, 600}, {800, 120}));
        object.AddComponent<Image>(glm::vec4(1.0f), ImageShape::Rectangle, 20.0f);
        field = &object.AddComponent<InputField>("Your name", 8);
        send = &MakeButton("Send", board, {540, 900}, {400, 140});
        subscriptions.push_back(
            field->OnEndEdit().Subscribe([this](const std::string& t) { ended.push_back(t); }));
        Play();
    }
    InputField* field;
    Button* send;
    std::vector<std::string> ended;
};

TEST_F(NameField, TypingStopsAtTheLimitAndEndingTheEditPublishesTheText) {
    // TypeInto covers a whole edit: it focuses the field, types and ends the edit, which is why
    // the field is no longer focused afterwards.
    ASSERT_TRUE(ui.TypeInto(*field, "Ricochet Rider"));
    EXPECT_EQ(field->Text(), "Ricochet");
    EXPECT_FALSE(field->Focused());
    EXPECT_EQ(ended, std::vector<std::string>{"Ricochet"});
    // Typing adds to the text already there, so the full field has to be emptied first.
    field->SetText("");
    // Eight characters but 24 bytes in UTF-8: a limit counted in bytes would cut this name.
    ASSERT_TRUE(ui.TypeInto(*field, "名前はボールです"));
    EXPECT_EQ(field->Text(), "名前はボールです");
    // TypeInto still returns true when nothing fits; the result says that the field took the
    // typing, not that the text changed.
    ASSERT_TRUE(ui.TypeInto(*field, "!"));
    EXPECT_EQ(field->Text(), "名前はボールです") << "already at 8 characters";
}

TEST_F(NameField, AFieldThatCannotReceiveThePointerTakesNoTyping) {
    field->SetInteractable(false);
    EXPECT_FALSE(ui.TypeInto(*field, "abc"));
    // Switched back on so that the inactive object is the only reason for the second refusal.
    field->SetInteractable(true);
    field->Object().SetActive(false);
    EXPECT_FALSE(ui.TypeInto(*field, "abc"));
    EXPECT_EQ(field->Text(), "");
    EXPECT_TRUE(ended.empty());
}

TEST_F(NameField, APressFocusesAndAPressElsewhereEndsTheEdit) {
    EXPECT_EQ(ui.PressAt(540, 600), &field->Object());
    EXPECT_TRUE(field->Focused());
    EXPECT_EQ(ui.FocusedInput(), field);
    field->TypeText("Ann");
    // Typing alone publishes nothing; the text goes out when focus is lost.
    EXPECT_TRUE(ended.empty());
    ui.PressAt(540, 900);  // the send button
    EXPECT_FALSE(field->Focused());
    EXPECT_EQ(ended, std::vector<std::string>{"Ann"});
    EXPECT_EQ(ui.FocusedInput(), nullptr);
}

TEST_F(NameField, TheFieldUnderAPointIsFoundWithoutFocusingIt) {
    // What a phone's browser asks during a tap, before the press reaches the UI.
    const glm::vec2 onField = ui.ToPixels({540, 600});
    // TextFieldAt takes window pixels, hence the ToPixels conversion, whereas PressAt is given
    // canvas units.
    EXPECT_EQ(ui.TextFieldAt(onField), field);
    EXPECT_FALSE(field->Focused()) << "asking presses nothing";
    EXPECT_EQ(ui.TextFieldAt(ui.ToPixels({540, 900})), nullptr) << "the send button is no text field";
    EXPECT_EQ(ui.TextFieldAt(ui.ToPixels({540, 1500})), nullptr) << "nothing there";
    field->SetInteractable(false);
    EXPECT_EQ(ui.TextFieldAt(onField), nullptr) << "a field that takes no press opens no keyboard";
    // Restored first, so that the last check depends on the hidden board alone.
    field->SetInteractable(true);
    scene.Find("RankingCanvas")->SetActive(false);
    EXPECT_EQ(ui.TextFieldAt(onField), nullptr) << "a hidden board";
}

TEST_F(NameField, HidingTheBoardEndsTheEdit) {
    ui.PressAt(540, 600);
    field->TypeText("Bo");
    scene.Find("RankingCanvas")->SetActive(false);
    // No frame runs between hiding the board and this check, so the edit must end, and publish its
    // text, within SetActive itself.
    EXPECT_EQ(ended, std::vector<std::string>{"Bo"});
    EXPECT_EQ(ui.FocusedInput(), nullptr);
}

TEST_F(NameField, DrawsThePlaceholderUntilThereIsText) {
    RecordingPainter empty(ui.WindowSize());
    ui.Draw(empty);
    const auto* placeholder = empty.FindText("Your name");
    ASSERT_NE(placeholder, nullptr);
    // The colour tells the hint apart from a real entry with the same words.
    EXPECT_EQ(placeholder->color, field->Style().placeholderColor);
    field->SetText("Cy");
    RecordingPainter named(ui.WindowSize());
    ui.Draw(named);
    EXPECT_EQ(named.FindText("Your name"), nullptr);
    ASSERT_NE(named.FindText("Cy"), nullptr);
    EXPECT_EQ(named.FindText("Cy")->color, field->Style().textColor);
}

TEST_F(NameField, AnExternalEditorReplacesTheDrawnTextOfTheFocusedField) {
    field->SetText("Dee");
    // Focus has to come first, since the external editor stands in for the focused field only. The
    // text is then left out of the drawing, or it would show twice, once from the UI and once from
    // the editor.
    ui.PressAt(540, 600);
    ui.SetExternalEditor(true);
    RecordingPainter painter(ui.WindowSize());
    ui.Draw(painter);
    EXPECT_EQ(painter.FindText("Dee"), nullptr);
}

}  // namespace
}  // namespace engine::testing

/*
 * Drives one text field with taps, typed text, keys and recorded scripts, then checks its text,
 * its editing state and a shared journal. The delegate recorder and the fixture's touch catcher
 * write to the same list, so comparing it proves the order of events across both. Text and keys
 * enter through static calls that answer whether a field took them, so a test first gives the
 * field the keyboard by a tap or beginEditing.
 */
#include <gtest/gtest.h>

#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/TextField.h"
#include "engine/runner/ScriptRunner.h"
#include "engine/director/Director.h"

#include "WidgetFixture.h"

using namespace engine;
using namespace widgettest;

namespace {

using Lines = std::vector<std::string>;

struct Recorder : TextFieldDelegate {
    explicit Recorder(Lines* j) : journal(j) {}
    void editBoxEditingDidBegin(TextField*) override { journal->push_back("begin"); }
    void editBoxEditingDidEnd(TextField*) override { journal->push_back("end"); }
    // The text passed is the whole content after the change, not the piece typed: "Ann" then
    // "abellerose" gives "changed Annabell".
    void editBoxTextChanged(TextField*, const std::string& text) override { journal->push_back("changed " + text); }
    void editBoxReturn(TextField*) override { journal->push_back("return"); }
    Lines* journal;
};

// A 210 x 60 field centred at (384, 500) (box 279..489 x 470..530), at most 8 characters.
class TextFieldTest : public WidgetTest {
protected:
    void SetUp() override {
        field = TextField::create(Size(210, 60), NineSliceSprite::create("field.png"));
        ASSERT_NE(field, nullptr);
        field->setPosition(384, 500);
        field->setPlaceHolder("Name");
        field->setMaxLength(8);
        field->setReturnType(ReturnKeyType::Done);
        field->setDelegate(&recorder);
        scene->addChild(field);
    }
    // The journal lives in the base class, so it already exists when its address is taken here.
    Recorder recorder{&journal};
    TextField* field = nullptr;
};

TEST_F(TextFieldTest, TapGivesTheKeyboardAndTypingStopsAtTheMaximumLength) {
    EXPECT_FALSE(TextField::handleTextInput("x")) << "no field has the keyboard";
    EXPECT_EQ(field->getLabel()->getString(), "Name");
    h.tap(Vec2(300, 500));
    EXPECT_TRUE(field->isEditing());
    EXPECT_EQ(TextField::focused(), field);

    EXPECT_TRUE(TextField::handleTextInput("Ann"));
    EXPECT_TRUE(TextField::handleTextInput("abellerose"));   // only five more fit
    // True means a field took the input, not that its text changed; the journal gets no line for
    // this call.
    EXPECT_TRUE(TextField::handleTextInput("z"));            // refused: nothing changes
    EXPECT_EQ(field->getText(), "Annabell");
    EXPECT_EQ(field->getLabel()->getString(), "Annabell");
    EXPECT_EQ(journal, (Lines{"begin", "changed Ann", "changed Annabell"}));
}

TEST_F(TextFieldTest, CharactersNotBytesCountAndBrokenInputIsDropped) {
    field->beginEditing();
    journal.clear();
    // Eight characters, fourteen bytes; a control character and a stray byte are dropped.
    TextField::handleTextInput("\xc3\x85sa\n\xff J\xc3\xb6rg\xc3\xa9");
    // Nine usable characters remain after the dropping, so the limit of eight cuts the last one, a
    // two-byte character.
    EXPECT_EQ(field->getText(), "\xc3\x85sa J\xc3\xb6rg");
    TextField::handleTextInput("x");
    EXPECT_EQ(field->getText(), "\xc3\x85sa J\xc3\xb6rg");
    TextField::handleKey(TextFieldKey::Backspace);
    TextField::handleKey(TextFieldKey::Backspace);
    EXPECT_EQ(field->getText(), "\xc3\x85sa J\xc3\xb6") << "backspace takes whole characters";
    // Two backspaces left six characters, so only two of these three fit.
    TextField::handleTextInput("\xc3\xa9\xc3\xa9\xc3\xa9");
    EXPECT_EQ(field->getText(), "\xc3\x85sa J\xc3\xb6\xc3\xa9\xc3\xa9");
    // One change for the first text, one for each backspace and one for the last text; the refused
    // "x" adds none.
    EXPECT_EQ(journal.size(), 4u);
}

TEST_F(TextFieldTest, ReturnEndsEditingThenReports) {
    h.tap(Vec2(400, 480));
    TextField::handleTextInput("Mia");
    EXPECT_TRUE(TextField::handleKey(TextFieldKey::Return));
    EXPECT_EQ(journal, (Lines{"begin", "changed Mia", "end", "return"}));
    EXPECT_FALSE(field->isEditing());
    EXPECT_FALSE(TextField::handleKey(TextFieldKey::Return)) << "the key is the program's again";
    EXPECT_EQ(field->getText(), "Mia");
}

TEST_F(TextFieldTest, TapOutsideOrEscapeTakesTheKeyboardAway) {
    h.tap(Vec2(300, 500));
    h.tap(Vec2(100, 100));
    EXPECT_FALSE(field->isEditing());
    h.tap(Vec2(300, 500));
    EXPECT_TRUE(TextField::handleKey(TextFieldKey::Escape));
    EXPECT_FALSE(field->isEditing());
    // The outside tap ends the editing first and still reaches the catcher, while the taps on the
    // field never get there.
    EXPECT_EQ(journal, (Lines{"begin", "end", "below:began 0", "below:ended 0", "begin", "end"}));
}

TEST_F(TextFieldTest, ProgrammaticTextIsCutAndNotReported) {
    field->setText("Bartholomew");
    EXPECT_EQ(field->getText(), "Bartholo");
    // Lowering the limit cuts text already in the field at once, from eight characters to three.
    field->setMaxLength(3);
    EXPECT_EQ(field->getText(), "Bar");
    EXPECT_TRUE(journal.empty());
}

// A modal layer that forwards every touch to the field, as the name pop-up does.
struct Forwarder : Layer {
    static Forwarder* make(TouchDelegate* target, bool swallow) {
        auto* f = new Forwarder();
        f->init();
        f->autorelease();
        f->target = target;
        // Smaller numbers are asked first, so this layer hears a touch long before the catcher at
        // 100.
        f->setTouchPriority(-129);
        f->setTouchSwallows(swallow);
        f->setTouchEnabled(true);
        return f;
    }
    bool onTouchBegan(Touch* t) override {
        // The target's answer is ignored: the layer claims the touch anyway, so the end is
        // forwarded too.
        target->onTouchBegan(t);
        return true;
    }
    void onTouchEnded(Touch* t) override { target->onTouchEnded(t); }
    TouchDelegate* target = nullptr;
};

TEST_F(TextFieldTest, TouchesForwardedByAModalLayerWorkAndAreNotCountedTwice) {
    // Without swallowing, the field can hear the same touch from the layer and from the
    // dispatcher, and must still begin only once.
    for (bool swallow : {true, false}) {
        journal.clear();
        Forwarder* f = Forwarder::make(field, swallow);
        scene->addChild(f);
        h.tap(Vec2(300, 500));
        EXPECT_EQ(journal, (Lines{"begin"})) << "swallow " << swallow;
        // Lets the next pass begin afresh; whatever this writes is cleared at the top of the loop.
        field->endEditing();
        f->removeFromParent();
    }
}

TEST_F(TextFieldTest, LeavingTheSceneWhileEditingDropsTheKeyboardQuietly) {
    h.tap(Vec2(300, 500));
    journal.clear();
    field->setDelegate(nullptr);
    field->removeFromParent();
    // From here only static calls are used, since the field may not outlive its removal from the
    // scene.
    EXPECT_EQ(TextField::focused(), nullptr);
    EXPECT_FALSE(TextField::handleTextInput("x"));
    h.step();
}

// A recorded session types into the field as the window did: text, backspace and return go to
// the field; the back key first ends the editing and reaches the scene only after that.
TEST_F(TextFieldTest, ScriptedTypingAndKeysReachTheFieldThatHasTheKeyboard) {
    struct Back : KeypadDelegate {
        int n = 0;
        void keyBackClicked() override { ++n; }
    } back;
    Director::instance().keypadDispatcher().addDelegate(&back);
    ScriptRunner runner;
    // Typing with no field focused is not an error, so the result stays 0 and "lost" goes nowhere.
    // Then "Bob" loses its last letter and "nnie" makes it "Bonnie".
    EXPECT_EQ(runner.runText("type lost\ntap 300 500\ntype Bob\nkey backspace\ntype nnie\nkey return\n"), 0);
    EXPECT_EQ(field->getText(), "Bonnie");
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(journal.back(), "return");
    EXPECT_EQ(runner.runText("tap 300 500\nkey back\n"), 0);
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(back.n, 0);
    // With no field editing, the back key reaches the delegate, the one call counted at the end.
    // The result 2 is for the bare "type" and the unknown key.
    EXPECT_EQ(runner.runText("key back\ntype\nkey tab\n"), 2);
    // A recorded space or '#' is typed as it was.
    field->setText("");
    EXPECT_EQ(runner.runText("tap 300 500\ntype Ann\ntype  \ntype #1\n"), 0);
    EXPECT_EQ(field->getText(), "Ann #1");
    EXPECT_EQ(back.n, 1);
    // The delegate is a local of this test, so it must be unregistered before it goes out of
    // scope.
    Director::instance().keypadDispatcher().removeDelegate(&back);
}

} // namespace

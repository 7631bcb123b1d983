/*
 * Plays through the name pop-up that opens over the bath: its entrance, text field, blinking
 * cursor, eight-letter limit and closing. The tests open the bath, wait until the banner has
 * arrived, tap the field to focus it and then send text through TextField's static calls, which
 * act on the focused field. Touch positions are derived from the banner, so they hold only once it
 * has reached full size. A journal kept by fake tools shows whether touches got through to the
 * bath below.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../treatment/DoctorTestSupport.h"
#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextField.h"
#include "shell/BabyNameEditLayer.h"
#include "shell/EditBoxTest.h"
#include "kids/KSButton.h"

using namespace engine;
using namespace doctortest;

namespace {

// Returns a copy for reading. To empty the journal, call FakeTool::journal() itself, as clearing
// this copy changes nothing.
std::vector<std::string> calls() { return FakeTool::journal(); }

// The baby's bath with its name pop-up left open.
class NameEntry : public TreatmentScene {
protected:
    void SetUp() override {
        TreatmentScene::SetUp();
        keepNamePopUp = true;
    }
    BabyNameEditLayer* popUp() const { return h.findFirst<BabyNameEditLayer>(); }
    // Null when the scene didn't open or no pop-up came. The tests assert on it first, because
    // field(), cursor() and the point helpers follow popUp() unchecked.
    BabyNameEditLayer* openBath() {
        if (!open(kBath)) return nullptr;
        return popUp();
    }
    TextField* field() const { return popUp()->editBox()->field(); }
    Sprite* cursor() const { return popUp()->editBox()->cursor(); }
    // The banner's point (x, y) in world coordinates.
    Vec2 onBanner(float x, float y) const { return popUp()->banner()->convertToWorldSpace(Vec2(x, y)); }
    // The field's own position on the banner, 75 off the middle; a tap here starts editing.
    Vec2 fieldPoint() const {
        const Size b = popUp()->banner()->getContentSize();
        return onBanner(b.width / 2, b.height / 2 - 75);
    }
    Vec2 confirmPoint() const { return onBanner(popUp()->banner()->getContentSize().width / 2, 70); }
    bool playedEffect(const std::string& path) {
        for (const std::string& l : h.audio().lines())
            if (l.rfind("effect play " + path + " ", 0) == 0) return true;
        return false;
    }
};

TEST_F(NameEntry, OnlyTheBathGreetsWithThePopUpOverItsBackground) {
    // The two other scenes are opened first as the counter-check: the pop-up belongs to the bath
    // and isn't part of every treatment.
    for (const char* config : {kMother, kCare}) {
        ASSERT_NE(open(config), nullptr);
        EXPECT_EQ(popUp(), nullptr) << config;
    }
    BabyNameEditLayer* p = openBath();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getParent(), doctor);
    EXPECT_EQ(p->getZOrder(), 50);
    EXPECT_EQ(p->getOpacity(), 120);
    EXPECT_EQ(p->getColor(), Color3B(0, 0, 0));
}

TEST_F(NameEntry, TheBannerJumpsInWithItsSoundAndTheBackdropTurnsGrey) {
    BabyNameEditLayer* p = openBath();
    ASSERT_NE(p, nullptr);
    Sprite* banner = p->banner();
    EXPECT_EQ(banner->getZOrder(), 1);
    EXPECT_EQ(banner->getPosition(), Vec2(384, 512));
    EXPECT_FLOAT_EQ(banner->getScale(), 0);
    auto jumped = [&] { return playedEffect("Sound/banner_jump.mp3"); };
    h.advance(0.45);
    EXPECT_EQ(p->getColor(), Color3B(0, 0, 0));   // the tint starts after half a second
    h.advance(0.55);
    // At 1.0 s the tint is halfway through its second, so each channel is near 120 / 2 = 60; the
    // bounds leave room for frame rounding.
    EXPECT_GT(p->getColor().r, 40);
    EXPECT_LT(p->getColor().r, 80);
    h.advance(0.45);   // 1.45 s
    // Just short of 1.5 s neither sound nor growth may have begun. Both start together there, at
    // the moment the tint is complete.
    EXPECT_FALSE(jumped());
    EXPECT_FLOAT_EQ(banner->getScale(), 0);
    h.advance(0.1);    // 1.55 s
    EXPECT_TRUE(jumped());
    EXPECT_EQ(p->getColor(), Color3B(120, 120, 120));
    EXPECT_EQ(p->getOpacity(), 120);
    h.advance(0.45);   // 2.0 s: halfway
    EXPECT_NEAR(banner->getScale(), 0.5f, 0.05f);
    h.advance(0.55);
    EXPECT_FLOAT_EQ(banner->getScale(), 1);
}

TEST_F(NameEntry, TheFieldIsSetUpOnTheBannerWithItsBlinkingCursor) {
    ASSERT_NE(openBath(), nullptr);
    // The banner is at full size after about 2.5 s. Before that it is scaled, at first down to
    // nothing, and world positions taken from it would be of no use for taps.
    h.advance(2.6);
    TextField* f = field();
    Sprite* banner = popUp()->banner();
    const Size b = banner->getContentSize();
    EXPECT_EQ(f->getParent(), banner);
    EXPECT_EQ(f->getContentSize(), Size(210, 60));
    EXPECT_EQ(f->getPosition(), Vec2(b.width / 2, b.height / 2 - 75));
    EXPECT_EQ(f->getFontName(), "fonts/American Typewriter.ttf");
    EXPECT_FLOAT_EQ(f->getFontSize(), 25);
    EXPECT_EQ(f->getFontColor(), Color3B(255, 0, 0));
    EXPECT_EQ(f->getPlaceHolder(), "Name");
    EXPECT_EQ(f->getMaxLength(), 8);
    EXPECT_EQ(f->getReturnType(), ReturnKeyType::Done);
    EXPECT_EQ(f->getDelegate(), popUp()->editBox());
    ASSERT_NE(f->getBackground(), nullptr);
    // The field draws no box of its own; what the player sees behind the text is the separate
    // picture checked below.
    EXPECT_EQ(f->getBackground()->getOpacity(), 0);
    EXPECT_EQ(f->getLabel()->getString(), "Name");
    EXPECT_EQ(popUp()->editBox()->getParent(), popUp());
    EXPECT_EQ(popUp()->editBox()->getZOrder(), 100);

    // The field's picture, stretched to 250 wide, lies under it.
    Sprite* back = nullptr;
    for (Node* n : banner->getChildren())
        if (n->texturePath() == "Image/EAR-UI/name_bg.png") back = dynamic_cast<Sprite*>(n);
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(back->getContentSize().width * back->getScaleX(), 250);
    EXPECT_EQ(back->getPosition(), f->getPosition());

    Sprite* c = cursor();
    EXPECT_EQ(c->getParent(), banner);
    EXPECT_EQ(c->getZOrder(), 1);
    EXPECT_EQ(c->getPosition(), Vec2(b.width / 2 - 100, b.height / 2 - 75));
    // Only a fair share of both states is asked for, more than 20 of 120 frames each, so the
    // rhythm of the blinking can change without breaking the test.
    int shown = 0, hidden = 0;
    for (int i = 0; i < 120; ++i) {
        h.step();
        (c->isVisible() ? shown : hidden)++;
    }
    EXPECT_GT(shown, 20);
    EXPECT_GT(hidden, 20);
}

TEST_F(NameEntry, TypingStopsAtEightLettersCountedAsLettersNotBytes) {
    struct Case {
        std::vector<std::string> typed;
        std::string kept;
    };
    // The limit counts code points. Zoë and Renée make 3 + 5 = 8, so the x is refused; twelve kana
    // are cut to eight, 24 bytes; Mia, the flower and Rose make 3 + 1 + 4 = 8, so the exclamation
    // mark is refused.
    const Case cases[] = {
        {{"Alexandrina"}, "Alexandr"},
        {{"Zoë", "Renée", "x"}, "ZoëRenée"},              // two-byte letters count once
        {{"Ångström-Øyvind"}, "Ångström"},                // typed in one go, cut after a whole letter
        {{"さくらさくらさくらさくら"}, "さくらさくらさく"},   // three-byte letters: 24 bytes kept
        {{"Mia", "\xf0\x9f\x8c\xb8", "Rose", "!"}, "Mia\xf0\x9f\x8c\xb8Rose"},   // a four-byte flower
    };
    for (const Case& c : cases) {
        // Opening the bath again gives each case an empty field.
        ASSERT_NE(openBath(), nullptr);
        h.advance(2.6);
        h.tap(fieldPoint());
        ASSERT_TRUE(field()->isEditing());
        for (const std::string& t : c.typed) TextField::handleTextInput(t);
        h.step();
        EXPECT_EQ(field()->getText(), c.kept) << c.typed.front();
        EXPECT_EQ(field()->getLabel()->getString(), c.kept);
        // What the field refused leaves it as it was.
        TextField::handleTextInput("more");
        EXPECT_EQ(field()->getText(), c.kept);
    }
}

TEST_F(NameEntry, TheCursorGoesForGoodOnceEditingBegins) {
    ASSERT_NE(openBath(), nullptr);
    h.advance(2.6);
    h.log().clear();
    h.tap(fieldPoint());
    // The log names the field by its address, so the expected text is built with the same %p
    // formatting from the live field.
    const std::string box = "editBox " + std::string([&] {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%p", static_cast<void*>(field()));
        return std::string(buf);
    }());
    EXPECT_EQ(h.log().count(box + " DidBegin !"), 1);
    EXPECT_FALSE(cursor()->isVisible());
    // Hiding alone wouldn't do: a blink action still running would make the cursor visible again a
    // moment later.
    EXPECT_EQ(cursor()->numberOfRunningActions(), 0);
    TextField::handleTextInput("Ada");
    EXPECT_EQ(h.log().count(box + " TextChanged, text: Ada "), 1);
    TextField::handleKey(TextFieldKey::Return);   // the keyboard's done key ends editing
    EXPECT_EQ(h.log().count(box + " DidEnd !"), 1);
    EXPECT_FALSE(field()->isEditing());
    // Every one of 180 frames is checked, since a single look could fall into the dark half of a
    // blink.
    for (int i = 0; i < 180; ++i) {
        h.step();
        ASSERT_FALSE(cursor()->isVisible()) << "frame " << i;
    }
    h.tap(fieldPoint());   // editing again
    h.advance(1.5);
    EXPECT_FALSE(cursor()->isVisible());
    EXPECT_EQ(field()->getText(), "Ada");
}

TEST_F(NameEntry, ConfirmClosesWithItsSoundWithOrWithoutANameAndTheBathCanBePlayed) {
    // An empty name is as good as a filled one: the confirm button has no condition on the text.
    for (const char* name : {"", "Mia"}) {
        ASSERT_NE(openBath(), nullptr);
        ASSERT_TRUE(waitForHint());
        h.advance(0.5);
        if (*name) {
            h.tap(fieldPoint());
            TextField::handleTextInput(name);
        }
        h.audio().clearLines();
        h.tap(confirmPoint());
        EXPECT_EQ(popUp(), nullptr) << "name \"" << name << "\"";
        EXPECT_TRUE(playedEffect("Sound/button_quit.mp3")) << name;
        // The field goes with the pop-up, so it must give up the focus; later key input would
        // otherwise go to a field that no longer exists.
        EXPECT_EQ(TextField::focused(), nullptr);
        // Emptied so that the first entry can only come from the tap on the icon that follows.
        FakeTool::journal().clear();
        h.tap(icon(0));
        ASSERT_FALSE(calls().empty()) << "the bath takes touches once the pop-up is gone";
        EXPECT_EQ(calls().front(), "touchDown icon");
    }
}

TEST_F(NameEntry, TheBathBelowDoesNotReactWhileThePopUpIsOpen) {
    ASSERT_NE(openBath(), nullptr);
    ASSERT_TRUE(waitForHint());
    h.advance(1.0);
    // A finger on a tool icon, a drag along the strip, two fingers at once, a cancelled touch.
    const float x0 = doctor->m_toolStrip->getContentOffset().x;
    h.tap(icon(0));
    h.drag(icon(1), icon(1) - Vec2(300, 0), 0.4);
    h.down(1, icon(0));
    h.down(2, icon(2));
    h.step();
    h.up(1, icon(0));
    h.cancel(2);
    h.step();
    h.tap(centre(doctor->m_settingButton));
    h.advance(0.5);
    EXPECT_TRUE(calls().empty());
    EXPECT_FLOAT_EQ(doctor->m_toolStrip->getContentOffset().x, x0);
    EXPECT_NE(popUp(), nullptr);
}

TEST_F(NameEntry, ASecondVisitShowsAnEmptyFieldAndNoNameIsKept) {
    ASSERT_NE(openBath(), nullptr);
    h.advance(2.6);
    h.tap(fieldPoint());
    // Exactly eight letters, so the field keeps the word whole and the search below looks for what
    // was really entered.
    TextField::handleTextInput("Bartholo");
    h.tap(confirmPoint());
    ASSERT_EQ(popUp(), nullptr);
    // Writes out whatever is still held in memory, so a name stored in the defaults would be found
    // in the files searched below.
    engine::UserDefaults::instance().flush();

    ASSERT_NE(openBath(), nullptr);
    EXPECT_EQ(field()->getText(), "");
    EXPECT_EQ(field()->getLabel()->getString(), "Name");
    // A blinking cursor may happen to be hidden in this frame, so a running action counts as well.
    EXPECT_TRUE(cursor()->isVisible() || cursor()->numberOfRunningActions() > 0);
    for (const auto& f : std::filesystem::recursive_directory_iterator(h.writableDir())) {
        std::ifstream in(f.path(), std::ios::binary);
        // Reads raw bytes, so the name is found in a file of any format and not only where a text
        // reader would expect it.
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.find("Bartholo"), std::string::npos) << f.path();
    }
}

} // namespace

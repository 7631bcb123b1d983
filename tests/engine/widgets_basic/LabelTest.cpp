/*
 * Creates labels on an offscreen scene and checks which font file they resolve to, how their lines
 * are laid out, when their picture is remade and what reaches the screen. Layout is read from the
 * line boxes, which count y down from the top of the picture. Where pixels matter, the label is
 * added to the scene, frame() draws it, and ink() measures the lit area, which counts y upwards.
 * The tests use the demo pack's fonts, except the last, which takes the font map of the scene
 * fixtures.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "engine/scene/Label.h"

#include "NodeRenderFixture.h"

using namespace engine;
using namespace nodetest;

namespace {

// Cuts after the last slash, so "fonts/a.ttf" gives "a.ttf"; a path without a slash comes back
// whole.
std::string baseName(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Labels on the demo pack, with its fonts.
class LabelTest : public NodeRenderFixture {
protected:
    LabelTest() : NodeRenderFixture(MB_RESOURCES_DIR) {}

    // Bounding box of the lit pixels inside an engine-coordinate rectangle; empty when none.
    Rect ink(const Rect& area) {
        // The limits start crossed over, so the first lit pixel replaces all four of them, and
        // they stay crossed when nothing is lit.
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        for (int y = int(area.minY()); y < int(area.maxY()); ++y) {
            for (int x = int(area.minX()); x < int(area.maxX()); ++x) {
                // Adding half a pixel samples the middle of each pixel instead of the border
                // between two.
                Color4B c = at(x + 0.5f, y + 0.5f);
                // Pixels whose channels add up to less than 120 count as background, so the faint
                // rim of smoothed glyphs does not widen the box.
                if (c.r + c.g + c.b < 120) continue;
                minX = std::min(minX, float(x));
                maxX = std::max(maxX, float(x + 1));
                minY = std::min(minY, float(y));
                maxY = std::max(maxY, float(y + 1));
            }
        }
        // The far edges were stored as x + 1 and y + 1, so a single lit pixel at (12, 40) gives a
        // box of 1 x 1 at (12, 40), not an empty one. Callers can therefore take a width of 0 to
        // mean that no ink was found.
        return maxX < minX ? Rect() : Rect(minX, minY, maxX - minX, maxY - minY);
    }
};

TEST_F(LabelTest, GameFontNamesUseTheirMappedFiles) {
    struct Case {
        const char* name;
        const char* file;
    };
    const Case cases[] = {
        {"Arial", "LiberationSans-Regular.ttf"},
        {"Helvetica", "LiberationSans-Regular.ttf"},
        {"Helvetica-Bold", "LiberationSans-Bold.ttf"},
        {"fonts/American Typewriter.ttf", "LiberationMono-Regular.ttf"},
        {"Brady Bunch Remastered", "LiberationSansNarrow-Bold.ttf"},
        {"DejaVu Sans", "DejaVuSans.ttf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Label* label = Label::create("Name", c.name, 25);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(baseName(label->fontFile()), c.file);
        EXPECT_NE(label->fontFile().find("Resources/fonts/"), std::string::npos) << label->fontFile();
    }
    // Read once after the loop, so a fallback for any of the names above fails the test.
    EXPECT_FALSE(h.log().contains("no font"));
}

TEST_F(LabelTest, UnknownFontFallsBackToDejaVuWithOneLogLine) {
    Label* label = Label::create("Coming Soon...", "Comic Sans MS", 48);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(baseName(label->fontFile()), "DejaVuSans.ttf");
    EXPECT_EQ(h.log().countContaining("Comic Sans MS"), 1);
    // A width above 100 shows that the fallback font was really used to measure the text.
    EXPECT_GT(label->getContentSize().width, 100);
}

TEST_F(LabelTest, WithoutABoxThePictureIsTheTextsSize) {
    Label* ok = Label::create("OK", "Arial", 50);
    Label* cancel = Label::create("Cancel", "Arial", 50);
    Label* twoLines = Label::create("OK\nCancel", "Arial", 50);
    Label* small = Label::create("Cancel", "Arial", 25);
    EXPECT_GT(ok->getContentSize().width, 40);
    EXPECT_GT(cancel->getContentSize().width, ok->getContentSize().width * 1.8f);
    // The widest line sets the width of the whole picture. That line is the same text in the same
    // font as the single label, so the widths are compared exactly.
    EXPECT_EQ(twoLines->getContentSize().width, cancel->getContentSize().width);
    EXPECT_GT(twoLines->getContentSize().height, ok->getContentSize().height * 1.8f);
    // Half the font size gives half the width only roughly, since glyph sizes are rounded; hence
    // the tolerance of 4.
    EXPECT_NEAR(small->getContentSize().width, cancel->getContentSize().width / 2, 4);
    // The text's own height is about the font's size.
    EXPECT_NEAR(ok->getContentSize().height, 57, 8);
    // Lines of a box-less label are aligned among themselves (centred by default).
    ASSERT_EQ(twoLines->lines().size(), 2u);
    // "Cancel" is the wider line, so it fills the picture and starts at x 0, while "OK" is moved
    // right until both share the same middle.
    const Rect first = twoLines->lines()[0].box, second = twoLines->lines()[1].box;
    EXPECT_NEAR(first.midX(), second.midX(), 1);
    EXPECT_EQ(second.minX(), 0);
}

TEST_F(LabelTest, BoxAlignsTheTextBothWays) {
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        const char* name;
    };
    const Case cases[] = {
        {TextHAlignment::Left, TextVAlignment::Top, "left top"},
        {TextHAlignment::Center, TextVAlignment::Center, "centre centre"},
        {TextHAlignment::Right, TextVAlignment::Bottom, "right bottom"},
        {TextHAlignment::Left, TextVAlignment::Bottom, "left bottom"},
        {TextHAlignment::Right, TextVAlignment::Top, "right top"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case draws into the same box, so the label of the case before has to go or its ink
        // would be measured too.
        scene->removeAllChildren();
        Label* label = Label::create("Hi", "Arial", 40, Size(300, 120), c.h, c.v);
        EXPECT_EQ(label->getContentSize(), Size(300, 120));
        ASSERT_EQ(label->lines().size(), 1u);
        const Rect line = label->lines()[0].box;   // picture pixels, origin top-left
        const float expectX = c.h == TextHAlignment::Left ? 0 : c.h == TextHAlignment::Right ? 300 - line.size.width
                                                                                             : (300 - line.size.width) / 2;
        const float expectY = c.v == TextVAlignment::Top ? 0 : c.v == TextVAlignment::Bottom ? 120 - line.size.height
                                                                                              : (120 - line.size.height) / 2;
        EXPECT_NEAR(line.minX(), expectX, 1);
        EXPECT_NEAR(line.minY(), expectY, 1);

        // On screen: the box is x 100..400, y 300..420 (y up); the ink lies where the line says.
        label->setAnchorPoint(Vec2(0, 0));
        label->setPosition(100, 300);
        scene->addChild(label);
        frame();
        // The searched area reaches 10 beyond the box on each side, so ink that spills out of the
        // box is found as well.
        Rect lit = ink(Rect(90, 290, 320, 140));
        ASSERT_GT(lit.size.width, 10);
        // Line boxes count y down from the box's top, which is at 420 on screen. A line at 10..50
        // in the picture thus lies at 370..410 on screen, which is why minY and maxY trade places
        // below. One pixel is allowed for rounding.
        EXPECT_GE(lit.minX(), 100 + line.minX() - 1);
        EXPECT_LE(lit.maxX(), 100 + line.maxX() + 1);
        EXPECT_LE(lit.maxY(), 420 - line.minY() + 1);
        EXPECT_GE(lit.minY(), 420 - line.maxY() - 1);
        // The checks above only keep the ink inside the line's box; these also require it to come
        // close to the edge it is aligned to, within 10 sideways and 20 up or down.
        if (c.h == TextHAlignment::Right) {
            EXPECT_GT(lit.maxX(), 390);
        }
        if (c.h == TextHAlignment::Left) {
            EXPECT_LT(lit.minX(), 110);
        }
        if (c.v == TextVAlignment::Bottom) {
            EXPECT_LT(lit.minY(), 320);
        }
        if (c.v == TextVAlignment::Top) {
            EXPECT_GT(lit.maxY(), 400);
        }
    }
}

TEST_F(LabelTest, BoxWrapsAtWordsAndCutsWordsLongerThanALine) {
    const std::string text = "Congratulations! It's a baby boy!";
    Label* label = Label::create(text, "Brady Bunch Remastered", 30, Size(280, 0), TextHAlignment::Left);
    ASSERT_GE(label->lines().size(), 2u);
    std::string joined;
    for (const auto& line : label->lines()) {
        EXPECT_LE(line.box.size.width, 280) << line.text;
        // The space at which a line breaks belongs to neither line. Putting one space back between
        // the lines must therefore give the original text, with nothing lost or doubled.
        EXPECT_EQ(line.text.front() == ' ' || line.text.back() == ' ', false) << "'" << line.text << "'";
        joined += (joined.empty() ? "" : " ") + line.text;
    }
    EXPECT_EQ(joined, text);
    // A height of 0 takes the wrapped text's height.
    const float lastBottom = label->lines().back().box.maxY();
    EXPECT_EQ(label->getContentSize().width, 280);
    EXPECT_NEAR(label->getContentSize().height, lastBottom, 1);

    // There is no space to break at, so the word itself is cut. The pieces are joined without a
    // separator, which shows that no letter is dropped and no hyphen added.
    Label* word = Label::create("Supercalifragilisticexpialidocious", "Arial", 30, Size(100, 0));
    ASSERT_GE(word->lines().size(), 3u);
    std::string pieces;
    for (const auto& line : word->lines()) {
        EXPECT_LE(line.box.size.width, 100) << line.text;
        EXPECT_FALSE(line.text.empty());
        pieces += line.text;
    }
    EXPECT_EQ(pieces, "Supercalifragilisticexpialidocious");

    // A box too low for the text keeps its size; what does not fit is cut off.
    Label* low = Label::create(text, "Arial", 30, Size(200, 30));
    EXPECT_EQ(low->getContentSize(), Size(200, 30));
    // The line list describes the wrapped text, not the visible part: it still holds two lines or
    // more though the box is only 30 high.
    EXPECT_GE(low->lines().size(), 2u);
}

TEST_F(LabelTest, PictureIsMadeOncePerChangeNotPerFrame) {
    Label* label = Label::create("Name", "Arial", 25);
    scene->addChild(label);
    // Taken after creation, so the checks below look at the difference and do not depend on how
    // many pictures creation needs.
    const unsigned made = label->renderCount();
    h.step(5);
    EXPECT_EQ(label->renderCount(), made);
    // Setting the value a label already has must not cost a new picture.
    label->setString("Name");
    label->setFontSize(25);
    EXPECT_EQ(label->renderCount(), made);
    const float before = label->getContentSize().width;
    label->setString("A longer name");
    EXPECT_EQ(label->renderCount(), made + 1);
    EXPECT_GT(label->getContentSize().width, before);
    EXPECT_EQ(label->displayedText(), "A longer name");
}

TEST_F(LabelTest, ColourAndOpacityTintTheGlyphs) {
    Label* label = Label::create("OK", "Arial", 60);
    label->setPosition(384, 512);
    label->setColor(Color3B(255, 199, 187));
    scene->addChild(label);
    frame();
    const Rect area(label->getBoundingBox());
    Rect lit = ink(area);
    ASSERT_GT(lit.size.width, 20);
    // Somewhere in the ink there is a fully covered pixel in the label's colour.
    bool found = false;
    // Glyph edges are blended with the black behind them, so only a fully covered pixel can match
    // within 2. Both loops stop at the first match.
    for (int y = int(lit.minY()); y < int(lit.maxY()) && !found; ++y)
        for (int x = int(lit.minX()); x < int(lit.maxX()) && !found; ++x)
            found = near(at(x + 0.5f, y + 0.5f), Color4B(255, 199, 187, 255), 2);
    EXPECT_TRUE(found);

    // With nothing lit, ink() returns an empty rectangle, so the width is exactly 0.
    label->setOpacity(0);
    frame();
    EXPECT_EQ(ink(area).size.width, 0);
}

// Fonts resolved against the scene fixtures, whose font map names a missing file,
// a file that is no font, and a path that climbs out of the asset root.
using LabelFontMapTest = NodeRenderFixture;

TEST_F(LabelFontMapTest, BrokenMapEntriesFallBackWithALogLine) {
    for (const char* name : {"Gone", "Garbage", "Sneaky"}) {
        SCOPED_TRACE(name);
        // Cleared for each name, so a line logged for the name before cannot satisfy the check
        // below.
        h.log().clear();
        Label* label = Label::create("Baby", name, 30);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(baseName(label->fontFile()), "DejaVuSans.ttf");
        EXPECT_GT(label->getContentSize().width, 20);
        // The log may name the font that was asked for or the file its entry leads to; either one
        // tells the reader what to look for.
        EXPECT_TRUE(h.log().contains(name) || h.log().contains("garbage.ttf")) << "no log line";
    }
}

} // namespace

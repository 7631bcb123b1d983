/*
 * Tests that numbers which are not finite, or are too large to make sense, never get from a
 * configuration into the program. The text parsers for points, sizes and rectangles fall back to
 * zero values, while configNumber falls back to the default its caller gives. The functions that
 * are told a file and key log one line naming both. Each case opens its own LogCapture, so lines
 * are counted per case.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Parse.h"
#include "engine/data/ConfigNumber.h"
#include "engine/data/Value.h"

using namespace engine;

namespace {

// Texts a broken or hostile configuration may hold: each is refused as a whole, the
// caller gets the zero value and one log line naming the file and the key.
TEST(RefusedNumbers, PointSizeAndRectTextsWithNonFiniteOrAbsurdNumbersGiveZeroAndALogLine) {
    // Not only infinities are refused: -2e6 is an ordinary float but still too large, while 1e6 is
    // accepted further down. 1e40 is beyond the range of float.
    const char* const points[] = {"{nan,0}", "{0,inf}", "{-inf,2}", "{1e40,0}", "{0,-2e6}", "{1e20,1e20}",
                                  "{NAN,1}", "{0x1p200,0}"};
    for (const char* text : points) {
        SCOPED_TRACE(text);
        LogCapture logs;
        EXPECT_EQ(pointFromString(text, "Character/mommy1_doc.plist", "CentrePoint"), Vec2());
        EXPECT_EQ(sizeFromString(text, "sheet.plist", "sourceSize"), Size());
        // One line from each of the two calls, in call order: the point's first, then the size's.
        ASSERT_EQ(logs.lines().size(), 2u);
        EXPECT_TRUE(logs.lines()[0].find("Character/mommy1_doc.plist") != std::string::npos) << logs.lines()[0];
        EXPECT_TRUE(logs.lines()[0].find("\"CentrePoint\"") != std::string::npos) << logs.lines()[0];
        EXPECT_TRUE(logs.lines()[1].find("sheet.plist: \"sourceSize\"") != std::string::npos) << logs.lines()[1];
        Vec2 p(7, 7);
        EXPECT_FALSE(parsePoint(text, p));
        EXPECT_EQ(p, Vec2(7, 7));   // untouched on refusal
    }
    // One bad number among the four refuses the whole rectangle; the three good ones are not kept.
    const char* const rects[] = {"{{nan,0},{1,1}}", "{{0,0},{inf,1}}", "{{0,0},{1,1e40}}", "{{-1e7,0},{1,1}}"};
    for (const char* text : rects) {
        SCOPED_TRACE(text);
        LogCapture logs;
        EXPECT_EQ(rectFromString(text, "baby1_doc.plist", "S2_towel/responseRects"), Rect());
        ASSERT_EQ(logs.lines().size(), 1u);
        EXPECT_TRUE(logs.contains("baby1_doc.plist: \"S2_towel/responseRects\"")) << logs.lines()[0];
    }
    // Large but sane numbers still read, with no word.
    LogCapture logs;
    EXPECT_EQ(pointFromString("{-999999, 1e6}", "f", "k"), Vec2(-999999, 1e6f));
    EXPECT_EQ(rectFromString("{{0,0},{16384,16384}}", "f", "k"), Rect(0, 0, 16384, 16384));
    double d = 0;
    EXPECT_TRUE(parseNumberText(" 12.5 ", d));
    EXPECT_EQ(d, 12.5);
    // parseNumberText knows no file or key, so it refuses through its return value alone and the
    // log stays empty.
    EXPECT_FALSE(parseNumberText("inf", d));
    EXPECT_FALSE(parseNumberText("1e40", d));
    EXPECT_FALSE(parseNumberText("12x", d));
    EXPECT_TRUE(logs.lines().empty());
}

TEST(RefusedNumbers, ConfigNumbersThatAreNotFiniteOrAbsurdGiveTheDefaultAndALogLine) {
    ValueDict dict;
    dict.set("realHuge", Value(1e40));
    dict.set("realNan", Value(std::nan("")));
    dict.set("realInf", Value(HUGE_VAL));
    // Fits easily in a 64-bit integer, so it is the size limit that refuses it, not an overflow.
    dict.set("intHuge", Value(1000000000000LL));
    dict.set("textNan", Value("nan"));
    dict.set("textInf", Value("-inf"));
    dict.set("textHuge", Value("1e40"));
    dict.set("fine", Value(12.5));
    dict.set("fineText", Value(" -3 "));
    dict.set("word", Value("soap"));
    dict.set("list", Value(ValueArray{}));
    const Value v(dict);

    const char* const refused[] = {"realHuge", "realNan", "realInf", "intHuge", "textNan", "textInf", "textHuge"};
    for (const char* key : refused) {
        SCOPED_TRACE(key);
        LogCapture logs;
        // No entry holds 4, so getting 4 back can only mean the default was used.
        EXPECT_EQ(configNumber(v, key, 4, "Particle/firework.plist"), 4);
        ASSERT_EQ(logs.lines().size(), 1u);
        EXPECT_TRUE(logs.contains(std::string("Particle/firework.plist: \"") + key + "\"")) << logs.lines()[0];
    }
    LogCapture logs;
    EXPECT_EQ(configNumber(v, "fine", 4, "f"), 12.5);
    EXPECT_EQ(configNumber(v, "fineText", 4, "f"), -3);
    EXPECT_EQ(configNumber(v, "word", 4, "f"), 4);      // no number at all: quietly the default
    EXPECT_EQ(configNumber(v, "list", 4, "f"), 4);
    EXPECT_EQ(configNumber(v, "missing", 4, "f"), 4);
    EXPECT_TRUE(logs.lines().empty());

    // Reading a huge real as a float is defined: it saturates.
    EXPECT_EQ(Value(1e300).asFloat(), HUGE_VALF);
    EXPECT_EQ(Value(-1e300).asFloat(), -HUGE_VALF);
}

} // namespace

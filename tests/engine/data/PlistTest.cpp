/*
 * Tests reading and writing property lists in their XML and binary forms. One value holding every
 * supported type is written, parsed back and compared, including the order of its keys. Fixture
 * files are then read through FileUtils, so asset root lookup and parsing are tested together.
 * Input that cannot be read must give a null Value and a single log line; LogCapture is set up
 * before the call so that it catches that line. The last test covers keys that are not valid
 * UTF-8.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "DataTestSupport.h"
#include "engine/base/Log.h"
#include "engine/base/Parse.h"
#include "engine/data/FileUtils.h"
#include "engine/data/Plist.h"

using engine::FileUtils;
using engine::LogCapture;
using engine::Plist;
using engine::Value;
using engine::ValueArray;
using engine::ValueDict;

namespace {

// MB_FIXTURES_DIR comes from the build and must be a string literal.
const std::string kDataFixtures = std::string(MB_FIXTURES_DIR) + "/data";

// The keys are deliberately out of alphabetical order, "zeta" before "alpha", so a reader or
// writer that sorts them is caught. The data entry is built with its length, 5, because its first
// byte is NUL.
Value everyType() {
    return Value(ValueDict{
        {"zeta", true},
        {"alpha", false},
        {"int", -5},
        {"int64 max", LLONG_MAX},
        {"int64 min", LLONG_MIN},
        {"zero", 0},
        {"real", 0.1},
        {"float", 0.1f},
        {"huge", 1e300},
        {"negative real", -2.5},
        {"text", "a<b>&\"c\" 'd' \xC3\xA9 \xE2\x9C\x93"},
        {"empty text", ""},
        {"key <&> with marks", "v"},
        {"date", Value::date(978307200.0 + 86400.0 * 400 + 3661)},
        {"data", Value::data(std::string("\x00\x01\xFF\n<", 5))},
        {"empty array", ValueArray{}},
        {"empty dict", ValueDict{}},
        {"nested", ValueArray{
             ValueDict{{"rects", ValueArray{"{{0,0},{1,1}}", "{{2,2},{3,3}}"}}, {"n", 1}},
             ValueArray{ValueArray{1, 2.5, "x"}},
             "tail",
         }},
    });
}

TEST(Plist, RoundTripsEveryTypeNestedAndInKeyOrder) {
    const Value original = everyType();
    const std::string xml = Plist::writeXml(original);
    const std::string binary = Plist::writeBinary(original);
    ASSERT_EQ(xml.compare(0, 5, "<?xml"), 0) << xml;
    ASSERT_EQ(binary.compare(0, 8, "bplist00"), 0);

    for (const std::string* bytes : {&xml, &binary}) {
        SCOPED_TRACE(bytes == &xml ? "xml" : "binary");
        Value back = Plist::parse(*bytes, "round trip");
        EXPECT_EQ(back, original) << back;
        // Key order is compared on its own, so the test does not depend on whether equality of
        // dictionaries looks at order.
        EXPECT_EQ(back.asDict().keys(), original.asDict().keys());
        // A float widened to double narrows back to the same float, so exact comparison is right
        // here.
        EXPECT_EQ(back["float"].asFloat(), 0.1f);
        // 3661 seconds are 01:01:01, and 400 days from 1 January 2001 are 365 to the next New Year
        // plus 35, which gives 5 February 2002.
        EXPECT_EQ(back["date"].asString(), "2002-02-05T01:01:01Z");
        // Writing what was read gives the same text again.
        if (bytes == &xml) {
            EXPECT_EQ(Plist::writeXml(back), xml);
        }
    }

    // Nulls have no written form: they are left out, the rest stays in order.
    Value withNulls(ValueDict{{"a", 1}, {"gone", Value()}, {"b", ValueArray{Value(), 2}}});
    // A null inside an array is dropped as well and later items move up: the 2 written at index 1
    // comes back at index 0.
    Value back = Plist::parse(Plist::writeXml(withNulls));
    EXPECT_EQ(back, Value(ValueDict{{"a", 1}, {"b", ValueArray{2}}})) << back;
    EXPECT_EQ(Plist::writeXml(Value()), "");
    // A lone value is a property list too.
    EXPECT_EQ(Plist::parse(Plist::writeXml(Value("alone"))), Value("alone"));
}

TEST(Plist, ReadsAConfigurationFileThroughFileUtils) {
    datatest::DataStateGuard guard;
    FileUtils::instance().setAssetRoot(kDataFixtures);
    LogCapture logs;

    Value cfg = Plist::readFile("Character/mommy1_doc.plist");
    ASSERT_TRUE(cfg.isDict()) << cfg;
    EXPECT_EQ(cfg.asDict().keys(), (std::vector<std::string>{"ToolNames", "IconImg", "CentrePoint",
                                                             "S1_thermometer", "S1_stethoscope"}));
    std::vector<std::string> tools;
    for (auto& name : cfg["ToolNames"].asArray()) tools.push_back(name.asString());
    EXPECT_EQ(tools, (std::vector<std::string>{"S1_thermometer", "S1_stethoscope", "empty"}));

    EXPECT_EQ(engine::rectFromString(cfg["S1_thermometer"]["Rect"].asString()), engine::Rect(300, 400, 120, 80));
    EXPECT_EQ(engine::pointFromString(cfg["CentrePoint"].asString()), engine::Vec2(384, 460));
    const Value& rects = cfg["S1_thermometer"]["responseRects"];
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(engine::rectFromString(rects[0].asString()), engine::Rect(280, 520, 90, 60));
    EXPECT_EQ(engine::rectFromString(rects[1].asString()), engine::Rect());
    // The fallback 1 differs from the expected 0.75, so a missing key cannot pass for a found one.
    // asBool(true) below works the same way.
    EXPECT_FLOAT_EQ(cfg["S1_thermometer"]["Scale"].asFloat(1), 0.75f);
    EXPECT_EQ(cfg["S1_thermometer"]["count"].asInt(), 3);
    EXPECT_TRUE(cfg["S1_thermometer"]["loop"].isBool());
    EXPECT_TRUE(cfg["S1_thermometer"]["loop"].asBool());
    EXPECT_FALSE(cfg["S1_stethoscope"]["loop"].asBool(true));
    EXPECT_EQ(cfg["S1_stethoscope"]["Dragable"].asString(), "f");
    EXPECT_FALSE(cfg["S1_stethoscope"].has("Rect"));
    // A good file is read without a word in the log; the capture has been open since before the
    // first read.
    EXPECT_TRUE(logs.lines().empty());

    // The same file by its absolute path, walked straight from the call.
    EXPECT_EQ(Plist::readFile(kDataFixtures + "/Character/mommy1_doc.plist"), cfg);
    std::vector<std::string> again;
    // The Value from readFile is a temporary. Before C++23 a range-for prolongs only the life of
    // what asArray returns, so this loop needs asArray on a temporary to hand over the array
    // itself, not a reference into the dead Value. The loop over asDict below needs the same.
    for (auto& name : Plist::readFile("Character/mommy1_doc.plist")["ToolNames"].asArray())
        again.push_back(name.asString());
    EXPECT_EQ(again, tools);
    std::vector<std::string> keys;
    for (auto& entry : Plist::readFile("Character/mommy1_doc.plist")["S1_stethoscope"].asDict())
        keys.push_back(entry.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"img", "voiceoverFile", "Dragable", "loop"}));
}

TEST(Plist, MissingOrMalformedFileGivesNullAndOneLogLineNamingIt) {
    datatest::DataStateGuard guard;
    FileUtils::instance().setAssetRoot(kDataFixtures);
    datatest::TempDir tmp;
    // Forty bytes keep the "bplist00" header but lose the trailer at the end, where a binary list
    // says how to find its objects.
    tmp.write("truncated.bplist", Plist::writeBinary(everyType()).substr(0, 40));
    tmp.write("array-of-junk.plist", "<plist><array><string>a</string><integer>1</array></plist>");

    const std::string paths[] = {
        "Character/none.plist",
        "broken.plist",
        "empty.plist",
        "Character",                                  // a directory is not a file
        "../data/broken.plist",                       // climbs out of the root
        kDataFixtures + "/broken.plist",
        tmp / "truncated.bplist",
        tmp / "array-of-junk.plist",
        tmp / "no-such-file.plist",
    };
    for (const auto& path : paths) {
        SCOPED_TRACE(path);
        LogCapture logs;
        Value v = Plist::readFile(path);
        EXPECT_TRUE(v.isNull()) << v;
        // Exactly one line, whether the lookup fails or the parser does; a failure must not be
        // reported once by each.
        ASSERT_EQ(logs.lines().size(), 1u);
        // The log quotes the path as the caller gave it, not the resolved one, so
        // "../data/broken.plist" appears just like that.
        EXPECT_NE(logs.lines()[0].find("\"" + path + "\""), std::string::npos) << logs.lines()[0];
    }

    LogCapture logs;
    EXPECT_TRUE(Plist::parse(std::string("not a plist")).isNull());
    EXPECT_EQ(logs.lines().size(), 1u);
}

} // namespace

namespace {

// Keys whose bytes are not clean UTF-8 once ended the program inside libplist (an
// assertion on the key's length); such lists are now refused like any malformed one.
TEST(PlistKeys, ListsWithKeysThatAreNotCleanTextAreRefused) {
    // The literals are split before "b" because a hex escape takes in every hex digit that
    // follows, and b is one. The keys hold bytes UTF-8 never uses, overlong forms, a surrogate, a
    // code point past the last one, an embedded NUL and a sequence cut short.
    const std::string keys[] = {"a\xC0\xC0" "b", "a\xC0\x80" "b", "a\xE0\x80\x80" "b", "a\xED\xA0\x80" "b",
                                "a\xF5\x80\x80\x80" "b", std::string("a\0b", 3), "a\xC3"};
    for (const std::string& key : keys) {
        const std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>" + key +
                                "</key><true/></dict></plist>";
        engine::Value v;
        // The size is passed along with the pointer, so the key with a NUL inside reaches the
        // parser whole instead of ending the text early.
        EXPECT_FALSE(engine::Plist::tryParse(xml.data(), xml.size(), v)) << key;
    }
    // Text that is clean, in keys and values, reads as before.
    const std::string good = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>caf\xC3\xA9 \xF0\x9F\x8D\xBC</key>"
                             "<string>\xE4\xB8\xAD</string></dict></plist>";
    engine::Value v;
    ASSERT_TRUE(engine::Plist::tryParse(good.data(), good.size(), v));
    // The lookup uses the same bytes as the file, so the key must come through unchanged, its
    // four-byte character included.
    EXPECT_EQ(v["caf\xC3\xA9 \xF0\x9F\x8D\xBC"].asString(), "\xE4\xB8\xAD");
}

} // namespace

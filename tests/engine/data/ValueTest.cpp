/*
 * Puts the dynamically typed Value and its array and dictionary forms through four independent
 * tests. The first runs a table of values through the bool, int, float and string accessors, with
 * recognisable defaults, so that a refused conversion can be told from a real zero. The others
 * cover chained lookups that miss, dictionary order under replacing and erasing, and copies that
 * share storage until one of them is changed. The tests share no state beyond the constants and
 * the case struct at the top.
 */
#include <gtest/gtest.h>

#include <climits>
#include <sstream>

#include "engine/data/Value.h"

using engine::Value;
using engine::ValueArray;
using engine::ValueDict;

namespace {

constexpr int kDefault = -1;   // "the accessor gave its default"

// One row: a value and what the four accessors must return for it. The marker for a refused
// conversion differs by column, because each accessor takes its own type of default.
struct ConversionCase {
    Value value;
    int asBool;          // 0, 1 or kDefault
    int asInt;           // or kDefaultInt
    float asFloat;       // or kDefaultFloat
    const char* asString;   // or nullptr for the default
};

// Passed to asInt and asFloat as their defaults. No row converts to either number, so getting one
// back shows that the conversion was refused.
constexpr int kDefaultInt = -777;
constexpr float kDefaultFloat = -7.5f;

TEST(Value, ConvertsBetweenTypesAsContentReadersExpect) {
    // Reals are cut toward zero and held to the int range: -3.75 gives -3 and 1e10 gives INT_MAX.
    // Truth is taken before the cut, so 0.1 is int 0 but true. Text must convert as a whole apart
    // from blanks around it: " 12 " gives 12, "12abc" gives the default. A date reads as its
    // seconds since 1970, yet has no bool form.
    const ConversionCase cases[] = {
        {Value(true), 1, 1, 1.f, "true"},
        {Value(false), 0, 0, 0.f, "false"},
        {Value(0), 0, 0, 0.f, "0"},
        {Value(-12), 1, -12, -12.f, "-12"},
        {Value(3.75), 1, 3, 3.75f, "3.75"},
        {Value(-3.75), 1, -3, -3.75f, "-3.75"},
        {Value(0.1), 1, 0, 0.1f, "0.1"},
        {Value(1e10), 1, INT_MAX, 1e10f, "1e+10"},
        {Value(-1e10), 1, INT_MIN, -1e10f, "-1e+10"},
        {Value(LLONG_MAX), 1, INT_MAX, 9.223372e18f, "9223372036854775807"},
        {Value("1"), 1, 1, 1.f, "1"},
        {Value("0"), 0, 0, 0.f, "0"},
        {Value("true"), 1, 1, 1.f, "true"},
        {Value("YES"), 1, 1, 1.f, "YES"},
        {Value("f"), 0, 0, 0.f, "f"},
        {Value(" 12 "), 1, 12, 12.f, " 12 "},
        {Value("3.5"), 1, 3, 3.5f, "3.5"},
        {Value("+7"), 1, 7, 7.f, "+7"},
        {Value("-1e3"), 1, -1000, -1000.f, "-1e3"},
        {Value("abc"), kDefault, kDefaultInt, kDefaultFloat, "abc"},
        {Value("12abc"), kDefault, kDefaultInt, kDefaultFloat, "12abc"},
        {Value("nan"), kDefault, kDefaultInt, kDefaultFloat, "nan"},
        {Value(""), kDefault, kDefaultInt, kDefaultFloat, ""},
        {Value(), kDefault, kDefaultInt, kDefaultFloat, nullptr},
        {Value(ValueArray{1, 2}), kDefault, kDefaultInt, kDefaultFloat, nullptr},
        {Value(ValueDict{{"a", 1}}), kDefault, kDefaultInt, kDefaultFloat, nullptr},
        {Value::date(978307200.0), kDefault, 978307200, 978307200.f, "2001-01-01T00:00:00Z"},
        {Value::data(std::string("a\0b", 3)), kDefault, kDefaultInt, kDefaultFloat, "a\0b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << typeName(c.value.type()) << " " << c.value);
        if (c.asBool == kDefault) {
            // A bool has no spare value to signal failure, so the accessor is asked twice with
            // opposite defaults; a refused conversion echoes both.
            EXPECT_FALSE(c.value.asBool(false));
            EXPECT_TRUE(c.value.asBool(true));
        } else {
            EXPECT_EQ(c.value.asBool(false), c.asBool == 1);
            EXPECT_EQ(c.value.asBool(true), c.asBool == 1);
        }
        EXPECT_EQ(c.value.asInt(kDefaultInt), c.asInt);
        EXPECT_FLOAT_EQ(c.value.asFloat(kDefaultFloat), c.asFloat);
        std::string expected = c.asString ? std::string(c.asString) : "<default>";
        // The table holds C strings, which end at the first NUL, so "a\0b" would compare as just
        // "a". The data row is rebuilt here with its length of 3.
        if (c.value.isData()) expected = std::string("a\0b", 3);
        EXPECT_EQ(c.value.asString("<default>"), expected);
    }
    // 64-bit integers keep every digit.
    EXPECT_EQ(Value(LLONG_MIN).asInt64(), LLONG_MIN);
    // The magnitude of LLONG_MIN is one more than LLONG_MAX, so reading the digits as a positive
    // number and negating it afterwards would overflow.
    EXPECT_EQ(Value("-9223372036854775808").asInt64(), LLONG_MIN);
    // Fails if the text passes through a float on the way, since 0.1f and 0.1 already differ near
    // the ninth decimal.
    EXPECT_DOUBLE_EQ(Value("0.1").asDouble(), 0.1);
}

TEST(Value, LookupsOnMissingKeysAndWrongTypesGiveNull) {
    Value cfg(ValueDict{
        {"ToolNames", ValueArray{"S1_thermometer", "S1_scale"}},
        {"S1_thermometer", ValueDict{{"Rect", "{{1,2},{3,4}}"}}},
        {"count", 3},
    });
    EXPECT_EQ(cfg["S1_thermometer"]["Rect"].asString(), "{{1,2},{3,4}}");
    EXPECT_EQ(cfg["ToolNames"][1].asString(), "S1_scale");
    // The same lookup with an unsigned index, beside the int one above.
    EXPECT_EQ(cfg["ToolNames"][std::size_t{0}].asString(), "S1_thermometer");

    // The addresses outlive the expressions that made them, so a miss has to return a reference to
    // a lasting null Value, not to a temporary. That null can be looked up again, which is why a
    // chain such as ["missing"]["deeper"][3] needs no check between its steps.
    const Value* misses[] = {
        &cfg["missing"],
        &cfg["missing"]["deeper"][3],
        &cfg["count"]["key"],           // integer looked up by key
        &cfg["count"][0],               // integer looked up by index
        &cfg["ToolNames"]["key"],       // array looked up by key
        &cfg["ToolNames"][2],           // past the end
        &cfg["ToolNames"][-1],
        &cfg[0],                        // dictionary looked up by index
        &cfg["ToolNames"][0]["x"],      // string looked up by key
        &cfg[static_cast<const char*>(nullptr)],
    };
    for (const Value* v : misses) EXPECT_TRUE(v->isNull()) << *v;
    EXPECT_TRUE(cfg["count"].asArray().empty());
    EXPECT_TRUE(cfg["ToolNames"].asDict().empty());
    EXPECT_EQ(cfg["missing"].size(), 0u);
    EXPECT_TRUE(cfg.has("count"));
    EXPECT_FALSE(cfg["count"].has("count"));
}

TEST(ValueDict, KeepsInsertionOrderAndFindsEveryKeyAfterChanges) {
    ValueDict d;
    std::vector<std::string> order;
    for (int i = 0; i < 300; ++i) {
        // 7919 % 300 is 119, which shares no factor with 300, so the keys run k0, k119, k238, k57
        // and so on through all 300 before any repeats. order[i] is thus the key that holds i.
        std::string key = "k" + std::to_string((i * 7919) % 300);   // scrambled, all distinct
        d.set(key, i);
        order.push_back(key);
    }
    // Replacing keeps the place; erasing closes the gap.
    d.set(order[10], "replaced");
    // Drops 100 of the 300 keys. The replaced one, order[10], stays because 10 is not a multiple
    // of 3.
    for (int i = 0; i < 300; i += 3) ASSERT_TRUE(d.erase(order[i]));
    EXPECT_FALSE(d.erase(order[0]));
    d.set("late", 1);

    std::vector<std::string> expected;
    for (int i = 0; i < 300; ++i)
        if (i % 3 != 0) expected.push_back(order[i]);
    expected.push_back("late");
    EXPECT_EQ(d.keys(), expected);
    // Looks up the erased keys as well as the kept ones, so a lookup that still points at a place
    // from before the gaps closed is caught.
    for (int i = 0; i < 300; ++i) {
        const Value* v = d.find(order[i]);
        if (i % 3 == 0) {
            EXPECT_EQ(v, nullptr) << order[i];
        } else {
            ASSERT_NE(v, nullptr) << order[i];
            if (i == 10) {
                EXPECT_EQ(v->asString(), "replaced");
            } else {
                EXPECT_EQ(v->asInt(), i);
            }
        }
    }
    EXPECT_EQ(d.get("late").asInt(), 1);
}

TEST(Value, CopiesShareStorageButChangesStayWithTheCopyChanged) {
    Value original(ValueDict{{"list", ValueArray{1, 2}}, {"name", "mommy1"}});
    Value copy = original;
    EXPECT_EQ(&copy.asDict(), &original.asDict());   // shared, not copied

    copy.set("name", "baby1");
    copy.set("extra", true);
    // list is a copy, so appending to it leaves the dictionary alone until set() stores it back.
    Value list = copy["list"];
    list.append(3);
    copy.set("list", list);

    EXPECT_EQ(original["name"].asString(), "mommy1");
    EXPECT_FALSE(original.has("extra"));
    EXPECT_EQ(original["list"].size(), 2u);
    EXPECT_EQ(copy["list"].size(), 3u);
    EXPECT_EQ(copy.asDict().keys(), (std::vector<std::string>{"list", "name", "extra"}));
    EXPECT_NE(copy, original);
    EXPECT_TRUE(copy.erase("extra"));
    // Equality goes by content: with the changes undone, the two compare equal although they no
    // longer share storage.
    copy.set("name", "mommy1");
    copy.set("list", ValueArray{1, 2});
    EXPECT_EQ(copy, original);

    // Building from nothing: a null value becomes what it is used as.
    Value built;
    built.append("a");
    EXPECT_TRUE(built.isArray());
    Value dict;
    dict.set("k", 1.5);
    EXPECT_DOUBLE_EQ(dict["k"].asDouble(), 1.5);
}

} // namespace

/*
 * Checks how the two list classes react to faulty configurations. Each table entry names a
 * fixture, an optional change and the words the log must contain; write() turns it into a file,
 * and check() hands that file to create and examines the result, the owner and the log. The last
 * test covers the opposite side: faults that still yield a list.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/data/Plist.h"
#include "leisure/ListTableViewNode.h"
#include "leisure/ListTableViewNode1.h"

#include "ListTestSupport.h"

using namespace engine;
using namespace liststest;

namespace {

// A configuration the list cannot use: create gives nothing, with exactly one log line
// that names the file and the key, and leaves nothing behind in the owner.
class BadListConfig : public ListTest {
protected:
    struct Case {
        const char* base;                     // the fixture the case starts from
        std::function<void(Value&)> change;   // what is wrong with it; none: the fixture as it is
        const char* logged;                   // what the line says besides the file
    };
    // Writes the changed configuration; the path to hand to create.
    std::string write(const Case& c, int n) {
        // Without a change no copy is written and the bare name goes to create. The log line is
        // then expected to quote that same bare name.
        if (!c.change) return c.base;
        // The directory is made when the first changed case needs it and is shared by the later
        // cases of the same test.
        if (dir.empty()) dir = h.makeTempDir("badlists");
        // The fixture is read afresh for each case, so one case's change never carries over into
        // the next.
        Value cfg = Plist::readFile(mbtest::fixture(std::string("lists/") + c.base));
        // The ASSERT macros return without a value and do not compile in a function that returns a
        // string, so EXPECT is used here.
        EXPECT_TRUE(cfg.isDict()) << c.base;
        c.change(cfg);
        // The number counts all cases, including those that need no file: after nothere.plist and
        // garbage.plist the first file written is case2.plist. A name of its own per case ties
        // each log line to its case.
        std::string path = dir + "/case" + std::to_string(n) + ".plist";
        EXPECT_TRUE(Plist::writeXmlFile(cfg, path));
        return path;
    }
    // The class name comes as text, because the log prefix cannot be derived from the template
    // parameter. A failed ASSERT leaves this function and so skips the remaining cases of the
    // table.
    template <class List>
    void check(const char* cls, const std::vector<Case>& cases) {
        int n = 0;
        for (const Case& c : cases) {
            std::string path = write(c, n++);
            int children = owner->getChildrenCount();
            // Cleared right before create, so reading and writing the fixture cannot add to the
            // lines counted below.
            h.log().clear();
            List* list = List::create(owner, path.c_str(), 384, 300, 57);
            EXPECT_EQ(list, nullptr) << path << ": " << c.logged;
            EXPECT_EQ(owner->getChildrenCount(), children) << "left behind in the owner: " << c.logged;
            // rfind with position 0 tests for a prefix. Lines beginning with "ListTableViewNode::"
            // are dropped, while a refusal has a single colon after the class name and is kept.
            std::vector<std::string> lines;
            for (const std::string& l : h.log().lines())
                if (l.rfind("ListTableViewNode::", 0) != 0) lines.push_back(l);
            ASSERT_EQ(lines.size(), 1u) << c.logged << (lines.empty() ? "" : ": " + lines[0]);
            EXPECT_EQ(lines[0].rfind(std::string(cls) + ": the list \"" + path + "\"", 0), 0u) << lines[0];
            EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
        }
    }
    // The lambda keeps only the pointer to the key, which is fine for the string literals used
    // here. A key from a temporary string would be gone by the time the change is applied.
    static std::function<void(Value&)> without(const char* key) {
        return [key](Value& v) { v.erase(key); };
    }
    static std::function<void(Value&)> with(const char* key, const char* text) {
        return [key, text](Value& v) { v.set(key, text); };
    }
    std::string dir;
};

// imagenormal and imageselect hold the start of a name to which the item's number and ".png" are
// added, so "nothere" is reported as "nothere1.png"; buttontool is a complete file name. A CellNum
// of {9,0} makes the list ask for icon9.png. A LIST with one named entry passes entry 0 and is
// refused at entry 1.
TEST_F(BadListConfig, DressUpListsAreRefused) {
    check<ListTableViewNode1>(
        "ListTableViewNode1",
        {
            {"nothere.plist", nullptr, "cannot be read"},
            {"garbage.plist", nullptr, "is not a property list"},
            {"items7.plist", without("Bg"), "lacks the key \"Bg\""},
            {"items7.plist", without("BgLocation"), "lacks the key \"BgLocation\""},
            {"items7.plist", without("BgTag"), "lacks the key \"BgTag\""},
            {"items7.plist", without("Start"), "lacks the key \"Start\""},
            {"items7.plist", without("GDSize"), "lacks the key \"GDSize\""},
            {"items7.plist", with("GDSize", "wide"), "lacks the key \"GDSize\" as a point"},
            {"items7.plist", without("CellNum"), "lacks the key \"CellNum\""},
            {"items7.plist", without("imagenormal"), "lacks the key \"imagenormal\""},
            {"items7.plist", without("imageselect"), "lacks the key \"imageselect\""},
            {"items7.plist", without("buttontool"), "lacks the key \"buttontool\""},
            {"items7.plist", without("NEXT"), "lacks the key \"NEXT\""},
            {"items7.plist", without("Dragable"), "lacks the key \"Dragable\""},
            {"items7.plist", without("imagetarget"), "lacks the key \"imagetarget\""},
            {"items7.plist", with("imagenormal", "nothere"), "\"nothere1.png\" of the key \"imagenormal\""},
            {"items7.plist", [](Value& v) { v.set("CellNum", "{9,0}"); }, "\"icon9.png\" of the key \"imagenormal\""},
            {"items7.plist", with("imageselect", "icon_off"), "\"icon_off1.png\" of the key \"imageselect\""},
            {"items7.plist", with("buttontool", "nothere.png"), "\"nothere.png\" of the key \"buttontool\""},
            {"bar3.plist", without("LIST"), "lacks the key \"LIST\" with a \"Name\" for entry 0"},
            {"bar3.plist", [](Value& v) { v.set("LIST", Value(ValueArray{Value(ValueDict{{"Name", "x"}})})); },
             "for entry 1"},
        });
}

// BgLocation is refused when it is missing on its own. The test below removes it together with Bg
// and BgZorder and still gets a list, so its absence counts only while there is a background to
// place.
TEST_F(BadListConfig, KnittingListsAreRefused) {
    check<ListTableViewNode>(
        "ListTableViewNode",
        {
            {"nothere.plist", nullptr, "cannot be read"},
            {"garbage.plist", nullptr, "is not a property list"},
            {"knit_v.plist", without("BgLocation"), "lacks the key \"BgLocation\""},
            {"knit_v.plist", without("Start"), "lacks the key \"Start\""},
            {"knit_v.plist", without("GDSize"), "lacks the key \"GDSize\""},
            {"knit_v.plist", without("CellNum"), "lacks the key \"CellNum\""},
            {"knit_v.plist", without("imagenormal"), "lacks the key \"imagenormal\""},
            {"knit_v.plist", without("imageselect"), "lacks the key \"imageselect\""},
            {"knit_v.plist", without("buttontool"), "lacks the key \"buttontool\""},
            {"knit_v.plist", without("NEXT"), "lacks the key \"NEXT\""},
            {"knit_v.plist", without("Dragable"), "lacks the key \"Dragable\""},
            {"knit_v.plist", without("imagetarget"), "lacks the key \"imagetarget\""},
            {"knit_h.plist", with("imagenormal", "nothere"), "\"nothere1.png\" of the key \"imagenormal\""},
            {"knit_h.plist", with("buttontool", "nothere.png"), "\"nothere.png\" of the key \"buttontool\""},
            {"knit_short.plist", without("LIST"), "lacks the key \"LIST\""},
        });
}

TEST_F(BadListConfig, OptionalKeysMayBeMissingAndABadBackgroundOnlyLosesThePicture) {
    std::string dir2 = h.makeTempDir("oklists");
    Value cfg = Plist::readFile(mbtest::fixture("lists/knit_v.plist"));
    cfg.erase("Bg");
    cfg.erase("BgLocation");
    cfg.erase("BgZorder");
    Plist::writeXmlFile(cfg, dir2 + "/nobg.plist");
    ListTableViewNode* knit = ListTableViewNode::create(owner, (dir2 + "/nobg.plist").c_str(), 384, 300, 58);
    ASSERT_NE(knit, nullptr);
    EXPECT_EQ(owner->getChildByTag(176), nullptr);

    Value dress = Plist::readFile(mbtest::fixture("lists/items7.plist"));
    // Unlike an icon or button picture that cannot be loaded, a bad background must not cost the
    // whole list: create still succeeds and only the node with tag 221 is absent.
    dress.set("Bg", "nothere.png");
    Plist::writeXmlFile(dress, dir2 + "/badbg.plist");
    h.log().clear();
    ListTableViewNode1* list = ListTableViewNode1::create(owner, (dir2 + "/badbg.plist").c_str(), 300, 500, 190);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(owner->getChildByTag(221), nullptr);
    // One line tells of it (the fixtures carry no fonts: the hidden texts' labels tell of that).
    EXPECT_EQ(h.log().countContaining("nothere.png"), 1);
    // Both counts are 1, so the line that mentions the picture is also the one that names the file
    // and the key.
    EXPECT_EQ(h.log().countContaining("badbg.plist\" names a picture that cannot be loaded: \"nothere.png\" of the key \"Bg\""), 1);
}

} // namespace

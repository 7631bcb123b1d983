#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramRun.h"

namespace {

using e2e::readAll;
namespace fs = e2e::fs;

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A piece put on a figure, as a dump shows it: its picture, where it stands, whether it shows.
struct Piece {
    double x = 0, y = 0;
    bool visible = false;
};

// The outfit pictures of a dumped scene (the pieces, not the icons of a column), by picture.
std::map<std::string, Piece> piecesOf(const fs::path& dump, std::string* rootClass = nullptr) {
    rapidjson::Document doc;
    doc.Parse(readAll(dump).c_str());
    std::map<std::string, Piece> out;
    if (doc.HasParseError() || !doc.IsObject()) return out;
    std::function<void(const rapidjson::Value&, bool)> walk = [&](const rapidjson::Value& n, bool shown) {
        if (rootClass && n.HasMember("class") && rootClass->empty()) {
            const std::string c = n["class"].GetString();
            if (c == "DressUpLLayer" || c == "DressUpShow") *rootClass = c;
        }
        const bool visible = shown && n["visible"].GetBool();
        if (n.HasMember("texture")) {
            const std::string t = n["texture"].GetString();
            const bool wardrobe = t.find("_dress/") != std::string::npos;
            if (wardrobe && t.find("/icon_") == std::string::npos)
                out[t] = Piece{n["world"][0].GetDouble(), n["world"][1].GetDouble(), visible};
        }
        for (const auto& c : n["children"].GetArray()) walk(c, visible);
    };
    walk(doc, true);
    return out;
}

class DressUpTour : public e2e::ProgramRun {};

// The tour dresses both figures in the dress-up scene, one piece of every category, by long
// presses and drags; goes home with the next button and through the map menu to the show;
// and there the same pieces stand on the same figures.
TEST_F(DressUpTour, BothFiguresAreDressedAndTheShowStandsThemInTheSamePieces) {
    const std::string script = readAll(fs::path(MB_SOURCE_DIR) / "scripts" / "dressup_tour.txt");
    ASSERT_FALSE(script.empty()) << "no scripts/dressup_tour.txt";
    fs::create_directories(dir / "out" / "dressup");
    ASSERT_EQ(run(script, "--audio-log audio.txt"), 0) << readAll(dir / "out.txt");

    const std::string log = readAll(dir / "log.txt");
    EXPECT_EQ(count(log, "script: line"), 0) << "a script line failed";
    EXPECT_EQ(count(log, "cannot"), 0) << "an asset was missing";
    // Every category's column opened once, then the show.
    for (const char* list : {"mommy_all", "mommy_up", "mommy_down", "mommy_glasses", "baby_all", "baby_up", "baby_down",
                             "baby_glasses"})
        EXPECT_EQ(count(log, std::string("name : Image/MainGame/bg03_5/DressUp_LIST_") + list + ".plist"), 1) << list;
    EXPECT_GE(count(log, "name : DressUpShow"), 1);
    const std::string audio = readAll(dir / "audio.txt");
    EXPECT_EQ(count(audio, "effect play Sound/dress_on.mp3 "), 8) << "each drag put its piece on";

    std::string dressUpClass, showClass;
    const std::map<std::string, Piece> dressed = piecesOf(dir / "out" / "dressup" / "dressup_dressed.json", &dressUpClass);
    const std::map<std::string, Piece> shown = piecesOf(dir / "out" / "dressup" / "show.json", &showClass);
    EXPECT_EQ(dressUpClass, "DressUpLLayer");
    EXPECT_EQ(showClass, "DressUpShow");
    // One piece a category on the figures (the first outfit, all_0, was replaced by the chosen dress).
    ASSERT_EQ(dressed.size(), 8u);
    for (const auto& [picture, piece] : dressed) EXPECT_TRUE(piece.visible) << picture;
    EXPECT_EQ(dressed.count("Image/MainGame/bg03_5/mommy_dress/all/all_0.png"), 0u);
    // The show has the same pieces, each moved as the figures are (22 left, 184 up); the dress is
    // hidden under the blouse and the skirt, everything else shows.
    ASSERT_EQ(shown.size(), dressed.size());
    for (const auto& [picture, piece] : dressed) {
        SCOPED_TRACE(picture);
        auto it = shown.find(picture);
        ASSERT_NE(it, shown.end()) << "not in the show";
        EXPECT_DOUBLE_EQ(it->second.x, piece.x - 22);
        EXPECT_DOUBLE_EQ(it->second.y, piece.y + 184);
        EXPECT_EQ(it->second.visible, picture.find("mommy_dress/all/") == std::string::npos);
    }
    for (const char* shot : {"dressup_start.png", "dressup_drag.png", "dressup_dressed.png", "show.png"})
        EXPECT_GT(fs::file_size(dir / "out" / "dressup" / shot), 1000u) << shot;
}

} // namespace

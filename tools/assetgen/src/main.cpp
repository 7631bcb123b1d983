// assetgen: draws the demo content pack.
//   assetgen --root Resources --sheet docs/contact_sheet.png --list tests/.../asset_paths.txt --list tools/.../config_assets.txt
// Every picture, armature export and particle file the lists name is written; a name with no drawer
// of its own gets a labelled card, so nothing the game asks for is missing. Same bytes every run.
#include "Content.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The size test must come first: the sizes are unsigned, so subtracting a longer ending would wrap
// round to a huge offset.
bool endsWith(const std::string& s, const std::string& e) {
    return s.size() >= e.size() && s.compare(s.size() - e.size(), e.size(), e) == 0;
}

// A blank string finds no first character, and that is tested before the length is used. Otherwise
// both ends are inclusive, hence the + 1: two spaces, "ui/a.png" and "\r" give a = 2, b = 9 and
// length 8. Stripping "\r" lets lists with Windows line ends work.
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// A fallback armature: one labelled card that bobs (used only for names no drawer knows).
void fallbackArmature(ag::Pack& pack, const std::string& prefix, const std::string& name,
                      const std::vector<std::string>& movements) {
    ag::ArmatureBuilder a(name);
    a.bone("card", "", 0, 0, 1);
    a.display("card", "card", -80, -50, 80, 50, [&](cairo_t* cr) {
        cairo_save(cr);
        // Negating y turns the card over about the bone's origin. The card spans -80 to 80 and -50
        // to 50, so it still fills the box given to display.
        cairo_scale(cr, 1, -1);
        auto c = ag::labelledCard(160, 100, name, ag::pal::lavender);
        cairo_set_source_surface(cr, c->surface(), -80, -50);
        cairo_paint(cr);
        cairo_restore(cr);
    });
    // With no movements named, "play" stands in, so the armature has at least one.
    std::vector<std::string> movs = movements.empty() ? std::vector<std::string>{"play"} : movements;
    // The card grows to 1.1 at 30 and is back by 60, so the first and last poses match.
    for (const auto& m : movs)
        a.movement(m, 60, false).track("card", {ag::at(0), ag::scaled(30, 1.1, 1.1), ag::at(60)});
    a.write(pack, prefix);
}

}  // namespace

// Returns 2 for an unknown option, 1 for an unreadable list, an exception or any counted problem,
// and 0 otherwise.
int main(int argc, char** argv) {
    std::string root = "Resources", sheet, preview, movements, demo;
    std::vector<std::string> lists;
    // Options are read as name and value pairs, and --list may be repeated. Drawing starts only
    // after this loop, so --fonts applies wherever it stands on the command line.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string k = argv[i], v = argv[i + 1];
        if (k == "--root") root = v;
        else if (k == "--sheet") sheet = v;
        else if (k == "--list") lists.push_back(v);
        else if (k == "--preview") preview = v;
        else if (k == "--movements") movements = v;
        else if (k == "--demo") demo = v;
        else if (k == "--fonts") ag::setFontDirectory(v);
        else {
            std::fprintf(stderr, "unknown option %s\n", k.c_str());
            return 2;
        }
    }
    try {
        // The drawers run before the lists are read, because the checks below ask the pack what it
        // already has and fill in only the rest.
        ag::Pack pack(root);
        ag::makeUi(pack);
        ag::makeTools(pack);
        ag::makeScenes(pack);
        ag::makePeople(pack);
        ag::makeEffects(pack);
        ag::makeParticles(pack);
        ag::makeLeisure(pack);
        ag::makeKnitting(pack);
        ag::makeDressUp(pack);
        ag::makeGate(pack);
        // The catalogue gets a pack of its own, so its files neither satisfy the lists nor enter
        // the totals.
        if (!demo.empty()) {
            ag::Pack catalogue(demo);
            ag::makeDemoCatalogue(catalogue);
        }

        // Cards are only reported; problems decide the exit status.
        int problems = 0, cards = 0;
        for (const auto& list : lists) {
            std::ifstream in(list);
            if (!in) {
                std::fprintf(stderr, "assetgen: cannot read %s\n", list.c_str());
                return 1;
            }
            // The file name picks the format: config lists start each line with a kind word, other
            // lists hold a bare path per line.
            bool config = endsWith(list, "config_assets.txt");
            std::string line;
            while (std::getline(in, line)) {
                line = trim(line);
                if (line.empty() || line[0] == '#') continue;
                if (!config) {
                    // a path a line
                    if (endsWith(line, ".png") && !pack.has(line)) {
                        // Without a slash, npos + 1 is 0 and the whole line is kept. "ui/hat.png"
                        // gives base "hat.png" and the label "hat", the 4 being the length of
                        // ".png".
                        std::string base = line.substr(line.find_last_of('/') + 1);
                        pack.picture(line, ag::labelledCard(160, 120, base.substr(0, base.size() - 4), ag::pal::lilac), base);
                        std::printf("assetgen: card for %s\n", line.c_str());
                        ++cards;
                    } else if ((endsWith(line, ".ExportJson") || line.rfind("Particle/", 0) == 0 ||
                                (endsWith(line, ".plist") && line.find("_particle") != std::string::npos)) &&
                               !pack.has(line)) {
                        // A card can't replace an export or a particle file, so a missing one is a
                        // problem. Other kinds of path are passed over without a message.
                        std::fprintf(stderr, "assetgen: nothing makes %s\n", line.c_str());
                        ++problems;
                    }
                    continue;
                }
                std::istringstream ls(line);
                std::string kind;
                ls >> kind;
                if (kind == "picture") {
                    std::string size, path;
                    ls >> size >> path;
                    // The label is the rest of the line, so it may contain spaces: "picture 200x80
                    // ui/a.png Big hat" gives a 200 by 80 card reading "Big hat".
                    std::string text;
                    std::getline(ls, text);
                    text = trim(text);
                    // These sizes stay for whatever sscanf can't read: "200" alone gives 200 by
                    // 120.
                    int w = 120, h = 120;
                    std::sscanf(size.c_str(), "%dx%d", &w, &h);
                    if (!pack.has(path)) {
                        pack.picture(path, ag::labelledCard(w, h, text.empty() ? path : text, ag::pal::lilac), text);
                        std::printf("assetgen: card for %s\n", path.c_str());
                        ++cards;
                    }
                } else if (kind == "armature") {
                    // The prefix is the path without its extension, and every word after the name
                    // is a movement.
                    std::string prefix, name, m;
                    ls >> prefix >> name;
                    std::vector<std::string> movs;
                    while (ls >> m) movs.push_back(m);
                    if (!pack.has(prefix + ".ExportJson")) {
                        fallbackArmature(pack, prefix, name, movs);
                        std::printf("assetgen: plain armature for %s\n", prefix.c_str());
                        ++cards;
                    }
                } else if (kind == "particle") {
                    std::string path;
                    ls >> path;
                    if (!pack.has(path)) {
                        std::fprintf(stderr, "assetgen: nothing makes %s\n", path.c_str());
                        ++problems;
                    }
                } else if (kind == "bone") {
                    std::string arm, bone;
                    ls >> arm >> bone;
                    // The map's value pairs bone names (first) with movement names (second). An
                    // unknown armature leaves found false, so it is reported like a missing bone.
                    auto it = pack.armatures().find(arm);
                    bool found = false;
                    if (it != pack.armatures().end())
                        for (const auto& b : it->second.first) found = found || b == bone;
                    if (!found) {
                        std::fprintf(stderr, "assetgen: armature %s has no bone %s\n", arm.c_str(), bone.c_str());
                        ++problems;
                    }
                } else if (kind == "movement") {
                    std::string arm, mov;
                    ls >> arm >> mov;
                    auto it = pack.armatures().find(arm);
                    bool found = false;
                    if (it != pack.armatures().end())
                        for (const auto& m : it->second.second) found = found || m == mov;
                    if (!found) {
                        std::fprintf(stderr, "assetgen: armature %s has no movement %s\n", arm.c_str(), mov.c_str());
                        ++problems;
                    }
                }
            }
        }
        // The sheet and previews come after the lists, so that the pack they receive has been
        // through every fallback.
        if (!sheet.empty()) ag::makeContactSheet(pack, sheet);
        if (!preview.empty()) ag::makePreviews(pack, preview);
        if (!movements.empty()) ag::makeMovementSheet(movements);
        std::printf("assetgen: %zu files, %zu pictures, %d stand-in cards, %d problems\n", pack.written().size(),
                    pack.shown().size(), cards, problems);
        // Problems don't stop the run early: all lists are checked and the sheets made before the
        // failure is returned.
        return problems ? 1 : 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "assetgen: %s\n", e.what());
        return 1;
    }
}

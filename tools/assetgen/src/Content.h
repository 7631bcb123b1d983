// The parts of the pack, one function per family of pictures.
#pragma once

#include "Armature.h"
#include "Draw.h"
#include "Pack.h"

#include <map>
#include <string>

namespace ag {

void makeUi(Pack& pack);           // buttons, banners, pop-ups, help words
void makeMoreGames(Pack& pack);    // the more-games catalogue: panel, rows, get-it and close buttons
// The demo catalogue served to the game on the loopback address (not part of the pack): a feed
// of made-up apps and their icons.
void makeDemoCatalogue(Pack& demo);
void makeTools(Pack& pack);        // tool icons and the pictures the tools drag and show
void makeScenes(Pack& pack);       // backgrounds and the background armatures, loading
void makePeople(Pack& pack);       // the patients, dress-up figures and show pictures
void makeEffects(Pack& pack);      // tool effect armatures
void makeParticles(Pack& pack);    // particle files and their textures
void makeLeisure(Pack& pack);      // the leisure room's icons
void makeKnitting(Pack& pack);     // the knitting corner: hands, yarn, mask, pieces, lists, configuration
void makeDressUp(Pack& pack);      // the dress-up wardrobe: category bars, item lists, icons, pieces
void makeGate(Pack& pack);         // the grown-ups' gate: its board and number tiles
void makeContactSheet(const Pack& pack, const std::string& path);

// A blank picture of w x h with a labelled card: the stand-in for a name that no drawer knows.
CanvasPtr labelledCard(int w, int h, const std::string& text, const Rgba& base);

// A full-screen backdrop size: covers 3:4 and taller or wider screens once centred.
constexpr int kBgW = 1040;   // a little past both sides of a square screen (1024 across)
constexpr int kBgH = 1700;   // covers 768 x 1664, the design units of a 9:19.5 phone

}  // namespace ag

namespace ag {
// Pictures kept for the scene previews (not part of the pack): a canvas and the design point of
// its lower-left corner.
struct Placed {
    CanvasPtr canvas;
    double x0 = 0, y0 = 0;
};
std::map<std::string, Placed>& previews();
// The bath's soap bar in a w x h picture (y down), as the dragged soap shows it.
void soapBar(cairo_t* cr, double w, double h);
void makePreviews(const Pack& pack, const std::string& dir);
// The patients' named movements, one pose each, for the README.
void makeMovementSheet(const std::string& path);
}  // namespace ag

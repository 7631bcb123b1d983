// The knitting corner: the two hands with their needles, the yarn on the right hand, the mask the
// piece slides out from, the knitted pieces (four patterns in each of the six yarn colours), the
// colour balls of the yarn list, and the scene's configuration and list files.
//
// Where things stand (design units, origin lower-left, 768 x 1024):
//   the needles run along the piece's top edge and meet over its middle at y ~ 540; the piece (440 x 500 at scale 0.8 = 352 x 400) starts
//   centred at (384, 750), wholly above the mask, and slides 400 down to (384, 350), its top edge
//   then on the needle line; the mask's window spans y 80..550, so the piece shows only below
//   the needles and grows from there as it moves.
#include "Content.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace ag {

namespace {

const std::string kDir = "Image/MainGame/bg03_2/knitwear/";

// The six yarn colours, in the order of the colour list.
const Rgba kYarn[6] = {hex(0x29f6f9), hex(0x31f56c), hex(0xffd92b), hex(0xfd6edc), hex(0x9a62ff), hex(0xfe4028)};
const char* kYarnName[6] = {"aqua", "green", "yellow", "pink", "violet", "red"};
constexpr int kPatterns = 4;
constexpr int kPieceW = 440, kPieceH = 500;

template <class F>
CanvasPtr draw(int w, int h, F f) {
    auto c = makeCanvas(w, h);
    f(c->cr(), w, h);
    return c;
}

void strokeWith(cairo_t* cr, const Rgba& c, double w) {
    setColor(cr, c);
    cairo_set_line_width(cr, w);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// One knit stitch: a small V of two slanted loops, centred at (x, y).
void stitch(cairo_t* cr, double x, double y, double s, const Rgba& c) {
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        cairo_translate(cr, x + side * s * 0.24, y);
        cairo_rotate(cr, side * -0.55);
        cairo_scale(cr, s * 0.22, s * 0.46);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        setColor(cr, c);
        cairo_fill_preserve(cr);
        setColor(cr, withAlpha(darker(c, 0.35), 0.55));
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    }
}

// Whether the motif of pattern `p` covers the stitch at (u, v), both 0..1 over the piece.
bool motif(int p, double u, double v) {
    switch (p) {
    case 1:   // two wide stripes
        return (v > 0.28 && v < 0.4) || (v > 0.6 && v < 0.72);
    case 2: {  // a heart in the middle
        double x = (u - 0.5) / 0.3, y = (0.52 - v) / 0.3;
        double a = x * x + y * y - 1;
        return a * a * a - x * x * y * y * y < 0;
    }
    case 3: {  // a zigzag band and dots
        double zig = 0.5 + 0.08 * std::fabs(std::fmod(u * 8, 2.0) - 1) * 2 - 0.08;
        if (std::fabs(v - zig) < 0.045) return true;
        int col = static_cast<int>(u * 11), row = static_cast<int>(v * 12);
        return (row == 2 || row == 9) && col % 2 == 1;
    }
    default:  // plain, with a band of snow-white above the hem
        return v > 0.8 && v < 0.85;
    }
}

// A knitted panel in yarn colour `c` with pattern `p`: stitched fabric, a ribbed hem at the bottom,
// a cast-on edge at the top (the needle side).
CanvasPtr piece(const Rgba& c, int p) {
    return draw(kPieceW, kPieceH, [&](cairo_t* cr, double w, double h) {
        const Rgba base = mix(c, pal::white, 0.12);
        const Rgba deco = p == 2 ? pal::white : mix(c, pal::white, 0.75);
        roundRect(cr, 8, 4, w - 16, h - 12, 26);
        paintShape(cr, base, darker(c, 0.35), 6, 4, h);
        cairo_save(cr);
        roundRect(cr, 12, 8, w - 24, h - 20, 22);
        cairo_clip(cr);
        const double s = 22;
        for (int row = 0; row * s * 0.8 < h; ++row) {
            for (int col = 0; col * s < w; ++col) {
                double x = 14 + col * s + s / 2, y = 14 + row * s * 0.8 + s / 2;
                bool hem = y > h - 70;
                Rgba sc = motif(p, x / w, y / h) ? deco : (hem ? darker(base, 0.12) : lighter(base, 0.22));
                stitch(cr, x, y, s, sc);
            }
        }
        // ribs of the hem
        for (double x = 14 + s; x < w - 14; x += s) {
            cairo_move_to(cr, x, h - 70);
            cairo_line_to(cr, x, h - 10);
        }
        strokeWith(cr, withAlpha(darker(base, 0.4), 0.5), 2);
        cairo_restore(cr);
        // cast-on edge
        roundRect(cr, 4, 0, w - 8, 18, 9);
        paintShape(cr, lighter(c, 0.2), darker(c, 0.35), 3, 0, 18);
    });
}

// A hand coming in from the left holding a knitting needle that runs to the right, rising a
// little, along the top edge of the piece. `stitches`: the needle carries a few loops (the right
// hand, whose picture the scene mirrors).
CanvasPtr hand(bool stitches) {
    return draw(260, 200, [&](cairo_t* cr, double w, double h) {
        const double x0 = 40, y0 = h - 50, x1 = w - 8, y1 = h - 82;
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        strokeWith(cr, darker(pal::grey, 0.35), 13);
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        strokeWith(cr, lighter(pal::grey, 0.4), 8);
        circle(cr, x1, y1, 5);
        fillFlat(cr, pal::white);
        circle(cr, x0 - 4, y0 + 2, 14);
        paintShape(cr, pal::coral, 3, y0 - 12, y0 + 16);
        if (stitches)
            for (int i = 0; i < 4; ++i) {
                double t = 0.42 + i * 0.1;
                double x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t;
                ellipse(cr, x, y + 6, 9, 15);
                paintShape(cr, pal::white, pal::grey, 3, y - 9, y + 21);
            }
        // sleeve
        roundRect(cr, -30, h - 100, 80, 80, 30);
        paintShape(cr, pal::lavender, 4, h - 100, h - 20);
        // fist round the needle, thumb on top
        ellipse(cr, 80, h - 58, 42, 34);
        paintShape(cr, pal::skin, darker(pal::skinShade, 0.5), 4, h - 92, h - 24);
        for (int f = 0; f < 3; ++f) {
            cairo_move_to(cr, 66 + f * 14, h - 36);
            cairo_line_to(cr, 72 + f * 14, h - 52);
        }
        strokeWith(cr, withAlpha(darker(pal::skinShade, 0.5), 0.6), 3);
        ellipse(cr, 104, h - 84, 26, 13);
        paintShape(cr, pal::skin, darker(pal::skinShade, 0.5), 3, h - 97, h - 71);
    });
}

// The yarn the right hand works with: a ball with its strand running up to the needle. Drawn in
// light grey so that the scene's tint gives it the chosen colour.
CanvasPtr yarn() {
    return draw(150, 170, [](cairo_t* cr, double, double h) {
        cairo_move_to(cr, 70, h - 70);
        cairo_curve_to(cr, 20, h - 110, 30, 40, 8, 6);
        strokeWith(cr, hex(0xd8d8d8), 6);
        cairo_move_to(cr, 70, h - 70);
        cairo_curve_to(cr, 20, h - 110, 30, 40, 8, 6);
        strokeWith(cr, pal::white, 3);
        circle(cr, 86, h - 52, 46);
        paintShape(cr, pal::white, hex(0xb8b8b8), 4, h - 98, h - 6);
        for (int i = 0; i < 5; ++i) {
            cairo_save(cr);
            circle(cr, 86, h - 52, 44);
            cairo_clip(cr);
            ellipse(cr, 86 + (i - 2) * 14, h - 52, 10 + i * 3, 50);
            strokeWith(cr, withAlpha(hex(0xa0a0a0), 0.7), 2.5);
            cairo_restore(cr);
        }
        gloss(cr, 64, h - 92, 34, 14, 0.5);
    });
}

// The window the piece shows through: everything under the needle line, wide enough to the right
// for the finished piece to be seen flying to the basket.
CanvasPtr mask() {
    return draw(760, 470, [](cairo_t* cr, double w, double h) {
        roundRect(cr, 0, 0, w, h, 30);
        fillFlat(cr, pal::white);
        label(cr, "knitting window (mask)", w / 2, h / 2, 34, w * 0.8, pal::grey, pal::white);
    });
}

// A ball of yarn in colour `c`: a button of the colour list.
CanvasPtr ball(const Rgba& c, const std::string& name) {
    return draw(100, 80, [&](cairo_t* cr, double w, double h) {
        (void)w;
        groundShadow(cr, 50, h - 8, 34, 6);
        circle(cr, 50, 38, 32);
        paintShape(cr, c, darker(c, 0.4), 3, 6, 70);
        cairo_save(cr);
        circle(cr, 50, 38, 30);
        cairo_clip(cr);
        for (int i = 0; i < 4; ++i) {
            ellipse(cr, 38 + i * 9, 38, 8 + i * 3, 34);
            strokeWith(cr, withAlpha(darker(c, 0.3), 0.6), 2);
        }
        cairo_restore(cr);
        gloss(cr, 32, 12, 26, 10, 0.55);
        (void)name;
    });
}

// The card behind every cell of both lists.
CanvasPtr cell(int w, int h) {
    return draw(w, h, [](cairo_t* cr, double w, double h) {
        roundRect(cr, 4, 4, w - 8, h - 8, 18);
        fillFlat(cr, withAlpha(pal::cream, 0.75));
        roundRect(cr, 4, 4, w - 8, h - 8, 18);
        strokeWith(cr, withAlpha(pal::lilac, 0.9), 3);
    });
}

std::string point(double x, double y) { return "{" + num(x) + "," + num(y) + "}"; }

PValue sceneItem(const std::string& name, const std::string& z, const std::string& location) {
    PValue d = PValue::dictionary();
    d.set("name", PValue::str(name));
    if (!z.empty()) d.set("zOrder", PValue::str(z));
    d.set("location", PValue::str(location));
    return d;
}

// A list of the knitting scene: one column of `count` cells of `cell` size.
PValue list(int count, const std::string& cellSize, const std::string& prefix, const std::string& target,
            const std::string& tool, bool upright, const char* scale, const std::vector<std::string>& names) {
    PValue d = PValue::dictionary();
    if (upright) d.set("isRotateH", PValue::str("t"));
    d.set("Start", PValue::str("{0,0}"));
    d.set("GDSize", PValue::str(cellSize));
    d.set("CellNum", PValue::str(point(count, 0)));
    d.set("Dragable", PValue::str("f"));
    d.set("imagenormal", PValue::str(prefix));
    d.set("imageselect", PValue::str(prefix));
    d.set("buttontool", PValue::str(tool));
    d.set("NEXT", PValue::str("f"));
    d.set("imagetarget", PValue::str(target));
    if (scale) d.set("Scale", PValue::str(scale));
    PValue entries = PValue::array();
    for (const auto& n : names) {
        PValue e = PValue::dictionary();
        e.set("Name", PValue::str(n));
        entries.arr.push_back(e);
    }
    d.set("LIST", entries);
    return d;
}

}  // namespace

void makeKnitting(Pack& pack) {
    pack.picture(kDir + "knit_hand1.png", hand(false), "left hand and needle");
    pack.picture(kDir + "knit_hand2.png", hand(true), "right hand and needle (mirrored)");
    pack.picture(kDir + "knit_yarn.png", yarn(), "yarn (tinted)");
    pack.picture(kDir + "knit_mask.png", mask(), "knitting mask");
    pack.picture(kDir + "knit_cell.png", cell(150, 150), "pattern cell");
    pack.picture(kDir + "color_cell.png", cell(116, 88), "colour cell");

    const char* patternName[kPatterns] = {"plain", "stripes", "heart", "zigzag"};
    std::vector<std::string> colourNames;
    for (int c = 0; c < 6; ++c) {
        const std::string dir = kDir + "c" + std::to_string(c + 1) + "/";
        std::vector<std::string> names;
        for (int p = 0; p < kPatterns; ++p) {
            pack.picture(dir + "knit_" + std::to_string(p + 1) + ".png", piece(kYarn[c], p),
                         std::string(kYarnName[c]) + " " + patternName[p]);
            names.push_back(std::string(kYarnName[c]) + " " + patternName[p]);
        }
        pack.picture(kDir + "color/yarn_" + std::to_string(c + 1) + ".png", ball(kYarn[c], kYarnName[c]),
                     std::string(kYarnName[c]) + " yarn");
        colourNames.push_back(kYarnName[c]);
        // Patterns of colour c + 1: a horizontal strip of four, shown at 0.3 of the piece's size.
        pack.plist(kDir + "knitwear_h" + std::to_string(c + 1) + ".plist",
                   list(kPatterns, "{150,150}", dir + "knit_", dir + "knit_", kDir + "knit_cell.png", false, "0.3",
                        names));
    }
    // The yarn colours: an upright column of six; a button's text is "color1.png" to "color6.png".
    pack.plist(kDir + "knitwear_v.plist",
               list(6, "{120,90}", kDir + "color/yarn_", "color", kDir + "color_cell.png", true, nullptr, colourNames));

    PValue items = PValue::array();
    items.arr.push_back(sceneItem(kDir + "knit_hand1.png", "12", "{250,560}"));
    items.arr.push_back(sceneItem(kDir + "knit_hand2.png", "12", "{518,560}"));
    // The yarn's location is in the right hand's own picture (it becomes the hand's child).
    items.arr.push_back(sceneItem(kDir + "knit_yarn.png", "", "{60,-14}"));
    items.arr.push_back(sceneItem(kDir + "knit_mask.png", "1", "{554,315}"));
    items.arr.push_back(sceneItem(kDir + "c1/knit_1.png", "10", "{384,750}"));
    PValue config = PValue::dictionary();
    config.set("SceneItems", items);
    config.set("m_knitRect", PValue::str("{{150,150},{440,560}}"));
    pack.plist(kDir + "kinitting.plist", config);
}

}  // namespace ag

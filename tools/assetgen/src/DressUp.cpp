// The dress-up wardrobe: the mother's and the baby's category bars, one item list per category, the
// item icons and the pieces that are put on the figures, and the panels behind the item columns.
//
// Every piece is drawn in design coordinates over the dress-up figures (the mother "mommy3" at
// (299, 374), the baby "baby3" at (487, 524)) and written as a canvas centred on the point where the
// dress-up scene puts that category's sprite, so it lands on the right body part. The show stands the
// same figures 22 to the left and 184 higher and puts each piece at its dress-up point moved by the
// same amount, so every piece fits there too.
#include "Content.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace ag {

namespace {

const std::string kDir = "Image/MainGame/bg03_5/";

// ---- the figures the pieces fit ---------------------------------------------------------------
// Mother: centre line, head centre, shoulders, eyes.
constexpr double MX = 299, MHY = 638, MTOP = 520, MEYE = 648, MEYEDX = 38;
// Baby: centre line, body centre, head centre, eyes.
constexpr double BX = 487, BY = 524, BHY = 674, BEYE = 682, BEYEDX = 31;

struct Style {
    Rgba base, accent;
    int pattern;   // 0 dots, 1 stripes, 2 stars, 3 hearts, 4 flowers, 5 checks
    const char* name;
};
const Style kStyles[6] = {{pal::rose, pal::white, 0, "Rose"},       {pal::sky, pal::white, 1, "Sky"},
                          {pal::mint, pal::butter, 2, "Mint"},      {pal::butter, pal::coral, 3, "Sunny"},
                          {pal::coral, pal::white, 4, "Coral"},     {pal::lavender, pal::gold, 5, "Lilac"}};

void stroke(cairo_t* cr, const Rgba& c, double w) {
    setColor(cr, c);
    cairo_set_line_width(cr, w);
    cairo_stroke(cr);
}

// Scatters the style's pattern over the box (x0, y0)-(x1, y1); the caller has set a clip.
void pattern(cairo_t* cr, const Style& s, double x0, double y0, double x1, double y1, double step) {
    const Rgba a = withAlpha(s.accent, 0.9);
    switch (s.pattern) {
    case 1:   // stripes
        for (double x = x0 - (y1 - y0); x < x1; x += step) {
            cairo_move_to(cr, x, y0);
            cairo_line_to(cr, x + (y1 - y0), y1);
        }
        stroke(cr, a, step * 0.35);
        return;
    case 5:   // checks
        for (double y = y0; y < y1; y += step)
            for (double x = x0 + (static_cast<int>((y - y0) / step) % 2) * step; x < x1; x += 2 * step)
                cairo_rectangle(cr, x, y, step, step);
        fillFlat(cr, withAlpha(s.accent, 0.55));
        return;
    default:
        break;
    }
    int row = 0;
    for (double y = y0 + step / 2; y < y1; y += step, ++row)
        for (double x = x0 + step / 2 + (row % 2) * step / 2; x < x1; x += step) {
            switch (s.pattern) {
            case 0: circle(cr, x, y, step * 0.18); break;
            case 2: star(cr, x, y, step * 0.3, step * 0.13, 5, M_PI); break;
            case 3: upHeart(cr, x, y, step * 0.42); break;
            default:
                for (int p = 0; p < 5; ++p) {
                    double an = p * 2 * M_PI / 5;
                    circle(cr, x + step * 0.13 * std::cos(an), y + step * 0.13 * std::sin(an), step * 0.1);
                }
                break;
            }
            fillFlat(cr, a);
        }
}

// Fills the path `shape` with the style, patterns it, and outlines it.
template <class Shape>
void cloth(cairo_t* cr, const Style& s, const Shape& shape, double x0, double y0, double x1, double y1, double step) {
    shape(cr);
    softFill(cr, s.base, y1, y0);
    cairo_new_path(cr);
    cairo_save(cr);
    shape(cr);
    cairo_clip(cr);
    pattern(cr, s, x0, y0, x1, y1, step);
    cairo_restore(cr);
    shape(cr);
    stroke(cr, darker(s.base, 0.35), 4.5);
}

// ---- the mother's pieces --------------------------------------------------------------------
void momDress(cairo_t* cr, const Style& s, double hem) {
    const double top = MTOP;
    auto shape = [=](cairo_t* c) {
        cairo_move_to(c, MX - 74, top);
        cairo_curve_to(c, MX - 30, top + 10, MX + 30, top + 10, MX + 74, top);
        cairo_curve_to(c, MX + 92, top - 30, MX + 90, top - 90, MX + 82, top - 130);
        cairo_curve_to(c, MX + 112, top - 190, MX + 134, hem + 40, MX + 142, hem);
        cairo_curve_to(c, MX + 60, hem - 18, MX - 60, hem - 18, MX - 142, hem);
        cairo_curve_to(c, MX - 134, hem + 40, MX - 112, top - 190, MX - 82, top - 130);
        cairo_curve_to(c, MX - 90, top - 90, MX - 92, top - 30, MX - 74, top);
        cairo_close_path(c);
    };
    cloth(cr, s, shape, MX - 150, hem - 20, MX + 150, top + 12, 34);
    roundRect(cr, MX - 86, top - 142, 172, 24, 11);   // the sash
    paintShape(cr, s.accent, darker(s.accent, 0.4), 3, top - 118, top - 142);
    upHeart(cr, MX, top - 130, 30);
    paintShape(cr, darker(s.base, 0.2), 2.5, top - 115, top - 145);
    for (int side = -1; side <= 1; side += 2) {   // puffed sleeves
        ellipse(cr, MX + side * 88, top - 22, 30, 27);
        paintShape(cr, s.base, 4, top + 5, top - 49);
    }
    for (int i = 0; i < 10; ++i) circle(cr, MX - 128 + i * 28.4, hem - 4, 8);   // hem frill
    fillFlat(cr, withAlpha(s.accent, 0.95));
}

void momTop(cairo_t* cr, const Style& s, int cut) {
    const double top = MTOP + 2, bottom = cut % 2 ? 360 : 390;
    auto shape = [=](cairo_t* c) {
        cairo_move_to(c, MX - 76, top);
        cairo_curve_to(c, MX - 30, top + 10, MX + 30, top + 10, MX + 76, top);
        cairo_curve_to(c, MX + 94, top - 30, MX + 92, top - 90, MX + 90, bottom);
        cairo_curve_to(c, MX + 40, bottom - 12, MX - 40, bottom - 12, MX - 90, bottom);
        cairo_curve_to(c, MX - 92, top - 90, MX - 94, top - 30, MX - 76, top);
        cairo_close_path(c);
    };
    cloth(cr, s, shape, MX - 100, bottom - 15, MX + 100, top + 12, 30);
    for (int side = -1; side <= 1; side += 2) {   // short sleeves
        ellipse(cr, MX + side * 90, top - 26, 32, 30);
        paintShape(cr, s.base, 4, top + 6, top - 56);
        ellipse(cr, MX + side * 90, top - 50, 26, 7);
        fillFlat(cr, withAlpha(s.accent, 0.9));
    }
    // a big collar and three buttons: a blouse even from afar
    for (int side = -1; side <= 1; side += 2) {
        cairo_move_to(cr, MX, top - 30);
        cairo_line_to(cr, MX + side * 46, top + 4);
        cairo_line_to(cr, MX + side * 14, top + 6);
        cairo_close_path(cr);
        paintShape(cr, pal::white, darker(s.base, 0.35), 3, top + 6, top - 30);
    }
    for (int i = 0; i < 3; ++i) {
        circle(cr, MX, top - 52 - i * 32, 7);
        paintShape(cr, s.accent, darker(s.accent, 0.4), 2.5, top - 45 - i * 32, top - 59 - i * 32);
    }
}

void momSkirt(cairo_t* cr, const Style& s, int cut) {
    const double waist = 400;
    if (cut >= 4) {   // trousers down to the ankles
        auto shape = [=](cairo_t* c) {
            cairo_move_to(c, MX - 92, waist);
            cairo_line_to(c, MX + 92, waist);
            cairo_curve_to(c, MX + 104, 300, MX + 84, 160, MX + 70, 76);
            cairo_line_to(c, MX + 8, 76);
            cairo_line_to(c, MX, 250);
            cairo_line_to(c, MX - 8, 76);
            cairo_line_to(c, MX - 70, 76);
            cairo_curve_to(c, MX - 84, 160, MX - 104, 300, MX - 92, waist);
            cairo_close_path(c);
        };
        cloth(cr, s, shape, MX - 110, 70, MX + 110, waist + 5, 30);
    } else {
        const double hem = cut == 1 ? 250 : cut == 3 ? 120 : 190;
        const double flare = cut == 1 ? 130 : cut == 3 ? 150 : 142;
        auto shape = [=](cairo_t* c) {
            cairo_move_to(c, MX - 90, waist);
            cairo_line_to(c, MX + 90, waist);
            cairo_curve_to(c, MX + 110, waist - 60, MX + flare, hem + 40, MX + flare + 6, hem);
            for (int i = 4; i >= -4; --i) {   // scalloped hem
                double x = MX + i * (flare + 6) / 4.5;
                cairo_line_to(c, x, hem - (i % 2 ? 10 : 0));
            }
            cairo_line_to(c, MX - flare - 6, hem);
            cairo_curve_to(c, MX - flare, hem + 40, MX - 110, waist - 60, MX - 90, waist);
            cairo_close_path(c);
        };
        cloth(cr, s, shape, MX - flare - 12, hem - 14, MX + flare + 12, waist + 5, 32);
    }
    roundRect(cr, MX - 94, waist - 18, 188, 26, 12);   // waistband with a bow
    paintShape(cr, s.accent, darker(s.accent, 0.4), 3, waist + 8, waist - 18);
    for (int side = -1; side <= 1; side += 2) {
        cairo_move_to(cr, MX + 50, waist - 5);
        cairo_line_to(cr, MX + 50 + side * 24, waist + 9);
        cairo_line_to(cr, MX + 50 + side * 24, waist - 19);
        cairo_close_path(cr);
        paintShape(cr, darker(s.base, 0.15), 2.5, waist + 9, waist - 19);
    }
}

// Glasses over two eyes at (cx +- dx, cy): lens shapes by style.
void glasses(cairo_t* cr, const Style& s, int kind, double cx, double cy, double dx, double r, double earDx) {
    const Rgba frame = darker(s.base, 0.25);
    auto lens = [&](double x) {
        switch (kind) {
        case 1: upHeart(cr, x, cy - r * 0.1, r * 2.3); break;
        case 2: star(cr, x, cy, r * 1.25, r * 0.62, 5, M_PI); break;
        case 3: roundRect(cr, x - r, cy - r * 0.8, 2 * r, 1.6 * r, r * 0.35); break;
        case 4:   // cat eye
            cairo_move_to(cr, x - r * 1.1, cy + r * 0.5);
            cairo_curve_to(cr, x - r * 0.4, cy + r * 0.7, x + r * 0.6, cy + r * 0.9, x + r * 1.2, cy + r * 0.9);
            cairo_curve_to(cr, x + r * 1.1, cy - r * 0.4, x + r * 0.4, cy - r * 0.9, x - r * 0.2, cy - r * 0.8);
            cairo_curve_to(cr, x - r * 0.9, cy - r * 0.7, x - r * 1.2, cy - r * 0.1, x - r * 1.1, cy + r * 0.5);
            cairo_close_path(cr);
            break;
        default: circle(cr, x, cy, r); break;
        }
    };
    const Rgba glass = kind == 5 ? withAlpha(hex(0x3a2f4a), 0.85) : withAlpha(lighter(s.base, 0.55), 0.45);
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        if (kind == 4 && side < 0) {   // mirror the cat eye for the left lens
            cairo_translate(cr, cx, 0);
            cairo_scale(cr, -1, 1);
            cairo_translate(cr, -cx, 0);
            lens(cx + dx);
        } else {
            lens(cx + side * dx);
        }
        cairo_restore(cr);
        setColor(cr, glass);
        cairo_fill_preserve(cr);
        setColor(cr, frame);
        cairo_set_line_width(cr, r * 0.3);
        cairo_stroke(cr);
        // a shine on the lens
        cairo_move_to(cr, cx + side * dx - r * 0.45, cy + r * 0.2);
        cairo_line_to(cr, cx + side * dx - r * 0.1, cy + r * 0.55);
        stroke(cr, withAlpha(pal::white, 0.85), r * 0.16);
    }
    cairo_move_to(cr, cx - dx + r * 0.9, cy + r * 0.15);   // bridge
    cairo_curve_to(cr, cx - r * 0.3, cy + r * 0.55, cx + r * 0.3, cy + r * 0.55, cx + dx - r * 0.9, cy + r * 0.15);
    stroke(cr, frame, r * 0.3);
    for (int side = -1; side <= 1; side += 2) {   // arms to the ears
        cairo_move_to(cr, cx + side * (dx + r), cy + r * 0.2);
        cairo_line_to(cr, cx + side * earDx, cy + r * 0.3);
        stroke(cr, frame, r * 0.26);
    }
    if (kind == 2 || kind == 0) {   // little gems on the corners
        for (int side = -1; side <= 1; side += 2) {
            circle(cr, cx + side * (dx + r * 0.85), cy + r * 0.75, r * 0.22);
            fillFlat(cr, s.accent.r > 0.99 && s.accent.g > 0.99 ? pal::gold : s.accent);
        }
    }
}

// ---- the baby's pieces ------------------------------------------------------------------------
void babyRomper(cairo_t* cr, const Style& s) {
    auto shape = [](cairo_t* c) {
        ellipse(c, BX, BY, 86, 99);
        cairo_new_sub_path(c);
        ellipse(c, BX - 48, BY - 90, 42, 32);
        cairo_new_sub_path(c);
        ellipse(c, BX + 48, BY - 90, 42, 32);
    };
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cloth(cr, s, shape, BX - 95, BY - 125, BX + 95, BY + 102, 30);
    cairo_move_to(cr, BX - 40, BY + 88);   // round collar
    cairo_curve_to(cr, BX - 20, BY + 62, BX + 20, BY + 62, BX + 40, BY + 88);
    stroke(cr, pal::white, 9);
    for (int i = 0; i < 3; ++i) {
        circle(cr, BX, BY + 40 - i * 32, 7);
        paintShape(cr, s.accent, darker(s.accent, 0.4), 2.5, BY + 47 - i * 32, BY + 33 - i * 32);
    }
}

void babyTop(cairo_t* cr, const Style& s, int cut) {
    const double bottom = cut % 2 ? 520 : 540;
    auto shape = [=](cairo_t* c) {
        cairo_move_to(c, BX - 84, bottom);
        cairo_curve_to(c, BX - 92, BY + 70, BX - 50, BY + 98, BX, BY + 100);
        cairo_curve_to(c, BX + 50, BY + 98, BX + 92, BY + 70, BX + 84, bottom);
        cairo_curve_to(c, BX + 40, bottom - 10, BX - 40, bottom - 10, BX - 84, bottom);
        cairo_close_path(c);
    };
    cloth(cr, s, shape, BX - 95, bottom - 12, BX + 95, BY + 104, 26);
    for (int side = -1; side <= 1; side += 2) {   // short sleeves over the shoulders
        ellipse(cr, BX + side * 70, BY + 56, 24, 22);
        paintShape(cr, s.base, 4, BY + 78, BY + 34);
    }
    // a bib collar with a heart
    cairo_move_to(cr, BX - 44, BY + 90);
    cairo_curve_to(cr, BX - 40, BY + 50, BX + 40, BY + 50, BX + 44, BY + 90);
    cairo_close_path(cr);
    paintShape(cr, pal::white, darker(s.base, 0.35), 3, BY + 90, BY + 55);
    upHeart(cr, BX, BY + 70, 22);
    fillFlat(cr, s.accent.r > 0.99 && s.accent.g > 0.99 ? pal::rose : s.accent);
}

void babyPants(cairo_t* cr, const Style& s, int cut) {
    const double legDrop = cut >= 3 ? 22 : 0;
    auto shape = [=](cairo_t* c) {
        roundRect(c, BX - 86, BY - 96, 172, 88, 30);
        cairo_new_sub_path(c);
        ellipse(c, BX - 48, BY - 92 - legDrop / 2, 42, 32 + legDrop / 2);
        cairo_new_sub_path(c);
        ellipse(c, BX + 48, BY - 92 - legDrop / 2, 42, 32 + legDrop / 2);
    };
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cloth(cr, s, shape, BX - 95, BY - 130 - legDrop, BX + 95, BY - 5, 26);
    roundRect(cr, BX - 88, BY - 22, 176, 18, 8);   // elastic band
    paintShape(cr, s.accent, darker(s.accent, 0.4), 3, BY - 4, BY - 22);
}

// ---- the wardrobe -----------------------------------------------------------------------------
struct Category {
    int id;
    const char* folder;   // under mommy_dress/ or baby_dress/
    const char* what;     // what an item is called
    double px, py;        // where the dress-up scene puts the sprite
    double x0, y0, x1, y1;   // the box the pieces are drawn in
};

const Category kCategories[8] = {
    {0, "mommy_dress/all", "dress", 325, 87, MX - 152, 140, MX + 152, 536},
    {1, "mommy_dress/up", "blouse", 332, 821, MX - 125, 340, MX + 125, 536},
    {2, "mommy_dress/down", "skirt", 340, 580, MX - 165, 60, MX + 165, 412},
    {3, "mommy_dress/glasses", "glasses", 310, 845, MX - 108, MEYE - 40, MX + 108, MEYE + 40},
    {4, "baby_dress/all", "romper", 480, 439, BX - 98, BY - 128, BX + 98, BY + 104},
    {5, "baby_dress/up", "shirt", 496, 627, BX - 98, 505, BX + 98, BY + 106},
    {6, "baby_dress/down", "pants", 395, 520, BX - 98, BY - 156, BX + 98, BY},
    {7, "baby_dress/glasses", "glasses", 365, 463, BX - 90, BEYE - 32, BX + 90, BEYE + 32},
};

void drawPiece(cairo_t* cr, int category, int item) {
    const Style& s = kStyles[(item + category) % 6];
    switch (category) {
    case 0: momDress(cr, s, item % 3 == 1 ? 170 : 200); break;
    case 1: momTop(cr, s, item); break;
    case 2: momSkirt(cr, s, item); break;
    case 3: glasses(cr, s, item, MX, MEYE, MEYEDX, 24, 100); break;
    case 4: babyRomper(cr, s); break;
    case 5: babyTop(cr, s, item); break;
    case 6: babyPants(cr, s, item); break;
    default: glasses(cr, s, item, BX, BEYE, BEYEDX, 18, 84); break;
    }
}

// The canvas of a piece: centred on the category's point, large enough for its box.
CanvasPtr pieceCanvas(const Category& c, int item) {
    const double hw = std::max(c.px - c.x0, c.x1 - c.px) + 6, hh = std::max(c.py - c.y0, c.y1 - c.py) + 6;
    const int w = static_cast<int>(std::ceil(hw)) * 2, h = static_cast<int>(std::ceil(hh)) * 2;
    return drawBox(c.px - w / 2.0, c.py - h / 2.0, c.px + w / 2.0, c.py + h / 2.0,
                   [&](cairo_t* cr) { drawPiece(cr, c.id, item); }, 0);
}

// A miniature of the piece on a round card: the item icon (pressed: brighter, with a ring).
CanvasPtr itemIcon(const Category& c, int item, bool pressed, bool mother) {
    const int S = 110;
    auto canvas = makeCanvas(S, S);
    cairo_t* cr = canvas->cr();
    const Rgba card = mother ? hex(0xffe6ef) : hex(0xe3f2fd);
    circle(cr, S / 2.0, S / 2.0, S / 2.0 - 4);
    paintShape(cr, pressed ? lighter(card, 0.5) : card, mother ? pal::rose : pal::blue, pressed ? 6 : 4, 0, S);
    const double bw = c.x1 - c.x0, bh = c.y1 - c.y0, k = std::min(82 / bw, 82 / bh);
    cairo_save(cr);
    cairo_translate(cr, S / 2.0, S / 2.0);
    cairo_scale(cr, k, -k);
    cairo_translate(cr, -(c.x0 + c.x1) / 2, -(c.y0 + c.y1) / 2);
    if (c.id == 3 || c.id == 7) {   // glasses look lost without a face: a hint of one behind them
        ellipse(cr, (c.x0 + c.x1) / 2, (c.y0 + c.y1) / 2 - 6, bw * 0.38, bh * 0.9);
        fillFlat(cr, withAlpha(pal::skin, 0.9));
    }
    drawPiece(cr, c.id, item);
    cairo_restore(cr);
    if (pressed) {
        circle(cr, S / 2.0, S / 2.0, S / 2.0 - 4);
        stroke(cr, withAlpha(pal::gold, 0.9), 5);
    }
    return canvas;
}

// A category button: a round badge with the category's first piece, on the character's colour.
// `offset` moves the badge inside a larger transparent canvas (the bar's fourth button is placed at
// the bar's origin, so its picture carries its badge to where the row wants it).
CanvasPtr categoryIcon(const Category& c, bool pressed, bool mother, double offX = 0, double offY = 0) {
    const int S = 100;
    const int W = static_cast<int>(2 * (std::fabs(offX) + S / 2.0)), H = static_cast<int>(2 * (std::fabs(offY) + S / 2.0));
    auto canvas = makeCanvas(W, H);
    cairo_t* cr = canvas->cr();
    const double cx = W / 2.0 + offX, cy = H / 2.0 - offY;
    const Rgba base = mother ? pal::pink : pal::sky;
    circle(cr, cx, cy, S / 2.0 - 3);
    paintShape(cr, pressed ? lighter(base, 0.35) : base, mother ? pal::rose : pal::blue, 5, cy - S / 2.0, cy + S / 2.0);
    circle(cr, cx, cy - 4, S / 2.0 - 14);
    fillFlat(cr, withAlpha(pal::white, pressed ? 0.9 : 0.75));
    const double bw = c.x1 - c.x0, bh = c.y1 - c.y0, k = std::min(62 / bw, 62 / bh);
    cairo_save(cr);
    cairo_translate(cr, cx, cy - 4);
    cairo_scale(cr, k, -k);
    cairo_translate(cr, -(c.x0 + c.x1) / 2, -(c.y0 + c.y1) / 2);
    drawPiece(cr, c.id, 0);
    cairo_restore(cr);
    if (pressed) {
        circle(cr, cx, cy, S / 2.0 - 3);
        stroke(cr, pal::gold, 5);
    }
    return canvas;
}

// The panel behind an item column: a wardrobe shelf in the character's colour.
CanvasPtr shelfPanel(bool mother) {
    const int W = 170, H = 620;
    auto canvas = makeCanvas(W, H);
    cairo_t* cr = canvas->cr();
    const Rgba base = mother ? hex(0xfbd0df) : hex(0xcfe7fb), line = mother ? pal::rose : pal::blue;
    roundRect(cr, 5, 5, W - 10, H - 10, 30);
    paintShape(cr, withAlpha(base, 0.95), line, 6, 0, H);
    roundRect(cr, 16, 16, W - 32, H - 32, 22);
    fillFlat(cr, withAlpha(pal::white, 0.35));
    for (int i = 0; i < 5; ++i) {
        heart(cr, 20 + (i % 2) * (W - 40), 40 + i * 135, 18);
        fillFlat(cr, withAlpha(line, 0.5));
    }
    return canvas;
}

// The banner under the category bar (768 x 150, centred on the screen's bottom edge at y 68). The
// category buttons sit on its middle and left part, so its title stands on the right.
CanvasPtr wardrobeBanner(const Rgba& base, const std::string& title, bool mother) {
    const int w = 768, h = 150;
    auto c = makeCanvas(w, h);
    cairo_t* cr = c->cr();
    ag::panel(cr, 4, 4, w - 8, h - 8, h * 0.3, base, 6);
    roundRect(cr, 16, 14, w - 32, h - 34, h * 0.24);
    double dash[] = {2, 12};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_line_width(cr, 4);
    setColor(cr, withAlpha(pal::white, 0.7));
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    const double tx = mother ? 585 : 540;
    label(cr, title, tx, 72, 40, 200);
    heart(cr, tx - 120, 72, 26);
    fillFlat(cr, withAlpha(pal::white, 0.85));
    heart(cr, tx + 120, 72, 26);
    fillFlat(cr, withAlpha(pal::white, 0.85));
    return c;
}

PValue str(const std::string& s) { return PValue::str(s); }

}  // namespace

void makeDressUp(Pack& pack) {
    pack.picture("Image/EAR-UI/banner/mommy_icon_1.png", wardrobeBanner(pal::pink, "Mommy", true), "mommy banner");
    pack.picture("Image/EAR-UI/banner/baby_icon_1.png", wardrobeBanner(pal::sky, "Baby", false), "baby banner");
    // item lists: six items a category, a column of 140 x 130 cells that opens from the right
    for (const Category& c : kCategories) {
        const bool mother = c.id < 4;
        const std::string dir = kDir + c.folder + "/";
        const std::string stem = std::string(c.folder).substr(std::string(c.folder).find('/') + 1);
        PValue list = PValue::array();
        for (int i = 0; i < 6; ++i) {
            const std::string n = std::to_string(i + 1);
            // the whole outfit's first picture, all_0, is the one the mother wears at the start
            pack.picture(dir + stem + "_" + n + ".png", pieceCanvas(c, i),
                         std::string(kStyles[(i + c.id) % 6].name) + " " + c.what);
            pack.picture(dir + "icon_" + stem + "_" + n + ".png", itemIcon(c, i, false, mother));
            pack.picture(dir + "icon_" + stem + "_on_" + n + ".png", itemIcon(c, i, true, mother));
            list.arr.push_back(PValue::dictionary().set("Name", str(std::string(kStyles[(i + c.id) % 6].name) + " " + c.what)));
        }
        PValue d = PValue::dictionary();
        // the mother's shelf stands where the column stops; the baby's slides in with it
        d.set("Bg", str(kDir + (mother ? "list_bg_mommy.png" : "list_bg_baby.png")));
        d.set("BgLocation", str(mother ? "{702,562}" : "{858,562}"));
        d.set("BgTag", str(mother ? "{211,0}" : "{221,0}"));
        d.set("isRoateH", str("f"));
        d.set("Start", str("{100,0}"));
        d.set("GDSize", str("{140,130}"));
        d.set("CellNum", str("{6,0}"));
        d.set("Dragable", str("t"));
        d.set("imagenormal", str(dir + "icon_" + stem + "_"));
        d.set("imageselect", str(dir + "icon_" + stem + "_on_"));
        d.set("buttontool", str("empty"));
        d.set("NEXT", str("f"));
        d.set("imagetarget", str(dir + stem + "_"));
        d.set("add", str("f"));
        d.set("LIST", list);
        pack.plist(kDir + "DressUp_LIST_" + (mother ? "mommy_" : "baby_") + stem + ".plist", d);
    }
    pack.picture(kDir + "list_bg_mommy.png", shelfPanel(true), "mother's shelf");
    pack.picture(kDir + "list_bg_baby.png", shelfPanel(false), "baby's shelf");

    // the category bars: four fixed buttons each. The mother's bar lays them out on the left
    // ("add" "true"), the baby's on the right; the fourth stands at the bar's origin and its
    // picture carries the badge into the row.
    for (int who = 0; who < 2; ++who) {
        const bool mother = who == 0;
        PValue list = PValue::array();
        for (int i = 0; i < 4; ++i) {
            const Category& c = kCategories[who * 4 + i];
            const std::string stem = std::string(c.folder).substr(std::string(c.folder).find('/') + 1);
            list.arr.push_back(PValue::dictionary().set(
                "Name", str(kDir + "DressUp_LIST_" + (mother ? "mommy_" : "baby_") + stem + ".plist")));
            const double ox = i == 3 ? (mother ? 236 : 240) : 0, oy = i == 3 ? 68 : 0;
            const std::string prefix = kDir + "category/" + (mother ? "mommy_" : "baby_");
            pack.picture(prefix + std::to_string(i + 1) + ".png", categoryIcon(c, false, mother, ox, oy),
                         std::string(mother ? "mother: " : "baby: ") + c.what);
            pack.picture(prefix + "on_" + std::to_string(i + 1) + ".png", categoryIcon(c, true, mother, ox, oy));
        }
        PValue d = PValue::dictionary();
        d.set("Bg", str("empty"));
        d.set("BgLocation", str("{0,0}"));
        d.set("BgTag", str("{0,0}"));
        d.set("isRoateH", str("f"));
        d.set("Start", str(mother ? "{0,0}" : "{4,0}"));
        d.set("GDSize", str("{100,100}"));
        d.set("CellNum", str("{4,0}"));
        d.set("Dragable", str("f"));
        d.set("imagenormal", str(kDir + "category/" + (mother ? "mommy_" : "baby_")));
        d.set("imageselect", str(kDir + "category/" + (mother ? "mommy_on_" : "baby_on_")));
        d.set("buttontool", str("empty"));
        d.set("NEXT", str("t"));
        d.set("imagetarget", str("empty"));
        d.set("add", str(mother ? "true" : "f"));
        d.set("LIST", list);
        pack.plist(kDir + (mother ? "DressUp_COWLIST_mommyIcon.plist" : "DressUp_COWLIST_babyIcon.plist"), d);
    }
}

}  // namespace ag

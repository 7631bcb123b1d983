// The leisure room's own pictures: its knitting and food icons, drawn like the music-box icon
// (the object over its name, 100 x 100).
#include "Content.h"

#include <cmath>
#include <functional>

namespace ag {

namespace {

using Obj = std::function<void(cairo_t*, double w, double h)>;   // draws into the box (0,0)-(w,h), y down

// The object gets a 76 x 72 box at (12, 2), so it spans x 12..88 and y 2..74 and stays clear of
// the name centred at y 87. The save and restore keep that shift away from the label, which is
// placed in whole-canvas coordinates.
CanvasPtr roomIcon(const Obj& draw, const std::string& name) {
    const int s = 100;
    auto c = makeCanvas(s, s);
    cairo_t* cr = c->cr();
    cairo_save(cr);
    cairo_translate(cr, 12, 2);
    draw(cr, 76, 72);
    cairo_restore(cr);
    label(cr, name, s / 2.0, 87, 17, 96);
    return c;
}

// cairo_stroke uses up the current path, so a second pass over the same line needs the path laid
// again, as yarnBall does.
void stroke(cairo_t* cr, const Rgba& c, double w) {
    setColor(cr, c);
    cairo_set_line_width(cr, w);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// A ball of pink yarn with two crossed needles and a loose end.
void yarnBall(cairo_t* cr, double w, double h) {
    // In the 76 x 72 box this puts the centre near (35, 40) with a radius of about 26.
    const double cx = w * 0.46, cy = h * 0.56, r = h * 0.36;
    for (int i = 0; i < 2; ++i) {
        // The needles mirror each other and cross at about (38, 38). That point lies under the
        // ball, which is painted after them.
        const double x0 = i == 0 ? w * 0.08 : w * 0.92, x1 = i == 0 ? w * 0.86 : w * 0.14;
        cairo_move_to(cr, x0, h * 0.08);
        cairo_line_to(cr, x1, h * 0.9);
        stroke(cr, pal::woodDark, 6);
        cairo_move_to(cr, x0, h * 0.08);
        cairo_line_to(cr, x1, h * 0.9);
        // The 3.5 stroke over the 6 one leaves a dark rim of 1.25 on either side.
        stroke(cr, pal::wood, 3.5);
        circle(cr, x0, h * 0.08, 4.5);
        fillFlat(cr, pal::gold);
    }
    circle(cr, cx, cy, r);
    paintShape(cr, pal::pink, 3, cy - r, cy + r);
    cairo_save(cr);
    // The strands run the full width from cx - r to cx + r, so this clip trims them to a circle 2
    // units inside the ball's edge.
    circle(cr, cx, cy, r - 2);
    cairo_clip(cr);
    for (int i = -3; i <= 3; ++i) {
        cairo_move_to(cr, cx - r, cy + i * r * 0.3 - r * 0.3);
        cairo_curve_to(cr, cx - r * 0.3, cy + i * r * 0.3 - r * 0.7, cx + r * 0.3, cy + i * r * 0.3 + r * 0.1,
                       cx + r, cy + i * r * 0.3 - r * 0.2);
        stroke(cr, darker(pal::pink, 0.35), 1.8);
    }
    // Lifts the clip, since the loose end runs outside the ball.
    cairo_restore(cr);
    cairo_move_to(cr, cx + r * 0.7, cy + r * 0.7);
    cairo_curve_to(cr, cx + r * 1.1, cy + r * 1.1, cx + r * 1.3, cy + r * 0.6, w * 0.98, cy + r * 0.95);
    stroke(cr, darker(pal::pink, 0.2), 2.5);
    gloss(cr, cx - r * 0.55, cy - r * 0.8, r * 0.9, r * 0.35, 0.5);
}

// A bowl of porridge with a spoon and a strawberry on top.
void foodBowl(cairo_t* cr, double w, double h) {
    // Painted from back to front: the porridge hides the spoon's lower end, and the bowl then
    // covers the porridge's near edge.
    cairo_move_to(cr, w * 0.66, h * 0.42);
    cairo_line_to(cr, w * 0.9, h * 0.06);
    stroke(cr, pal::grey, 6);
    ellipse(cr, w * 0.9, h * 0.06, 6, 4);
    fillFlat(cr, pal::grey);
    ellipse(cr, w * 0.5, h * 0.47, w * 0.44, h * 0.12);
    paintShape(cr, pal::cream, pal::woodDark, 2, h * 0.35, h * 0.59);
    circle(cr, w * 0.42, h * 0.37, h * 0.08);
    paintShape(cr, pal::red, 2, h * 0.29, h * 0.45);
    cairo_move_to(cr, w * 0.04, h * 0.5);
    // The control points at full height pull the curve down to 0.875 of h, about y 63, not to the
    // box's bottom.
    cairo_curve_to(cr, w * 0.08, h * 1.0, w * 0.92, h * 1.0, w * 0.96, h * 0.5);
    cairo_close_path(cr);
    paintShape(cr, pal::sky, 3, h * 0.5, h * 0.95);
    for (int i = 0; i < 3; ++i) {
        heart(cr, w * (0.3 + i * 0.2), h * 0.72, w * 0.1);
        fillFlat(cr, withAlpha(pal::white, 0.85));
    }
    gloss(cr, w * 0.14, h * 0.54, w * 0.3, h * 0.08, 0.5);
}

}  // namespace

void makeLeisure(Pack& pack) {
    const std::string m = "Image/MainGame/bg03_2/";
    pack.picture(m + "icon_knitting.png", roomIcon(yarnBall, "Knitting"), "knitting icon");
    pack.picture(m + "icon_food.png", roomIcon(foodBowl, "Food"), "food icon");
}

}  // namespace ag

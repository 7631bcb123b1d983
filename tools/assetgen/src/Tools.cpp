// The tools: strip icons and the pictures that are dragged, pressed and laid on the patients.
#include "Content.h"

#include <cmath>
#include <functional>

namespace ag {

namespace {

using Obj = std::function<void(cairo_t*, double w, double h)>;   // draws into the box (0,0)-(w,h), y down

// Draws the tools and props as cairo shapes and files the canvases in a Pack under their image
// paths. Each drawing function works in a box from (0,0) to (w,h), mostly in fractions of it, so
// one function can serve both a full-size picture and a small icon. makeTools pairs paths and
// sizes with drawing functions; picture() runs a function on a canvas of exactly that size, while
// icon() runs it under a transform that fits it below a name. Shapes are painted as they are
// built, so later ones cover earlier ones and the order of calls matters.
CanvasPtr picture(int w, int h, const Obj& draw) {
    auto c = makeCanvas(w, h);
    draw(c->cr(), w, h);
    return c;
}

// A strip icon: the tool drawn small under its name; long tools lie diagonally to fill the square.
CanvasPtr icon(const Obj& draw, double ow, double oh, const std::string& name) {
    // The canvas is fixed at 100 x 100 whatever the tool's size; ow and oh give the box the tool
    // is drawn in, not the icon's size.
    const int s = 100;
    auto c = makeCanvas(s, s);
    cairo_t* cr = c->cr();
    // Tilts only when one side is strictly more than twice the other. The 240 x 60 thermometer
    // turns by -45 degrees, which lifts its right end because y points down; the 200 x 400
    // stethoscope is exactly twice as tall and stays upright.
    double ang = (ow > oh * 2) ? -M_PI / 4 : (oh > ow * 2) ? M_PI / 5 : 0;
    // Width and height of the upright rectangle around the turned box. For 240 x 60 at 45 degrees
    // both are (240 + 60) * 0.707, about 212.
    double bw = std::fabs(ow * std::cos(ang)) + std::fabs(oh * std::sin(ang));
    double bh = std::fabs(ow * std::sin(ang)) + std::fabs(oh * std::cos(ang));
    // Takes the tighter of the two limits so the turned box stays within 78 x 70. With 212 both
    // ways that is 70 / 212 = 0.33.
    double k = std::min(78 / bw, 70 / bh);
    cairo_save(cr);
    // Cairo applies the latest transform to the points first: the box centre moves to the origin,
    // then comes the scaling, the turn and the move to (50, 61). That is the middle of the band
    // from 26 to 96, which leaves the top free for the name. Another order would turn the tool
    // about its corner.
    cairo_translate(cr, s / 2.0, 26 + 35);
    cairo_rotate(cr, ang);
    cairo_scale(cr, k, k);
    cairo_translate(cr, -ow / 2, -oh / 2);
    // The function still gets its full-size box; line widths shrink with the scale, so a 12 wide
    // stroke at k = 0.33 comes out about 4 wide.
    draw(cr, ow, oh);
    cairo_restore(cr);
    // The name goes on top: the check mark of a done tool lands on the icon's lower right.
    label(cr, name, s / 2.0, 12, 17, 96);
    return c;
}

// Strokes the path the caller has already built. cairo_stroke then clears that path, so a second
// stroke along the same curve needs the curve built again; that is why the tubes and cables below
// repeat their move_to and curve_to calls.
void line(cairo_t* cr, const Rgba& c, double w) {
    setColor(cr, c);
    cairo_set_line_width(cr, w);
    cairo_stroke(cr);
}

// ---- the objects -------------------------------------------------------------------------------

void cuffBody(cairo_t* cr, double w, double h) {   // blood-pressure monitor with a round dial
    // The casing goes first because the dial is meant to overlap its upper edge, which lies at 0.3
    // of the height.
    roundRect(cr, w * 0.1, h * 0.3, w * 0.8, h * 0.62, 18);
    paintShape(cr, pal::sky, 5, h * 0.3, h * 0.92);
    circle(cr, w * 0.5, h * 0.36, w * 0.3);
    // The range 0.06 to 0.66 equals the dial's top and bottom only while the box is square: at 150
    // x 150 the centre is at 54 and the radius 45, giving 9 and 99.
    paintShape(cr, pal::white, pal::blue, 5, h * 0.06, h * 0.66);
    for (int i = 0; i < 9; ++i) {
        // Nine ticks run from 0.8 pi to 2.2 pi, 31.5 degrees apart. With y down that starts at the
        // lower left, passes the top at 1.5 pi (i = 4) and ends at the lower right, leaving the
        // gap at the bottom.
        double a = M_PI * (0.8 + 1.4 * i / 8.0);
        cairo_move_to(cr, w * 0.5 + w * 0.24 * std::cos(a), h * 0.36 + w * 0.24 * std::sin(a));
        cairo_line_to(cr, w * 0.5 + w * 0.2 * std::cos(a), h * 0.36 + w * 0.2 * std::sin(a));
    }
    // All nine ticks sit in one path and share this stroke.
    line(cr, pal::ink, 3);
    roundRect(cr, w * 0.3, h * 0.74, w * 0.4, h * 0.1, 6);
    fillFlat(cr, withAlpha(pal::white, 0.8));
    label(cr, "120/80", w * 0.5, h * 0.79, h * 0.08, w * 0.36, pal::blue, pal::white);
}

void bulb(cairo_t* cr, double w, double h, bool pressed) {
    // Squeezing divides the half width by sq and multiplies the half height by it, so the bulb
    // gets flatter and wider while its area stays the same. Its centre does not move, which keeps
    // the two states aligned when one picture replaces the other.
    double sq = pressed ? 0.8 : 1.0;
    cairo_move_to(cr, w * 0.5, h * 0.02);
    cairo_curve_to(cr, w * 0.5, h * 0.2, w * 0.45, h * 0.25, w * 0.5, h * 0.32);
    line(cr, pal::ink, 6);
    roundRect(cr, w * 0.38, h * 0.26, w * 0.24, h * 0.12, 5);
    paintShape(cr, pal::grey, 3, h * 0.26, h * 0.38);
    // Half height is 0.3 of the box at rest and 0.24 when pressed, so the lower edge rises from
    // 0.96 to 0.9.
    ellipse(cr, w * 0.5, h * 0.66, w * 0.42 / sq, h * 0.3 * sq);
    paintShape(cr, pal::rose, 5, h * 0.36, h * 0.96);
    gloss(cr, w * 0.28, h * 0.44, w * 0.3, h * 0.12);
    label(cr, pressed ? "Pump!" : "Press", w * 0.5, h * 0.7, h * 0.14, w * 0.7);
}

// The dragged stethoscope, 200 x 1200 around its anchor (the middle): the ear pieces hang just
// under the finger, the yoke is 60 above it, and a long tube climbs to the chest piece 540 above.
// Dropped on the belly the tool glides 550 down: the chest piece then rests on the belly and the
// ear pieces go off the bottom edge, as if to the doctor's ears.
void longStethoscope(cairo_t* cr, double w, double h) {
    const double cx = w * 0.5, mid = h * 0.5;
    // Offsets are plain pixels from the middle, unlike the fractions used elsewhere. In the 1200
    // high picture mid is 600, so the chest piece is centred at 60, the yoke at 540 and the tips
    // at 684. Another canvas height would shift the whole drawing without scaling it.
    const double chest = mid - 540, yoke = mid - 60, tips = mid + 84;
    // The first pass lays a 12 wide ink line and the second an 8 wide blue one over it, which
    // leaves a 2 wide outline on each side.
    for (int pass = 0; pass < 2; ++pass) {
        cairo_move_to(cr, cx, chest + 40);
        cairo_curve_to(cr, cx + 30, chest + 200, cx - 30, yoke - 200, cx, yoke);
        line(cr, pass ? pal::blue : pal::ink, pass ? 8 : 12);
    }
    // The step of 2 skips 0, so s is -1 and then 1 and mirrors the same branch to the left and
    // right of the centre line.
    for (int s = -1; s <= 1; s += 2) {
        for (int pass = 0; pass < 2; ++pass) {
            cairo_move_to(cr, cx, yoke);
            cairo_curve_to(cr, cx + s * 70, yoke + 16, cx + s * 70, yoke + 96, cx + s * 44, tips);
            line(cr, pass ? pal::blue : pal::ink, pass ? 6 : 10);
        }
        circle(cr, cx + s * 44, tips + 4, 12);
        paintShape(cr, pal::grey, 3, tips - 8, tips + 16);
    }
    // Painted after the tube, whose upper end at chest + 40 lies right on this circle's lower rim
    // and is covered by its outline.
    circle(cr, cx, chest, 40);
    paintShape(cr, pal::grey, 5, chest - 40, chest + 40);
    circle(cr, cx, chest, 24);
    paintShape(cr, pal::white, pal::grey, 3, chest - 40, chest + 40);
    gloss(cr, cx - 24, chest - 36, 40, 16);
}

void stethoscope(cairo_t* cr, double w, double h) {   // chest piece at the top, ear pieces at the bottom
    double cx = w * 0.5;
    // The tube begins under the chest piece: at 200 x 400 it starts at 80, while the disc painted
    // later reaches 48 + 40 = 88 and hides the cut end.
    cairo_move_to(cr, cx, h * 0.2);
    cairo_curve_to(cr, cx, h * 0.45, cx - w * 0.05, h * 0.5, cx, h * 0.56);
    line(cr, pal::ink, 12);
    cairo_move_to(cr, cx, h * 0.2);
    cairo_curve_to(cr, cx, h * 0.45, cx - w * 0.05, h * 0.5, cx, h * 0.56);
    line(cr, pal::blue, 8);
    // Same mirroring as in longStethoscope, but in fractions of the box, so this shorter form
    // keeps its proportions at any scale. The ear piece is painted last on each side to cover the
    // end of its branch.
    for (int s = -1; s <= 1; s += 2) {
        cairo_move_to(cr, cx, h * 0.56);
        cairo_curve_to(cr, cx + s * w * 0.35, h * 0.6, cx + s * w * 0.35, h * 0.8, cx + s * w * 0.22, h * 0.92);
        line(cr, pal::ink, 10);
        cairo_move_to(cr, cx, h * 0.56);
        cairo_curve_to(cr, cx + s * w * 0.35, h * 0.6, cx + s * w * 0.35, h * 0.8, cx + s * w * 0.22, h * 0.92);
        line(cr, pal::blue, 6);
        circle(cr, cx + s * w * 0.22, h * 0.93, w * 0.06);
        paintShape(cr, pal::grey, 3, h * 0.9, h * 0.97);
    }
    circle(cr, cx, h * 0.12, w * 0.2);
    paintShape(cr, pal::grey, 5, 0, h * 0.24);
    circle(cr, cx, h * 0.12, w * 0.12);
    paintShape(cr, pal::white, pal::grey, 3, 0, h * 0.24);
    gloss(cr, cx - w * 0.12, h * 0.03, w * 0.2, h * 0.04);
}

void thermometer(cairo_t* cr, double w, double h) {   // lying flat, tip at the left end
    // A corner radius of half the height makes the ends fully round: 0.28 against a height of
    // 0.56.
    roundRect(cr, w * 0.04, h * 0.22, w * 0.92, h * 0.56, h * 0.28);
    paintShape(cr, pal::white, pal::blue, 4, h * 0.22, h * 0.78);
    // The grip's right end coincides with the body's, since 0.6 + 0.36 = 0.04 + 0.92, so it covers
    // that end without a step.
    roundRect(cr, w * 0.6, h * 0.22, w * 0.36, h * 0.56, h * 0.28);
    paintShape(cr, pal::sky, 4, h * 0.22, h * 0.78);
    circle(cr, w * 0.08, h * 0.5, h * 0.2);
    fillFlat(cr, pal::red);
    roundRect(cr, w * 0.08, h * 0.43, w * 0.3, h * 0.14, h * 0.07);
    fillFlat(cr, pal::red);
    // Ticks run from 0.15 to 0.15 + 7 * 0.055 = 0.535 of the width and so stop short of the grip
    // at 0.6. Even ones reach down to 0.4 and odd ones to 0.36.
    for (int i = 0; i < 8; ++i) {
        cairo_move_to(cr, w * (0.15 + i * 0.055), h * 0.28);
        cairo_line_to(cr, w * (0.15 + i * 0.055), h * (i % 2 ? 0.36 : 0.4));
    }
    line(cr, pal::ink, 2);
    label(cr, "37", w * 0.78, h * 0.5, h * 0.4, w * 0.3);
}

void pill(cairo_t* cr, double w, double h) {
    // The smaller side sets the radius, so the pill stays round in a box that is not square.
    circle(cr, w * 0.5, h * 0.5, std::min(w, h) * 0.42);
    paintShape(cr, pal::butter, 5, h * 0.08, h * 0.92);
    cairo_move_to(cr, w * 0.2, h * 0.5);
    cairo_line_to(cr, w * 0.8, h * 0.5);
    line(cr, withAlpha(pal::ink, 0.4), 4);
    gloss(cr, w * 0.25, h * 0.16, w * 0.4, h * 0.14);
    label(cr, "C", w * 0.5, h * 0.33, h * 0.22, w);
}

void scaleObj(cairo_t* cr, double w, double h) {   // bathroom scale seen from the front
    roundRect(cr, w * 0.03, h * 0.25, w * 0.94, h * 0.7, h * 0.25);
    paintShape(cr, pal::mint, 5, h * 0.25, h * 0.95);
    // The dial overlaps the platform's top edge at 0.25 and so has to follow it; the needle then
    // goes over the dial.
    roundRect(cr, w * 0.36, h * 0.05, w * 0.28, h * 0.38, 12);
    paintShape(cr, pal::white, pal::teal, 4, h * 0.05, h * 0.43);
    cairo_move_to(cr, w * 0.5, h * 0.33);
    cairo_line_to(cr, w * 0.56, h * 0.14);
    line(cr, pal::red, 3);
    label(cr, "kg", w * 0.5, h * 0.7, h * 0.26, w * 0.3);
}

void foot(cairo_t* cr, double w, double h, bool pressed) {   // the round foot button of the scale
    // A pressed button shrinks to 92 percent about its centre. Disc and shadow take k in their
    // radius, while the footprint gets it through the transform, so all parts shrink together.
    double k = pressed ? 0.92 : 1.0;
    circle(cr, w * 0.5, h * 0.54, w * 0.45 * k);
    fillFlat(cr, withAlpha(pal::ink, 0.25));
    circle(cr, w * 0.5, h * 0.5, w * 0.45 * k);
    paintShape(cr, pressed ? pal::teal : pal::mint, 5, h * 0.05, h * 0.95);
    cairo_save(cr);
    // With the origin in the button's centre, the sole and toes use coordinates relative to it and
    // the scale pulls them towards that point.
    cairo_translate(cr, w * 0.5, h * 0.5);
    cairo_scale(cr, k, k);
    ellipse(cr, 0, 6, w * 0.16, h * 0.22);
    fillFlat(cr, pal::white);
    for (int i = 0; i < 5; ++i) {
        // Toes shrink from 0.045 to 0.029 of the width, or 5.4 to about 3.5 at 120, and spread
        // evenly from -0.14 to 0.14. The first, the big toe, sits 2 higher.
        circle(cr, -w * 0.14 + i * w * 0.07, -h * 0.2 - (i == 0 ? 2 : 0), w * (0.045 - i * 0.004));
        fillFlat(cr, pal::white);
    }
    cairo_restore(cr);
    // Drawn after the restore, so the caption keeps its size and place in both states.
    label(cr, pressed ? "Weighing" : "Step!", w * 0.5, h * 0.84, h * 0.13, w * 0.8);
}

void scanner(cairo_t* cr, double w, double h) {   // ultrasound probe: head at the top, cable at the bottom
    // The cable starts at 0.8 of the height, just inside the body that ends at 0.82, and is drawn
    // first so that the body hides its end.
    cairo_move_to(cr, w * 0.5, h * 0.8);
    cairo_curve_to(cr, w * 0.5, h * 0.9, w * 0.8, h * 0.9, w * 0.85, h * 0.99);
    line(cr, pal::ink, 8);
    cairo_move_to(cr, w * 0.5, h * 0.8);
    cairo_curve_to(cr, w * 0.5, h * 0.9, w * 0.8, h * 0.9, w * 0.85, h * 0.99);
    line(cr, pal::grey, 4);
    cairo_move_to(cr, w * 0.16, h * 0.12);
    cairo_curve_to(cr, w * 0.3, h * 0.03, w * 0.7, h * 0.03, w * 0.84, h * 0.12);
    cairo_line_to(cr, w * 0.64, h * 0.5);
    cairo_line_to(cr, w * 0.6, h * 0.82);
    cairo_line_to(cr, w * 0.4, h * 0.82);
    cairo_line_to(cr, w * 0.36, h * 0.5);
    cairo_close_path(cr);
    paintShape(cr, pal::lavender, 5, 0, h * 0.82);
    // The light strip follows the head's outline because it lies across the curved top edge.
    roundRect(cr, w * 0.18, h * 0.06, w * 0.64, h * 0.07, 8);
    fillFlat(cr, pal::sky);
    gloss(cr, w * 0.4, h * 0.2, w * 0.1, h * 0.4, 0.4);
}

void duck(cairo_t* cr, double w, double h) {   // bath thermometer duck, sensor at the bottom
    // The sensor starts at 0.8 but the body reaches down to 0.86, so painting the body next makes
    // the sensor seem to come out from under it.
    roundRect(cr, w * 0.44, h * 0.8, w * 0.12, h * 0.19, 5);
    paintShape(cr, pal::red, 3, h * 0.8, h);
    ellipse(cr, w * 0.52, h * 0.62, w * 0.42, h * 0.24);
    paintShape(cr, pal::butter, 5, h * 0.38, h * 0.86);
    circle(cr, w * 0.36, h * 0.32, w * 0.24);
    paintShape(cr, pal::butter, 5, h * 0.08, h * 0.56);
    // The beak follows the head, overlapping its left edge; close_path adds the straight side that
    // joins the curve's two ends.
    cairo_move_to(cr, w * 0.14, h * 0.32);
    cairo_curve_to(cr, w * 0.0, h * 0.3, w * 0.02, h * 0.42, w * 0.16, h * 0.4);
    cairo_close_path(cr);
    paintShape(cr, hex(0xffa64d), 3, h * 0.3, h * 0.42);
    circle(cr, w * 0.34, h * 0.26, w * 0.04);
    fillFlat(cr, pal::ink);
    roundRect(cr, w * 0.56, h * 0.52, w * 0.28, h * 0.16, 6);
    fillFlat(cr, pal::white);
    label(cr, "37", w * 0.7, h * 0.6, h * 0.1, w * 0.26, pal::red, pal::white);
}

void soap(cairo_t* cr, double w, double h) {
    roundRect(cr, w * 0.06, h * 0.2, w * 0.88, h * 0.65, h * 0.3);
    paintShape(cr, pal::pink, 5, h * 0.2, h * 0.85);
    gloss(cr, w * 0.2, h * 0.27, w * 0.5, h * 0.14);
    label(cr, "SOAP", w * 0.5, h * 0.56, h * 0.24, w * 0.6);
    for (int i = 0; i < 3; ++i) {
        // Each bubble is further right, higher and smaller than the one before: at a height of 100
        // the radii are 8, 6.5 and 5.
        circle(cr, w * (0.75 + i * 0.08), h * (0.18 - i * 0.05), h * (0.08 - i * 0.015));
        paintShape(cr, withAlpha(pal::white, 0.8), pal::sky, 2, 0, h * 0.3);
    }
}

void dirt(cairo_t* cr, double w, double h) {
    // A local generator with a fixed seed keeps the spots independent of how many random numbers
    // other drawings take.
    Rand r(5);
    for (int i = 0; i < 7; ++i) {
        // Each declarator is evaluated before the next, so the draws go x, y, s. Inside one call's
        // argument list their order would be unspecified and the picture could change with the
        // compiler.
        double x = r.uniform(w * 0.2, w * 0.8), y = r.uniform(h * 0.25, h * 0.75), s = r.uniform(0.1, 0.2) * w;
        blob(cr, x, y, s, s * 0.75, 5, 0.15, i);
        fillFlat(cr, withAlpha(hex(0x9a6b45), 0.75));
    }
}

void foam(cairo_t* cr, double w, double h) {
    Rand r(7);
    for (int i = 0; i < 16; ++i) {
        // As in dirt, the order of the three draws is part of the result. At 200 wide the bubble
        // radius lies between 14 and 28.
        double x = r.uniform(w * 0.15, w * 0.85), y = r.uniform(h * 0.3, h * 0.75), s = r.uniform(0.07, 0.14) * w;
        circle(cr, x, y, s);
        paintShape(cr, pal::white, withAlpha(pal::sky, 0.9), 2, y - s, y + s);
        // The highlight sits up and to the left by 0.35 of the radius and scales with its bubble.
        circle(cr, x - s * 0.35, y - s * 0.35, s * 0.2);
        fillFlat(cr, pal::white);
    }
}

void showerhead(cairo_t* cr, double w, double h) {   // spray face lower left, handle up and right
    // The handle is stroked twice, 26 and then 20 wide, for a 3 wide rim; the head painted after
    // it covers its lower end.
    cairo_move_to(cr, w * 0.42, h * 0.5);
    cairo_curve_to(cr, w * 0.6, h * 0.35, w * 0.75, h * 0.2, w * 0.9, h * 0.06);
    line(cr, pal::ink, 26);
    cairo_move_to(cr, w * 0.42, h * 0.5);
    cairo_curve_to(cr, w * 0.6, h * 0.35, w * 0.75, h * 0.2, w * 0.9, h * 0.06);
    line(cr, pal::sky, 20);
    cairo_save(cr);
    cairo_translate(cr, w * 0.32, h * 0.62);
    // A quarter of pi turns clockwise on screen, so the local downward direction points to the
    // lower left. The white spray face, shifted by 0.08 in local y, therefore lands on that side
    // of the head.
    cairo_rotate(cr, M_PI / 4);
    ellipse(cr, 0, 0, w * 0.26, h * 0.14);
    paintShape(cr, pal::blue, 5, -h * 0.14, h * 0.14);
    ellipse(cr, 0, h * 0.08, w * 0.22, h * 0.07);
    fillFlat(cr, pal::white);
    for (int i = -2; i <= 2; ++i) {
        circle(cr, i * w * 0.07, h * 0.08, 3);
        fillFlat(cr, pal::blue);
    }
    cairo_restore(cr);
    // The drops belong to the untilted box, hence after the restore. They alternate between 0.8
    // and 0.88 of the height.
    for (int i = 0; i < 5; ++i) {
        double x = w * (0.06 + i * 0.05), y = h * (0.8 + (i % 2) * 0.08);
        ellipse(cr, x, y, 4, 7);
        fillFlat(cr, pal::blue);
    }
}

void towel(cairo_t* cr, double w, double h) {
    roundRect(cr, w * 0.05, h * 0.12, w * 0.9, h * 0.76, 16);
    paintShape(cr, pal::peach, 5, h * 0.12, h * 0.88);
    // Three stripes at 0.62, 0.7 and 0.78 of the height share one path and one stroke.
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, w * 0.05, h * (0.62 + i * 0.08));
        cairo_line_to(cr, w * 0.95, h * (0.62 + i * 0.08));
    }
    line(cr, withAlpha(pal::white, 0.8), 5);
    // The folded band has the same left and right edges as the towel and is painted over its top.
    roundRect(cr, w * 0.05, h * 0.12, w * 0.9, h * 0.2, 12);
    paintShape(cr, pal::coral, 4, h * 0.12, h * 0.32);
    label(cr, "Towel", w * 0.5, h * 0.46, h * 0.2, w * 0.6);
}

void shine(cairo_t* cr, double w, double h) {
    // Each row holds x as a fraction of the width, y as a fraction of the height and the outer
    // radius as a fraction of the width.
    const double pts[4][3] = {{0.3, 0.4, 0.22}, {0.7, 0.3, 0.16}, {0.62, 0.72, 0.2}, {0.2, 0.78, 0.1}};
    for (const auto& p : pts) {
        star(cr, w * p[0], h * p[1], w * p[2], w * p[2] * 0.3, 4);
        paintShape(cr, pal::butter, hex(0xffb84d), 2, h * (p[1] - p[2]), h * (p[1] + p[2]));
    }
}

// Both states share one outline and one waistband, so the clean and dirty pictures line up; the
// flag changes the colours and the marks on top.
void diaper(cairo_t* cr, double w, double h, bool dirty) {
    cairo_move_to(cr, w * 0.05, h * 0.12);
    cairo_line_to(cr, w * 0.95, h * 0.12);
    cairo_curve_to(cr, w * 0.95, h * 0.55, w * 0.75, h * 0.92, w * 0.5, h * 0.94);
    // This curve mirrors the one before and ends on the starting point, so close_path has no gap
    // to bridge.
    cairo_curve_to(cr, w * 0.25, h * 0.92, w * 0.05, h * 0.55, w * 0.05, h * 0.12);
    cairo_close_path(cr);
    paintShape(cr, dirty ? hex(0xe8dcc0) : pal::white, dirty ? hex(0xb39a6b) : pal::sky, 5, h * 0.12, h * 0.94);
    roundRect(cr, w * 0.03, h * 0.08, w * 0.94, h * 0.14, 8);
    paintShape(cr, dirty ? hex(0xd8c59a) : pal::sky, 3, h * 0.08, h * 0.22);
    if (dirty) {
        blob(cr, w * 0.5, h * 0.55, w * 0.16, h * 0.14, 5, 0.18, 1);
        fillFlat(cr, withAlpha(hex(0x9a6b45), 0.7));
        // Three wavy lines at 0.38, 0.5 and 0.62 of the width, each stroked on its own; they rise
        // over the waistband because it is already painted.
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, w * (0.38 + i * 0.12), h * 0.3);
            cairo_curve_to(cr, w * (0.34 + i * 0.12), h * 0.24, w * (0.42 + i * 0.12), h * 0.2, w * (0.38 + i * 0.12), h * 0.12);
            line(cr, withAlpha(hex(0x8ab04a), 0.8), 3);
        }
    } else {
        for (int i = 0; i < 3; ++i) {
            star(cr, w * (0.3 + i * 0.2), h * 0.5, 8, 3.5, 5);
            fillFlat(cr, i == 1 ? pal::pink : pal::butter);
        }
    }
}

void bottle(cairo_t* cr, double w, double h) {   // milk bottle, teat at the top
    // The teat is closed by a straight edge at 0.2 of the height, which the ring starting at 0.18
    // then hides.
    cairo_move_to(cr, w * 0.42, h * 0.2);
    cairo_curve_to(cr, w * 0.38, h * 0.05, w * 0.62, h * 0.05, w * 0.58, h * 0.2);
    cairo_close_path(cr);
    paintShape(cr, hex(0xf7d6a0), 4, 0, h * 0.2);
    roundRect(cr, w * 0.22, h * 0.18, w * 0.56, h * 0.1, 8);
    paintShape(cr, pal::pink, 4, h * 0.18, h * 0.28);
    roundRect(cr, w * 0.16, h * 0.27, w * 0.68, h * 0.7, 22);
    paintShape(cr, withAlpha(pal::white, 0.9), pal::sky, 5, h * 0.27, h * 0.97);
    // The milk is a smaller rectangle over the glass, starting at 0.4, so the upper part of the
    // bottle looks empty.
    roundRect(cr, w * 0.2, h * 0.4, w * 0.6, h * 0.54, 18);
    fillFlat(cr, hex(0xfffaf0));
    // Marks at 0.45, 0.56, 0.67 and 0.78 of the height end at 0.8 of the width, exactly the milk's
    // right edge.
    for (int i = 0; i < 4; ++i) {
        cairo_move_to(cr, w * 0.7, h * (0.45 + i * 0.11));
        cairo_line_to(cr, w * 0.8, h * (0.45 + i * 0.11));
    }
    line(cr, pal::blue, 3);
    label(cr, "MILK", w * 0.48, h * 0.66, w * 0.18, w * 0.5, pal::white, pal::blue);
}

void moustache(cairo_t* cr, double w, double h) {
    cairo_move_to(cr, w * 0.05, h * 0.4);
    // Two upper curves meet at (0.5, 0.3) to form the dip in the middle; the third runs back from
    // right to left as one rounded lower edge.
    cairo_curve_to(cr, w * 0.2, h * 0.05, w * 0.45, h * 0.1, w * 0.5, h * 0.3);
    cairo_curve_to(cr, w * 0.55, h * 0.1, w * 0.8, h * 0.05, w * 0.95, h * 0.4);
    cairo_curve_to(cr, w * 0.8, h * 0.95, w * 0.2, h * 0.95, w * 0.05, h * 0.4);
    cairo_close_path(cr);
    fillFlat(cr, withAlpha(pal::white, 0.95));
}

void pacifier(cairo_t* cr, double w, double h) {
    circle(cr, w * 0.5, h * 0.3, w * 0.16);
    // Stroked without a fill, so the ring stays open and shows what is behind it. The shield
    // painted next covers its lower part.
    line(cr, pal::rose, 6);
    ellipse(cr, w * 0.5, h * 0.58, w * 0.42, h * 0.2);
    paintShape(cr, pal::pink, 5, h * 0.38, h * 0.78);
    circle(cr, w * 0.5, h * 0.6, w * 0.12);
    paintShape(cr, pal::sky, 3, h * 0.48, h * 0.72);
    ellipse(cr, w * 0.5, h * 0.86, w * 0.13, h * 0.1);
    paintShape(cr, hex(0xf7d6a0), 3, h * 0.76, h * 0.96);
}

void powder(cairo_t* cr, double w, double h, bool pressed) {   // shaker, holes at the top
    double k = pressed ? 0.88 : 1.0;
    // Keeps the base in place while the shaker shrinks: top + 0.12hk + 0.8hk comes to h for any k.
    // At 170 high the top moves from 13.6 down to 32.4 when pressed, so the shaker looks pushed
    // from above.
    double top = h * (1 - 0.92 * k);
    roundRect(cr, w * 0.1, top + h * 0.12 * k, w * 0.8, h * 0.8 * k, 22);
    paintShape(cr, pal::butter, 5, top, h);
    cairo_move_to(cr, w * 0.24, top + h * 0.14 * k);
    cairo_curve_to(cr, w * 0.3, top, w * 0.7, top, w * 0.76, top + h * 0.14 * k);
    cairo_close_path(cr);
    paintShape(cr, pal::white, 4, top, top + h * 0.14 * k);
    for (int i = 0; i < 3; ++i) {
        circle(cr, w * (0.38 + i * 0.12), top + h * 0.07 * k, 3);
        fillFlat(cr, pal::ink);
    }
    heart(cr, w * 0.5, top + h * 0.4 * k, w * 0.36);
    paintShape(cr, pal::pink, 3, top, h);
    label(cr, "Powder", w * 0.5, top + h * 0.7 * k, w * 0.17, w * 0.74);
    // The puffs use the space freed above the lowered lid: with top at 32.4 they sit at 26.4 and
    // 20.4.
    if (pressed) {
        for (int i = 0; i < 5; ++i) {
            circle(cr, w * (0.3 + i * 0.1), top - 6 - (i % 2) * 6, 4);
            fillFlat(cr, withAlpha(pal::white, 0.9));
        }
    }
}

void rattle(cairo_t* cr, double w, double h) {
    // The handle starts at 0.45 of the height, inside the ball painted later, which in a square
    // box reaches down to 0.58.
    roundRect(cr, w * 0.44, h * 0.45, w * 0.12, h * 0.42, 6);
    paintShape(cr, pal::mint, 4, h * 0.45, h * 0.87);
    circle(cr, w * 0.5, h * 0.9, w * 0.08);
    paintShape(cr, pal::teal, 3, h * 0.82, h * 0.98);
    circle(cr, w * 0.5, h * 0.3, w * 0.28);
    paintShape(cr, pal::coral, 5, h * 0.02, h * 0.58);
    star(cr, w * 0.5, h * 0.3, w * 0.14, w * 0.06, 5);
    fillFlat(cr, pal::butter);
    gloss(cr, w * 0.32, h * 0.08, w * 0.26, h * 0.08);
}

// k must be 0 to 5. The switch would draw grapes for any other value, but names[k] at the end has
// just six entries. The pictures are laid out around (cx, cy) with r as the unit; at 120 x 120
// that is (60, 54) and 40.8.
void food(cairo_t* cr, double w, double h, int k) {
    double cx = w / 2, cy = h * 0.45, r = w * 0.34;
    const char* names[] = {"Apple", "Cake", "Banana", "Carrot", "Fish", "Grapes"};
    switch (k) {
    case 0:
        circle(cr, cx, cy + 4, r);
        paintShape(cr, pal::red, 5, cy - r, cy + r);
        cairo_move_to(cr, cx, cy - r + 4);
        cairo_line_to(cr, cx + 4, cy - r - 14);
        line(cr, pal::woodDark, 5);
        ellipse(cr, cx + 16, cy - r - 8, 13, 6);
        fillFlat(cr, pal::leaf);
        break;
    case 1:
        roundRect(cr, cx - r, cy - r * 0.3, 2 * r, r * 1.2, 10);
        paintShape(cr, pal::peach, 5, cy - r * 0.3, cy + r);
        roundRect(cr, cx - r, cy - r * 0.45, 2 * r, r * 0.45, 10);
        paintShape(cr, pal::pink, 4, cy - r * 0.45, cy);
        circle(cr, cx, cy - r * 0.62, r * 0.18);
        paintShape(cr, pal::red, 3, cy - r * 0.8, cy - r * 0.44);
        break;
    case 2:
        cairo_move_to(cr, cx - r, cy - r * 0.4);
        cairo_curve_to(cr, cx - r * 0.5, cy + r * 0.9, cx + r * 0.6, cy + r * 0.8, cx + r, cy - r * 0.6);
        // Returns along a shallower curve to the starting point, which leaves the crescent between
        // the two.
        cairo_curve_to(cr, cx + r * 0.4, cy + r * 0.2, cx - r * 0.4, cy + r * 0.2, cx - r, cy - r * 0.4);
        cairo_close_path(cr);
        paintShape(cr, pal::butter, 5, cy - r, cy + r);
        break;
    case 3:
        cairo_move_to(cr, cx - r * 0.4, cy - r * 0.6);
        cairo_line_to(cr, cx + r * 0.4, cy - r * 0.6);
        // The tip reaches 54 + 1.1 * 40.8, about 99, in a 120 box, still above the name centred at
        // about 106.
        cairo_line_to(cr, cx, cy + r * 1.1);
        cairo_close_path(cr);
        paintShape(cr, hex(0xffa64d), 5, cy - r, cy + r);
        for (int i = -1; i <= 1; ++i) {
            ellipse(cr, cx + i * 9, cy - r * 0.8, 5, 12);
            fillFlat(cr, pal::leaf);
        }
        break;
    case 4:
        // The body is shifted 6 to the left to make room for the tail, which extends to cx +
        // 1.15r, about 107 of 120.
        ellipse(cr, cx - 6, cy, r * 0.9, r * 0.55);
        paintShape(cr, pal::sky, 5, cy - r * 0.55, cy + r * 0.55);
        cairo_move_to(cr, cx + r * 0.6, cy);
        cairo_line_to(cr, cx + r * 1.15, cy - r * 0.5);
        cairo_line_to(cr, cx + r * 1.15, cy + r * 0.5);
        cairo_close_path(cr);
        paintShape(cr, pal::blue, 4, cy - r * 0.5, cy + r * 0.5);
        circle(cr, cx - r * 0.5, cy - 6, 5);
        fillFlat(cr, pal::ink);
        break;
    default:
        for (int i = 0; i < 6; ++i) {
            // Three grapes at -0.5r, 0 and 0.5r form the top row and two at -0.25r and 0.25r the
            // next. For i = 5 the terms give 0.5r + 0.25r - 0.5r = 0.25r, so the last one hangs
            // below the right grape of the second row.
            double x = cx + ((i % 3) - 1) * r * 0.5 + (i >= 3 ? r * 0.25 : 0) - (i == 5 ? r * 0.5 : 0);
            double y = cy - r * 0.3 + (i >= 3 ? r * 0.5 : 0) + (i == 5 ? r * 0.5 : 0);
            circle(cr, x, y, r * 0.3);
            paintShape(cr, pal::lavender, 3, y - r * 0.3, y + r * 0.3);
        }
        break;
    }
    label(cr, names[k], cx, h * 0.88, h * 0.15, w * 0.9);
}

void musicBox(cairo_t* cr, double w, double h) {
    roundRect(cr, w * 0.1, h * 0.4, w * 0.8, h * 0.5, 14);
    paintShape(cr, pal::lavender, 5, h * 0.4, h * 0.9);
    // The lid's lower edge at 0.42 overlaps the box's top at 0.4, so no gap shows between them.
    cairo_move_to(cr, w * 0.1, h * 0.42);
    cairo_line_to(cr, w * 0.2, h * 0.2);
    cairo_line_to(cr, w * 0.8, h * 0.2);
    cairo_line_to(cr, w * 0.9, h * 0.42);
    cairo_close_path(cr);
    paintShape(cr, pal::lilac, 5, h * 0.2, h * 0.42);
    drawIcon(cr, Icon::Music, w * 0.5, h * 0.64, h * 0.3, pal::white);
    roundRect(cr, w * 0.86, h * 0.55, w * 0.12, h * 0.06, 3);
    fillFlat(cr, pal::gold);
    star(cr, w * 0.5, h * 0.12, h * 0.09, h * 0.04, 5);
    fillFlat(cr, pal::gold);
}

// The margins and corner radii are fixed pixels, so a larger plate keeps the same border. The
// shadow has the plate's size but lies 5 lower: at 140 high the plate spans 5 to 131 and the
// shadow 10 to 136.
void iconBg(cairo_t* cr, double w, double h, const Rgba& base) {
    roundRect(cr, 6, 10, w - 12, h - 14, 34);
    fillFlat(cr, withAlpha(darker(base, 0.6), 0.3));
    roundRect(cr, 6, 5, w - 12, h - 14, 34);
    paintShape(cr, base, 6, 5, h - 9);
    roundRect(cr, 18, 16, w - 36, h - 36, 24);
    fillFlat(cr, withAlpha(pal::white, 0.55));
}

}  // namespace

// Stands outside the unnamed namespace, so code in other source files can link to it and draw the
// same soap.
void soapBar(cairo_t* cr, double w, double h) { soap(cr, w, h); }

void makeTools(Pack& pack) {
    const std::string m = "Image/MainGame/";
    // Files an icon and, unless picPath is empty, the full-size picture. Both use the same
    // function and the same w and h, so the icon keeps the picture's proportions. The function
    // runs once per canvas and is not stored, so a temporary lambda is enough.
    auto both = [&](const std::string& iconPath, const std::string& picPath, int w, int h, const Obj& o,
                    const std::string& name) {
        pack.picture(iconPath, icon(o, w, h, name), name + " icon");
        if (!picPath.empty()) pack.picture(picPath, picture(w, h, o), name);
    };

    pack.picture(m + "bg03_1/icon_bg.png", picture(140, 140, [](cairo_t* cr, double w, double h) { iconBg(cr, w, h, pal::pink); }), "check-up icon plate");
    pack.picture(m + "bg03_3/icon_bg.png", picture(140, 140, [](cairo_t* cr, double w, double h) { iconBg(cr, w, h, pal::sky); }), "bath icon plate");
    pack.picture(m + "bg03_4/icon_bg.png", picture(140, 140, [](cairo_t* cr, double w, double h) { iconBg(cr, w, h, pal::butter); }), "care icon plate");

    // check-up
    both(m + "bg03_1/sphygmomanometer/icon_sphygmomanometer.png", m + "bg03_1/sphygmomanometer/sphygmomanometer.png",
         150, 150, cuffBody, "Blood pressure");
    // The two pump states share one canvas size, so swapping them does not shift the image.
    pack.picture(m + "bg03_1/sphygmomanometer/sphygmomanometer_2.png",
                 picture(80, 110, [](cairo_t* cr, double w, double h) { bulb(cr, w, h, false); }), "pump");
    pack.picture(m + "bg03_1/sphygmomanometer/sphygmomanometer_1.png",
                 picture(80, 110, [](cairo_t* cr, double w, double h) { bulb(cr, w, h, true); }), "pump pressed");
    // The empty path asks for the icon alone. It uses the short 200 x 400 form, scaled by 70 / 400
    // = 0.175; the 1200 high one would be tilted and come out at about 0.06, with its tube under a
    // pixel wide.
    both(m + "bg03_1/stethoscope/icon_stethoscope.png", "", 200, 400, stethoscope, "Stethoscope");
    pack.picture(m + "bg03_1/stethoscope/stethoscope.png", picture(200, 1200, longStethoscope), "Stethoscope");
    pack.picture(m + "bg03_1/stethoscope/belly_heart.png", picture(90, 80, [](cairo_t* cr, double w, double h) {
        // The wider translucent heart goes first and stays visible as a halo around the smaller
        // one.
        heart(cr, w / 2, h / 2, w * 0.95);
        fillFlat(cr, withAlpha(pal::rose, 0.35));
        heart(cr, w / 2, h / 2, w * 0.7);
        paintShape(cr, pal::rose, 3, 0, h);
    }), "belly heart");
    pack.picture(m + "bg03_1/stethoscope/heart_2.png", picture(250, 190, [](cairo_t* cr, double w, double h) {
        roundRect(cr, 4, 4, w - 8, h - 8, 26);
        paintShape(cr, pal::lavender, 6, 4, h - 4);
        // The dark screen ends at 22 + h - 60 = h - 38, or 152 of 190, which leaves the strip at
        // the bottom for the caption at h - 22. The screen itself stays blank.
        roundRect(cr, 22, 22, w - 44, h - 60, 16);
        fillFlat(cr, hex(0x4a3d5e));
        label(cr, "Baby's heart", w / 2, h - 22, 20, w * 0.8);
    }), "heart monitor");
    both(m + "bg03_1/thermometer/icon_thermometer.png", m + "bg03_1/thermometer/thermometer.png", 240, 60,
         thermometer, "Thermometer");
    both(m + "bg03_1/vitamin/icon_vitamin.png", m + "bg03_1/vitamin/vitamin.png", 100, 100, pill, "Vitamin");
    both(m + "bg03_1/weight/icon_weight.png", m + "bg03_1/weight/weight.png", 220, 90, scaleObj, "Scale");
    pack.picture(m + "bg03_1/weight/foot1.png", picture(120, 120, [](cairo_t* cr, double w, double h) { foot(cr, w, h, false); }), "foot button");
    pack.picture(m + "bg03_1/weight/foot2.png", picture(120, 120, [](cairo_t* cr, double w, double h) { foot(cr, w, h, true); }), "foot button pressed");
    both(m + "bg03_1/b/icon_scanner.png", m + "bg03_1/b/scanner.png", 160, 240, scanner, "Ultrasound");

    // bath
    both(m + "bg03_3/thermometer/icon_thermometer.png", m + "bg03_3/thermometer/thermometer.png", 120, 140, duck,
         "Water");
    both(m + "bg03_3/soap/icon_soap.png", m + "bg03_3/soap/soap.png", 140, 100, soap, "Soap");
    pack.picture(m + "bg03_3/soap/dirt.png", picture(150, 110, dirt), "dirt");
    pack.picture(m + "bg03_3/soap/foam.png", picture(200, 110, foam), "foam");
    both(m + "bg03_3/showerhead/icon_showerhead.png", m + "bg03_3/showerhead/showerhead.png", 180, 200, showerhead,
         "Shower");
    both(m + "bg03_3/towel/icon_towel.png", m + "bg03_3/towel/towel.png", 180, 130, towel, "Towel");
    pack.picture(m + "bg03_3/towel/shine.png", picture(120, 100, shine), "shine");

    // care
    both(m + "bg03_4/diapers/icon_diapers.png", m + "bg03_4/diapers/diapers.png", 160, 120,
         [](cairo_t* cr, double w, double h) { diaper(cr, w, h, false); }, "Diaper");
    // Same 160 x 120 size as the clean one, so the shared outline matches point for point.
    pack.picture(m + "bg03_4/diapers/diaper_dirty.png",
                 picture(160, 120, [](cairo_t* cr, double w, double h) { diaper(cr, w, h, true); }), "dirty diaper");
    both(m + "bg03_4/milk/icon_mlik.png", m + "bg03_4/milk/milk.png", 110, 220, bottle, "Milk");
    pack.picture(m + "bg03_4/milk/milk_mustache.png", picture(90, 36, moustache), "milk moustache");
    both(m + "bg03_4/nipple/icon_nipple.png", m + "bg03_4/nipple/nipple.png", 90, 90, pacifier, "Pacifier");
    both(m + "bg03_4/talcum_powder/icon_talcum_powder.png", m + "bg03_4/talcum_powder/talcum_powder.png", 110, 170,
         [](cairo_t* cr, double w, double h) { powder(cr, w, h, false); }, "Powder");
    // Uses the same 110 x 170 canvas as the shaker at rest, which makes the fixed base in powder()
    // line up.
    pack.picture(m + "bg03_4/talcum_powder/talcum_powder1.png",
                 picture(110, 170, [](cairo_t* cr, double w, double h) { powder(cr, w, h, true); }), "powder pressed");
    both(m + "bg03_4/toy/icon_toy.png", m + "bg03_4/toy/toy.png", 120, 120, rattle, "Toy");

    // leisure room
    for (int k = 0; k < 6; ++k)
        pack.picture(m + "bg03_2/food/icon_" + std::to_string(k + 1) + ".png",
                     picture(120, 120, [k](cairo_t* cr, double w, double h) { food(cr, w, h, k); }), "food " + std::to_string(k + 1));
    pack.picture(m + "bg03_2/food/food_ban.png", picture(240, 620, [](cairo_t* cr, double w, double h) {
        roundRect(cr, 6, 6, w - 12, h - 12, 40);
        paintShape(cr, pal::wood, 8, 6, h - 6);
        // The light panel runs from 60 to h - 30, which is 590 of 620; the wood above it carries
        // the title.
        roundRect(cr, 24, 60, w - 48, h - 90, 26);
        fillFlat(cr, withAlpha(pal::cream, 0.85));
        label(cr, "Yummy!", w / 2, 34, 30, w * 0.8);
    }), "food tray");
    both(m + "bg03_2/mp3/icon_musicbox.png", m + "bg03_2/mp3/musicbox.png", 170, 170, musicBox, "Music box");
    pack.picture(m + "bg03_2/knitwear/KinitBan.png", picture(320, 260, [](cairo_t* cr, double w, double h) {
        cairo_move_to(cr, w * 0.08, h * 0.35);
        cairo_line_to(cr, w * 0.92, h * 0.35);
        cairo_line_to(cr, w * 0.82, h * 0.95);
        cairo_line_to(cr, w * 0.18, h * 0.95);
        cairo_close_path(cr);
        paintShape(cr, pal::wood, 6, h * 0.35, h * 0.95);
        // Slats divide both edges into six: 0.84 / 6 = 0.14 along the rim and 0.64 / 6, about
        // 0.107, along the base, so they lean inwards with the basket's sides.
        for (int i = 1; i < 6; ++i) {
            cairo_move_to(cr, w * (0.08 + i * 0.14), h * 0.35);
            cairo_line_to(cr, w * (0.18 + i * 0.107), h * 0.95);
        }
        line(cr, withAlpha(pal::woodDark, 0.8), 3);
        const Rgba yarn[3] = {pal::pink, pal::sky, pal::butter};
        // The balls come after the basket and lie over its rim. Their centres are 64 apart but
        // they are about 77 wide, so each covers part of the one before.
        for (int i = 0; i < 3; ++i) {
            circle(cr, w * (0.3 + i * 0.2), h * 0.3, w * 0.12);
            paintShape(cr, yarn[i], 4, h * 0.15, h * 0.45);
        }
        label(cr, "Basket", w / 2, h * 0.68, 34, w * 0.6);
    }), "knitting basket");
    pack.picture(m + "bg03_2/knitwear/knitwear_ban.png", picture(150, 720, [](cairo_t* cr, double w, double h) {
        roundRect(cr, 5, 5, w - 10, h - 10, 40);
        paintShape(cr, pal::lilac, 7, 5, h - 5);
        label(cr, "Yarn", w / 2, 40, 28, w * 0.8);
    }), "yarn list");

    // shared pictures
    pack.picture(m + "di.png", picture(230, 80, [](cairo_t* cr, double w, double h) {
        // The half height h / 2 - 6 leaves room for the shadow: at 80 high the plate spans 6 to 74
        // and the shadow, 4 lower, ends at 78.
        ellipse(cr, w / 2, h / 2 + 4, w / 2 - 4, h / 2 - 6);
        fillFlat(cr, withAlpha(pal::ink, 0.2));
        ellipse(cr, w / 2, h / 2, w / 2 - 4, h / 2 - 6);
        paintShape(cr, pal::white, pal::grey, 4, 4, h - 4);
        ellipse(cr, w / 2, h / 2, w / 2 - 22, h / 2 - 18);
        line(cr, withAlpha(pal::grey, 0.8), 3);
    }), "plate / bar");
    pack.picture(m + "tl39.png", picture(300, 300, [](cairo_t* cr, double w, double h) {
        // A copy of the star 8 lower serves as its shadow and has to be painted first; the check
        // mark goes on last, above the gloss.
        star(cr, w / 2, h / 2 + 8, w * 0.47, w * 0.22, 5);
        fillFlat(cr, withAlpha(hex(0xc98a1a), 0.4));
        star(cr, w / 2, h / 2, w * 0.47, w * 0.22, 5);
        paintShape(cr, pal::gold, hex(0xd99a20), 10, 0, h);
        gloss(cr, w * 0.38, h * 0.16, w * 0.24, h * 0.1, 0.7);
        drawIcon(cr, Icon::Check, w / 2, h / 2 + 14, w * 0.4, pal::white);
    }), "star / done");
    pack.picture("Image/Bg/S2/S3_DressCel.png", picture(64, 64, [](cairo_t* cr, double w, double h) {
        for (int p = 0; p < 5; ++p) {
            // Petals are 72 degrees apart, and subtracting half pi puts the first one at the top.
            // They reach 15 + 12 = 27 from the centre, within the half width of 32.
            double a = p * 2 * M_PI / 5 - M_PI / 2;
            circle(cr, w / 2 + 15 * std::cos(a), h / 2 + 15 * std::sin(a), 12);
        }
        // The five circles are gathered in one path and filled together. Each stops 3 short of the
        // centre, and the yellow disc of radius 9 covers that gap.
        fillFlat(cr, pal::white);
        circle(cr, w / 2, h / 2, 9);
        fillFlat(cr, pal::butter);
    }), "flower");
}

}  // namespace ag

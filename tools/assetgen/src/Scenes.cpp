// Backgrounds: the rooms of every scene, the home garden, the map and the loading cover. Drawn in
// design units (y up); a full backdrop covers x -136..904, y -338..1362 around the 768 x 1024 area, so
// that it fills a square screen across and a tall phone from top to bottom.
#include "Content.h"

#include <cmath>

namespace ag {

namespace {

// Edges of a full backdrop around the screen's middle (384, 512). The room functions fill from
// edge to edge with these, so a change of kBgW or kBgH carries through their walls and floors, but
// not to furniture placed with fixed numbers.
const double BX0 = 384 - kBgW / 2.0, BY0 = 512 - kBgH / 2.0, BX1 = 384 + kBgW / 2.0, BY1 = 512 + kBgH / 2.0;

// Takes a drawing in design units and returns a canvas that covers exactly the backdrop's edges.
CanvasPtr backdrop(const DrawFn& draw) { return drawBox(BX0, BY0, BX1, BY1, draw, 0); }

// Strokes the path built so far and clears it. Lines gathered in one path therefore share one
// colour and width, and where they cross, a translucent colour is laid down only once.
void stroke(cairo_t* cr, const Rgba& c, double w) {
    setColor(cr, c);
    cairo_set_line_width(cr, w);
    cairo_stroke(cr);
}

// Fills the current path with c0 at y0 blending to c1 at y1, and clears the path. Beyond the two
// heights cairo holds the end colour, so the span may be shorter than the shape, as in the sky of
// garden().
void vgrad(cairo_t* cr, double y0, const Rgba& c0, double y1, const Rgba& c1) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(g, 0, c0.r, c0.g, c0.b, c0.a);
    cairo_pattern_add_color_stop_rgba(g, 1, c1.r, c1.g, c1.b, c1.a);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // The context holds its own reference to the gradient, so this only gives up ours.
    cairo_pattern_destroy(g);
}

// Wall from floorY up, with a soft pattern: 0 dots, 1 stripes, 2 tiles, 3 hearts
void wall(cairo_t* cr, double floorY, const Rgba& c, int pattern) {
    // The gradient runs from a lighter tone at the upper edge to the plain colour at the floor.
    // The pattern is laid over it in translucent white, so it suits whatever colour is passed.
    cairo_rectangle(cr, BX0, floorY, BX1 - BX0, BY1 - floorY);
    vgrad(cr, BY1, lighter(c, 0.35), floorY, c);
    Rgba p = withAlpha(pal::white, 0.35);
    if (pattern == 0) {
        // Every second row is shifted by half a step. The rows lie 40, 110, 180 above the floor,
        // which divided by 70 and cut to an integer gives 0, 1, 2. The start at 40 keeps the
        // quotient well away from whole numbers, so rounding can't flip a row.
        for (double y = floorY + 40; y < BY1; y += 70)
            for (double x = BX0 + ((int((y - floorY) / 70) % 2) ? 35 : 0); x < BX1; x += 70) {
                circle(cr, x, y, 7);
                fillFlat(cr, p);
            }
    } else if (pattern == 1) {
        // Stripes 36 wide at a step of 80, which leaves 44 of plain wall between them.
        for (double x = BX0; x < BX1; x += 80) {
            cairo_rectangle(cr, x, floorY, 36, BY1 - floorY);
            fillFlat(cr, withAlpha(pal::white, 0.2));
        }
    } else if (pattern == 2) {
        // The grid is one path with a single stroke at the end. Stroking line by line would make
        // the crossings whiter, since the colour is translucent.
        for (double y = floorY; y < BY1; y += 64) {
            cairo_move_to(cr, BX0, y);
            cairo_line_to(cr, BX1, y);
        }
        for (double x = BX0; x < BX1; x += 64) {
            cairo_move_to(cr, x, floorY);
            cairo_line_to(cr, x, BY1);
        }
        stroke(cr, withAlpha(pal::white, 0.6), 3);
    } else {
        // Staggered like the dots, with a step of 90 and a shift of 45; rows at 50, 140, 230 give
        // the row numbers 0, 1, 2.
        for (double y = floorY + 50; y < BY1; y += 90)
            for (double x = BX0 + ((int((y - floorY) / 90) % 2) ? 45 : 0); x < BX1; x += 90) {
                heart(cr, x, y, 22);
                fillFlat(cr, p);
            }
    }
    // skirting board
    cairo_rectangle(cr, BX0, floorY, BX1 - BX0, 26);
    fillFlat(cr, withAlpha(pal::white, 0.9));
    cairo_rectangle(cr, BX0, floorY, BX1 - BX0, 4);
    fillFlat(cr, withAlpha(pal::ink, 0.15));
}

// 0 wooden boards, 1 tiles, 2 carpet
void floorArea(cairo_t* cr, double floorY, const Rgba& c, int kind) {
    // Counterpart of wall(): it fills from the lower edge of the backdrop up to floorY. A room
    // passes the same floorY to both, so that they meet without a gap.
    cairo_rectangle(cr, BX0, BY0, BX1 - BX0, floorY - BY0);
    vgrad(cr, floorY, c, BY0, darker(c, 0.12));
    if (kind == 0) {
        // Joints between boards 50 high. The first lies one board below the wall, as the skirting
        // already marks the upper edge.
        for (double y = floorY - 50; y > BY0; y -= 50) {
            cairo_move_to(cr, BX0, y);
            cairo_line_to(cr, BX1, y);
        }
        stroke(cr, withAlpha(darker(c, 0.4), 0.35), 3);
    } else if (kind == 1) {
        // y is the upper edge of a row of 80 x 80 cells. The tile takes 74 x 74 with 3 left free
        // around it, so neighbours are 6 apart. Odd rows are shifted by half a cell.
        for (double y = floorY; y > BY0; y -= 80)
            for (double x = BX0 + ((int((floorY - y) / 80) % 2) ? 40 : 0); x < BX1; x += 80) {
                roundRect(cr, x + 3, y - 77, 74, 74, 8);
                fillFlat(cr, withAlpha(pal::white, 0.22));
            }
    } else {
        // A generator of its own with a constant seed, so the specks don't depend on what was
        // drawn before.
        Rand r(3);
        for (int i = 0; i < 60; ++i) {
            // The centres stay at least 10 below the floor line and the radius is at most 6, so no
            // speck reaches up onto the wall.
            circle(cr, r.uniform(BX0, BX1), r.uniform(BY0, floorY - 10), r.uniform(3, 6));
            fillFlat(cr, withAlpha(pal::white, 0.25));
        }
    }
}

// x, y, w, h describe the glass alone. The frame adds 12 around it, the curtains hang 30 below it,
// and the rail sticks out 70 to either side and ends 38 above, so leave that much room.
void windowFrame(cairo_t* cr, double x, double y, double w, double h, bool night = false) {
    roundRect(cr, x - 12, y - 12, w + 24, h + 24, 24);
    paintShape(cr, pal::white, pal::grey, 5, y + h + 12, y - 12);
    roundRect(cr, x, y, w, h, 14);
    cairo_save(cr);
    // The path has to survive the clip, because vgrad() fills that same outline with the sky. The
    // clip then cuts the cloud and the hill to the glass until the restore.
    cairo_clip_preserve(cr);
    vgrad(cr, y + h, night ? hex(0x6d6aa8) : hex(0x9fd8fb), y, night ? hex(0xb5a8e0) : hex(0xe5f6ff));
    cloud(cr, x + w * 0.35, y + h * 0.65, w * 0.5, h * 0.22);
    fillFlat(cr, withAlpha(pal::white, 0.9));
    // The centre lies below the sill, at -0.1 h with a radius of 0.35 h, so the hill rises to a
    // quarter of the glass.
    ellipse(cr, x + w * 0.5, y - h * 0.1, w * 0.9, h * 0.35);
    fillFlat(cr, pal::leaf);
    cairo_restore(cr);
    cairo_move_to(cr, x + w / 2, y);
    cairo_line_to(cr, x + w / 2, y + h);
    cairo_move_to(cr, x, y + h / 2);
    cairo_line_to(cr, x + w, y + h / 2);
    stroke(cr, pal::white, 10);
    // curtains
    for (int s = 0; s < 2; ++s) {
        // The curtain's outline is symmetrical about cx, 80 wide at the top and drawn in lower
        // down, so one path does for both sides.
        double cx = s ? x + w + 10 : x - 10;
        cairo_move_to(cr, cx - 40, y + h + 30);
        cairo_line_to(cr, cx + 40, y + h + 30);
        cairo_curve_to(cr, cx + 10, y + h * 0.5, cx + 30, y + h * 0.2, cx + 36, y - 30);
        cairo_line_to(cr, cx - 36, y - 30);
        cairo_curve_to(cr, cx - 30, y + h * 0.2, cx - 10, y + h * 0.5, cx - 40, y + h + 30);
        cairo_close_path(cr);
        paintShape(cr, pal::pink, 4, y + h + 30, y - 30);
    }
    // Comes after the curtains, as it has to cover their straight upper edge at y + h + 30.
    roundRect(cr, x - 70, y + h + 22, w + 140, 16, 8);
    paintShape(cr, pal::woodDark, 3, y + h + 38, y + h + 22);
}

// x is the middle of the pot and y its foot, s scales the whole. The leaves come first, so that
// the pot hides where they start.
void plant(cairo_t* cr, double x, double y, double s) {
    for (int i = -2; i <= 2; ++i) {
        cairo_save(cr);
        cairo_translate(cr, x, y + 60 * s);
        // Fans five leaves from -0.7 to 0.7 radians about a point 60 s above the foot. The pot's
        // rim is at 70 s, so the pivot is inside it.
        cairo_rotate(cr, i * 0.35);
        ellipse(cr, 0, 50 * s, 18 * s, 48 * s);
        paintShape(cr, pal::leaf, 3, 100 * s, 0);
        cairo_restore(cr);
    }
    cairo_move_to(cr, x - 40 * s, y + 70 * s);
    cairo_line_to(cr, x + 40 * s, y + 70 * s);
    cairo_line_to(cr, x + 30 * s, y);
    cairo_line_to(cr, x - 30 * s, y);
    cairo_close_path(cr);
    paintShape(cr, pal::coral, 4, y + 70 * s, y);
}

// x, y is the lower left corner of the wooden frame; the paper inside is 12 smaller on each side.
// The motif is sized by the shorter side, so it fits wide and tall frames alike.
void frame(cairo_t* cr, double x, double y, double w, double h, const Rgba& c, int motif) {
    roundRect(cr, x, y, w, h, 12);
    paintShape(cr, pal::wood, 5, y + h, y);
    roundRect(cr, x + 12, y + 12, w - 24, h - 24, 6);
    fillFlat(cr, lighter(c, 0.5));
    if (motif == 0) {
        heart(cr, x + w / 2, y + h / 2 - 4, std::min(w, h) * 0.5);
        cairo_save(cr);
        cairo_translate(cr, x + w / 2, y + h / 2);
        cairo_scale(cr, 1, -1);
        heart(cr, 0, 0, std::min(w, h) * 0.5);
        cairo_restore(cr);
        fillFlat(cr, c);
    } else if (motif == 1) {
        star(cr, x + w / 2, y + h / 2, std::min(w, h) * 0.3, std::min(w, h) * 0.13, 5, M_PI);
        fillFlat(cr, c);
    } else {
        circle(cr, x + w / 2, y + h / 2, std::min(w, h) * 0.25);
        fillFlat(cr, c);
    }
}

// The strip banner of a treatment scene: a shelf across the bottom, the rest clear; `front`
// draws what stands in front of the patient (the tub's front in the bath).
// 1280 wide around the design area's middle, so that it reaches both sides of a
// square screen (1024 design units across) as well as of a 3:4 one.
CanvasPtr stripBanner(const Rgba& c, const DrawFn& front) {
    // The box is 1280 x 1200 with its middle at (384, 518). The picture itself carries no
    // position, so whoever shows it has to centre it on that point, as makePreviews() does.
    const double x0 = 384 - 640, x1 = 384 + 640, y0 = 518 - 600, y1 = 518 + 600;
    return drawBox(x0, y0, x1, y1, [&](cairo_t* cr) {
        // The front is optional; two of the strips pass nullptr. It is drawn before the shelf, so
        // the shelf covers whatever reaches down into it.
        if (front) front(cr);
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x0, 160);
        // The upper edge bulges a little: it starts at 160 on both sides, and with the control
        // points at 180 the middle reaches (160 + 3 * 180 + 3 * 180 + 160) / 8 = 175.
        cairo_curve_to(cr, x0 + 330, 180, x1 - 330, 180, x1, 160);
        cairo_line_to(cr, x1, y0);
        cairo_close_path(cr);
        paintShape(cr, withAlpha(c, 0.88), 6, 180, y0);
        roundRect(cr, x0 + 20, 150, x1 - x0 - 40, 14, 7);
        fillFlat(cr, withAlpha(pal::white, 0.5));
        for (double x = x0 + 40; x < x1 - 8; x += 60) {
            circle(cr, x, 30, 6);
            fillFlat(cr, withAlpha(pal::white, 0.35));
        }
    }, 0);
}

// ---- rooms -------------------------------------------------------------------------------------

void clinic(cairo_t* cr) {
    wall(cr, 300, pal::mint, 1);
    floorArea(cr, 300, hex(0xd9e8f2), 1);
    // The curtain rail ends at 520 + 260 + 70 = 850, inside the backdrop's edge at 904 but past a
    // screen 768 wide.
    windowFrame(cr, 520, 640, 260, 240);
    frame(cr, 20, 700, 150, 180, pal::rose, 0);
    upLabel(cr, "Check-up", 95, 660, 26, 160);
    plant(cr, 700, 300, 1.2);
    // a doctor's cabinet at the left
    roundRect(cr, -60, 300, 200, 280, 18);
    paintShape(cr, pal::white, pal::grey, 5, 580, 300);
    for (int i = 0; i < 2; ++i) {
        // Two drawers 110 high at a step of 130: 320 to 430 and 450 to 560, inside the cabinet's
        // 300 to 580.
        roundRect(cr, -40, 320 + i * 130, 160, 110, 10);
        paintShape(cr, pal::sky, 4, 430 + i * 130, 320 + i * 130);
    }
    // Both bars share the centre (40, 487) and are filled as one path, so their overlap doesn't
    // show.
    cairo_rectangle(cr, 10, 480, 60, 14);
    cairo_rectangle(cr, 33, 457, 14, 60);
    fillFlat(cr, pal::red);
}

// One room in two versions. The flag picks the wall, the rug's colour, and either an armchair with
// a sign or a plant; the rest is shared, so a change to it shows in both pictures.
void livingRoom(cairo_t* cr, bool knitting) {
    wall(cr, 280, knitting ? pal::lilac : pal::peach, knitting ? 3 : 0);
    floorArea(cr, 280, pal::wood, 0);
    windowFrame(cr, 100, 620, 240, 260);
    frame(cr, 540, 700, 180, 150, pal::sky, 1);
    // rug
    ellipse(cr, 384, 150, 330, 90);
    paintShape(cr, knitting ? pal::pink : pal::lavender, 5, 240, 60);
    ellipse(cr, 384, 150, 270, 64);
    stroke(cr, withAlpha(pal::white, 0.6), 5);
    // lamp
    cairo_move_to(cr, 720, 280);
    cairo_line_to(cr, 720, 560);
    stroke(cr, pal::woodDark, 8);
    cairo_move_to(cr, 660, 560);
    cairo_line_to(cr, 780, 560);
    cairo_line_to(cr, 750, 640);
    cairo_line_to(cr, 690, 640);
    cairo_close_path(cr);
    paintShape(cr, pal::butter, 4, 640, 560);
    if (knitting) {
        // armchair at the left
        roundRect(cr, -80, 280, 260, 300, 60);
        paintShape(cr, pal::rose, 5, 580, 280);
        roundRect(cr, -60, 300, 220, 120, 40);
        paintShape(cr, pal::pink, 4, 420, 300);
        upLabel(cr, "Knitting corner", 384, 960, 40, 460);
    } else {
        plant(cr, 60, 280, 1.1);
    }
}

void bathroom(cairo_t* cr) {
    wall(cr, 330, pal::sky, 2);
    floorArea(cr, 330, hex(0xcfe6f5), 1);
    windowFrame(cr, 470, 700, 220, 200);
    // towel rail and towels
    roundRect(cr, 40, 780, 220, 14, 7);
    paintShape(cr, pal::grey, 3, 794, 780);
    roundRect(cr, 60, 640, 80, 150, 12);
    paintShape(cr, pal::peach, 4, 790, 640);
    roundRect(cr, 160, 660, 80, 130, 12);
    paintShape(cr, pal::mint, 4, 790, 660);
    // the tub: back wall and water between x 120..650, water line 390
    roundRect(cr, 100, 250, 570, 220, 90);
    paintShape(cr, hex(0xe3f4fd), pal::blue, 6, 470, 250);
    // The darker ellipse spans x 123 to 647, close to the 128 to 642 of the water in the strip, so
    // the two surfaces join. The lighter one leaves a rim around itself.
    ellipse(cr, 385, 400, 262, 40);
    fillFlat(cr, hex(0x9fdcf7));
    ellipse(cr, 385, 404, 250, 30);
    fillFlat(cr, hex(0xbfe9fb));
    // The step of 2 gives just -1 and 1, one foot on either side of the tub's middle at 385.
    for (int s = -1; s <= 1; s += 2) {
        roundRect(cr, 385 + s * 250 - 14, 200, 28, 60, 12);
        paintShape(cr, pal::gold, 3, 260, 200);
    }
    upLabel(cr, "Bath time", 384, 960, 44, 400);
}

void nursery(cairo_t* cr) {
    wall(cr, 300, pal::butter, 3);
    floorArea(cr, 300, pal::wood, 0);
    windowFrame(cr, 520, 640, 230, 230, true);
    frame(cr, 30, 720, 160, 160, pal::mint, 1);
    // changing table under the baby (hips at y ~400)
    roundRect(cr, 150, 150, 470, 200, 30);
    paintShape(cr, pal::white, pal::grey, 6, 350, 150);
    roundRect(cr, 130, 320, 510, 50, 25);
    paintShape(cr, pal::sky, 5, 370, 320);
    for (int i = 0; i < 2; ++i) {
        roundRect(cr, 180 + i * 220, 170, 190, 120, 14);
        paintShape(cr, pal::lavender, 4, 290, 170);
        // The knob sits in the middle of its drawer: 180 + 190 / 2 = 275 across and 170 + 120 / 2
        // = 230 up.
        circle(cr, 275 + i * 220, 230, 10);
        fillFlat(cr, pal::white);
    }
    upLabel(cr, "Baby care", 384, 960, 44, 400);
}

void dressRoom(cairo_t* cr) {
    wall(cr, 220, pal::lavender, 1);
    floorArea(cr, 220, pal::pink, 2);
    // wardrobe left and right, a mirror in the middle
    for (int s = 0; s < 2; ++s) {
        // The wardrobes span -110 to 130 and 640 to 880. A 768 wide screen cuts their outer parts,
        // a wider one shows more of them.
        double x = s ? 640 : -110;
        roundRect(cr, x, 220, 240, 620, 24);
        paintShape(cr, pal::wood, 6, 840, 220);
        roundRect(cr, x + 20, 250, 95, 560, 14);
        roundRect(cr, x + 125, 250, 95, 560, 14);
        fillFlat(cr, withAlpha(pal::white, 0.25));
    }
    ellipse(cr, 384, 870, 150, 110);
    paintShape(cr, hex(0xe6f4ff), pal::gold, 10, 980, 760);
    upLabel(cr, "Dress up", 384, 880, 40, 260);
    // hanger rail with small clothes
    const Rgba cl[5] = {pal::rose, pal::sky, pal::mint, pal::butter, pal::coral};
    // The clothes and their rail lie above y 1024, so only screens taller than the design area
    // show them. The rail is drawn last, over the upper ends of the clothes.
    for (int i = 0; i < 5; ++i) {
        double x = 120 + i * 132;
        roundRect(cr, x - 26, 1090, 52, 70, 12);
        paintShape(cr, cl[i], 3, 1160, 1090);
    }
    cairo_move_to(cr, 60, 1165);
    cairo_line_to(cr, 720, 1165);
    stroke(cr, pal::woodDark, 6);
}

void stage(cairo_t* cr) {
    cairo_rectangle(cr, BX0, BY0, BX1 - BX0, BY1 - BY0);
    vgrad(cr, BY1, hex(0x8a6fb8), BY0, hex(0xd7c4f2));
    // spotlights
    for (int s = -1; s <= 1; s += 2) {
        // A beam starts at a point 300 beside the middle and widens to between 40 and 420 at its
        // foot. The feet reach down to 120 and the floor drawn next covers them from 150 down, so
        // the light ends cleanly at the stage's edge.
        cairo_move_to(cr, 384 + s * 300, 1195);
        cairo_line_to(cr, 384 + s * 40, 120);
        cairo_line_to(cr, 384 + s * 420, 120);
        cairo_close_path(cr);
        fillFlat(cr, withAlpha(pal::butter, 0.18));
    }
    ellipse(cr, 330, 140, 300, 70);
    fillFlat(cr, withAlpha(pal::butter, 0.35));
    // stage floor
    cairo_rectangle(cr, BX0, BY0, BX1 - BX0, 150 - BY0);
    vgrad(cr, 150, pal::wood, BY0, pal::woodDark);
    // curtains
    for (int s = 0; s < 2; ++s) {
        // x is the outer edge of the curtain and d points towards the middle, so the same offsets
        // draw the left side and its mirror image.
        double x = s ? 896 : -128;
        double d = s ? -1 : 1;
        cairo_move_to(cr, x, 1195);
        cairo_line_to(cr, x + d * 240, 1195);
        cairo_curve_to(cr, x + d * 140, 800, x + d * 90, 500, x + d * 150, 150);
        cairo_line_to(cr, x, 150);
        cairo_close_path(cr);
        paintShape(cr, pal::rose, 6, 1195, 150);
    }
    cairo_rectangle(cr, BX0, 1080, BX1 - BX0, 115);
    fillFlat(cr, pal::rose);
    // Discs centred on the band's lower edge make the scallops. A step of 64 with radius 30 leaves
    // small gaps, and the last disc is cut by the backdrop's edge.
    for (double x = BX0; x < BX1; x += 64) {
        circle(cr, x + 32, 1080, 30);
        fillFlat(cr, pal::rose);
    }
    upLabel(cr, "The Show", 384, 985, 48, 320, pal::butter);
    for (int i = 0; i < 7; ++i) {
        star(cr, 120 + i * 90, 960 - (i % 2) * 30, 16, 7, 5);
        fillFlat(cr, withAlpha(pal::butter, 0.8));
    }
}

void garden(cairo_t* cr) {
    cairo_rectangle(cr, BX0, BY0, BX1 - BX0, BY1 - BY0);
    // The gradient already ends at 300; below that the pale tone continues until the hills cover
    // it.
    vgrad(cr, BY1, hex(0x8fd0f7), 300, hex(0xe8f7ff));
    // hills
    ellipse(cr, 100, 120, 520, 300);
    paintShape(cr, hex(0xa9e2a1), 0, 420, -180);
    ellipse(cr, 700, 80, 480, 260);
    paintShape(cr, pal::leaf, 0, 340, -180);
    cairo_rectangle(cr, BX0, BY0, BX1 - BX0, 60 - BY0);
    vgrad(cr, 60, hex(0x9ad894), BY0, hex(0x86c97f));
    // the house
    roundRect(cr, 460, 300, 280, 220, 20);
    paintShape(cr, pal::cream, 5, 520, 300);
    // The eaves lie at 510 and the wall ends at 520, so the roof covers the wall's rounded upper
    // corners.
    cairo_move_to(cr, 430, 510);
    cairo_line_to(cr, 600, 640);
    cairo_line_to(cr, 770, 510);
    cairo_close_path(cr);
    paintShape(cr, pal::rose, 5, 640, 510);
    roundRect(cr, 570, 300, 70, 120, 30);
    paintShape(cr, pal::wood, 4, 420, 300);
    roundRect(cr, 490, 400, 60, 60, 10);
    roundRect(cr, 660, 400, 60, 60, 10);
    paintShape(cr, pal::sky, 4, 460, 400);
    upHeart(cr, 600, 570, 40);
    fillFlat(cr, pal::white);
    // a tree
    roundRect(cr, 90, 250, 40, 200, 14);
    paintShape(cr, pal::woodDark, 4, 450, 250);
    cloud(cr, 110, 480, 240, 180);
    paintShape(cr, pal::leaf, 0, 570, 400);
}

// ---- armatures ---------------------------------------------------------------------------------

void addBackdrop(ArmatureBuilder& a, const DrawFn& draw) {
    a.bone("bg", "", 0, 0, 0);
    a.display("bg", "bg", BX0 - 384, BY0 - 512, BX1 - 384, BY1 - 512, [&](cairo_t* cr) {
        cairo_translate(cr, -384, -512);
        draw(cr);
    });
}

// a bone that holds a small drawing centred on (x, y) in design units
void prop(ArmatureBuilder& a, const std::string& name, double x, double y, double w, double h, int z,
          const DrawFn& draw, double ox = 384, double oy = 512) {
    // The bone sits at the middle of the box, which makes that the pivot for turning and scaling.
    // With the default origin a prop at (120, 930) has its bone at (-264, 418). w and h must leave
    // room for the outline as well as the shape.
    a.bone(name, "", x - ox, y - oy, z);
    a.display(name, name, x - ox - w / 2, y - oy - h / 2, x - ox + w / 2, y - oy + h / 2, [&](cairo_t* cr) {
        cairo_translate(cr, -ox, -oy);
        draw(cr);
    });
}

// Short forms for the tracks below; the first argument is the frame. Moves are offsets from the
// bone's rest position, angles are radians, and a scale applies equally in both directions.
Key mv(int fi, double x, double y) { return moved(fi, x, y); }
Key rot(int fi, double r) { return turned(fi, r); }
Key sc(int fi, double s) { return scaled(fi, s, s); }

void cloudProp(cairo_t* cr, double x, double y, double w, double h) {
    cloud(cr, x, y, w, h);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, 1, -1);
    cloud(cr, 0, 0, w, h);
    cairo_restore(cr);
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // Mirrors about the cloud's own centre, because the origin was moved there first; without that
    // the cloud would land at -y.
    cairo_scale(cr, 1, -1);
    cloud(cr, 0, 0, w, h);
    fillFlat(cr, withAlpha(pal::white, 0.92));
    cairo_restore(cr);
}

// Body and rim are translucent, so the background shows through. The highlight sits up and to the
// left, about 0.5 r from the middle with radius 0.2 r, and so stays inside the bubble.
void bubbleProp(cairo_t* cr, double x, double y, double r) {
    circle(cr, x, y, r);
    paintShape(cr, withAlpha(pal::white, 0.45), withAlpha(pal::white, 0.95), 3, y + r, y - r);
    circle(cr, x - r * 0.35, y + r * 0.35, r * 0.2);
    fillFlat(cr, withAlpha(pal::white, 0.9));
}

// Builds the home screen. The backdrop goes in first, then the moving parts as separate bones, so
// the tracks can address them by name; a track's name has to match its bone's.
void home(Pack& pack) {
    ArmatureBuilder a("bg01");
    addBackdrop(a, garden);
    prop(a, "sun", 120, 930, 190, 190, 2, [](cairo_t* cr) {
        for (int i = 0; i < 12; ++i) {
            double ang = i * M_PI / 6;
            // Twelve rays at 30 degree steps, from 62 to 88 out. With half the line's width of 10
            // they need 93, and the box of 190 gives 95.
            cairo_move_to(cr, 120 + 62 * std::cos(ang), 930 + 62 * std::sin(ang));
            cairo_line_to(cr, 120 + 88 * std::cos(ang), 930 + 88 * std::sin(ang));
        }
        stroke(cr, pal::gold, 10);
        circle(cr, 120, 930, 55);
        paintShape(cr, pal::butter, pal::gold, 5, 985, 875);
    });
    prop(a, "cloud1", 560, 1000, 230, 130, 3, [](cairo_t* cr) { cloudProp(cr, 560, 1000, 200, 100); });
    prop(a, "cloud2", 300, 1120, 190, 110, 3, [](cairo_t* cr) { cloudProp(cr, 300, 1120, 160, 80); });
    prop(a, "title", 384, 780, 600, 230, 5, [](cairo_t* cr) {
        roundRect(cr, 104, 690, 560, 180, 60);
        paintShape(cr, pal::pink, 8, 870, 690);
        roundRect(cr, 124, 705, 520, 150, 48);
        stroke(cr, withAlpha(pal::white, 0.7), 4);
        upLabel(cr, "Mommy & Baby", 384, 800, 64, 480);
        upLabel(cr, "Care time!", 384, 730, 36, 400, pal::butter);
        upHeart(cr, 104, 860, 60);
        fillFlat(cr, pal::rose);
        upHeart(cr, 664, 860, 60);
        fillFlat(cr, pal::rose);
    });
    const Rgba bc[3] = {pal::rose, pal::sky, pal::butter};
    for (int i = 0; i < 3; ++i) {
        double x = 40 + i * 55, y = 560 + (i % 2) * 40;
        // The lambda copies x, y and i, which change with each round of the loop. The string is
        // drawn before the balloon, so its upper end at y + 20 disappears behind it.
        prop(a, "balloon" + std::to_string(i + 1), x, y, 80, 200, 4, [=](cairo_t* cr) {
            cairo_move_to(cr, x, y + 20);
            cairo_curve_to(cr, x - 10, y - 20, x + 10, y - 50, x, y - 90);
            stroke(cr, pal::ink, 2);
            ellipse(cr, x, y + 50, 34, 42);
            paintShape(cr, bc[i], 4, y + 92, y + 8);
            ellipse(cr, x - 12, y + 64, 8, 12);
            fillFlat(cr, withAlpha(pal::white, 0.6));
        });
    }
    // Each track ends at frame 240 in the pose it has at 0, so a repeat starts without a jump.
    // Keep that when changing keys.
    Movement& m = a.movement("play", 240, true, 10);
    m.track("sun", {rot(0, 0), rot(120, 0.26), rot(240, 0)});
    m.track("cloud1", {mv(0, 0, 0), mv(120, -50, 0), mv(240, 0, 0)});
    m.track("cloud2", {mv(0, 0, 0), mv(120, 60, 0), mv(240, 0, 0)});
    m.track("title", {sc(0, 1), sc(60, 1.04), sc(120, 1), sc(180, 1.04), sc(240, 1)});
    // The balloons rise and sink at different times: the first turns at frames 60 and 160, the
    // third at 100 and 180. The frames must stay in rising order below 240.
    for (int i = 0; i < 3; ++i)
        m.track("balloon" + std::to_string(i + 1),
                {mv(0, 0, 0), mv(60 + i * 20, 0, 18), mv(160 + i * 10, 0, -6), mv(240, 0, 0)});
    // Frame 0, kept for makePreviews(). As the armature's origin is the screen's middle, the
    // stored corner is 384 and 512 less half the backdrop, ready to use as a screen position.
    previews()["bg01"] = {a.render("play", 0, -kBgW / 2, -kBgH / 2, kBgW / 2, kBgH / 2), 384 - kBgW / 2, 512 - kBgH / 2};
    a.write(pack, "Image/Bg/S1/bg01");
}

// A place on the map: name is the text on the sign, file the highlight picture without folder or
// ending, x and y count from the middle of the map, y up.
struct Spot {
    const char* name;
    const char* file;
    double x, y;
    Rgba c;
};
constexpr int kSpotCount = 6;
// The index matters: spotDrawing() picks the emblem by it, and index 5 gets a narrower sign and a
// smaller highlight. The paths in mapArt() repeat these coordinates as plain numbers, so a moved
// spot needs its path moved too.
const Spot kSpots[kSpotCount] = {{"Check-up", "map_checkup", 0, 215, pal::pink},
                        {"Leisure room", "map_leisure", -160, 40, pal::peach},
                        {"Bath", "map_bath", 160, 40, pal::sky},
                        {"Baby care", "map_care", -160, -130, pal::butter},
                        {"Dress-up", "map_dressup", 160, -130, pal::lavender},
                        {"Show", "map_show", 230, 200, pal::coral}};

// x, y is a point on the house's front, 40 above its base. The drawing reaches from the sign's
// lower edge at y - 76 to the roof's tip at y + 70.
void spotDrawing(cairo_t* cr, int i, double x, double y) {
    // a small house for each activity, with its sign
    const Spot& s = kSpots[i];
    groundShadow(cr, x, y - 40, 80, 14, 0.15);
    roundRect(cr, x - 62, y - 40, 124, 70, 12);
    paintShape(cr, pal::cream, 4, y + 30, y - 40);
    cairo_move_to(cr, x - 76, y + 26);
    cairo_line_to(cr, x, y + 70);
    cairo_line_to(cr, x + 76, y + 26);
    cairo_close_path(cr);
    paintShape(cr, s.c, 4, y + 70, y + 26);
    roundRect(cr, x - 14, y - 40, 28, 40, 10);
    paintShape(cr, pal::wood, 3, y, y - 40);
    switch (i) {
    case 0:
        cairo_rectangle(cr, x - 6, y + 28, 12, 34);
        cairo_rectangle(cr, x - 17, y + 39, 34, 12);
        fillFlat(cr, pal::red);
        break;
    case 2:
        for (int k = 0; k < 3; ++k) bubbleProp(cr, x - 30 + k * 30, y + 46 + (k % 2) * 8, 8);
        break;
    case 5:   // the show: a star over the door; a narrower sign, the spot stands in a corner
        star(cr, x, y + 44, 16, 7, 5, M_PI);
        fillFlat(cr, pal::butter);
        break;
    // Spots 1, 3 and 4 share the heart; a new spot gets it too unless it has a case of its own.
    default:
        upHeart(cr, x, y + 44, 22);
        fillFlat(cr, pal::white);
        break;
    }
    // The show stands at x 230 and the green field ends at 310. Half of 124 reaches 292, whereas
    // half of 180 would reach 320 and stick out.
    const double signW = i == 5 ? 124 : 180;
    roundRect(cr, x - signW / 2, y - 76, signW, 34, 17);
    paintShape(cr, s.c, 3, y - 42, y - 76);
    upLabel(cr, s.name, x, y - 59, 21, signW - 12);
}

// Drawn around the map's middle as origin, so the armature can use it directly and the full
// backdrop after a translate.
void mapArt(cairo_t* cr) {
    // parchment with rounded edges, paths between the spots, the button bar below
    roundRect(cr, -336, -360, 672, 720, 60);
    paintShape(cr, hex(0xfff1d6), pal::wood, 10, 360, -360);
    roundRect(cr, -310, -220, 620, 560, 40);
    fillFlat(cr, withAlpha(hex(0xbfe8b0), 0.7));
    // The routes are gathered as separate pieces of one path and get a single dashed stroke. They
    // run from centre to centre of the spots, and the houses drawn later cover their ends.
    cairo_move_to(cr, 0, 215);
    cairo_curve_to(cr, -80, 170, -160, 110, -160, 40);
    cairo_curve_to(cr, -160, -30, -160, -80, -160, -130);
    cairo_move_to(cr, 0, 215);
    cairo_curve_to(cr, 80, 170, 160, 110, 160, 40);
    cairo_curve_to(cr, 160, -30, 160, -80, 160, -130);
    cairo_move_to(cr, -160, 40);
    cairo_line_to(cr, 160, 40);
    cairo_move_to(cr, 0, 215);   // from the check-up over to the show
    cairo_line_to(cr, 230, 200);
    double dash[] = {18, 14};
    cairo_set_dash(cr, dash, 2, 0);
    stroke(cr, withAlpha(pal::wood, 0.9), 12);
    // The dash pattern stays set on the context; without this reset the outlines of the houses and
    // the button bar would be dashed as well.
    cairo_set_dash(cr, nullptr, 0, 0);
    for (int i = 0; i < kSpotCount; ++i) spotDrawing(cr, i, kSpots[i].x, kSpots[i].y);
    roundRect(cr, -300, -345, 600, 110, 40);
    paintShape(cr, pal::pink, 6, -235, -345);
}

void mapMenu(Pack& pack) {
    ArmatureBuilder a("bg02");
    a.bone("map", "", 0, 0, 0);
    a.display("map", "map", -345, -370, 345, 370, mapArt);
    // The bone lies at the middle of the sign, so the title swells evenly to all sides instead of
    // drifting.
    a.bone("title", "", 0, 318, 2);
    a.display("title", "title", -150, 290, 150, 346, [](cairo_t* cr) {
        roundRect(cr, -146, 292, 292, 52, 26);
        paintShape(cr, pal::rose, 4, 344, 292);
        upLabel(cr, "Where to go?", 0, 318, 28, 260);
    });
    a.bone("cloud", "", 230, 300, 3);
    a.display("cloud", "cloud", 170, 265, 290, 335, [](cairo_t* cr) { cloudProp(cr, 230, 300, 100, 50); });
    a.bone("heart", "", 95, 262, 4);
    a.display("heart", "heart", 75, 243, 115, 281, [](cairo_t* cr) {
        upHeart(cr, 95, 262, 32);
        paintShape(cr, pal::rose, 3, 281, 243);
    });
    Movement& m = a.movement("play", 180, true, 10);
    m.track("cloud", {mv(0, 0, 0), mv(90, -40, 0), mv(180, 0, 0)});
    // Two beats and a pause. The keys with a zero move are the rest pose that the heart returns to
    // after each 1.25.
    m.track("heart", {mv(0, 0, 0), sc(30, 1.25), mv(60, 0, 0), sc(90, 1.25), mv(120, 0, 0), mv(180, 0, 0)});
    m.track("title", {sc(0, 1), sc(90, 1.05), sc(180, 1)});
    // This corner is relative to the map's middle, unlike those of the backdrops, so
    // makePreviews() adds the position on the screen itself.
    previews()["bg02"] = {a.render("play", 0, -350, -375, 350, 375), -350, -375};
    a.write(pack, "Image/Bg/S2/bg02/bg02");

    // the highlights shown under the finger
    for (int i = 0; i < kSpotCount; ++i) {
        const Spot& s = kSpots[i];
        // the show's corner leaves room for a smaller highlight
        const int W = i == 5 ? 160 : 200, H = i == 5 ? 120 : 140;
        // A bare canvas with y down, unlike the drawings above, which is why the text goes through
        // label() and not upLabel().
        auto c = makeCanvas(W, H);
        cairo_t* cr = c->cr();
        roundRect(cr, 4, 4, W - 8, H - 8, 40);
        setColor(cr, withAlpha(lighter(s.c, 0.3), 0.75));
        // Keeps the outline for the white border. The shape is inset by 4 and half the line is 3,
        // so the border isn't cut off at the canvas edge.
        cairo_fill_preserve(cr);
        setColor(cr, pal::white);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
        for (int k = 0; k < 4; ++k) {
            // k % 2 picks the column and k / 2 the row, which puts a star 26 in from each corner:
            // x is 26 or 174 when W is 200.
            star(cr, 26 + (k % 2) * (W - 52), 26 + (k / 2) * (H - 52), 12, 5, 4);
            fillFlat(cr, pal::butter);
        }
        label(cr, s.name, W / 2.0, H / 2.0, 28, W - 30);
        pack.picture(std::string("Image/Bg/S2/") + s.file + ".png", c, s.name);
    }
    // the map as a full backdrop (the unused map scene row)
    pack.picture("Image/Bg/S2/menu.png", backdrop([](cairo_t* cr) {
        cairo_rectangle(cr, BX0, BY0, BX1 - BX0, BY1 - BY0);
        vgrad(cr, BY1, hex(0x9fd8fb), BY0, hex(0xc8f0c0));
        cairo_translate(cr, 384, 525);
        mapArt(cr);
    }), "map backdrop");
}

// Each block builds one animated room: backdrop, props, movement, preview, then the write. The
// preview keys must match the bg column of the scene table in makePreviews(), or that scene is
// drawn without its background.
void treatmentRooms(Pack& pack) {
    {
        ArmatureBuilder a("bg03_1");
        addBackdrop(a, clinic);
        prop(a, "clock", 384, 960, 130, 130, 2, [](cairo_t* cr) {
            circle(cr, 384, 960, 58);
            paintShape(cr, pal::white, pal::teal, 8, 1018, 902);
            for (int i = 0; i < 12; ++i) {
                double ang = i * M_PI / 6;
                circle(cr, 384 + 44 * std::cos(ang), 960 + 44 * std::sin(ang), 3);
            }
            fillFlat(cr, pal::ink);
        });
        // The bone lies at the clock's centre, 960 - 512 = 448, and the hand is drawn only upwards
        // from there, so turning the bone sweeps it round the dial.
        a.bone("hand", "clock", 0, 960 - 512, 3);
        a.display("hand", "hand", -5, 448, 5, 490, [](cairo_t* cr) {
            roundRect(cr, -3, 448, 6, 40, 3);
            fillFlat(cr, pal::red);
        });
        prop(a, "sign", 95, 790, 60, 60, 2, [](cairo_t* cr) {
            upHeart(cr, 95, 790, 50);
            paintShape(cr, pal::rose, 4, 815, 765);
        });
        Movement& m = a.movement("play", 240, true, 10);
        // 6.2832 is a full turn, so the last frame looks like the first and the hand runs on
        // smoothly.
        m.track("hand", {rot(0, 0), rot(240, 6.2832)});
        // Two beats within 80 frames, then rest until the movement ends.
        m.track("sign", {sc(0, 1), sc(20, 1.2), sc(40, 1), sc(60, 1.2), sc(80, 1), sc(240, 1)});
        previews()["bg03_1"] = {a.render("play", 0, -kBgW / 2, -kBgH / 2, kBgW / 2, kBgH / 2), 384 - kBgW / 2, 512 - kBgH / 2};
        a.write(pack, "Image/Bg/S3/bg03_1/bg03_1");
    }
    {
        ArmatureBuilder a("bg03_3");
        addBackdrop(a, bathroom);
        // The constant seed gives the same bubbles on every run. The three values are drawn in
        // order, so one more draw in the loop would change those that follow.
        Rand r(4);
        for (int i = 0; i < 6; ++i) {
            double x = 80 + i * 120 + r.uniform(-30, 30), y = 430 + r.uniform(0, 60), rad = r.uniform(10, 22);
            // The box adds 4 around the bubble, enough for half of its outline, which is 3 wide.
            prop(a, "bubble" + std::to_string(i + 1), x, y, rad * 2 + 8, rad * 2 + 8, 2,
                 [=](cairo_t* cr) { bubbleProp(cr, x, y, rad); });
        }
        Movement& m = a.movement("play", 180, true, 10);
        for (int i = 0; i < 6; ++i) {
            int d = i * 25;
            // Fades in on the spot until k1, then rises 300 while fading out until k2. With d =
            // 125 for the last bubble the frames are 145 and min(170, 225) = 170. The limits keep
            // the keys in order before frame 180, so later bubbles rise faster.
            Key k0 = mv(0, 0, 0), k1 = mv(std::min(179, 20 + d), 0, 0), k2 = mv(std::min(170, 100 + d), 0, 300);
            k1.alpha = 255;
            k0.alpha = 0;
            k2.alpha = 0;
            m.track("bubble" + std::to_string(i + 1), {k0, k1, k2, mv(180, 0, 0)});
            // The closing key brings the bubble back to its start and has to be invisible, or the
            // way down would show. This reaches into the track added just above, so nothing may be
            // added in between.
            m.tracks.back().second.back().alpha = 0;
        }
        previews()["bg03_3"] = {a.render("play", 0, -kBgW / 2, -kBgH / 2, kBgW / 2, kBgH / 2), 384 - kBgW / 2, 512 - kBgH / 2};
        a.write(pack, "Image/Bg/S3/bg03_3/bg03_3");
    }
    {
        ArmatureBuilder a("bg03_4");
        addBackdrop(a, nursery);
        prop(a, "mobile", 384, 930, 320, 200, 2, [](cairo_t* cr) {
            cairo_move_to(cr, 384, 1030);
            cairo_line_to(cr, 384, 960);
            cairo_move_to(cr, 250, 960);
            cairo_line_to(cr, 518, 960);
            stroke(cr, pal::woodDark, 5);
            const Rgba c[4] = {pal::rose, pal::sky, pal::mint, pal::butter};
            for (int i = 0; i < 4; ++i) {
                double x = 262 + i * 81;
                cairo_move_to(cr, x, 960);
                // The strings alternate in length by 20, and the toy's height below follows the
                // same rule. The stroke clears the path, so the toy is then painted on its own.
                cairo_line_to(cr, x, 900 - (i % 2) * 20);
                stroke(cr, pal::ink, 2);
                double y = 880 - (i % 2) * 20;
                if (i % 2) star(cr, x, y, 24, 11, 5, M_PI);
                else {
                    cairo_save(cr);
                    cairo_translate(cr, x, y);
                    cairo_scale(cr, 1, -1);
                    heart(cr, 0, 0, 42);
                    cairo_restore(cr);
                }
                // The path outlives cairo_restore(), so star and heart are both painted here, with
                // the shading heights in ordinary design units and not mirrored.
                paintShape(cr, c[i], 3, y + 24, y - 24);
            }
        }, 384, 512);
        Movement& m = a.movement("play", 200, true, 10);
        m.track("mobile", {rot(0, -0.05), rot(100, 0.05), rot(200, -0.05)});
        previews()["bg03_4"] = {a.render("play", 0, -kBgW / 2, -kBgH / 2, kBgW / 2, kBgH / 2), 384 - kBgW / 2, 512 - kBgH / 2};
        a.write(pack, "Image/Bg/S3/bg03_4/bg03_4");
    }
    // the banners of the strip, in front of the patient
    pack.picture("Image/Bg/S3/bg03_1_ban.png", stripBanner(pal::pink, nullptr), "check-up strip");
    pack.picture("Image/Bg/S3/bg03_3_ban.png", stripBanner(pal::sky, [](cairo_t* cr) {
        // water in front of the baby and the tub's front wall
        cairo_move_to(cr, 128, 392);
        cairo_curve_to(cr, 260, 404, 510, 380, 642, 392);
        cairo_line_to(cr, 650, 250);
        cairo_line_to(cr, 120, 250);
        cairo_close_path(cr);
        fillFlat(cr, withAlpha(hex(0x8fd3f5), 0.42));
        // The same curve again, this time open, so that only the surface gets a bright line and
        // not the sides.
        cairo_move_to(cr, 128, 392);
        cairo_curve_to(cr, 260, 404, 510, 380, 642, 392);
        stroke(cr, withAlpha(pal::white, 0.8), 5);
        cairo_move_to(cr, 96, 340);
        cairo_line_to(cr, 674, 340);
        cairo_curve_to(cr, 674, 220, 620, 170, 540, 170);
        cairo_line_to(cr, 230, 170);
        cairo_curve_to(cr, 150, 170, 96, 220, 96, 340);
        cairo_close_path(cr);
        paintShape(cr, pal::white, pal::blue, 6, 340, 170);
        roundRect(cr, 110, 268, 550, 22, 11);
        fillFlat(cr, withAlpha(pal::sky, 0.8));
        // The rim spans 326 to 352 and so covers the upper edge of the front wall at 340.
        roundRect(cr, 88, 326, 594, 26, 13);
        paintShape(cr, pal::white, pal::blue, 5, 352, 326);
        // The radii repeat as 14, 18, 22 and every second bubble sits 12 higher, which keeps the
        // row from looking even.
        for (int i = 0; i < 6; ++i) bubbleProp(cr, 150 + i * 95, 336 + (i % 2) * 12, 14 + (i % 3) * 4);
    }), "bath strip and tub front");
    pack.picture("Image/Bg/S3/bg03_4_ban.png", stripBanner(pal::butter, nullptr), "care strip");
}

// Still pictures without bones, so there is no entry in previews(); makePreviews() finds the
// dress-up room and the stage in the pack by path.
void otherRooms(Pack& pack) {
    pack.picture("Image/Bg/S3/bg03_2/bg03_2.png", backdrop([](cairo_t* cr) { livingRoom(cr, false); }), "leisure room");
    pack.picture("Image/Bg/S3/bg03_21.png", backdrop([](cairo_t* cr) { livingRoom(cr, true); }), "knitting room");
    pack.picture("Image/Bg/S3/bg03_5.png", backdrop(dressRoom), "dress-up room");
    pack.picture("Image/Bg/S3/bg03_6.png", backdrop(stage), "show stage");
    pack.picture("Image/Bg/LoadScene_ios.png", backdrop([](cairo_t* cr) {
        garden(cr);
        // A white veil over the finished garden, so that the title drawn after it stands out.
        cairo_rectangle(cr, BX0, BY0, BX1 - BX0, BY1 - BY0);
        fillFlat(cr, withAlpha(pal::white, 0.35));
        roundRect(cr, 84, 560, 600, 280, 80);
        paintShape(cr, pal::pink, 10, 840, 560);
        upLabel(cr, "Mommy & Baby", 384, 730, 70, 520);
        upLabel(cr, "Care time!", 384, 640, 44, 420, pal::butter);
        for (int i = 0; i < 5; ++i) {
            upHeart(cr, 204 + i * 90, 470, 40);
            fillFlat(cr, i % 2 ? pal::rose : pal::pink);
        }
    }), "splash");
}

// Unlike the rooms, this is drawn directly around the armature's origin, so no translate to design
// units is needed for the background.
void loading(Pack& pack) {
    ArmatureBuilder a("loading");
    a.bone("bg", "", 0, 0, 0);
    a.display("bg", "bg", -kBgW / 2, -kBgH / 2, kBgW / 2, kBgH / 2, [](cairo_t* cr) {
        cairo_rectangle(cr, -kBgW / 2, -kBgH / 2, kBgW, kBgH);
        vgrad(cr, kBgH / 2, hex(0xfbd3e4), -kBgH / 2, hex(0xd8ccf5));
        for (int i = 0; i < 48; ++i) {
            // Eight columns and six rows: i % 8 is the column, i / 8 the row, and odd rows move 60
            // to the right. The hearts' points run from -480 to 525 across and from -800 to 700
            // up.
            double x = -480 + (i % 8) * 135 + ((i / 8) % 2) * 60, y = -800 + (i / 8) * 300;
            upHeart(cr, x, y, 30);
            fillFlat(cr, withAlpha(pal::white, 0.3));
        }
        upLabel(cr, "Loading...", 0, -140, 56, 400);
    });
    // The bone at (0, 60) is the pivot of the rocking; the translate in the drawing puts the
    // bottle's own origin on the same point.
    a.bone("bottle", "", 0, 60, 2);
    a.display("bottle", "bottle", -60, -40, 60, 160, [](cairo_t* cr) {
        cairo_translate(cr, 0, 60);
        roundRect(cr, -40, -80, 80, 130, 26);
        paintShape(cr, pal::white, pal::sky, 5, 50, -80);
        roundRect(cr, -34, -74, 68, 80, 20);
        fillFlat(cr, hex(0xfffaf0));
        roundRect(cr, -46, 40, 92, 22, 10);
        paintShape(cr, pal::pink, 4, 62, 40);
        cairo_move_to(cr, -18, 60);
        cairo_curve_to(cr, -16, 100, 16, 100, 18, 60);
        cairo_close_path(cr);
        paintShape(cr, hex(0xf7d6a0), 4, 96, 60);
    });
    const Rgba dc[3] = {pal::rose, pal::butter, pal::sky};
    for (int i = 0; i < 3; ++i) {
        std::string n = "dot" + std::to_string(i + 1);
        double x = -60 + i * 60;
        a.bone(n, "", x, -220, 3);
        a.display(n, n, x - 20, -240, x + 20, -200, [=](cairo_t* cr) {
            circle(cr, x, -220, 17);
            paintShape(cr, dc[i], 3, -203, -237);
        });
    }
    // Named "loading" where the other armatures here use "play", so whoever starts it needs that
    // name.
    Movement& m = a.movement("loading", 90, true, 0);
    m.track("bottle", {rot(0, -0.25), rot(45, 0.25), rot(90, -0.25)});
    for (int i = 0; i < 3; ++i) {
        int d = i * 15;
        // The dots hop one after the other, each 15 frames later. The last one has d = 30 and
        // leaves at 30, peaks at 45 and lands at 60. For the first one d is 0, so it has two equal
        // keys at frame 0.
        m.track("dot" + std::to_string(i + 1), {mv(0, 0, 0), mv(d, 0, 0), mv(d + 15, 0, 30), mv(d + 30, 0, 0), mv(90, 0, 0)});
    }
    a.write(pack, "Image/Bg/loading/loading");
}

}  // namespace

// Entry point for the backgrounds. It adds to the pack and leaves five rooms in previews(), so it
// has to run before makePreviews(). The five steps don't use one another's results.
void makeScenes(Pack& pack) {
    home(pack);
    mapMenu(pack);
    treatmentRooms(pack);
    otherRooms(pack);
    loading(pack);
}

}  // namespace ag

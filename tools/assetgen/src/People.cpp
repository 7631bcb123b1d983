// The mother and the baby: the patients of the treatment scenes and the leisure room, the dress-up
// figures, and the still pictures of the show. Drawn in armature space (y up).
#include "Content.h"

#include <cmath>

namespace ag {

namespace {

// Draws two cartoon figures with cairo, rigs them as bones with drawings attached, keys their
// movements and hands the results to the pack and the preview table. makePeople drives it:
// buildMother or buildBaby sets up the bones, both using faceBones for the face, then movements
// are added, and after that the armature is rendered and written. A display index on an eye or
// mouth bone equals the kind number that eye() or mouth() draws, so the key tables and those
// switches must change together. The still pictures reuse the dress-up rigs and painters with
// shared placement numbers.
void stroke(cairo_t* cr, const Rgba& c, double w) {
    setColor(cr, c);
    cairo_set_line_width(cr, w);
    cairo_stroke(cr);
}

// Line colour for bare skin on both figures, so head, neck, limbs and nose match. kDress goes to
// mommy1 and kSlip to mommy3.
const Rgba kSkinLine = hex(0xd99a7e);
const Rgba kDress = hex(0xf4a3c0);
const Rgba kSlip = hex(0xfdf1f5);

// ---- faces ---------------------------------------------------------------------------------
// Eyes: 0 open, 1 happy (closed arc), 2 sad (closed, drooping), 3 looking up
void eye(cairo_t* cr, double r, int kind) {
    // r is the half height of the open eye and the origin is its centre. The shapes are drawn for
    // the left eye; faceBones mirrors them for the right one.
    switch (kind) {
    case 0:
    case 3: {
        ellipse(cr, 0, 0, r * 0.8, r);
        fillFlat(cr, pal::white);
        // Open and looking up differ only in this height of the iris. With r = 17 the iris centre
        // sits at -1.7 for kind 0 and at 5.95 for kind 3, where its top (16.5) still stays inside
        // the white.
        double py = kind == 3 ? r * 0.35 : -r * 0.1;
        circle(cr, 0, py, r * 0.62);
        fillFlat(cr, hex(0x5a3d2b));
        circle(cr, 0, py, r * 0.32);
        fillFlat(cr, hex(0x2d2030));
        circle(cr, r * 0.22, py + r * 0.25, r * 0.2);
        fillFlat(cr, pal::white);
        // The outline comes last so that it lies over the edges of the white and the iris.
        ellipse(cr, 0, 0, r * 0.8, r);
        stroke(cr, pal::ink, r * 0.16);
        break;
    }
    case 1:
        cairo_move_to(cr, -r * 0.8, -r * 0.15);
        cairo_curve_to(cr, -r * 0.5, r * 0.6, r * 0.5, r * 0.6, r * 0.8, -r * 0.15);
        stroke(cr, pal::ink, r * 0.28);
        break;
    default:
        cairo_move_to(cr, -r * 0.8, r * 0.2);
        cairo_curve_to(cr, -r * 0.5, -r * 0.45, r * 0.5, -r * 0.45, r * 0.8, r * 0.2);
        stroke(cr, pal::ink, r * 0.26);
        // The brow climbs towards +x. That is the nose side for the left eye and, after mirroring,
        // for the right eye too, so the inner ends are raised and the face looks worried.
        cairo_move_to(cr, -r * 0.7, r * 0.95);
        cairo_line_to(cr, r * 0.6, r * 1.25);
        stroke(cr, withAlpha(pal::ink, 0.8), r * 0.18);
        break;
    }
}

// Mouths: 0 smile, 1 laugh, 2 open "O", 3 frown, 4 pursed, 5 flat, 6 chewing
void mouth(cairo_t* cr, double w, int kind) {
    const Rgba lip = hex(0xd9536f), inside = hex(0x9c2f4a), tongue = hex(0xff8fa3);
    // w is the nominal width and the shapes scale with it. They have to fit the box faceBones
    // gives them: 0.75w to either side, 0.6w down and 0.35w up.
    switch (kind) {
    case 0:
        cairo_move_to(cr, -w * 0.5, w * 0.08);
        // y grows upwards, so control points below the corners make a smile. The corners are at
        // 0.08w and the middle of the curve falls to 0.25 * 0.08w - 0.75 * 0.32w = -0.22w. The
        // frown in case 3 swaps the signs.
        cairo_curve_to(cr, -w * 0.25, -w * 0.32, w * 0.25, -w * 0.32, w * 0.5, w * 0.08);
        stroke(cr, lip, w * 0.12);
        break;
    case 1:
        cairo_move_to(cr, -w * 0.55, w * 0.12);
        cairo_line_to(cr, w * 0.55, w * 0.12);
        cairo_curve_to(cr, w * 0.45, -w * 0.6, -w * 0.45, -w * 0.6, -w * 0.55, w * 0.12);
        cairo_close_path(cr);
        paintShape(cr, inside, lip, w * 0.08, w * 0.12, -w * 0.5);
        ellipse(cr, 0, -w * 0.3, w * 0.25, w * 0.12);
        fillFlat(cr, tongue);
        // The teeth go on after the tongue and the dark inside, along the straight upper edge of
        // the mouth.
        roundRect(cr, -w * 0.4, w * 0.0, w * 0.8, w * 0.1, w * 0.04);
        fillFlat(cr, pal::white);
        break;
    case 2:
        ellipse(cr, 0, -w * 0.1, w * 0.26, w * 0.32);
        paintShape(cr, inside, lip, w * 0.08, w * 0.2, -w * 0.4);
        ellipse(cr, 0, -w * 0.25, w * 0.15, w * 0.1);
        fillFlat(cr, tongue);
        break;
    case 3:
        cairo_move_to(cr, -w * 0.42, -w * 0.18);
        cairo_curve_to(cr, -w * 0.2, w * 0.18, w * 0.2, w * 0.18, w * 0.42, -w * 0.18);
        stroke(cr, lip, w * 0.12);
        break;
    case 4:
        ellipse(cr, 0, 0, w * 0.14, w * 0.12);
        paintShape(cr, hex(0xe0607c), lip, w * 0.07, w * 0.12, -w * 0.12);
        break;
    case 5:
        cairo_move_to(cr, -w * 0.32, 0);
        cairo_curve_to(cr, -w * 0.1, w * 0.05, w * 0.1, -w * 0.05, w * 0.32, 0);
        stroke(cr, lip, w * 0.12);
        break;
    default:
        cairo_move_to(cr, -w * 0.4, 0);
        cairo_curve_to(cr, -w * 0.25, -w * 0.15, -w * 0.12, -w * 0.15, 0, 0);
        cairo_curve_to(cr, w * 0.12, -w * 0.15, w * 0.25, -w * 0.15, w * 0.4, 0);
        stroke(cr, lip, w * 0.12);
        // Both bulging cheeks belong to this mouth drawing, so they come and go with the chewing
        // frame and need no keys on the cheeks bone. They reach 0.67w from the middle, inside the
        // 0.75w box.
        ellipse(cr, -w * 0.55, w * 0.02, w * 0.12, w * 0.09);
        ellipse(cr, w * 0.55, w * 0.02, w * 0.12, w * 0.09);
        fillFlat(cr, pal::cheek);
        break;
    }
}

// A drop of size s: the tip is at +s and the round end near -0.69s, with the origin inside the
// drop. Callers translate to the wanted spot first; mommy1's sweat uses it as well as the tears.
void tear(cairo_t* cr, double s) {
    cairo_move_to(cr, 0, s);
    cairo_curve_to(cr, s * 0.2, s * 0.4, s * 0.55, 0, s * 0.55, -s * 0.35);
    cairo_curve_to(cr, s * 0.55, -s * 0.8, -s * 0.55, -s * 0.8, -s * 0.55, -s * 0.35);
    cairo_curve_to(cr, -s * 0.55, 0, -s * 0.2, s * 0.4, 0, s);
    cairo_close_path(cr);
    paintShape(cr, hex(0x9fd8ff), hex(0x4fa3e0), s * 0.12, s, -s);
    circle(cr, -s * 0.18, -s * 0.25, s * 0.14);
    fillFlat(cr, pal::white);
}

// The face bones of a figure: eyes, mouth, cheeks, tears; all children of `head`.
void faceBones(ArmatureBuilder& a, double hx, double hy, double eyeDx, double eyeDy, double eyeR, double mouthDy,
               double mouthW, bool withTears) {
    // side is -1 for the left of the picture and +1 for the right, and it doubles as the sign of
    // the x offset.
    for (int side = -1; side <= 1; side += 2) {
        std::string n = side < 0 ? "eyeL" : "eyeR";
        double ex = hx + side * eyeDx, ey = hy + eyeDy;
        a.bone(n, "head", ex, ey, 32);
        // Four displays, one per eye kind, added in the order of k so that a key's dI selects the
        // kind of the same number.
        for (int k = 0; k < 4; ++k) {
            // The margin is wider than the eye because the sad brow rises to 1.25r plus half its
            // line width.
            double m = eyeR * 1.6;
            a.display(n, n + "_" + std::to_string(k), ex - m, ey - m, ex + m, ey + m, [=](cairo_t* cr) {
                cairo_translate(cr, ex, ey);
                // The mirroring must follow the translate, so that it flips about the eye's own
                // centre and not about x = 0 of the figure.
                if (side > 0) cairo_scale(cr, -1, 1);
                eye(cr, eyeR, k);
            });
        }
    }
    double mx = hx, my = hy + mouthDy;
    a.bone("mouth", "head", mx, my, 33);
    // Seven displays for the seven mouth kinds. A new kind needs this count raised as well as a
    // case in mouth(), and existing numbers must stay put because the movement tables use them.
    for (int k = 0; k < 7; ++k)
        a.display("mouth", "mouth_" + std::to_string(k), mx - mouthW * 0.75, my - mouthW * 0.6, mx + mouthW * 0.75,
                  my + mouthW * 0.35, [=](cairo_t* cr) {
                      cairo_translate(cr, mx, my);
                      mouth(cr, mouthW, k);
                  });
    // One bone carries both cheeks and sits midway between them, so scaling it also pushes them
    // apart. For the mother they lie at 38 * 1.45 = 55 from the middle; a scale of 1.3 puts them
    // at about 72.
    a.bone("cheeks", "head", hx, my + mouthW * 0.3, 31);
    a.display("cheeks", "cheeks", hx - eyeDx * 1.9, my, hx + eyeDx * 1.9, my + mouthW * 0.6, [=](cairo_t* cr) {
        for (int s = -1; s <= 1; s += 2) {
            ellipse(cr, hx + s * eyeDx * 1.45, my + mouthW * 0.3, mouthW * 0.32, mouthW * 0.2);
            fillFlat(cr, pal::cheek);
        }
    });
    if (withTears)
        for (int side = -1; side <= 1; side += 2) {
            std::string n = side < 0 ? "tearL" : "tearR";
            // A tear starts a little outside the eye's centre and 1.5 radii below it. For the
            // mother that is 38 + 3.4 = 41.4 to the side and 10 - 25.5 = -15.5 from the head
            // centre.
            double tx = hx + side * (eyeDx + eyeR * 0.2), ty = hy + eyeDy - eyeR * 1.5;
            a.bone(n, "head", tx, ty, 34, -1);
            a.display(n, n, tx - eyeR, ty - eyeR * 1.2, tx + eyeR, ty + eyeR * 1.2, [=](cairo_t* cr) {
                cairo_translate(cr, tx, ty);
                tear(cr, eyeR * 0.9);
            });
        }
}

// ---- the mother ------------------------------------------------------------------------------
struct MomShape {
    // Adds the belly bone and leaves out the white waist line. Movements with a belly track, as in
    // patientMovements for the mother, need a figure built with this set.
    bool pregnant;
    Rgba dress;
    double headY;       // head centre
    double shoulderY;   // top of the torso
    double hemY;        // bottom of the dress
    double footY;       // soles
};

void momHead(cairo_t* cr, double hy, bool front) {
    // Head and hair are painted by separate calls because they hang on separate bones: the back
    // hair has to lie behind the body while the face lies in front of it.
    if (!front) {   // hair behind the head: long, wavy
        cairo_move_to(cr, -118, hy + 10);
        cairo_curve_to(cr, -130, hy + 140, 130, hy + 140, 118, hy + 10);
        cairo_curve_to(cr, 128, hy - 80, 110, hy - 150, 80, hy - 165);
        cairo_curve_to(cr, 40, hy - 150, -40, hy - 150, -80, hy - 165);
        cairo_curve_to(cr, -110, hy - 150, -128, hy - 80, -118, hy + 10);
        cairo_close_path(cr);
        paintShape(cr, pal::hairMom, 5, hy + 120, hy - 165);
        return;
    }
    // ears, face
    for (int s = -1; s <= 1; s += 2) {
        ellipse(cr, s * 97, hy - 5, 16, 22);
        paintShape(cr, pal::skin, kSkinLine, 4, hy + 20, hy - 30);
    }
    ellipse(cr, 0, hy, 98, 96);
    paintShape(cr, pal::skin, kSkinLine, 5, hy + 96, hy - 96);
    // fringe
    cairo_move_to(cr, -100, hy + 5);
    // The fringe is one closed shape: over the crown from left to right, then back along the
    // lower, wavy edge across the forehead.
    cairo_curve_to(cr, -105, hy + 95, -40, hy + 122, 10, hy + 116);
    cairo_curve_to(cr, 80, hy + 112, 110, hy + 70, 100, hy + 5);
    cairo_curve_to(cr, 80, hy + 50, 40, hy + 62, 10, hy + 55);
    cairo_curve_to(cr, -20, hy + 80, -70, hy + 60, -100, hy + 5);
    cairo_close_path(cr);
    paintShape(cr, pal::hairMom, 5, hy + 120, hy);
    // a bow
    for (int s = -1; s <= 1; s += 2) {
        // Both loops of the bow share the corner at (62, hy + 92); s turns one to the left and one
        // to the right. The knot drawn afterwards hides where they meet.
        cairo_move_to(cr, 62, hy + 92);
        cairo_line_to(cr, 62 + s * 30, hy + 108);
        cairo_line_to(cr, 62 + s * 30, hy + 76);
        cairo_close_path(cr);
        paintShape(cr, pal::rose, 3, hy + 110, hy + 74);
    }
    circle(cr, 62, hy + 92, 8);
    fillFlat(cr, pal::rose);
    // nose
    cairo_move_to(cr, -5, hy - 22);
    cairo_curve_to(cr, 0, hy - 28, 5, hy - 28, 8, hy - 22);
    stroke(cr, kSkinLine, 4);
}

void momTorso(cairo_t* cr, const MomShape& s, bool withBump) {
    // The outline runs clockwise from the left shoulder: neckline, right side, hem, left side.
    // Half widths are 70 at the shoulders, 80 at the waist (top - 120) and 130 at the hem. The
    // waist is a fixed distance below the shoulders, so a longer dress only lengthens the skirt.
    double top = s.shoulderY, hem = s.hemY;
    // neck
    roundRect(cr, -18, top - 10, 36, 40, 12);
    paintShape(cr, pal::skin, kSkinLine, 4, top + 30, top - 10);
    cairo_move_to(cr, -70, top);
    cairo_curve_to(cr, -30, top + 12, 30, top + 12, 70, top);
    cairo_curve_to(cr, 88, top - 20, 86, top - 80, 80, top - 120);
    cairo_curve_to(cr, 110, (top + hem) / 2 - 60, 125, hem + 40, 130, hem);
    cairo_curve_to(cr, 60, hem - 14, -60, hem - 14, -130, hem);
    cairo_curve_to(cr, -125, hem + 40, -110, (top + hem) / 2 - 60, -80, top - 120);
    cairo_curve_to(cr, -86, top - 80, -88, top - 20, -70, top);
    cairo_close_path(cr);
    paintShape(cr, s.dress, 5, top, hem);
    // collar
    cairo_move_to(cr, -30, top + 4);
    cairo_curve_to(cr, -15, top - 22, 15, top - 22, 30, top + 4);
    stroke(cr, pal::white, 7);
    // The waist line is drawn just for the figure without a bump; on the other one the belly
    // display covers this area.
    if (!withBump) {
        cairo_move_to(cr, -80, top - 120);
        cairo_curve_to(cr, -30, top - 132, 30, top - 132, 80, top - 120);
        stroke(cr, withAlpha(pal::white, 0.7), 8);
    }
    // hem frill
    for (int i = 0; i < 9; ++i) {
        // Nine dots at steps of 28 run from -112 to 112, which keeps the frill symmetric and
        // inside the hem's half width of 130.
        double x = -112 + i * 28;
        circle(cr, x, hem + 2, 10);
    }
    fillFlat(cr, withAlpha(pal::white, 0.85));
}

// cy is the centre of the bump. It takes a lighter shade of the dress colour so that it stands out
// from the torso behind it.
void momBump(cairo_t* cr, double cy, const Rgba& dress) {
    ellipse(cr, 0, cy, 88, 80);
    paintShape(cr, lighter(dress, 0.2), 5, cy + 80, cy - 80);
    ellipse(cr, -28, cy + 28, 30, 18);
    fillFlat(cr, withAlpha(pal::white, 0.45));
    heart(cr, 22, cy - 8, 34);
    fillFlat(cr, withAlpha(pal::white, 0.7));
}

void momArm(cairo_t* cr, double sx, double sy, double len, const Rgba& sleeve, int side) {
    // hanging from the shoulder (sx, sy) down `len`
    roundRect(cr, sx - 17, sy - len, 34, len + 10, 17);
    paintShape(cr, pal::skin, kSkinLine, 4, sy, sy - len);
    roundRect(cr, sx - 22, sy - len * 0.42, 44, len * 0.42 + 14, 20);
    paintShape(cr, sleeve, 4, sy + 10, sy - len * 0.42);
    circle(cr, sx + side * 2, sy - len - 4, 20);
    paintShape(cr, pal::skin, kSkinLine, 4, sy - len + 16, sy - len - 24);
}

void momLeg(cairo_t* cr, double x, double top, double foot) {
    // foot is the level of the soles. The leg starts 10 above it and the shoe, drawn second,
    // covers the join. The shoe is not mirrored: on both legs it spans x - 26 to x + 34.
    roundRect(cr, x - 15, foot + 10, 30, top - foot, 14);
    paintShape(cr, pal::skin, kSkinLine, 4, top, foot);
    cairo_move_to(cr, x - 26, foot - 6);
    cairo_curve_to(cr, x - 26, foot + 30, x + 32, foot + 30, x + 34, foot - 6);
    cairo_close_path(cr);
    paintShape(cr, pal::rose, 4, foot + 20, foot - 8);
}

ArmatureBuilder buildMother(const std::string& name, const MomShape& s) {
    ArmatureBuilder a(name);
    // Coordinates are those of the finished figure, for bones and drawings alike. For mommy1 (head
    // 280, shoulders 160, hem -175) the body bone is at y = -7.5, the arms turn at (-84, 148) and
    // (84, 148), and the head turns about y = 180, a neck point 100 below its centre.
    const double hy = s.headY, top = s.shoulderY;
    a.bone("body", "", 0, (top + s.hemY) / 2, 10);
    // The lambda copies s, colour included, so the drawing does not depend on the caller's
    // MomShape staying alive.
    a.display("body", "body", -140, s.hemY - 20, 140, top + 32, [=](cairo_t* cr) { momTorso(cr, s, s.pregnant); });
    for (int side = -1; side <= 1; side += 2) {
        std::string n = side < 0 ? "legL" : "legR";
        double x = side * 38, lt = s.hemY + 30;
        // The hip point is 30 above the hem, and the legs' order number 5 is below the body's 10,
        // so the dress hides the upper ends when a leg turns.
        a.bone(n, "body", x, lt, 5);
        a.display(n, n, x - 40, s.footY - 12, x + 40, lt + 4, [=](cairo_t* cr) { momLeg(cr, x, lt, s.footY); });
    }
    if (s.pregnant) {
        // The bump sits 35 below the middle of the dress: for mommy1, -7.5 - 35 = -42.5. Its bone
        // is at its own centre, so the breathing and pulse keys swell it evenly.
        double by = (top + s.hemY) / 2 - 35;
        a.bone("belly", "body", 0, by, 11);
        a.display("belly", "belly", -92, by - 84, 92, by + 84, [=](cairo_t* cr) { momBump(cr, by, s.dress); });
    }
    const double armLen = 150;
    for (int side = -1; side <= 1; side += 2) {
        std::string n = side < 0 ? "armL" : "armR";
        double x = side * 84, y = top - 12;
        a.bone(n, "body", x, y, 12);
        a.display(n, n, x - 26, y - armLen - 28, x + 26, y + 14,
                  [=](cairo_t* cr) { momArm(cr, x, y, armLen, s.dress, side); });
    }
    a.bone("head", "body", 0, top + 20, 20);
    a.display("head", "head", -120, hy - 100, 120, hy + 124, [=](cairo_t* cr) { momHead(cr, hy, true); });
    // The hair is a child of the head and therefore follows its tilts, yet its order number 8
    // keeps it behind the body (10) and the head (20).
    a.bone("hair", "head", 0, hy, 8);
    a.display("hair", "hair", -134, hy - 168, 134, hy + 128, [=](cairo_t* cr) { momHead(cr, hy, false); });
    faceBones(a, 0, hy, 38, 10, 17, -44, 46, true);
    return a;
}

// ---- the baby ---------------------------------------------------------------------------------
void babyHead(cairo_t* cr, double hy) {
    for (int s = -1; s <= 1; s += 2) {
        ellipse(cr, s * 82, hy - 5, 15, 20);
        paintShape(cr, pal::skin, kSkinLine, 4, hy + 20, hy - 25);
    }
    ellipse(cr, 0, hy, 84, 80);
    paintShape(cr, pal::skin, kSkinLine, 5, hy + 80, hy - 80);
    // the curl
    cairo_move_to(cr, -6, hy + 78);
    cairo_curve_to(cr, -10, hy + 110, 30, hy + 112, 26, hy + 92);
    cairo_curve_to(cr, 22, hy + 80, 6, hy + 86, 10, hy + 94);
    stroke(cr, pal::hairBaby, 9);
    cairo_move_to(cr, -40, hy + 66);
    cairo_curve_to(cr, -20, hy + 82, 20, hy + 82, 40, hy + 66);
    stroke(cr, withAlpha(pal::hairBaby, 0.8), 7);
    cairo_move_to(cr, -4, hy - 18);
    cairo_curve_to(cr, 0, hy - 22, 4, hy - 22, 7, hy - 18);
    stroke(cr, kSkinLine, 4);
}

void babyBody(cairo_t* cr, double cy, const Rgba* suit) {
    // A null suit means a bare baby: skin colours and a navel. Otherwise the suit colour is used,
    // with buttons at cy + 40, cy + 10 and cy - 20.
    ellipse(cr, 0, cy, 78, 92);
    if (suit) paintShape(cr, *suit, 5, cy + 92, cy - 92);
    else paintShape(cr, pal::skin, kSkinLine, 5, cy + 92, cy - 92);
    if (!suit) {
        circle(cr, 0, cy - 10, 5);
        stroke(cr, kSkinLine, 3);
    } else {
        for (int i = 0; i < 3; ++i) {
            circle(cr, 0, cy + 40 - i * 30, 6);
            fillFlat(cr, pal::white);
        }
    }
}

void babyArm(cairo_t* cr, double sx, double sy, double hx, double hy, const Rgba* suit) {
    cairo_move_to(cr, sx, sy);
    cairo_line_to(cr, hx, hy);
    // The same line is stroked twice, 34 wide in the outline colour and then 27 wide in the fill,
    // which leaves a border of 3.5 on either side. The hand stays bare skin with or without a
    // suit.
    stroke(cr, kSkinLine, 34);
    cairo_move_to(cr, sx, sy);
    cairo_line_to(cr, hx, hy);
    stroke(cr, suit ? *suit : pal::skin, 27);
    circle(cr, hx, hy, 19);
    paintShape(cr, pal::skin, kSkinLine, 4, hy + 19, hy - 19);
}

void babyLeg(cairo_t* cr, double x, double y, const Rgba* suit) {
    ellipse(cr, x, y, 38, 30);
    if (suit) paintShape(cr, *suit, 4, y + 30, y - 30);
    else paintShape(cr, pal::skin, kSkinLine, 4, y + 30, y - 30);
    // The foot is pushed 22 outwards, away from the middle of the body; the sign of x decides the
    // side. Feet are skin coloured even with a suit.
    ellipse(cr, x + (x < 0 ? -22 : 22), y - 12, 22, 16);
    paintShape(cr, pal::skin, kSkinLine, 4, y + 4, y - 28);
}

// Baby bones: body, legs, arms, head, pacifier; hy = head centre, by = body centre.
ArmatureBuilder buildBaby(const std::string& name, double hy, double by, bool pacifier, const Rgba* suit) {
    // The drawing lambdas copy the suit pointer, not the colour behind it, so the colour must
    // outlive the drawings' use. makePeople keeps romper alive until its end for this reason.
    ArmatureBuilder a(name);
    a.bone("body", "", 0, by, 10);
    a.display("body", "body", -82, by - 96, 82, by + 96, [=](cairo_t* cr) { babyBody(cr, by, suit); });
    for (int side = -1; side <= 1; side += 2) {
        std::string n = side < 0 ? "legL" : "legR";
        double x = side * 48, y = by - 92;
        a.bone(n, "body", x, y + 10, 12);
        a.display(n, n, x - 64, y - 46, x + 64, y + 34, [=](cairo_t* cr) { babyLeg(cr, x, y, suit); });
    }
    for (int side = -1; side <= 1; side += 2) {
        std::string n = side < 0 ? "armL" : "armR";
        double sx = side * 60, sy = by + 55, hx = side * 92, hyy = by + 20;
        a.bone(n, "body", sx, sy, 14);
        // The hand lies outside the shoulder, so which x is smaller depends on the side. Left:
        // shoulder -60, hand -92, box from -116 to -36. Right: box from 36 to 116.
        a.display(n, n, std::min(sx, hx) - 24, hyy - 24, std::max(sx, hx) + 24, sy + 20,
                  [=](cairo_t* cr) { babyArm(cr, sx, sy, hx, hyy, suit); });
    }
    a.bone("head", "body", 0, by + 80, 20);
    a.display("head", "head", -100, hy - 84, 100, hy + 116, [=](cairo_t* cr) { babyHead(cr, hy); });
    faceBones(a, 0, hy, 31, 8, 14, -32, 38, true);
    if (pacifier) {
        // The pacifier is centred 10 below the mouth bone, and its order number 36 puts it over
        // the mouth (33) and the tears (34). No movement here keys it; it just follows the head.
        double py = hy - 42;
        a.bone("nipple", "head", 0, py, 36);
        a.display("nipple", "nipple", -22, py - 18, 22, py + 18, [=](cairo_t* cr) {
            ellipse(cr, 0, py, 19, 10);
            paintShape(cr, pal::pink, 3.5, py + 10, py - 10);
            circle(cr, 0, py - 5, 7);
            stroke(cr, pal::rose, 3.5);
            circle(cr, 0, py + 1, 4.5);
            fillFlat(cr, pal::sky);
        });
    }
    return a;
}

// ---- movements shared by both patients ----------------------------------------------------------

Key dk(int fi, int dI) { Key k; k.fi = fi; k.dI = dI; k.tween = false; return k; }
// Rotations are in radians. Positive values swing armL outwards and armR inwards, as the arms-up
// keys of "play" and the clasped hands of "smile1" show, so a symmetric pose needs opposite signs.
// The display index is left at Key's default, which suits bones with a single drawing.
Key rk(int fi, double rot, double x = 0, double y = 0) { Key k; k.fi = fi; k.rot = rot; k.x = x; k.y = y; return k; }
Key sk(int fi, double sx, double sy, double y = 0) { Key k; k.fi = fi; k.sx = sx; k.sy = sy; k.y = y; return k; }
Key ak(int fi, double x, double y, int alpha, int dI = 0) {
    Key k; k.fi = fi; k.x = x; k.y = y; k.alpha = alpha; k.dI = dI; return k;
}

void blink(Movement& m, int at) {
    // The eyes close for six frames. Keys must rise in time, so at has to be above 0 and at + 6
    // below the movement's length. dk switches tweening off because dI picks a drawing and has no
    // in-between value.
    m.track("eyeL", {dk(0, 0), dk(at, 1), dk(at + 6, 0), dk(m.dr, 0)});
    m.track("eyeR", {dk(0, 0), dk(at, 1), dk(at + 6, 0), dk(m.dr, 0)});
}
void eyes(Movement& m, std::vector<Key> keys) {
    m.track("eyeL", keys);
    m.track("eyeR", keys);
}
void tears(Movement& m, double drop) {
    std::vector<Key> k;
    // A drop takes 40 frames: invisible at the eye, opaque by frame 6, then falling and fading to
    // alpha 40 at frame 38. It returns to the top invisibly during the next two frames. The
    // movement's length should be a multiple of 40, as with 160 for "cry", or the last cycle would
    // run past the end.
    for (int c = 0; c < m.dr; c += 40) {
        k.push_back(ak(c, 0, 0, 0));
        k.push_back(ak(c + 6, 0, -4, 255));
        k.push_back(ak(c + 38, 0, -drop, 40));
    }
    k.push_back(ak(m.dr, 0, 0, 0));
    m.track("tearL", k);
    std::vector<Key> r = k;
    // The right tear runs 14 frames behind the left so that they do not fall in step. Times are
    // capped at the movement's length, and the first key is then put back to 0 so that the track
    // starts at the beginning.
    for (auto& x : r) x.fi = std::min(m.dr, x.fi + 14);
    r.front().fi = 0;
    m.track("tearR", r);
}

void patientMovements(ArmatureBuilder& a, bool mother) {
    // Scales the hops for the smaller figure: the head rises 6 for the mother and 4.8 for the baby
    // in "smile", the body 18 and 14.4 in "play".
    const double lift = mother ? 1.0 : 0.8;
    // 0: idle, breathing and a blink
    {
        Movement& m = a.movement("idle", 120, true, 10);
        // Each track here ends on the pose it starts with, so a repeat of the idle shows no jump.
        m.track("body", {sk(0, 1, 1), sk(60, 1.015, 1.02, 2), sk(120, 1, 1)});
        m.track("head", {rk(0, 0), rk(40, 0.035), rk(100, -0.035), rk(120, 0)});
        if (mother) m.track("belly", {sk(0, 1, 1), sk(60, 1.03, 1.03), sk(120, 1, 1)});
        m.track("armL", {rk(0, 0), rk(60, 0.05), rk(120, 0)});
        m.track("armR", {rk(0, 0), rk(60, -0.05), rk(120, 0)});
        blink(m, 90);
    }
    // 1: the extra one, a wave (mother) or a kick and giggle (baby)
    {
        Movement& m = a.movement(mother ? "wave" : "giggle", 100, false, 8);
        if (mother) {
            m.track("armR", {rk(0, 0), rk(15, -2.5), rk(30, -2.2), rk(45, -2.6), rk(60, -2.2), rk(75, -2.5), rk(100, 0)});
            m.track("head", {rk(0, 0), rk(20, -0.12), rk(80, -0.12), rk(100, 0)});
        } else {
            // The legs take turns: at frame 12 legL is at its full -0.4 while legR is at 0.1, and
            // at frame 25 legR reaches 0.4 while legL is back at 0.1.
            m.track("legL", {rk(0, 0), rk(12, -0.4), rk(25, 0.1), rk(38, -0.4), rk(50, 0.1), rk(62, -0.4), rk(75, 0), rk(100, 0)});
            m.track("legR", {rk(0, 0), rk(12, 0.1), rk(25, 0.4), rk(38, -0.1), rk(50, 0.4), rk(62, -0.1), rk(75, 0), rk(100, 0)});
            m.track("armL", {rk(0, 0), rk(20, 0.9), rk(80, 0.9), rk(100, 0)});
            m.track("armR", {rk(0, 0), rk(20, -0.9), rk(80, -0.9), rk(100, 0)});
        }
        // The face goes back to display 0 ten frames before the end, so the movement finishes on
        // the idle face. Several later movements close the same way, a few frames early.
        m.track("mouth", {dk(0, 0), dk(10, 1), dk(90, 0)});
        eyes(m, {dk(0, 0), dk(10, 1), dk(90, 0)});
        m.track("cheeks", {sk(0, 1, 1), sk(20, 1.2, 1.2), sk(80, 1.2, 1.2), sk(100, 1, 1)});
    }
    // 2: the tool movement: holding the thermometer (mother) or sucking the bottle (baby)
    {
        Movement& m = a.movement(mother ? "hold" : "suck", 150, false, 8);
        if (mother) {
            m.track("mouth", {dk(0, 4), dk(150, 4)});
            // For six frames in the middle she looks straight ahead, then up again, which keeps
            // the long hold from freezing.
            eyes(m, {dk(0, 3), dk(70, 0), dk(76, 3), dk(150, 3)});
            m.track("head", {rk(0, 0), rk(20, -0.06, 0, 3), rk(130, -0.06, 0, 3), rk(150, 0)});
        } else {
            std::vector<Key> mk, ck;
            for (int f = 0; f < 150; f += 20) {
                // Mouth and cheeks are built in one loop to stay in step: pursed with normal
                // cheeks, then ten frames later open with the cheeks puffed to 1.25.
                mk.push_back(dk(f, 4));
                mk.push_back(dk(f + 10, 2));
                ck.push_back(sk(f, 1.0, 1.0));
                ck.push_back(sk(f + 10, 1.25, 1.15));
            }
            mk.push_back(dk(150, 0));
            ck.push_back(sk(150, 1, 1));
            m.track("mouth", mk);
            m.track("cheeks", ck);
            eyes(m, {dk(0, 1), dk(150, 1)});
            m.track("head", {rk(0, 0), rk(20, 0.05), rk(130, 0.05), rk(150, 0)});
        }
    }
    // smile: happy eyes, big grin, a little hop of the head
    {
        Movement& m = a.movement("smile", 80, false, 6);
        m.track("mouth", {dk(0, 1), dk(72, 0)});
        eyes(m, {dk(0, 1), dk(72, 0)});
        m.track("head", {rk(0, 0), rk(15, 0.1, 0, 6 * lift), rk(30, 0), rk(45, -0.1, 0, 6 * lift), rk(60, 0), rk(80, 0)});
        m.track("cheeks", {sk(0, 1, 1), sk(15, 1.3, 1.3), sk(65, 1.3, 1.3), sk(80, 1, 1)});
        m.track("body", {sk(0, 1, 1), sk(15, 1.02, 1.03, 3), sk(30, 1, 1), sk(45, 1.02, 1.03, 3), sk(60, 1, 1), sk(80, 1, 1)});
    }
    // cry: sad eyes, a frown, tears running, shoulders shaking
    {
        Movement& m = a.movement("cry", 160, false, 6);
        m.track("mouth", {dk(0, 3), dk(30, 2), dk(60, 3), dk(90, 2), dk(120, 3), dk(156, 0)});
        eyes(m, {dk(0, 2), dk(156, 0)});
        tears(m, mother ? 70 : 55);
        std::vector<Key> hk;
        // The sobbing: the head tips to the other side every ten frames, starting at -0.05, and
        // stays lowered by 6 throughout. From frame 140 to 160 it settles back to rest together
        // with the arms.
        for (int f = 0; f <= 140; f += 10) hk.push_back(rk(f, (f / 10) % 2 ? 0.05 : -0.05, 0, -6));
        hk.push_back(rk(160, 0));
        m.track("head", hk);
        m.track("armL", {rk(0, 0), rk(20, -0.3), rk(140, -0.3), rk(160, 0)});
        m.track("armR", {rk(0, 0), rk(20, 0.3), rk(140, 0.3), rk(160, 0)});
        m.track("cheeks", {sk(0, 0.8, 0.8), sk(160, 1, 1)});
    }
    // play: bouncing with both arms up, laughing
    {
        Movement& m = a.movement("play", 90, false, 6);
        m.track("body", {sk(0, 1, 1), sk(15, 1, 1, 18 * lift), sk(30, 1, 1), sk(45, 1, 1, 18 * lift), sk(60, 1, 1), sk(75, 1, 1, 10), sk(90, 1, 1)});
        m.track("armL", {rk(0, 0), rk(15, 2.3), rk(30, 2.0), rk(45, 2.4), rk(60, 2.0), rk(90, 0)});
        m.track("armR", {rk(0, 0), rk(15, -2.3), rk(30, -2.0), rk(45, -2.4), rk(60, -2.0), rk(90, 0)});
        m.track("mouth", {dk(0, 1), dk(84, 0)});
        eyes(m, {dk(0, 1), dk(84, 0)});
        m.track("head", {rk(0, 0), rk(22, 0.12), rk(45, -0.12), rk(68, 0.08), rk(90, 0)});
    }
    // no: a head shake with a flat mouth
    {
        Movement& m = a.movement("no", 70, false, 6);
        m.track("head", {rk(0, 0), rk(8, 0.22), rk(18, -0.22), rk(28, 0.22), rk(38, -0.22), rk(48, 0.15), rk(58, 0), rk(70, 0)});
        m.track("mouth", {dk(0, 5), dk(64, 0)});
        eyes(m, {dk(0, 0), dk(30, 1), dk(36, 0), dk(70, 0)});
        // One arm joins in, the right for the mother and the left for the baby. The sign follows
        // the arm, so in both cases it swings outwards.
        m.track(mother ? "armR" : "armL", {rk(0, 0), rk(12, mother ? -0.4 : 0.4), rk(58, mother ? -0.4 : 0.4), rk(70, 0)});
    }
    // open: mouth wide open, head tipped back a little
    {
        Movement& m = a.movement("open", 80, false, 6);
        m.track("mouth", {dk(0, 2), dk(76, 0)});
        eyes(m, {dk(0, 3), dk(76, 0)});
        m.track("head", {rk(0, 0), rk(12, -0.05, 0, 5), rk(68, -0.05, 0, 5), rk(80, 0)});
    }
    // The remaining movements are the mother's alone. They come after the shared ones, so the
    // shared movements keep the same positions in both armatures.
    if (!mother) return;
    // smile1: delighted (at the ultrasound), hands clasped over the bump
    {
        Movement& m = a.movement("smile1", 120, false, 6);
        // Opposite signs to those in "play": both arms turn inwards and stay there until frame
        // 100, while the belly pulses twice beneath them.
        m.track("armL", {rk(0, 0), rk(18, -0.55), rk(100, -0.55), rk(120, 0)});
        m.track("armR", {rk(0, 0), rk(18, 0.55), rk(100, 0.55), rk(120, 0)});
        m.track("mouth", {dk(0, 1), dk(114, 0)});
        eyes(m, {dk(0, 3), dk(30, 1), dk(114, 0)});
        m.track("head", {rk(0, 0), rk(20, 0.16), rk(60, 0.1), rk(100, 0.16), rk(120, 0)});
        m.track("cheeks", {sk(0, 1, 1), sk(20, 1.4, 1.4), sk(100, 1.4, 1.4), sk(120, 1, 1)});
        m.track("belly", {sk(0, 1, 1), sk(30, 1.05, 1.05), sk(60, 1, 1), sk(90, 1.05, 1.05), sk(120, 1, 1)});
    }
    // think: looking up, a hand to the chin
    {
        Movement& m = a.movement("think", 120, false, 6);
        m.track("armR", {rk(0, 0), rk(20, 1.75), rk(100, 1.75), rk(120, 0)});
        eyes(m, {dk(0, 3), dk(116, 0)});
        m.track("mouth", {dk(0, 5), dk(116, 0)});
        m.track("head", {rk(0, 0), rk(20, -0.15), rk(60, -0.1), rk(100, -0.15), rk(120, 0)});
    }
    // smile2: chewing happily, then a big smile
    {
        Movement& m = a.movement("smile2", 110, false, 6);
        std::vector<Key> mk;
        // Five bites of 12 frames, chewing then flat. The last pair is at 48 and 54, so the laugh
        // at 60 follows in order.
        for (int f = 0; f < 60; f += 12) {
            mk.push_back(dk(f, 6));
            mk.push_back(dk(f + 6, 5));
        }
        mk.push_back(dk(60, 1));
        mk.push_back(dk(104, 0));
        m.track("mouth", mk);
        eyes(m, {dk(0, 1), dk(104, 0)});
        m.track("head", {rk(0, 0), rk(10, 0.06, 0, -3), rk(20, -0.06), rk(30, 0.06, 0, -3), rk(40, -0.06), rk(60, 0), rk(75, 0.1, 0, 5), rk(110, 0)});
        m.track("cheeks", {sk(0, 1.3, 1.2), sk(60, 1.3, 1.2), sk(110, 1, 1)});
    }
}

// A picture placed in design coordinates: the canvas is w x h, centred at (cx, cy), and `draw`
// works in design units (y up).
CanvasPtr placed(int w, int h, double cx, double cy, const DrawFn& draw) {
    // Dividing by 2.0 keeps the half unit for odd sizes. As an example, 90 x 70 at (392, 563)
    // covers x 347 to 437 and y 528 to 598.
    return drawBox(cx - w / 2.0, cy - h / 2.0, cx + w / 2.0, cy + h / 2.0, draw, 0);
}

void paintAt(cairo_t* cr, const CanvasPtr& c, double cx, double cy) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // The canvas holds an image with y down while the target has y up, so without this flip the
    // figure would be upside down. The source offset then centres the picture on (cx, cy).
    cairo_scale(cr, 1, -1);
    cairo_set_source_surface(cr, c->surface(), -c->width() / 2.0, -c->height() / 2.0);
    cairo_paint(cr);
    cairo_restore(cr);
}

// The whole outfit of the dress-up: a flowery dress over the body between shoulders and hem.
void outfit(cairo_t* cr, double cx, double top, double hem) {
    cairo_save(cr);
    // Only x is moved; top and hem are already design heights. The dress is a little wider than
    // the slip in momTorso (74 against 70 at the shoulders, 138 against 130 at the hem) so that it
    // covers it.
    cairo_translate(cr, cx, 0);
    cairo_move_to(cr, -74, top);
    cairo_curve_to(cr, -30, top + 10, 30, top + 10, 74, top);
    cairo_curve_to(cr, 92, top - 30, 90, top - 90, 82, top - 130);
    cairo_curve_to(cr, 112, top - 190, 130, hem + 40, 138, hem);
    cairo_curve_to(cr, 60, hem - 16, -60, hem - 16, -138, hem);
    cairo_curve_to(cr, -130, hem + 40, -112, top - 190, -82, top - 130);
    cairo_curve_to(cr, -90, top - 90, -92, top - 30, -74, top);
    cairo_close_path(cr);
    paintShape(cr, pal::lavender, 5, top, hem);
    roundRect(cr, -84, top - 140, 168, 22, 10);
    paintShape(cr, pal::rose, 3, top - 118, top - 140);
    // A fixed seed, so the flowers land in the same places on each run. The order of the two
    // uniform() calls matters too: swapping x and y would give another pattern.
    Rand r(21);
    for (int i = 0; i < 9; ++i) {
        double x = r.uniform(-95, 95), y = r.uniform(hem + 20, top - 160);
        for (int p = 0; p < 5; ++p) {
            // Five petals, 72 degrees apart, 8 from the flower's centre.
            double a = p * 2 * M_PI / 5;
            circle(cr, x + 8 * std::cos(a), y + 8 * std::sin(a), 6);
        }
        fillFlat(cr, pal::white);
        circle(cr, x, y, 4);
        fillFlat(cr, pal::butter);
    }
    for (int s = -1; s <= 1; s += 2) {   // puffed sleeves
        ellipse(cr, s * 86, top - 22, 28, 26);
        paintShape(cr, pal::lavender, 4, top + 4, top - 48);
    }
    cairo_restore(cr);
}

void hands(cairo_t* cr, double x, double y, double s) {
    // A palm with three fingers laid across it, at offsets 8, -2 and -12 times s. The size scales
    // with s but the line widths do not.
    ellipse(cr, x - 10 * s, y, 26 * s, 20 * s);
    paintShape(cr, pal::skin, kSkinLine, 4, y + 20 * s, y - 20 * s);
    for (int i = 0; i < 3; ++i) {
        roundRect(cr, x + 4 * s, y + (8 - i * 10) * s, 26 * s, 10 * s, 5 * s);
        paintShape(cr, pal::skin, kSkinLine, 3, y + 10 * s, y - 20 * s);
    }
}

// One pose of each movement side by side, each named: how the movements look apart.
CanvasPtr movementStrip(const ArmatureBuilder& a, const std::vector<std::string>& movs, const std::vector<int>& frames,
                        double x0, double y0, double x1, double y1, double height) {
    // Scale that fits the box to the wanted height; y1 must be above y0. For mommy1, 560 / 760
    // gives about 0.737, so a cell is 360 * 0.737 + 20, about 285 wide, and eleven poses make a
    // sheet 3137 wide.
    double k = height / (y1 - y0);
    double cell = (x1 - x0) * k + 20;
    auto sheet = makeCanvas(static_cast<int>(cell * movs.size()), static_cast<int>(height + 60));
    cairo_t* cr = sheet->cr();
    setColor(cr, pal::cream);
    cairo_paint(cr);
    for (size_t i = 0; i < movs.size(); ++i) {
        // frames is read with the same index as movs, so it needs at least as many entries. The
        // poses are pasted without the flip of paintAt because the sheet itself has y down; the
        // names go below them.
        auto c = a.render(movs[i], frames[i], x0, y0, x1, y1);
        cairo_save(cr);
        cairo_translate(cr, i * cell + 10, 10);
        cairo_scale(cr, k, k);
        cairo_set_source_surface(cr, c->surface(), 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        label(cr, "\"" + movs[i] + "\"", i * cell + cell / 2, height + 35, 26, cell - 10);
    }
    return sheet;
}

}  // namespace

void makePeople(Pack& pack) {
    // patients: mother (CentrePoint 384, 470) and baby (384, 480)
    {
        MomShape s{true, kDress, 280, 160, -175, -322};
        ArmatureBuilder a = buildMother("mommy1", s);
        // A child of the head, so the sweat follows its tilts, with the highest order number of
        // this figure. It lies at the forehead, 40 above the head centre.
        a.bone("sweat", "head", 46, 320, 40);
        a.display("sweat", "sweat", 30, 292, 82, 352, [](cairo_t* cr) {
            cairo_translate(cr, 46, 330);
            tear(cr, 14);
            // This adds to the first translate, so the smaller drop lands at (68, 314).
            cairo_translate(cr, 22, -16);
            tear(cr, 10);
        });
        patientMovements(a, true);
        // The two numbers after the canvas repeat the lower left corner of the rendered box;
        // change them together.
        previews()["mommy1"] = {a.render("idle", 0, -200, -360, 200, 460), -200, -360};
        a.write(pack, "Character/mommy1/mommy1");
        previews()["moves_mommy1"] = {movementStrip(a, {"idle", "wave", "hold", "smile", "cry", "play", "no", "open", "smile1", "think", "smile2"},
                                                    {0, 30, 40, 20, 50, 15, 10, 30, 40, 40, 8}, -180, -340, 180, 420, 560), 0, 0};
    }
    {
        ArmatureBuilder a = buildBaby("baby1", 160, -10, true, nullptr);
        patientMovements(a, false);
        previews()["baby1"] = {a.render("idle", 0, -200, -200, 200, 300), -200, -200};
        a.write(pack, "Character/baby1/baby1");
        previews()["moves_baby1"] = {movementStrip(a, {"idle", "giggle", "suck", "smile", "cry", "play", "no", "open"},
                                                   {0, 30, 15, 20, 50, 15, 10, 30}, -150, -170, 150, 280, 560), 0, 0};
    }

    // dress-up figures. Mother at (299, 374): shoulders at design 520, hem at 200.
    MomShape dressUp{false, kSlip, 146 + 118, 146, -174, -320};
    // The figure's own heights plus its place at 374 give 146 + 374 = 520 and -174 + 374 = 200,
    // the same shoulders and hem passed to outfit() below. Moving one without the other would
    // shift the dress off the body.
    ArmatureBuilder mom3 = buildMother("mommy3", dressUp);
    {
        // This figure has no belly bone, so it gets its own short set of movements instead of
        // patientMovements.
        Movement& m = mom3.movement("idle", 120, true, 10);
        m.track("body", {sk(0, 1, 1), sk(60, 1.01, 1.015, 2), sk(120, 1, 1)});
        m.track("head", {rk(0, 0), rk(40, 0.04), rk(100, -0.03), rk(120, 0)});
        // The arm is held near -0.75 in both the idle and the smile, so changing between them does
        // not make it drop.
        m.track("armR", {rk(0, -0.75), rk(60, -0.8), rk(120, -0.75)});
        blink(m, 80);
        Movement& s = mom3.movement("smile", 80, false, 6);
        s.track("mouth", {dk(0, 1), dk(72, 0)});
        eyes(s, {dk(0, 1), dk(72, 0)});
        s.track("armR", {rk(0, -0.75), rk(80, -0.75)});
        s.track("head", {rk(0, 0), rk(20, 0.1), rk(60, -0.08), rk(80, 0)});
    }
    previews()["mommy3"] = {mom3.render("idle", 0, -200, -360, 200, 460), -200, -360};
    mom3.write(pack, "Character/mommy11/mommy3");
    // baby at (487, 524), standing in a romper beside the mother
    const Rgba romper = pal::mint;
    ArmatureBuilder baby3 = buildBaby("baby3", 150, 0, false, &romper);
    {
        Movement& m = baby3.movement("idle", 100, true, 10);
        m.track("body", {sk(0, 1, 1), sk(50, 1.02, 1.02, 3), sk(100, 1, 1)});
        m.track("head", {rk(0, 0), rk(30, 0.06), rk(80, -0.05), rk(100, 0)});
        m.track("armL", {rk(0, 0.5), rk(50, 0.55), rk(100, 0.5)});
        blink(m, 70);
        Movement& s = baby3.movement("smile", 80, false, 6);
        s.track("mouth", {dk(0, 1), dk(72, 0)});
        eyes(s, {dk(0, 1), dk(72, 0)});
        // Held at 0.5, the idle's starting angle, for the same reason as the mother's arm.
        s.track("armL", {rk(0, 0.5), rk(80, 0.5)});
        s.track("legL", {rk(0, 0), rk(20, -0.3), rk(40, 0), rk(60, -0.3), rk(80, 0)});
    }
    previews()["baby3"] = {baby3.render("idle", 0, -200, -200, 200, 300), -200, -200};
    baby3.write(pack, "Character/baby11/baby3");
    // the mother's hand holding the baby's, at (392, 563)
    pack.picture("Character/hand.png", placed(90, 70, 392, 563, [](cairo_t* cr) { hands(cr, 392, 563, 1.0); }), "holding hands");
    // the whole outfit, centred at (325, 87), drawn over the mother's body
    pack.picture("Image/MainGame/bg03_5/mommy_dress/all/all_0.png",
                 placed(300, 880, 325, 87, [](cairo_t* cr) { outfit(cr, 299, 520, 200); }), "outfit 0");

    // the show: the same pair on the stage, both drawn 22 left and 184 up of their dress-up places
    // (the whole outfit lands at (303, 271)); the show moves every piece by the same amount
    {
        // The shared shift to the stage. It is added to the mother, the baby and the hands, which
        // keeps them in the same relation as in the dress-up.
        const double sx = -22, sy = 184;
        auto momPic = mom3.render("idle", 0, -200, -340, 240, 440);
        pack.picture("Character/mommy111.png", placed(500, 1060, 273, 468, [&](cairo_t* cr) {
            // The extra (20, 50) is the centre of the rendered box: (-200 + 240) / 2 and (-340 +
            // 440) / 2. paintAt places a picture by its centre, so this brings the figure's origin
            // to its place; the picture ends up centred at (297, 608).
            paintAt(cr, momPic, 299 + sx + 20, 374 + sy + 50);
        }), "show mother");
        auto babyPic = baby3.render("idle", 0, -150, -150, 150, 270);
        pack.picture("Character/baby111.png", placed(420, 1050, 365, 463, [&](cairo_t* cr) {
            // Here the box is symmetric in x and its centre is (-150 + 270) / 2 = 60 high, so y
            // alone needs a correction. The centre lands at (465, 768).
            paintAt(cr, babyPic, 487 + sx, 524 + sy + 60);
        }), "show baby");
        pack.picture("Character/hand111.png", placed(170, 700, 354, 404, [&](cairo_t* cr) {
            hands(cr, 392 + sx, 563 + sy, 1.0);
        }), "show hands");
    }
}

}  // namespace ag

// Effect armatures of the tools: the blood-pressure cuff and gauge, the heart monitor, the scanner's
// baby, the wish bubble, the thermometers, the bottle, the soap foam, the scale and the rattle.
#include "Content.h"

#include <cmath>

namespace ag {

namespace {

// Uses up the current path, because cairo_stroke clears it. A caller that wants a second line over
// the same curve has to build the path again, as the tube of the cuff does.
void stroke(cairo_t* cr, const Rgba& c, double w) {
    setColor(cr, c);
    cairo_set_line_width(cr, w);
    cairo_stroke(cr);
}

// Here y grows upward, so y + r is the top of the bubble and the highlight at (-0.35 r, +0.35 r)
// sits at the upper left. For r = 5 that is a dot of radius 1.1, shifted by 1.75 each way. The
// outline reaches past r, so callers make their display boxes 2 or 3 units larger than the radius.
void bubble(cairo_t* cr, double x, double y, double r) {
    circle(cr, x, y, r);
    paintShape(cr, withAlpha(pal::white, 0.55), withAlpha(pal::sky, 0.95), 2.5, y + r, y - r);
    circle(cr, x - r * 0.35, y + r * 0.35, r * 0.22);
    fillFlat(cr, pal::white);
}

// Offsets are relative to the bone's own place: (0, 0) is the drawn position, not the origin of
// the armature. Alpha runs from 0 (hidden) to 255 and is opaque unless given.
Key mv(int fi, double x, double y, int alpha = 255) { Key k = moved(fi, x, y); k.alpha = alpha; return k; }
Key rt(int fi, double r) { return turned(fi, r); }
Key sc(int fi, double sx, double sy, int alpha = 255) { Key k = scaled(fi, sx, sy); k.alpha = alpha; return k; }

void sph(Pack& pack) {
    ArmatureBuilder a("sph");
    const double cx = 245, cy = 145;                 // the arm
    const double gx = 551, gy = -16;                 // the gauge of the monitor body
    a.bone("tube", "", 0, 0, 1);
    // The four numbers are the left, bottom, right and top of the drawing's box, in the same
    // coordinates the lambda draws in. A shape that grows needs its box widened too, with room for
    // the line width.
    a.display("tube", "tube", cx - 10, gy - 40, gx - 30, cy, [=](cairo_t* cr) {
        cairo_move_to(cr, cx + 20, cy - 20);
        cairo_curve_to(cr, cx + 120, cy - 160, gx - 160, gy + 40, gx - 40, gy - 20);
        stroke(cr, pal::ink, 9);
        // The same curve is built a second time since the first stroke consumed it. The grey line
        // of 5 over the ink line of 9 leaves a dark rim of 2 on both sides; both copies must stay
        // identical.
        cairo_move_to(cr, cx + 20, cy - 20);
        cairo_curve_to(cr, cx + 120, cy - 160, gx - 160, gy + 40, gx - 40, gy - 20);
        stroke(cr, pal::grey, 5);
    });
    a.bone("cuff", "", cx, cy, 3);
    a.display("cuff", "cuff", cx - 42, cy - 40, cx + 42, cy + 40, [=](cairo_t* cr) {
        roundRect(cr, cx - 38, cy - 34, 76, 68, 16);
        paintShape(cr, pal::blue, 5, cy + 34, cy - 34);
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, cx - 28, cy - 18 + i * 18);
            cairo_line_to(cr, cx + 28, cy - 18 + i * 18);
        }
        stroke(cr, withAlpha(pal::white, 0.6), 4);
    });
    a.bone("gauge", "", gx, gy, 4);
    a.display("gauge", "gauge", gx - 40, gy - 40, gx + 40, gy + 40, [=](cairo_t* cr) {
        circle(cr, gx, gy, 36);
        paintShape(cr, pal::white, pal::blue, 4, gy + 36, gy - 36);
        for (int i = 0; i < 9; ++i) {
            // Nine ticks spread over 1.4 pi, clockwise from the lower left: i = 0 gives 216
            // degrees, i = 4 gives 90 (straight up) and i = 8 gives -36. The gap stays at the
            // bottom. The divisor 8 is the tick count less one, so the two change together.
            double ang = M_PI * (1.2 - 1.4 * i / 8.0);
            cairo_move_to(cr, gx + 28 * std::cos(ang), gy + 28 * std::sin(ang));
            cairo_line_to(cr, gx + 33 * std::cos(ang), gy + 33 * std::sin(ang));
        }
        stroke(cr, pal::ink, 3);
    });
    // The bone sits on the centre of the gauge, and that is the point the needle turns about. The
    // position is given in the same coordinates as the drawing, even though the gauge is its
    // parent. The last number rises towards the front, which puts the needle over the face.
    a.bone("needle", "gauge", gx, gy, 5);
    a.display("needle", "needle", gx - 5, gy - 5, gx + 5, gy + 30, [=](cairo_t* cr) {
        cairo_move_to(cr, gx, gy);
        cairo_line_to(cr, gx, gy + 28);
        stroke(cr, pal::red, 4);
        circle(cr, gx, gy, 4);
        fillFlat(cr, pal::ink);
    });
    Movement& m = a.movement("pump", 180, false, 0);
    // Tracks find their bones by name, so a renamed bone needs its track renamed too. The needle
    // peaks at frame 120, 30 frames after the cuff is at its widest, and both end where they
    // began.
    m.track("needle", {rt(0, -1.2), rt(45, -0.2), rt(90, 0.9), rt(120, 1.2), rt(150, 0.2), rt(180, -1.2)});
    m.track("cuff", {sc(0, 1, 1), sc(30, 1.08, 1.1), sc(60, 1.14, 1.16), sc(90, 1.18, 1.2), sc(130, 1.1, 1.1), sc(180, 1, 1)});
    // The last part of the path repeats the name given to the ArmatureBuilder, as in the other
    // write calls here; keep the two in step when renaming.
    a.write(pack, "Image/MainGame/bg03_1/sphygmomanometer/sph/sph");
}

void heartMonitor(Pack& pack) {
    ArmatureBuilder a("heart1");
    const double sx = 105, sy = 108;   // the screen of heart_2.png
    a.bone("trace", "", sx + 30, sy, 1);
    a.display("trace", "trace", sx - 40, sy - 45, sx + 100, sy + 45, [=](cairo_t* cr) {
        cairo_move_to(cr, sx - 36, sy);
        cairo_line_to(cr, sx + 10, sy);
        cairo_line_to(cr, sx + 22, sy + 36);
        cairo_line_to(cr, sx + 36, sy - 30);
        cairo_line_to(cr, sx + 48, sy + 10);
        cairo_line_to(cr, sx + 56, sy);
        cairo_line_to(cr, sx + 96, sy);
        stroke(cr, hex(0x7df0a8), 5);
    });
    // Starts on the left end of the trace, at sx - 36. It is a separate bone so that it can travel
    // while the trace stands still.
    a.bone("blip", "", sx - 36, sy, 2);
    a.display("blip", "blip", sx - 46, sy - 10, sx - 26, sy + 10, [=](cairo_t* cr) {
        circle(cr, sx - 36, sy, 8);
        fillFlat(cr, pal::white);
    });
    a.bone("heart", "", sx - 60, sy, 3);
    a.display("heart", "heart", sx - 88, sy - 26, sx - 32, sy + 26, [=](cairo_t* cr) {
        upHeart(cr, sx - 60, sy, 50);
        paintShape(cr, pal::rose, 3, sy + 26, sy - 26);
    });
    Movement& m = a.movement("beat", 200, false, 0);
    std::vector<Key> hk, bk;
    // Four beats of 50 frames fill the movement of 200. The heart swells to 1.35 within 8 frames
    // and is back to size at 18, then rests until the next beat: the third beat has keys at 100,
    // 108 and 118.
    for (int b = 0; b < 4; ++b) {
        int f = b * 50;
        hk.push_back(sc(f, 1, 1));
        hk.push_back(sc(f + 8, 1.35, 1.35));
        hk.push_back(sc(f + 18, 1, 1));
        bk.push_back(mv(f, 0, 0, 255));
        // 132 is the length of the trace, from sx - 36 to sx + 96, so the blip stops exactly at
        // its right end. It runs level and does not follow the spikes. Change the trace's ends and
        // this number must follow.
        Key e = mv(f + 46, 132, 0, 255);
        // Without tweening the blip holds at the right end for 4 frames and then jumps back to the
        // start. With it, the blip would be seen sliding backwards across the screen before each
        // beat.
        e.tween = false;
        bk.push_back(e);
    }
    // The loop's last keys fall at 168 for the heart and 196 for the blip, so both tracks are
    // closed by hand at frame 200 in their starting state.
    hk.push_back(sc(200, 1, 1));
    bk.push_back(mv(200, 0, 0));
    m.track("heart", hk);
    m.track("blip", bk);
    a.write(pack, "Image/MainGame/bg03_1/stethoscope/heart1/heart1");
}

void scannerBaby(Pack& pack) {
    ArmatureBuilder a("b");
    a.bone("screen", "", 0, 0, 1);
    a.display("screen", "screen", -140, -130, 140, 115, [](cairo_t* cr) {
        // the speech-bubble screen with a tail towards the scanner at the lower left
        cairo_move_to(cr, -90, -80);
        // The tail is painted before the body, whose rounded box then covers the tail's wide end,
        // so the two read as one shape.
        cairo_line_to(cr, -130, -125);
        cairo_line_to(cr, -40, -90);
        cairo_close_path(cr);
        paintShape(cr, pal::lavender, 4, -80, -125);
        roundRect(cr, -135, -100, 270, 210, 40);
        paintShape(cr, pal::lavender, 6, 110, -100);
        roundRect(cr, -115, -80, 230, 170, 28);
        fillFlat(cr, hex(0x3b3050));
        ellipse(cr, 0, 5, 100, 75);
        fillFlat(cr, withAlpha(hex(0x8f7fb8), 0.5));
    });
    a.bone("baby", "screen", 0, 5, 2);
    a.display("baby", "baby", -70, -55, 70, 60, [](cairo_t* cr) {
        // a curled-up baby, soft white on the dark screen
        Rgba c = withAlpha(hex(0xf3ecff), 0.92);
        circle(cr, -25, 22, 32);
        // Each part is filled on its own with a slightly see-through colour, so overlaps come out
        // denser: two layers at 0.92 cover 1 - 0.08 * 0.08, about 0.99. The difference is small
        // enough that the seams hardly show.
        fillFlat(cr, c);
        ellipse(cr, 18, -10, 45, 35);
        fillFlat(cr, c);
        ellipse(cr, 45, -35, 22, 14);
        fillFlat(cr, c);
        cairo_move_to(cr, -38, 24);
        cairo_curve_to(cr, -34, 18, -28, 18, -24, 24);
        stroke(cr, hex(0x3b3050), 3);
        cairo_move_to(cr, -30, 8);
        cairo_curve_to(cr, -26, 4, -20, 4, -16, 8);
        stroke(cr, hex(0x3b3050), 3);
    });
    for (int i = 0; i < 2; ++i) {
        std::string n = "heart" + std::to_string(i + 1);
        double x = i ? 78 : -85, y = i ? 60 : -50;
        a.bone(n, "screen", x, y, 3);
        // Capturing by value gives each heart its own x and y, whenever the drawing is run;
        // references to these loop variables would dangle after the pass.
        a.display(n, n, x - 16, y - 16, x + 16, y + 16, [=](cairo_t* cr) {
            upHeart(cr, x, y, 28);
            fillFlat(cr, pal::rose);
        });
    }
    Movement& m = a.movement("show", 120, true, 0);
    // Shift keys and turn keys alternate, which blends into a gentle rocking. First and last keys
    // match, so the cycle can start over without a jump.
    m.track("baby", {mv(0, 0, 0), rt(30, 0.06), mv(60, 0, 4), rt(90, -0.04), mv(120, 0, 0)});
    m.track("heart1", {sc(0, 1, 1), sc(30, 1.3, 1.3), sc(60, 1, 1), sc(90, 1.3, 1.3), sc(120, 1, 1)});
    // Half a beat out of step with heart1: one is at 1.3 whenever the other is at 1.
    m.track("heart2", {sc(0, 1.3, 1.3), sc(30, 1, 1), sc(60, 1.3, 1.3), sc(90, 1, 1), sc(120, 1.3, 1.3)});
    a.write(pack, "Image/MainGame/bg03_1/b/b/b");
}

void wishBubble(Pack& pack) {
    ArmatureBuilder a("dialog");
    const double cx = 150, cy = 190;   // the wish picture lands at (60, 70) of the plate = here
    a.bone("cloud", "", cx, cy, 1);
    a.display("cloud", "cloud", cx - 125, cy - 110, cx + 125, cy + 105, [=](cairo_t* cr) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, 1, -1);
        // Only the path is built in the flipped space. Cairo keeps the path across cairo_restore,
        // so paintShape then works in normal coordinates, where cy + 100 is the top for the
        // shading.
        blob(cr, 0, 0, 112, 92, 7, 0.07, 0.4);
        cairo_restore(cr);
        paintShape(cr, pal::white, pal::lavender, 6, cy + 100, cy - 100);
    });
    for (int i = 0; i < 2; ++i) {
        std::string n = "puff" + std::to_string(i + 1);
        // The puffs shrink as they lead away to the lower right: (260, 95) with radius 16, then
        // (296, 65) with radius 11.
        double x = cx + 110 + i * 36, y = cy - 95 - i * 30, r = 16 - i * 5;
        a.bone(n, "", x, y, 2);
        a.display(n, n, x - r - 4, y - r - 4, x + r + 4, y + r + 4, [=](cairo_t* cr) {
            circle(cr, x, y, r);
            paintShape(cr, pal::white, pal::lavender, 4, y + r, y - r);
        });
    }
    Movement& m = a.movement("wish", 120, true, 0);
    // The bubble opens from its far end: puff2 is full size at frame 6, puff1 at 10, and the cloud
    // overshoots to 1.1 at 14 before settling at 22.
    m.track("cloud", {sc(0, 0.2, 0.2, 0), sc(14, 1.1, 1.1), sc(22, 1, 1), sc(70, 1.03, 1.03), sc(120, 1, 1)});
    m.track("puff1", {sc(0, 0, 0, 0), sc(10, 1, 1), sc(60, 1.15, 1.15), sc(120, 1, 1)});
    m.track("puff2", {sc(0, 0, 0, 0), sc(6, 1, 1), sc(50, 1.2, 1.2), sc(120, 1, 1)});
    a.write(pack, "Image/MainGame/bg03_2/food/dialog/dialog");
}

void thermometers(Pack& pack) {
    {   // the mother's thermometer (240 x 60): red rises along the tube, then the reading pops up
        ArmatureBuilder a("temp");
        // The bone lies on the left end of the tube, so scaling in x stretches the red to the
        // right only. At 0.45 the bar of 141 is about 63 long. A bone in the middle would make it
        // grow both ways.
        a.bone("mercury", "", 19, 30, 1);
        a.display("mercury", "mercury", 19, 23, 160, 37, [](cairo_t* cr) {
            roundRect(cr, 19, 24, 141, 12, 6);
            fillFlat(cr, pal::red);
        });
        a.bone("reading", "", 120, 95, 2);
        a.display("reading", "reading", 60, 68, 180, 122, [](cairo_t* cr) {
            roundRect(cr, 62, 70, 116, 50, 22);
            paintShape(cr, pal::white, pal::red, 4, 120, 70);
            upLabel(cr, "37 C", 120, 95, 26, 100, pal::red, pal::white);
        });
        Movement& m = a.movement("rise", 160, false, 0);
        m.track("mercury", {sc(0, 0.1, 1), sc(40, 0.45, 1), sc(80, 0.75, 1), sc(120, 1, 1), sc(160, 1, 1)});
        // Two equal keys at 0 and 120 keep the reading hidden until the mercury has reached full
        // length; without the second it would fade in slowly all along.
        m.track("reading", {sc(0, 0.01, 0.01, 0), sc(120, 0.01, 0.01, 0), sc(135, 1.2, 1.2), sc(145, 1, 1), sc(160, 1, 1)});
        a.write(pack, "Image/MainGame/bg03_1/thermometer/temp/temp");
    }
    {   // the bath duck (120 x 140): rings on the water under it and a thumbs-up reading
        ArmatureBuilder a("water_temp");
        for (int i = 0; i < 2; ++i) {
            std::string n = "ring" + std::to_string(i + 1);
            a.bone(n, "", 60, 8, 1);
            a.display(n, n, 0, -14, 120, 30, [](cairo_t* cr) {
                ellipse(cr, 60, 8, 56, 18);
                stroke(cr, withAlpha(pal::white, 0.95), 4);
            });
        }
        a.bone("ok", "", 104, 128, 2);
        a.display("ok", "ok", 74, 110, 134, 146, [](cairo_t* cr) {
            roundRect(cr, 76, 112, 56, 32, 14);
            paintShape(cr, pal::mint, 3, 144, 112);
            upLabel(cr, "Warm", 104, 128, 15, 50);
        });
        Movement& m = a.movement("ripple", 90, true, 0);
        m.track("ring1", {sc(0, 0.3, 0.3, 255), sc(90, 1.3, 1.3, 0)});
        // The same ripple as ring1, half a cycle ahead: it starts midway, at 0.8 and alpha 128,
        // and has faded out by 45. The jump back to 0.3 takes a single frame, and it ends at the
        // values it started from.
        m.track("ring2", {sc(0, 0.8, 0.8, 128), sc(45, 1.3, 1.3, 0), sc(46, 0.3, 0.3, 255), sc(90, 0.8, 0.8, 128)});
        m.track("ok", {sc(0, 1, 1), sc(45, 1.12, 1.12), sc(90, 1, 1)});
        a.write(pack, "Image/MainGame/bg03_3/thermometer/water_temp/water_temp");
    }
}

void milkDrink(Pack& pack) {   // on the bottle (110 x 220): the milk goes down, bubbles rise
    ArmatureBuilder a("milk_drink");
    // Anchored at the bottom of the milk, so scaling in y lowers the surface while the base stays
    // put. At 0.15 the height of 114 shrinks to about 17, and the blue band near the top sinks
    // along with it.
    a.bone("milk", "", 55, 15, 1);
    a.display("milk", "milk", 23, 15, 87, 130, [](cairo_t* cr) {
        roundRect(cr, 24, 15, 62, 114, 16);
        fillFlat(cr, hex(0xfffdf6));
        cairo_rectangle(cr, 24, 118, 62, 6);
        fillFlat(cr, withAlpha(pal::sky, 0.6));
    });
    for (int i = 0; i < 3; ++i) {
        std::string n = "bubble" + std::to_string(i + 1);
        double x = 40 + i * 15;
        a.bone(n, "", x, 30, 2);
        a.display(n, n, x - 7, 23, x + 7, 37, [=](cairo_t* cr) { bubble(cr, x, 30, 5); });
    }
    Movement& m = a.movement("drink", 180, false, 0);
    m.track("milk", {sc(0, 1, 1), sc(170, 1, 0.15), sc(180, 1, 0.15)});
    // Each bubble starts 15 frames after the one before and rises twice, 70 units and then 40. It
    // returns to the bottom while its alpha is 0, so the jump is not seen. The last one ends its
    // second rise at frame 170, which keeps its keys in order before the closing key at 180; a
    // longer delay or a fourth bubble would have to respect that.
    for (int i = 0; i < 3; ++i)
        m.track("bubble" + std::to_string(i + 1),
                {mv(0, 0, 0, 0), mv(10 + i * 15, 0, 0, 255), mv(60 + i * 15, 0, 70, 0), mv(61 + i * 15, 0, 0, 0),
                 mv(90 + i * 15, 0, 0, 255), mv(140 + i * 15, 0, 40, 0), mv(180, 0, 0, 0)});
    a.write(pack, "Image/MainGame/bg03_4/milk/milk_drink/milk_drink");
}

void soapFoam(Pack& pack) {   // around the soap (140 x 100)
    ArmatureBuilder a("soap_foam");
    // The bar itself: the tool's own picture is hidden while the foam plays, so the armature shows it.
    a.bone("bar", "", 70, 50, 0);
    a.display("bar", "bar", 0, 0, 140, 100, [](cairo_t* cr) {
        // soapBar is drawn in a space where y grows downward, so the picture is flipped within its
        // height: y = 0 lands at 100 and y = 100 at 0, still filling the box.
        cairo_translate(cr, 0, 100);
        cairo_scale(cr, 1, -1);
        soapBar(cr, 140, 100);
    });
    // Centre x, centre y and radius of each bubble, placed around the edge of the bar. The loops
    // below count to 6 as well and must change with the table.
    const double pts[6][3] = {{20, 80, 16}, {50, 100, 12}, {95, 96, 18}, {128, 70, 13}, {118, 20, 11}, {18, 22, 12}};
    for (int i = 0; i < 6; ++i) {
        std::string n = "foam" + std::to_string(i + 1);
        double x = pts[i][0], y = pts[i][1], r = pts[i][2];
        a.bone(n, "", x, y, 1);
        a.display(n, n, x - r - 3, y - r - 3, x + r + 3, y + r + 3, [=](cairo_t* cr) { bubble(cr, x, y, r); });
    }
    Movement& mv0 = a.movement("lather", 60, true, 0);
    for (int i = 0; i < 6; ++i) {
        int d = i * 8;
        // The swelling runs around the bar with 8 frames between neighbours. For the last two
        // bubbles d + 30 is 62 and 70, past the end of the movement, so it is capped at 59 to stay
        // before the closing key at 60.
        mv0.track("foam" + std::to_string(i + 1), {sc(0, 1, 1), sc(d + 10, 1.25, 1.25), sc(std::min(59, d + 30), 0.85, 0.85), sc(60, 1, 1)});
    }
    mv0.track("bar", {rt(0, 0), rt(15, 0.06), rt(45, -0.06), rt(60, 0)});
    a.write(pack, "Image/MainGame/bg03_3/soap/soap_foam/soap_foam");
}

void scaleArmature(Pack& pack) {   // origin = the scale's lower-left corner at (108, 147)
    ArmatureBuilder a("scale");
    a.bone("deck", "", 276, 20, 1);
    a.display("deck", "deck", 0, -8, 430, 62, [](cairo_t* cr) {
        roundRect(cr, 60, -4, 50, 70, 10);        // the column of the dial
        paintShape(cr, pal::teal, 4, 66, -4);
        roundRect(cr, 2, -6, 426, 30, 15);
        paintShape(cr, pal::mint, 5, 24, -6);
        ellipse(cr, 276, 22, 130, 16);
        paintShape(cr, lighter(pal::mint, 0.4), pal::teal, 4, 38, 6);
        // Stepping by 2 skips zero, giving a pair of ovals at x = 236 and x = 316, either side of
        // the deck's centre.
        for (int s = -1; s <= 1; s += 2) {
            ellipse(cr, 276 + s * 40, 22, 24, 9);
            fillFlat(cr, withAlpha(pal::teal, 0.35));
        }
    });
    // The dial has no parent, so it stays still when the deck sinks, although the column below it
    // is part of the deck's drawing.
    a.bone("dial", "", 90, 110, 2);
    a.display("dial", "dial", 34, 54, 146, 166, [](cairo_t* cr) {
        circle(cr, 90, 110, 54);
        paintShape(cr, pal::white, pal::teal, 6, 164, 56);
        for (int i = 0; i < 12; ++i) {
            double ang = i * M_PI / 6;
            cairo_move_to(cr, 90 + 40 * std::cos(ang), 110 + 40 * std::sin(ang));
            cairo_line_to(cr, 90 + 47 * std::cos(ang), 110 + 47 * std::sin(ang));
        }
        stroke(cr, pal::ink, 3);
        upLabel(cr, "kg", 90, 84, 16, 40, pal::teal, pal::white);
    });
    a.bone("needle", "dial", 90, 110, 3);
    a.display("needle", "needle", 85, 105, 95, 150, [](cairo_t* cr) {
        cairo_move_to(cr, 90, 110);
        cairo_line_to(cr, 90, 146);
        stroke(cr, pal::red, 5);
        circle(cr, 90, 110, 6);
        fillFlat(cr, pal::ink);
    });
    a.bone("reading", "", 90, 190, 4);
    a.display("reading", "reading", 40, 168, 140, 212, [](cairo_t* cr) {
        roundRect(cr, 42, 170, 96, 40, 18);
        paintShape(cr, pal::butter, 4, 210, 170);
        // The weight is painted text and is not worked out from the needle. Changing the needle's
        // final angle leaves this label as it is, and the other way round.
        upLabel(cr, "62 kg", 90, 190, 20, 84);
    });
    Movement& m = a.movement("weigh", 120, false, 0);
    // The needle overshoots to 2.6 and swings back and forth by less each time (0.7, 0.4, 0.1)
    // before resting at 2.2.
    m.track("needle", {rt(0, 0), rt(50, 2.6), rt(75, 1.9), rt(95, 2.3), rt(120, 2.2)});
    // The deck drops 4 units in the first 10 frames and stays down; the equal key at 120 holds it
    // there.
    m.track("deck", {mv(0, 0, 0), mv(10, 0, -4), mv(120, 0, -4)});
    m.track("reading", {sc(0, 0.01, 0.01, 0), sc(95, 0.01, 0.01, 0), sc(108, 1.2, 1.2), sc(120, 1, 1)});
    a.write(pack, "Image/MainGame/bg03_1/weight/scale/scale");
}

void rattle(Pack& pack) {   // a part item of the care scene, centred on its origin
    ArmatureBuilder a("rattle");
    // The pivot is inside the handle, 64 units below the centre of the head, so a small turn
    // swings the head widely while the grip barely moves.
    a.bone("rattle", "", 0, -40, 1);
    a.display("rattle", "rattle", -36, -60, 36, 60, [](cairo_t* cr) {
        roundRect(cr, -7, -56, 14, 56, 6);
        paintShape(cr, pal::mint, 4, 0, -56);
        circle(cr, 0, -56, 10);
        paintShape(cr, pal::teal, 3, -46, -66);
        // The head comes after the handle and overlaps its top by 9 units (from -9 to 0), hiding
        // the joint.
        circle(cr, 0, 24, 33);
        paintShape(cr, pal::coral, 5, 57, -9);
        star(cr, 0, 24, 16, 7, 5, M_PI);
        fillFlat(cr, pal::butter);
    });
    for (int i = 0; i < 2; ++i) {
        std::string n = "note" + std::to_string(i + 1);
        double x = i ? 46 : -46, y = 40;
        a.bone(n, "", x, y, 2);
        a.display(n, n, x - 14, y - 16, x + 14, y + 16, [=](cairo_t* cr) {
            cairo_save(cr);
            cairo_translate(cr, x, y);
            // The icon is drawn for y growing downward, so it is flipped about its own centre;
            // moving the origin to (x, y) first keeps it in place.
            cairo_scale(cr, 1, -1);
            drawIcon(cr, Icon::Music, 0, 0, 26, pal::lavender);
            cairo_restore(cr);
        });
    }
    Movement& m = a.movement("shake", 40, true, 0);
    m.track("rattle", {rt(0, -0.3), rt(10, 0.3), rt(20, -0.3), rt(30, 0.3), rt(40, -0.3)});
    m.track("note1", {mv(0, 0, 0, 0), mv(10, -4, 10, 255), mv(40, -10, 30, 0)});
    // Stays hidden until frame 20, so the notes appear in turn, at 10 and at 28. Both are at alpha
    // 0 at either end of the cycle, which hides their return to the start.
    m.track("note2", {mv(0, 0, 0, 0), mv(20, 0, 0, 0), mv(28, 4, 10, 255), mv(40, 8, 24, 0)});
    a.write(pack, "Image/MainGame/bg03_4/toy/rattle/rattle");
}

}  // namespace

// The builders share nothing but the pack, and each makes its own armature, apart from
// thermometers, which writes two. They are local to this source file, so a new one has to be
// called from here to end up in the pack.
void makeEffects(Pack& pack) {
    sph(pack);
    heartMonitor(pack);
    scannerBaby(pack);
    wishBubble(pack);
    thermometers(pack);
    milkDrink(pack);
    soapFoam(pack);
    scaleArmature(pack);
    rattle(pack);
}

}  // namespace ag

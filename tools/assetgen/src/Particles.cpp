// Particle files in the common particle plist layout, with their textures (white pictures that the
// particle colours tint).
#include "Content.h"

#include <cmath>

namespace ag {

namespace {

// The settings of one effect, which write() copies field by field into the file. Each block of
// makeParticles starts from a fresh Emitter, so whatever it leaves out keeps the default given
// here. Angles are in degrees with 90 pointing up and 270 down, and a variance is the spread to
// either side of its value.
struct Emitter {
    std::string texture;
    int maxParticles = 100;
    double duration = -1;   // -1: until stopped
    double angle = 90, angleVar = 0;
    double speed = 100, speedVar = 0;
    double gravityX = 0, gravityY = 0;
    double radialAccel = 0, radialAccelVar = 0, tangentialAccel = 0, tangentialAccelVar = 0;
    double life = 1, lifeVar = 0;
    // Colour channels run from 0 to 1. By default a particle starts opaque white and has faded to
    // nothing at the end of its life.
    Rgba start{1, 1, 1, 1}, startVar{0, 0, 0, 0}, finish{1, 1, 1, 0}, finishVar{0, 0, 0, 0};
    double startSize = 32, startSizeVar = 0, finishSize = -1, finishSizeVar = 0;   // -1: same as start
    double varX = 0, varY = 0;
    double rotStart = 0, rotStartVar = 0, rotEnd = 0, rotEndVar = 0;
    // The effects below leave this at 0, so their radius fields are written as zeros.
    int emitterType = 0;      // 0 gravity, 1 radius
    double maxRadius = 0, maxRadiusVar = 0, minRadius = 0, rotatePerSecond = 0, rotatePerSecondVar = 0;
    int blendSrc = 770, blendDst = 1;   // additive glow by default; 771 for normal alpha
};

// `name` gives both the file's place and its configName. "S1_Star" goes to Particle/S1_Star.plist,
// while a name with a slash is taken as the complete relative path, extension included.
void write(Pack& pack, const std::string& name, const Emitter& e) {
    PValue d = PValue::dictionary();
    // The two helpers fix the tag of each entry, <real> or <integer>, whatever the value looks
    // like. PValue::set appends without looking for an existing key, so each key must be set once.
    auto r = [&](const char* k, double v) { d.set(k, PValue::real(v)); };
    auto i = [&](const char* k, long long v) { d.set(k, PValue::integer(v)); };
    r("angle", e.angle);
    r("angleVariance", e.angleVar);
    i("blendFuncDestination", e.blendDst);
    i("blendFuncSource", e.blendSrc);
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is kept.
    // "Image/Bg/S2/menu_particle.plist" gives "menu_particle.plist".
    d.set("configName", PValue::str(name.substr(name.find_last_of('/') + 1)));
    r("duration", e.duration);
    i("emitterType", e.emitterType);
    r("finishColorAlpha", e.finish.a);
    r("finishColorBlue", e.finish.b);
    r("finishColorGreen", e.finish.g);
    r("finishColorRed", e.finish.r);
    r("finishColorVarianceAlpha", e.finishVar.a);
    r("finishColorVarianceBlue", e.finishVar.b);
    r("finishColorVarianceGreen", e.finishVar.g);
    r("finishColorVarianceRed", e.finishVar.r);
    // The -1 default is written as it is; the start size is not filled in here.
    r("finishParticleSize", e.finishSize);
    r("finishParticleSizeVariance", e.finishSizeVar);
    r("gravityx", e.gravityX);
    r("gravityy", e.gravityY);
    i("maxParticles", e.maxParticles);
    r("maxRadius", e.maxRadius);
    r("maxRadiusVariance", e.maxRadiusVar);
    r("minRadius", e.minRadius);
    r("particleLifespan", e.life);
    r("particleLifespanVariance", e.lifeVar);
    r("radialAccelVariance", e.radialAccelVar);
    r("radialAcceleration", e.radialAccel);
    r("rotatePerSecond", e.rotatePerSecond);
    r("rotatePerSecondVariance", e.rotatePerSecondVar);
    r("rotationEnd", e.rotEnd);
    r("rotationEndVariance", e.rotEndVar);
    r("rotationStart", e.rotStart);
    r("rotationStartVariance", e.rotStartVar);
    r("sourcePositionVariancex", e.varX);
    r("sourcePositionVariancey", e.varY);
    // The source stays at the origin, so the birth points are spread by varX and varY alone.
    r("sourcePositionx", 0);
    r("sourcePositiony", 0);
    r("speed", e.speed);
    r("speedVariance", e.speedVar);
    r("startColorAlpha", e.start.a);
    r("startColorBlue", e.start.b);
    r("startColorGreen", e.start.g);
    r("startColorRed", e.start.r);
    r("startColorVarianceAlpha", e.startVar.a);
    r("startColorVarianceBlue", e.startVar.b);
    r("startColorVarianceGreen", e.startVar.g);
    r("startColorVarianceRed", e.startVar.r);
    r("startParticleSize", e.startSize);
    r("startParticleSizeVariance", e.startSizeVar);
    r("tangentialAccelVariance", e.tangentialAccelVar);
    r("tangentialAcceleration", e.tangentialAccel);
    // Written without a directory. For effects with a bare name the picture lies beside the file,
    // as textures() also writes into Particle/.
    d.set("textureFileName", PValue::str(e.texture));
    pack.plist(name.find('/') == std::string::npos ? "Particle/" + name + ".plist" : name, d);
}

// The callback gets the size as doubles, so expressions such as w / 2 don't fall into integer
// division.
CanvasPtr tex(int w, int h, const std::function<void(cairo_t*, double, double)>& draw) {
    auto c = makeCanvas(w, h);
    draw(c->cr(), w, h);
    return c;
}

// Opacity drops from 1 at the centre to 0.6 at 40% of the radius and to 0 at the rim, so the
// circle shows no hard edge. For a 64-unit texture the 0.6 ring lies 12.8 from the centre.
void radialGlow(cairo_t* cr, double cx, double cy, double r) {
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.4, 1, 1, 1, 0.6);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr);
    // The context holds its own reference to the pattern; this gives up the one from the create
    // call.
    cairo_pattern_destroy(g);
}

// The file names here must match the `texture` strings in makeParticles, because nothing checks
// one against the other.
void textures(Pack& pack) {
    pack.picture("Particle/star.png", tex(64, 64, [](cairo_t* cr, double w, double h) {
        star(cr, w / 2, h / 2, w * 0.46, w * 0.2, 5);
        fillFlat(cr, pal::white);
    }), "particle star");
    pack.picture("Particle/spark.png", tex(64, 64, [](cairo_t* cr, double w, double h) {
        radialGlow(cr, w / 2, h / 2, w / 2);
        // The inner radius is under 4 units against an outer one of about 29, which makes four
        // thin rays over the glow.
        star(cr, w / 2, h / 2, w * 0.45, w * 0.06, 4);
        fillFlat(cr, pal::white);
    }), "particle spark");
    pack.picture("Particle/bubble.png", tex(64, 64, [](cairo_t* cr, double w, double h) {
        circle(cr, w / 2, h / 2, w * 0.44);
        setColor(cr, withAlpha(pal::white, 0.25));
        // Preserves the circle's path so that the rim can be stroked on it. With half the line
        // width the rim reaches about 29.7, inside the 32 available.
        cairo_fill_preserve(cr);
        setColor(cr, withAlpha(pal::white, 0.95));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        ellipse(cr, w * 0.36, h * 0.34, w * 0.1, h * 0.07);
        fillFlat(cr, pal::white);
    }), "particle bubble");
    pack.picture("Particle/drop.png", tex(32, 48, [](cairo_t* cr, double w, double h) {
        // Starts at the tip, goes down the right side, round the bottom and up the left. The sides
        // mirror each other about w / 2, and the bottom of the curve lies near y 43 of 48.
        cairo_move_to(cr, w / 2, 2);
        cairo_curve_to(cr, w * 0.6, h * 0.3, w * 0.95, h * 0.5, w * 0.95, h * 0.68);
        cairo_curve_to(cr, w * 0.95, h * 0.98, w * 0.05, h * 0.98, w * 0.05, h * 0.68);
        cairo_curve_to(cr, w * 0.05, h * 0.5, w * 0.4, h * 0.3, w / 2, 2);
        cairo_close_path(cr);
        fillFlat(cr, withAlpha(pal::white, 0.9));
    }), "particle drop");
    pack.picture("Particle/note.png", tex(64, 64, [](cairo_t* cr, double w, double h) {
        // A plum rim keeps the white note visible on the pale walls.
        for (int dx = -3; dx <= 3; dx += 3)
            for (int dy = -3; dy <= 3; dy += 3)
                if (dx || dy) drawIcon(cr, Icon::Music, w / 2 + dx, h / 2 + dy, w * 0.76, withAlpha(pal::ink, 0.85));
        // Must come last: it covers the middle of the eight shifted dark copies and leaves just
        // their 3-unit rim showing.
        drawIcon(cr, Icon::Music, w / 2, h / 2, w * 0.76, pal::white);
    }), "particle note");
    pack.picture("Particle/confetti.png", tex(32, 20, [](cairo_t* cr, double w, double h) {
        roundRect(cr, 1, 1, w - 2, h - 2, 4);
        fillFlat(cr, pal::white);
    }), "particle confetti");
    pack.picture("Particle/heart.png", tex(48, 48, [](cairo_t* cr, double w, double h) {
        heart(cr, w / 2, h / 2, w * 0.9);
        fillFlat(cr, pal::white);
    }), "particle heart");
    pack.picture("Particle/puff.png", tex(64, 64, [](cairo_t* cr, double w, double h) {
        radialGlow(cr, w / 2, h / 2, w / 2);
    }), "particle puff");
}

}  // namespace

// Writes the textures and then one property list for each block. The names passed to write()
// become file names exactly as spelled, so correcting a spelling here would rename the file.
void makeParticles(Pack& pack) {
    textures(pack);
    const Rgba gold{1, 0.85, 0.35, 1}, pink{1, 0.6, 0.78, 1}, white{1, 1, 1, 1}, clear{1, 1, 1, 0};
    {   // trail of the flying star
        // No duration is set, so this one runs until it is stopped.
        Emitter e;
        e.texture = "star.png";
        e.maxParticles = 60;
        e.angle = 0; e.angleVar = 360;
        e.speed = 60; e.speedVar = 30;
        e.life = 0.8; e.lifeVar = 0.3;
        // Red has no variance and stays at 1 while blue runs from 0.15 to 0.55, so the stars vary
        // between golds and don't change hue altogether.
        e.start = gold; e.startVar = {0, 0.1, 0.2, 0}; e.finish = {1, 1, 0.7, 0};
        e.startSize = 30; e.startSizeVar = 10; e.finishSize = 8;
        e.varX = 20; e.varY = 20;
        e.rotStartVar = 180; e.rotEnd = 180;
        write(pack, "S1_Star", e);
    }
    {   // the celebration of a finished outfit: confetti all over
        Emitter e;
        e.texture = "confetti.png";
        e.maxParticles = 150;
        // Pieces are released for 2 seconds and live up to 3, so the last are gone about 5 seconds
        // after the start.
        e.duration = 2;
        e.angle = 90; e.angleVar = 60;
        e.speed = 380; e.speedVar = 120;
        // A piece thrown straight up at 380 peaks after 0.95 s, about 180 up, and at 2.5 s is some
        // 300 below its start.
        e.gravityY = -400;
        e.life = 2.5; e.lifeVar = 0.5;
        e.start = {0.8, 0.7, 0.8, 1}; e.startVar = {0.2, 0.3, 0.2, 0}; e.finish = {0.9, 0.8, 0.9, 0.2};
        // finishSize is left at -1, so the confetti doesn't shrink as it falls.
        e.startSize = 22; e.startSizeVar = 6;
        e.varX = 200;
        e.rotStartVar = 180; e.rotEnd = 360; e.rotEndVar = 180;
        // Normal blending keeps the paper colours; added together, overlapping pieces would run
        // towards white.
        e.blendDst = 771;
        write(pack, "S3_DressCel", e);
    }
    {   // a puff of powder
        Emitter e;
        e.texture = "puff.png";
        e.maxParticles = 40;
        e.duration = 0.4;
        // Points down and a little to the left, fanning from 225 to 275 degrees.
        e.angle = 250; e.angleVar = 25;
        e.speed = 160; e.speedVar = 50;
        e.gravityY = -60;
        e.life = 1.2; e.lifeVar = 0.3;
        e.start = {1, 1, 1, 0.9}; e.finish = clear;
        // The puffs grow to three times their size while they fade, which makes the powder seem to
        // disperse.
        e.startSize = 30; e.startSizeVar = 10; e.finishSize = 90; e.finishSizeVar = 20;
        e.varX = 10; e.varY = 10;
        e.blendDst = 771;
        write(pack, "S3_Perfume", e);
    }
    {   // burst of stars when a tool is done
        Emitter e;
        e.texture = "star.png";
        e.maxParticles = 80;
        e.duration = 0.25;
        // 180 to either side of 90 is the full circle.
        e.angle = 90; e.angleVar = 180;
        e.speed = 420; e.speedVar = 120;
        // Negative pulls back towards the source: in 0.9 s a star gets about 257 out instead of
        // 378, so the burst slows as it spreads.
        e.radialAccel = -300;
        e.life = 0.9; e.lifeVar = 0.3;
        e.start = gold; e.startVar = {0, 0.15, 0.3, 0}; e.finish = {1, 0.9, 0.6, 0};
        e.startSize = 44; e.startSizeVar = 14; e.finishSize = 12;
        e.rotStartVar = 180; e.rotEnd = 270;
        write(pack, "S3_Star_expolosion", e);
    }
    {   // all tools done: petals and hearts falling from the top edge
        Emitter e;
        e.texture = "heart.png";
        e.maxParticles = 120;
        e.angle = 270; e.angleVar = 20;
        e.speed = 120; e.speedVar = 40;
        // In 7 seconds a heart going straight down covers 120 * 7 + 20 * 49 = 1820 units. That is
        // more than a 1024-high scene, so the 0.4 alpha left at the end is normally reached out of
        // sight.
        e.gravityY = -40;
        e.tangentialAccelVar = 30;
        e.life = 7; e.lifeVar = 1;
        e.start = pink; e.startVar = {0, 0.2, 0.2, 0}; e.finish = {1, 0.8, 0.9, 0.4};
        e.startSize = 30; e.startSizeVar = 10;
        // Spreads the births over 840 units, wider than a 768-unit scene, so the side edges get
        // hearts too.
        e.varX = 420;
        e.rotStartVar = 60; e.rotEndVar = 180;
        e.blendDst = 771;
        write(pack, "S3_VTBABYFN1", e);
    }
    {   // a shower of sparkles
        Emitter e;
        e.texture = "spark.png";
        e.maxParticles = 100;
        e.angle = 270; e.angleVar = 30;
        e.speed = 150; e.speedVar = 60;
        // The fall in 4 seconds is about 150 * 4 + 15 * 16 = 1080 units, and the sparkles fade out
        // on the way down.
        e.gravityY = -60;
        e.life = 4; e.lifeVar = 1;
        e.start = {1, 0.95, 0.7, 1}; e.startVar = {0, 0.05, 0.3, 0}; e.finish = {1, 1, 1, 0};
        e.startSize = 36; e.startSizeVar = 12; e.finishSize = 10;
        e.varX = 400;
        write(pack, "S3_VTBABYFW1", e);
    }
    {   // sparkles at the end of the progress bar
        Emitter e;
        e.texture = "spark.png";
        e.maxParticles = 50;
        e.duration = 0.5;
        e.angle = 90; e.angleVar = 180;
        e.speed = 200; e.speedVar = 80;
        e.life = 0.7; e.lifeVar = 0.2;
        // Green is fixed at 1 while red and blue run from 0.6 to 1, giving shades from light green
        // to white.
        e.start = {0.8, 1, 0.8, 1}; e.startVar = {0.2, 0, 0.2, 0}; e.finish = {1, 1, 1, 0};
        e.startSize = 34; e.startSizeVar = 8; e.finishSize = 6;
        // Births fill a strip 200 wide and 20 high.
        e.varX = 100; e.varY = 10;
        write(pack, "S3_progress_end", e);
    }
    {   // one firework
        Emitter e;
        e.texture = "spark.png";
        e.maxParticles = 120;
        e.duration = 0.15;
        e.angle = 0; e.angleVar = 180;
        // The small spread in speed keeps the sparks close together as a ring, about 420 out after
        // 1.4 s, and gravity has by then pulled it down by some 118.
        e.speed = 300; e.speedVar = 40;
        e.gravityX = 0; e.gravityY = -120;
        e.life = 1.4; e.lifeVar = 0.3;
        // Green runs from 0.2 to 1 with red held at 1, so the sparks range from strong pink to
        // pale yellow.
        e.start = {1, 0.6, 0.8, 1}; e.startVar = {0, 0.4, 0.2, 0}; e.finish = {1, 0.9, 0.5, 0};
        e.startSize = 26; e.startSizeVar = 8; e.finishSize = 6;
        write(pack, "firework", e);
    }
    {   // sparkles over a new dress
        Emitter e;
        e.texture = "spark.png";
        e.maxParticles = 40;
        e.duration = 1.2;
        e.angle = 90; e.angleVar = 180;
        // A sparkle drifts only about 36 units in its life, so it seems to twinkle in place. The
        // cover comes from the 220 x 400 birth area set by varX and varY.
        e.speed = 40; e.speedVar = 20;
        e.life = 0.9; e.lifeVar = 0.3;
        e.start = {1, 1, 0.85, 1}; e.finish = {1, 1, 1, 0};
        e.startSize = 40; e.startSizeVar = 14; e.finishSize = 4;
        e.varX = 110; e.varY = 200;
        e.rotStartVar = 90;
        write(pack, "shine_dress", e);
    }
    {   // sparkles over the finished knitting
        Emitter e;
        e.texture = "star.png";
        e.maxParticles = 40;
        e.duration = 1.2;
        e.angle = 90; e.angleVar = 180;
        e.speed = 50; e.speedVar = 20;
        e.life = 1; e.lifeVar = 0.3;
        e.start = {0.85, 0.9, 1, 1}; e.startVar = {0.15, 0.1, 0, 0}; e.finish = {1, 1, 1, 0};
        e.startSize = 30; e.startSizeVar = 10; e.finishSize = 6;
        e.varX = 150; e.varY = 120;
        // With no variance on either rotation, the stars make the same half turn together.
        e.rotEnd = 180;
        write(pack, "shine_kintwear", e);
    }
    {   // water from the shower head, falling down
        Emitter e;
        e.texture = "drop.png";
        e.maxParticles = 120;
        // Leans left of straight down, so the jet is slanted. A drop at the middle values falls
        // about 343 units in 0.7 s and moves about 62 to the left.
        e.angle = 250; e.angleVar = 12;
        e.speed = 260; e.speedVar = 60;
        e.gravityY = -700;
        e.life = 0.7; e.lifeVar = 0.15;
        // The rotations are left at 0, so the drops keep their tip upwards as drawn.
        e.start = {0.7, 0.88, 1, 0.95}; e.startVar = {0, 0.05, 0, 0}; e.finish = {0.8, 0.92, 1, 0.3};
        e.startSize = 18; e.startSizeVar = 5; e.finishSize = 12;
        e.varX = 18; e.varY = 6;
        e.blendDst = 771;
        write(pack, "shower_water", e);
    }
    {   // soap bubbles floating up
        Emitter e;
        e.texture = "bubble.png";
        e.maxParticles = 50;
        e.angle = 90; e.angleVar = 50;
        e.speed = 70; e.speedVar = 30;
        // Positive gravity lifts: a bubble going straight up rises about 150 units in 1.6 s,
        // gaining speed, where its starting speed alone would give 112.
        e.gravityY = 30;
        e.life = 1.6; e.lifeVar = 0.5;
        e.start = {0.9, 0.95, 1, 1}; e.startVar = {0.1, 0.05, 0, 0}; e.finish = {1, 1, 1, 0};
        e.startSize = 24; e.startSizeVar = 12; e.finishSize = 40; e.finishSizeVar = 12;
        e.varX = 30; e.varY = 20;
        e.blendDst = 771;
        write(pack, "soap_bubbles", e);
    }
    {   // the burst when a map spot is let go (the flower beside the file)
        Emitter e;
        // This file lies outside Particle/, so its texture is a picture of its own directory and
        // not one made by textures().
        e.texture = "S3_DressCel.png";
        e.maxParticles = 40;
        e.duration = 0.2;
        e.angle = 90; e.angleVar = 180;
        e.speed = 220; e.speedVar = 60;
        e.radialAccel = -150;
        e.life = 1.0; e.lifeVar = 0.2;
        e.start = {1, 0.85, 0.95, 1}; e.startVar = {0, 0.15, 0.05, 0}; e.finish = {1, 1, 1, 0};
        e.startSize = 36; e.startSizeVar = 10; e.finishSize = 12;
        e.varX = 30; e.varY = 20;
        e.rotStartVar = 180; e.rotEnd = 180;
        // The slash makes write() use this path unchanged, which is why it carries its own
        // ".plist".
        write(pack, "Image/Bg/S2/menu_particle.plist", e);
    }
    {   // notes from the music box
        Emitter e;
        e.texture = "note.png";
        e.maxParticles = 20;
        e.angle = 90; e.angleVar = 35;
        e.speed = 70; e.speedVar = 20;
        e.tangentialAccelVar = 20;
        e.life = 2.5; e.lifeVar = 0.5;
        // White leaves the texture's colours alone, so the plum rim of the note stays plum.
        e.start = white; e.finish = {1, 1, 1, 0};
        e.startSize = 34; e.startSizeVar = 8; e.finishSize = 40;
        e.varX = 20;
        // Small angles keep the notes nearly upright and readable as they sway.
        e.rotStartVar = 20; e.rotEndVar = 30;
        // Needed for the dark rim: additive blending can only brighten what lies behind, so the
        // rim would hardly show on a pale wall.
        e.blendDst = 771;
        write(pack, "white_musicnote", e);
    }
}

}  // namespace ag

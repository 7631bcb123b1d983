// Drawing helpers shared by every picture of the pack: one palette, one way of drawing a shape
// (a soft top-lit fill, a darker outline of the same hue, a small gloss), one label style.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ag {

// ---------------------------------------------------------------------------------------------
// Colours

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
};

Rgba hex(uint32_t rgb, double alpha = 1.0);
Rgba mix(const Rgba& a, const Rgba& b, double t);
Rgba lighter(const Rgba& c, double amount);   // towards white
Rgba darker(const Rgba& c, double amount);    // towards the ink colour
Rgba withAlpha(const Rgba& c, double a);

// The pack's palette: soft pastel hues, a plum ink for outlines of light shapes and for text.
namespace pal {
extern const Rgba pink, rose, peach, cream, butter, mint, teal, sky, blue, lavender, lilac, coral,
    white, ink, skin, skinShade, cheek, hairMom, hairBaby, wood, woodDark, leaf, red, gold, grey,
    water, shadow;
}

// ---------------------------------------------------------------------------------------------
// A drawing surface (ARGB, premultiplied, cairo coordinates: origin top-left, y down).

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return m_cr; }
    cairo_surface_t* surface() const { return m_surface; }
    int width() const { return m_w; }
    int height() const { return m_h; }

    // Writes the canvas as PNG (RGBA, or RGB when fully opaque), best compression, no time stamp.
    void savePng(const std::string& path) const;
    // Straight (not premultiplied) RGBA bytes, row after row.
    std::vector<uint8_t> rgba() const;
    bool opaque() const;

private:
    int m_w, m_h;
    cairo_surface_t* m_surface;
    cairo_t* m_cr;
};

using CanvasPtr = std::shared_ptr<Canvas>;
CanvasPtr makeCanvas(int w, int h);

// Writes RGBA rows as a PNG file, deterministic bytes.
void writePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba, bool dropAlpha);

// ---------------------------------------------------------------------------------------------
// Paths (they only build the path; fill or stroke afterwards)

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void circle(cairo_t* cr, double cx, double cy, double r);
void star(cairo_t* cr, double cx, double cy, double rOut, double rIn, int points, double rotation = 0);
void heart(cairo_t* cr, double cx, double cy, double size);   // size = width
void cloud(cairo_t* cr, double cx, double cy, double w, double h);
void blob(cairo_t* cr, double cx, double cy, double rx, double ry, int lobes, double wobble, double phase);

// ---------------------------------------------------------------------------------------------
// Painting in the pack's hand

void setColor(cairo_t* cr, const Rgba& c);
// Fills the current path with a top-lit gradient of `base` between y0 and y1 (keeps the path).
void softFill(cairo_t* cr, const Rgba& base, double y0, double y1);
// The usual shape: soft fill, outline of a darker tone of the same hue (line width lw), path consumed.
void paintShape(cairo_t* cr, const Rgba& base, double lw, double y0, double y1);
// Outline in an explicit colour, path consumed.
void paintShape(cairo_t* cr, const Rgba& base, const Rgba& line, double lw, double y0, double y1);
// Flat fill, path consumed.
void fillFlat(cairo_t* cr, const Rgba& c);
// A white highlight: a rounded sliver inside the top of a box.
void gloss(cairo_t* cr, double x, double y, double w, double h, double alpha = 0.45);
// A soft drop shadow ellipse (under objects standing on something).
void groundShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha = 0.18);
// A rounded panel: the basic card of buttons, banners and icon backgrounds.
void panel(cairo_t* cr, double x, double y, double w, double h, double r, const Rgba& base, double lw);

// ---------------------------------------------------------------------------------------------
// Text (DejaVu Sans Bold by default, loaded from the font file so the result is the same everywhere)

enum class Font { Bold, Regular, Serif };

struct TextStyle {
    double size = 24;
    Rgba color = {1, 1, 1, 1};
    Rgba outline = {0, 0, 0, 0};   // alpha 0 = no outline
    double outlineWidth = 0;
    Font font = Font::Bold;
};

// Draws `text` centred at (cx, cy); lines split at '\n'. The size shrinks so that every line fits
// `maxWidth` (0 = no limit). Returns the size used.
double drawText(cairo_t* cr, const std::string& text, double cx, double cy, TextStyle style, double maxWidth = 0);
double textWidth(cairo_t* cr, const std::string& text, double size, Font font = Font::Bold);
// A label in the pack's style: white letters with a plum outline.
void label(cairo_t* cr, const std::string& text, double cx, double cy, double size, double maxWidth = 0,
           const Rgba& fill = {1, 1, 1, 1}, const Rgba& outline = {0.36, 0.29, 0.42, 1});
// The same in y-up drawing: flipped about (x, y) so the letters stand upright.
void upLabel(cairo_t* cr, const std::string& text, double x, double y, double size, double maxWidth,
             const Rgba& fill = pal::white, const Rgba& outline = pal::ink);
// A heart in y-up drawing, flipped about (x, y) so it stands upright.
void upHeart(cairo_t* cr, double x, double y, double size);

void setFontDirectory(const std::string& dejavuDir);

// ---------------------------------------------------------------------------------------------
// Small reusable drawings

enum class Icon {
    Home, Map, Music, MusicOff, Next, Back, Setting, More, Play, Close, Shield, Check, Heart, Star, Hand
};
// Draws an icon glyph centred at (cx, cy) fitting a box of `size`, in colour `c` (white by default).
void drawIcon(cairo_t* cr, Icon icon, double cx, double cy, double size, const Rgba& c = {1, 1, 1, 1});

// A pointing hand (index finger up), its finger tip near (cx, cy - size / 2).
void drawPointingHand(cairo_t* cr, double cx, double cy, double size);

// A round, glossy button face with an icon and an optional label under the icon.
void roundButton(cairo_t* cr, double cx, double cy, double r, const Rgba& base, Icon icon, const std::string& text);

// Deterministic pseudo-random numbers (fixed seeds), for scattering decorations.
class Rand {
public:
    explicit Rand(uint32_t seed) : m_state(seed * 2654435761u + 12345u) {}
    uint32_t next();
    double uniform(double lo, double hi);
    int range(int lo, int hi);   // inclusive

private:
    uint32_t m_state;
};

}  // namespace ag

/*
 * Provides the drawing kit for generated pictures: colours, a cairo-backed canvas with PNG output,
 * path shapes, shaded fills, text, icons and a repeatable random source. Shape functions mostly
 * just add to the current path, and a fill or paint call then uses it up, so shapes can be
 * combined before painting. Larger pieces such as panels, buttons and the hand are layered from
 * these, back to front. Coordinates have y pointing down, apart from the helpers that flip text
 * and hearts for y-up drawings. Opened font faces are shared by all canvases.
 */
#include "Draw.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <stdexcept>

namespace ag {

// ---------------------------------------------------------------------------------------------
// Colours

Rgba hex(uint32_t rgb, double alpha) {
    // Splits 0xRRGGBB into channels from 0 to 1: in 0xf9a8c4 red is 0xf9, so 249 / 255 or about
    // 0.976.
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha};
}
// Blends all four channels; t = 0 gives a and t = 1 gives b. t is not clamped, so values outside
// that range overshoot.
Rgba mix(const Rgba& a, const Rgba& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// The white carries the colour's own alpha, so lightening leaves transparency as it was.
Rgba lighter(const Rgba& c, double amount) { return mix(c, {1, 1, 1, c.a}, amount); }
Rgba darker(const Rgba& c, double amount) {
    // Blends towards a muted purple instead of black, so shades and outlines stay tinted. It takes
    // over the alpha of c, so only the colour changes.
    Rgba ink = hex(0x5c4a6b, c.a);
    return mix(c, ink, amount);
}
Rgba withAlpha(const Rgba& c, double a) { return {c.r, c.g, c.b, a}; }

namespace pal {
const Rgba pink = hex(0xf9a8c4);
const Rgba rose = hex(0xf07aa0);
const Rgba peach = hex(0xffc7a1);
const Rgba cream = hex(0xfff4e0);
const Rgba butter = hex(0xffe38a);
const Rgba mint = hex(0xa8e6c9);
const Rgba teal = hex(0x6cc9c0);
const Rgba sky = hex(0xa9dcf7);
const Rgba blue = hex(0x7db6ef);
const Rgba lavender = hex(0xc9b6f2);
const Rgba lilac = hex(0xe2c6f0);
const Rgba coral = hex(0xff9a86);
const Rgba white = hex(0xffffff);
const Rgba ink = hex(0x5c4a6b);
const Rgba skin = hex(0xffdcc2);
const Rgba skinShade = hex(0xf3bf9f);
// Like water and shadow below, this has an alpha under 1, so whatever was painted beneath shows
// through.
const Rgba cheek = hex(0xff9fb0, 0.55);
const Rgba hairMom = hex(0xa8643e);
const Rgba hairBaby = hex(0xe8b36a);
const Rgba wood = hex(0xe0b17f);
const Rgba woodDark = hex(0xb9855a);
const Rgba leaf = hex(0x8fd18b);
const Rgba red = hex(0xf26d6d);
const Rgba gold = hex(0xffcf4d);
const Rgba grey = hex(0xc8c4d0);
const Rgba water = hex(0x8fd3f5, 0.75);
const Rgba shadow = hex(0x5c4a6b, 0.18);
}  // namespace pal

// ---------------------------------------------------------------------------------------------
// Canvas

Canvas::Canvas(int width, int height) : m_w(width), m_h(height) {
    // A new image surface starts fully transparent. The round joins and caps set below are the
    // defaults for every stroke on this context until a caller changes them.
    m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    m_cr = cairo_create(m_surface);
    cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas() {
    // Releases the two references taken in the constructor; pointers from cr() or surface() must
    // not be used once the canvas is gone.
    cairo_destroy(m_cr);
    cairo_surface_destroy(m_surface);
}

// Converts cairo's premultiplied pixels into plain R, G, B, A bytes, row by row from the top
// without padding, the layout that writePng() expects.
std::vector<uint8_t> Canvas::rgba() const {
    // Finishes any drawing still pending, so that the memory read next is up to date.
    cairo_surface_flush(m_surface);
    const unsigned char* data = cairo_image_surface_get_data(m_surface);
    int stride = cairo_image_surface_get_stride(m_surface);
    std::vector<uint8_t> out(static_cast<size_t>(m_w) * m_h * 4);
    for (int y = 0; y < m_h; ++y) {
        // Rows are stride bytes apart, which need not equal the width times 4. Reading whole
        // 32-bit values lets the shifts below work on either byte order.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < m_w; ++x) {
            uint32_t p = row[x];
            uint32_t a = p >> 24, r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            uint8_t* o = &out[(static_cast<size_t>(y) * m_w + x) * 4];
            // A fully transparent pixel has no colour to recover, and dividing by its alpha would
            // be a division by zero.
            if (a == 0) {
                o[0] = o[1] = o[2] = o[3] = 0;
            } else {
                // Undoes the premultiplication; adding a / 2 rounds to nearest. With alpha 128 and
                // a stored red of 64, (16320 + 64) / 128 gives 128. The cap guards against a
                // channel larger than its alpha.
                o[0] = static_cast<uint8_t>(std::min<uint32_t>(255, (r * 255 + a / 2) / a));
                o[1] = static_cast<uint8_t>(std::min<uint32_t>(255, (g * 255 + a / 2) / a));
                o[2] = static_cast<uint8_t>(std::min<uint32_t>(255, (b * 255 + a / 2) / a));
                o[3] = static_cast<uint8_t>(a);
            }
        }
    }
    return out;
}

bool Canvas::opaque() const {
    auto px = rgba();
    for (size_t i = 3; i < px.size(); i += 4)
        if (px[i] != 255) return false;
    return true;
}

void Canvas::savePng(const std::string& path) const {
    auto px = rgba();
    // Scans the pixels already fetched, as calling opaque() would convert the canvas a second
    // time. A canvas with no transparency is saved as RGB.
    bool op = true;
    for (size_t i = 3; i < px.size(); i += 4)
        if (px[i] != 255) { op = false; break; }
    writePng(path, m_w, m_h, px, op);
}

CanvasPtr makeCanvas(int w, int h) { return std::make_shared<Canvas>(w, h); }

// Expects w * h * 4 bytes with colour not premultiplied by alpha. Failure to open the file and
// errors from libpng both surface as runtime_error.
void writePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba, bool dropAlpha) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, so it has to be set before the
    // writing calls below. The branch frees the writer and closes the file before throwing.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        throw std::runtime_error("png error " + path);
    }
    png_init_io(png, f);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, w, h, 8, dropAlpha ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(static_cast<size_t>(w) * 4);
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = &rgba[static_cast<size_t>(y) * w * 4];
        if (dropAlpha) {
            for (int x = 0; x < w; ++x) {
                // Closes up the pixels from 4 bytes to 3: pixel 2 is read from bytes 8 to 10 and
                // stored in 6 to 8.
                row[x * 3] = src[x * 4];
                row[x * 3 + 1] = src[x * 4 + 1];
                row[x * 3 + 2] = src[x * 4 + 2];
            }
            png_write_row(png, row.data());
        } else {
            png_write_row(png, const_cast<uint8_t*>(src));
        }
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

// ---------------------------------------------------------------------------------------------
// Paths

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Limits the radius to half the shorter side, or the corner arcs would overlap. A 40 x 10 box
    // asked for radius 18 gets 5 and becomes a pill.
    r = std::min(r, std::min(w, h) / 2);
    // Starting a sub-path avoids a connecting line from the previous point, so several shapes can
    // share one path.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Draws a unit circle under a stretched matrix. The matrix is restored before anyone strokes, so
// the outline keeps an even width, while the path itself survives the restore.
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // A radius of zero would make the matrix impossible to invert and put the context into an
    // error state, hence the small minimum.
    cairo_scale(cr, std::max(rx, 0.01), std::max(ry, 0.01));
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
}

void circle(cairo_t* cr, double cx, double cy, double r) { ellipse(cr, cx, cy, r, r); }

// Places points * 2 corners that alternate between the outer and inner radius, starting straight
// up when rotation is 0. With 5 points the corners are 36 degrees apart. The rotation is in
// radians.
void star(cairo_t* cr, double cx, double cy, double rOut, double rIn, int points, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        double a = rotation - M_PI / 2 + i * M_PI / points;
        double r = (i % 2 == 0) ? rOut : rIn;
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

// Two mirrored curves run from the bottom tip to the notch and back; for size 100 the tip lies
// 47.5 below the centre and the notch 22.5 above it.
void heart(cairo_t* cr, double cx, double cy, double size) {
    double s = size / 2;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy + s * 0.95);
    cairo_curve_to(cr, cx - s * 1.35, cy + s * 0.05, cx - s * 0.95, cy - s * 1.05, cx, cy - s * 0.45);
    cairo_curve_to(cr, cx + s * 0.95, cy - s * 1.05, cx + s * 1.35, cy + s * 0.05, cx, cy + s * 0.95);
    cairo_close_path(cr);
}

// Leaves four overlapping sub-paths, all wound the same way, so the default fill rule merges them
// into one shape. Stroking them would show the lines inside the cloud.
void cloud(cairo_t* cr, double cx, double cy, double w, double h) {
    double r = h * 0.38;
    circle(cr, cx - w * 0.28, cy + h * 0.12, r);
    circle(cr, cx, cy - h * 0.08, r * 1.3);
    circle(cr, cx + w * 0.28, cy + h * 0.1, r * 1.05);
    roundRect(cr, cx - w * 0.42, cy, w * 0.84, h * 0.5, h * 0.25);
}

void blob(cairo_t* cr, double cx, double cy, double rx, double ry, int lobes, double wobble, double phase) {
    cairo_new_sub_path(cr);
    const int n = 72;
    // The last step returns to the first angle, and since lobes is a whole number the wave meets
    // itself there. A wobble of 0.1 moves the radius between 0.9 and 1.1 times its nominal value.
    for (int i = 0; i <= n; ++i) {
        double a = 2 * M_PI * i / n;
        double k = 1 + wobble * std::sin(lobes * a + phase);
        double x = cx + rx * k * std::cos(a), y = cy + ry * k * std::sin(a);
        if (i == 0) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

// ---------------------------------------------------------------------------------------------
// Painting

void setColor(cairo_t* cr, const Rgba& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

// Fills from a lighter colour at y0 to a slightly darker one at y1 and keeps the path, so that the
// caller can still stroke it. Parts outside that span take the nearer end colour.
void softFill(cairo_t* cr, const Rgba& base, double y0, double y1) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    Rgba top = lighter(base, 0.35), bottom = darker(base, 0.08);
    cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(g, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    // Drops only the local reference; the context holds its own for as long as the pattern is its
    // source.
    cairo_pattern_destroy(g);
}

void paintShape(cairo_t* cr, const Rgba& base, double lw, double y0, double y1) {
    // Derives the outline from the fill, 45 percent of the way to ink and with the same alpha.
    paintShape(cr, base, withAlpha(darker(base, 0.45), base.a), lw, y0, y1);
}

void paintShape(cairo_t* cr, const Rgba& base, const Rgba& line, double lw, double y0, double y1) {
    softFill(cr, base, y0, y1);
    if (lw > 0) {
        setColor(cr, line);
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
    } else {
        // softFill() keeps the path, so without a stroke to consume it the shape would leak into
        // the next one drawn.
        cairo_new_path(cr);
    }
}

void fillFlat(cairo_t* cr, const Rgba& c) {
    setColor(cr, c);
    cairo_fill(cr);
}

// A white pill that fades from the given alpha at its top edge to nothing at the bottom.
void gloss(cairo_t* cr, double x, double y, double w, double h, double alpha) {
    roundRect(cr, x, y, w, h, h / 2);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void groundShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
    ellipse(cr, cx, cy, rx, ry);
    fillFlat(cr, withAlpha(pal::ink, alpha));
}

// Paints a shadow, then the body, then a highlight. Both outlines are shortened by 0.6 of the line
// width so the lowered shadow stays inside the box: with h 100 and lw 10 the body's stroke ends at
// 94 and the shadow at 95.
void panel(cairo_t* cr, double x, double y, double w, double h, double r, const Rgba& base, double lw) {
    roundRect(cr, x + lw / 2, y + lw / 2 + lw * 0.6, w - lw, h - lw - lw * 0.6, r);
    fillFlat(cr, withAlpha(darker(base, 0.5), 0.35 * base.a));
    roundRect(cr, x + lw / 2, y + lw / 2, w - lw, h - lw - lw * 0.6, r);
    paintShape(cr, base, lw, y, y + h);
    gloss(cr, x + w * 0.12, y + lw * 1.4, w * 0.76, std::min(h * 0.3, r * 1.2 + 4), 0.5);
}

// ---------------------------------------------------------------------------------------------
// Text

namespace {
std::string s_fontDir = "/usr/share/fonts/truetype/dejavu";
FT_Library s_ft = nullptr;
std::map<Font, cairo_font_face_t*> s_faces;

// Opens FreeType and each font on first use and caches the result for the rest of the run.
cairo_font_face_t* face(Font f) {
    auto it = s_faces.find(f);
    if (it != s_faces.end()) return it->second;
    if (!s_ft && FT_Init_FreeType(&s_ft) != 0) throw std::runtime_error("freetype");
    std::string file = s_fontDir + (f == Font::Bold ? "/DejaVuSans-Bold.ttf"
                                    : f == Font::Regular ? "/DejaVuSans.ttf" : "/DejaVuSerif-Bold.ttf");
    FT_Face ftFace = nullptr;
    // If the wanted file can't be opened, bold sans stands in for it, and only when that fails too
    // does the call throw.
    if (FT_New_Face(s_ft, file.c_str(), 0, &ftFace) != 0) {
        file = s_fontDir + "/DejaVuSans-Bold.ttf";
        if (FT_New_Face(s_ft, file.c_str(), 0, &ftFace) != 0) throw std::runtime_error("font missing: " + file);
    }
    // The cairo face goes on using the FreeType face, which therefore must stay open and is not
    // released here.
    cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(ftFace, 0);
    // Stored under the requested font, so a fallback choice also sticks for later calls.
    s_faces[f] = cf;
    return cf;
}

// Empty text still yields one empty line, and a newline at the end adds an empty line, which
// counts towards the height in drawText().
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string cur;
    for (char c : text) {
        if (c == '\n') { lines.push_back(cur); cur.clear(); }
        else cur += c;
    }
    lines.push_back(cur);
    return lines;
}

void prepareFont(cairo_t* cr, Font f, double size) {
    cairo_set_font_face(cr, face(f));
    cairo_set_font_size(cr, size);
    cairo_font_options_t* o = cairo_font_options_create();
    // With hinting off, glyph widths grow in proportion to the size, which the shrink-to-fit step
    // in drawText() depends on.
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, o);
    cairo_font_options_destroy(o);
}
}  // namespace

// Takes effect only for faces not yet loaded, so call it before any text is measured or drawn.
void setFontDirectory(const std::string& dejavuDir) { s_fontDir = dejavuDir; }

// Returns the advance of the widest line. It leaves the font and size set on the context, as it
// neither saves nor restores the state.
double textWidth(cairo_t* cr, const std::string& text, double size, Font font) {
    prepareFont(cr, font, size);
    double w = 0;
    for (const auto& line : splitLines(text)) {
        cairo_text_extents_t e;
        cairo_text_extents(cr, line.c_str(), &e);
        w = std::max(w, e.x_advance);
    }
    return w;
}

// Centres the lines as a block on (cx, cy) and returns the size actually used, which is below
// style.size if the text had to shrink. A maxWidth of 0 or less means no limit.
double drawText(cairo_t* cr, const std::string& text, double cx, double cy, TextStyle style, double maxWidth) {
    double size = style.size;
    if (maxWidth > 0) {
        double w = textWidth(cr, text, size, style.font);
        // Text 300 wide at size 40 with a limit of 200 comes down to about 26.7. The outline is
        // neither counted in the width nor reduced with the text.
        if (w > maxWidth) size *= maxWidth / w;
    }
    cairo_save(cr);
    prepareFont(cr, style.font, size);
    auto lines = splitLines(text);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    double lineH = size * 1.15;
    // Two lines at size 20 are 23 apart each, so the block starts 23 above cy.
    double top = cy - lineH * lines.size() / 2;
    for (size_t i = 0; i < lines.size(); ++i) {
        cairo_text_extents_t e;
        cairo_text_extents(cr, lines[i].c_str(), &e);
        double x = cx - e.x_advance / 2;
        // Text is placed by its baseline, so half the difference between ascent and descent is
        // added to put the letters' middle on the middle of the line.
        double y = top + lineH * i + lineH / 2 + (fe.ascent - fe.descent) / 2;
        cairo_new_path(cr);
        cairo_move_to(cr, x, y);
        cairo_text_path(cr, lines[i].c_str());
        if (style.outline.a > 0 && style.outlineWidth > 0) {
            setColor(cr, style.outline);
            // The stroke is centred on the letter's edge and the fill then covers its inner half,
            // so doubling the width leaves outlineWidth visible outside.
            cairo_set_line_width(cr, style.outlineWidth * 2);
            cairo_stroke_preserve(cr);
        }
        setColor(cr, style.color);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    return size;
}

void label(cairo_t* cr, const std::string& text, double cx, double cy, double size, double maxWidth, const Rgba& fill,
           const Rgba& outline) {
    TextStyle st;
    st.size = size;
    st.color = fill;
    st.outline = outline;
    // Makes the outline 12 percent of the requested size but at least 1.5: size 40 gives 4.8, size
    // 10 gives 1.5. It is fixed before drawText() shrinks anything.
    st.outlineWidth = std::max(1.5, size * 0.12);
    drawText(cr, text, cx, cy, st, maxWidth);
}

// ---------------------------------------------------------------------------------------------
// Icons

void drawIcon(cairo_t* cr, Icon icon, double cx, double cy, double size, const Rgba& c) {
    // The icons are laid out in fractions of half the size around the centre, so they scale as a
    // whole. The save here is undone by the restore at the end, except for the hand, which returns
    // early.
    double s = size / 2;
    cairo_save(cr);
    cairo_set_line_width(cr, size * 0.09);
    setColor(cr, c);
    switch (icon) {
    case Icon::Home:
        cairo_move_to(cr, cx - s, cy - s * 0.05);
        cairo_line_to(cr, cx, cy - s * 0.9);
        cairo_line_to(cr, cx + s, cy - s * 0.05);
        cairo_close_path(cr);
        cairo_fill(cr);
        roundRect(cr, cx - s * 0.68, cy - s * 0.2, s * 1.36, s * 1.05, s * 0.12);
        cairo_fill(cr);
        break;
    case Icon::Map:
        cairo_move_to(cr, cx - s * 0.9, cy - s * 0.6);
        cairo_line_to(cr, cx - s * 0.3, cy - s * 0.85);
        cairo_line_to(cr, cx + s * 0.3, cy - s * 0.6);
        cairo_line_to(cr, cx + s * 0.9, cy - s * 0.85);
        cairo_line_to(cr, cx + s * 0.9, cy + s * 0.6);
        cairo_line_to(cr, cx + s * 0.3, cy + s * 0.85);
        cairo_line_to(cr, cx - s * 0.3, cy + s * 0.6);
        cairo_line_to(cr, cx - s * 0.9, cy + s * 0.85);
        cairo_close_path(cr);
        cairo_fill(cr);
        setColor(cr, withAlpha(pal::ink, 0.35));
        cairo_set_line_width(cr, size * 0.05);
        cairo_move_to(cr, cx - s * 0.3, cy - s * 0.85);
        cairo_line_to(cr, cx - s * 0.3, cy + s * 0.6);
        cairo_move_to(cr, cx + s * 0.3, cy - s * 0.6);
        cairo_line_to(cr, cx + s * 0.3, cy + s * 0.85);
        cairo_stroke(cr);
        break;
    case Icon::Music:
    case Icon::MusicOff:
        circle(cr, cx - s * 0.45, cy + s * 0.5, s * 0.28);
        circle(cr, cx + s * 0.45, cy + s * 0.35, s * 0.28);
        cairo_fill(cr);
        cairo_move_to(cr, cx - s * 0.2, cy + s * 0.5);
        cairo_line_to(cr, cx - s * 0.2, cy - s * 0.7);
        cairo_line_to(cr, cx + s * 0.7, cy - s * 0.85);
        cairo_line_to(cr, cx + s * 0.7, cy + s * 0.35);
        cairo_stroke(cr);
        // The muted icon is the same note with a red stroke laid across it.
        if (icon == Icon::MusicOff) {
            setColor(cr, pal::red);
            cairo_set_line_width(cr, size * 0.12);
            cairo_move_to(cr, cx - s * 0.85, cy - s * 0.85);
            cairo_line_to(cr, cx + s * 0.85, cy + s * 0.85);
            cairo_stroke(cr);
        }
        break;
    case Icon::Next:
    case Icon::Back:
    case Icon::Play: {
        // Mirrors the triangle left to right, so one outline serves all three cases.
        double d = (icon == Icon::Back) ? -1 : 1;
        cairo_move_to(cr, cx - d * s * 0.55, cy - s * 0.8);
        cairo_line_to(cr, cx + d * s * 0.8, cy);
        cairo_line_to(cr, cx - d * s * 0.55, cy + s * 0.8);
        cairo_close_path(cr);
        cairo_set_line_width(cr, size * 0.14);
        // Stroking and filling in the same colour rounds off the triangle's corners.
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
        break;
    }
    case Icon::Setting: {
        const int teeth = 8;
        cairo_new_sub_path(cr);
        for (int i = 0; i < teeth * 4; ++i) {
            double a = i * 2 * M_PI / (teeth * 4);
            // Each tooth takes four of the 32 points, two on the outer radius and two on the
            // inner, which gives flat tips and flat gaps.
            double r = (i % 4 < 2) ? s * 0.95 : s * 0.72;
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        }
        cairo_close_path(cr);
        // Under the even-odd rule the circle added next becomes a hole in the gear. The restore at
        // the end puts the former rule back.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        circle(cr, cx, cy, s * 0.32);
        cairo_fill(cr);
        break;
    }
    case Icon::More:
        for (int i = 0; i < 4; ++i) {
            // The remainder picks the column and the quotient the row, giving a 2 x 2 grid.
            double x = cx + ((i % 2) ? s * 0.45 : -s * 0.45), y = cy + ((i / 2) ? s * 0.45 : -s * 0.45);
            roundRect(cr, x - s * 0.38, y - s * 0.38, s * 0.76, s * 0.76, s * 0.18);
        }
        cairo_fill(cr);
        break;
    case Icon::Close:
        cairo_set_line_width(cr, size * 0.18);
        cairo_move_to(cr, cx - s * 0.6, cy - s * 0.6);
        cairo_line_to(cr, cx + s * 0.6, cy + s * 0.6);
        cairo_move_to(cr, cx + s * 0.6, cy - s * 0.6);
        cairo_line_to(cr, cx - s * 0.6, cy + s * 0.6);
        cairo_stroke(cr);
        break;
    case Icon::Shield:
        cairo_move_to(cr, cx, cy - s * 0.9);
        cairo_curve_to(cr, cx + s * 0.5, cy - s * 0.65, cx + s * 0.8, cy - s * 0.7, cx + s * 0.8, cy - s * 0.7);
        cairo_curve_to(cr, cx + s * 0.8, cy + s * 0.2, cx + s * 0.4, cy + s * 0.7, cx, cy + s * 0.95);
        cairo_curve_to(cr, cx - s * 0.4, cy + s * 0.7, cx - s * 0.8, cy + s * 0.2, cx - s * 0.8, cy - s * 0.7);
        cairo_curve_to(cr, cx - s * 0.8, cy - s * 0.7, cx - s * 0.5, cy - s * 0.65, cx, cy - s * 0.9);
        cairo_close_path(cr);
        cairo_fill(cr);
        break;
    case Icon::Check:
        cairo_set_line_width(cr, size * 0.18);
        cairo_move_to(cr, cx - s * 0.7, cy);
        cairo_line_to(cr, cx - s * 0.15, cy + s * 0.55);
        cairo_line_to(cr, cx + s * 0.75, cy - s * 0.6);
        cairo_stroke(cr);
        break;
    case Icon::Heart:
        heart(cr, cx, cy, size);
        cairo_fill(cr);
        break;
    case Icon::Star:
        star(cr, cx, cy, s, s * 0.45, 5);
        cairo_fill(cr);
        break;
    case Icon::Hand:
        // Balances the save above before leaving. The hand uses its own colours, so c has no
        // effect here.
        cairo_restore(cr);
        drawPointingHand(cr, cx, cy, size);
        return;
    }
    cairo_restore(cr);
}

// Works in a space of 100 units scaled to the wanted size, so outlines scale along with the
// shapes. The fingertip is half the size above (cx, cy), which matters when pointing at something.
// Later parts cover the edges of earlier ones, so their order counts.
void drawPointingHand(cairo_t* cr, double cx, double cy, double size) {
    double s = size / 100.0;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s, s);
    // palm and fingers folded, index finger up; tip at (0, -50)
    Rgba skin = pal::skin, line = darker(pal::skinShade, 0.5);
    roundRect(cr, -12, -50, 24, 58, 12);                   // index finger
    paintShape(cr, skin, line, 4, -50, 10);
    roundRect(cr, -26, -4, 56, 50, 18);                    // palm
    paintShape(cr, skin, line, 4, -4, 46);
    for (int i = 0; i < 3; ++i) {                          // folded fingers
        // The fingers are 14 high but 13 apart, so neighbouring outlines overlap instead of
        // leaving a gap.
        roundRect(cr, 2 + i * 0.0, -2 + i * 13, 34, 14, 7);
        paintShape(cr, skin, line, 3, -2 + i * 13, 12 + i * 13);
    }
    roundRect(cr, -34, 4, 22, 30, 11);                     // thumb
    paintShape(cr, skin, line, 4, 4, 34);
    roundRect(cr, -22, 40, 48, 14, 6);                     // cuff
    paintShape(cr, pal::sky, 4, 40, 54);
    ellipse(cr, -3, -40, 5, 6);                            // nail gloss
    fillFlat(cr, withAlpha(pal::white, 0.6));
    cairo_restore(cr);
}

// Layers a shade, the disc, a pale ring and a highlight before the icon. The shade sits slightly
// low and reaches 1.03 r below the centre, so leave a little room there.
void roundButton(cairo_t* cr, double cx, double cy, double r, const Rgba& base, Icon icon, const std::string& text) {
    circle(cr, cx, cy + r * 0.06, r * 0.97);
    fillFlat(cr, withAlpha(darker(base, 0.55), 0.35));
    circle(cr, cx, cy, r * 0.94);
    paintShape(cr, base, r * 0.08, cy - r, cy + r);
    circle(cr, cx, cy, r * 0.74);
    setColor(cr, withAlpha(pal::white, 0.35));
    cairo_set_line_width(cr, r * 0.04);
    cairo_stroke(cr);
    gloss(cr, cx - r * 0.55, cy - r * 0.82, r * 1.1, r * 0.45, 0.55);
    if (text.empty()) {
        drawIcon(cr, icon, cx, cy, r * 0.95);
    } else {
        // With a caption the icon is smaller and moves up, and the text shrinks if it would exceed
        // 1.5 r.
        drawIcon(cr, icon, cx, cy - r * 0.16, r * 0.75);
        label(cr, text, cx, cy + r * 0.52, r * 0.28, r * 1.5);
    }
}

// ---------------------------------------------------------------------------------------------
// Random

uint32_t Rand::next() {
    // xorshift32: same sequence everywhere
    uint32_t x = m_state ? m_state : 0x9e3779b9u;
    // Zero would only ever produce zero, hence the substitute above. Each of the three steps is
    // reversible, so a nonzero state never turns into zero.
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    m_state = x;
    return x;
}

// Dividing by 2 to the power of 32 gives a fraction from 0 to just below 1, which is then
// stretched over lo to hi.
double Rand::uniform(double lo, double hi) { return lo + (hi - lo) * (next() / 4294967296.0); }

// Both ends are included: range(1, 6) adds a remainder from 0 to 5 to 1. hi must not be below lo;
// at hi = lo - 1 the divisor would be zero.
int Rand::range(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<uint32_t>(hi - lo + 1)); }

// For contexts with y pointing up, where plain text would come out upside down. Moving to (x, y)
// before flipping keeps the label centred on that point.
void upLabel(cairo_t* cr, const std::string& text, double x, double y, double size, double maxWidth, const Rgba& fill,
             const Rgba& outline) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, 1, -1);
    label(cr, text, 0, 0, size, maxWidth, fill, outline);
    cairo_restore(cr);
}

// Flips about its own centre in the same way, so the heart's tip points down in a y-up drawing.
// Only the path is added; the caller paints it.
void upHeart(cairo_t* cr, double x, double y, double size) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, 1, -1);
    heart(cr, 0, 0, size);
    cairo_restore(cr);
}

}  // namespace ag

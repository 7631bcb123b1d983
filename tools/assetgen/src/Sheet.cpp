// The contact sheet: every picture of the pack on one page, each with its path.
#include "Content.h"

#include <algorithm>
#include <cmath>

namespace ag {

// Lays out pack.shown() in order on a cream page ten cells wide and saves it as a PNG. Each 200 x
// 200 cell gets a thumbnail over a checkerboard, then the file name with its pixel size, then the
// folder. The canvases are read as they stand, so the pack has to be filled before the call.
void makeContactSheet(const Pack& pack, const std::string& path) {
    const int cellW = 200, cellH = 200, cols = 10, thumbW = 184, thumbH = 150;
    const auto& shown = pack.shown();
    // Rounds up: 61 pictures give (61 + 9) / 10 = 7 rows, and an empty pack gives 0, leaving just
    // the title strip.
    int rows = static_cast<int>((shown.size() + cols - 1) / cols);
    const int head = 70;
    auto sheet = makeCanvas(cols * cellW, head + rows * cellH);
    cairo_t* cr = sheet->cr();
    setColor(cr, pal::cream);
    cairo_paint(cr);
    TextStyle title;
    title.size = 34;
    title.color = pal::ink;
    drawText(cr, "Demo content pack: " + std::to_string(shown.size()) + " pictures", cols * cellW / 2.0, 36, title);
    for (size_t i = 0; i < shown.size(); ++i) {
        const auto& s = shown[i];
        double x = (i % cols) * cellW, y = head + (i / cols) * cellH;
        double tx = x + (cellW - thumbW) / 2.0, ty = y + 6;
        // checker under the picture, so transparent parts read as such
        cairo_save(cr);
        cairo_rectangle(cr, tx, ty, thumbW, thumbH);
        // Tiles of 12 overrun the 184 x 150 area, so the clip trims the last column and row.
        cairo_clip(cr);
        for (int cy = 0; cy < thumbH; cy += 12)
            for (int cx = 0; cx < thumbW; cx += 12) {
                cairo_rectangle(cr, tx + cx, ty + cy, 12, 12);
                setColor(cr, ((cx + cy) / 12) % 2 ? hex(0xeeeeee) : hex(0xdcdcdc));
                cairo_fill(cr);
            }
        int w = s.canvas->width(), h = s.canvas->height();
        // Shrinks but never enlarges: a 200 x 1200 picture gets 150 / 1200 = 0.125 and is drawn 25
        // x 150.
        double k = std::min(1.0, std::min(double(thumbW) / w, double(thumbH) / h));
        cairo_translate(cr, tx + (thumbW - w * k) / 2, ty + (thumbH - h * k) / 2);
        cairo_scale(cr, k, k);
        cairo_set_source_surface(cr, s.canvas->surface(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
        // Without a slash, npos + 1 wraps to 0: name is then the whole path and dir is empty.
        std::string name = s.path.substr(s.path.find_last_of('/') + 1);
        std::string dir = s.path.substr(0, s.path.find_last_of('/') + 1);
        TextStyle st;
        st.size = 13;
        st.color = pal::ink;
        drawText(cr, name + "  " + std::to_string(w) + "x" + std::to_string(h), x + cellW / 2.0, y + 167, st, cellW - 8);
        st.size = 10;
        st.font = Font::Regular;
        st.color = withAlpha(pal::ink, 0.8);
        drawText(cr, dir, x + cellW / 2.0, y + 185, st, cellW - 8);
    }
    makeDirs(path);
    sheet->savePng(path);
}

}  // namespace ag

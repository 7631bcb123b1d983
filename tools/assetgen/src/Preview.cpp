// Scene previews: a background, its patient and its strip put together on a 768 x 1024 screen,
// with the target rectangles of the tools outlined. Only for looking at the pack.
#include "Content.h"

#include <algorithm>
#include <array>

namespace ag {

// Shared registry of rendered pictures, keyed by armature name. The scene builders write to it,
// for example under "bg01", and the functions below read it. The static inside the function is
// built on the first call, so no caller depends on the initialisation order of other source files.
std::map<std::string, Placed>& previews() {
    static std::map<std::string, Placed> p;
    return p;
}

namespace {

// Linear search, the first match wins. Null means that the pack has no such picture, so the
// callers test the pointer and leave that layer out.
const Pack::Shown* find(const Pack& pack, const std::string& path) {
    for (const auto& s : pack.shown())
        if (s.path == path) return &s;
    return nullptr;
}

// y-up design coordinates on a 768 x 1024 canvas
void put(cairo_t* cr, const CanvasPtr& c, double x0, double y0) {
    // x0, y0 is the lower left corner with y up, while cairo wants the upper left with y down. A
    // backdrop 1700 high with y0 = -338 gets 1024 + 338 - 1700 = -338, so 338 rows stick out above
    // the screen and are cut off.
    cairo_set_source_surface(cr, c->surface(), x0, 1024 - y0 - c->height());
    cairo_paint(cr);
}

// For pictures whose position is known by their middle. A strip of 1280 x 1200 centred on (384,
// 518) gets its lower left corner at (-256, -82).
void putCentred(cairo_t* cr, const CanvasPtr& c, double cx, double cy) {
    put(cr, c, cx - c->width() / 2.0, cy - c->height() / 2.0);
}

// x, y is the lower left corner. A target at y 670 with height 75 has its upper edge at 1024 - 670
// - 75 = 279 on the canvas.
void rect(cairo_t* cr, double x, double y, double w, double h, const Rgba& col) {
    cairo_rectangle(cr, x, 1024 - y - h, w, h);
    setColor(cr, col);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

}  // namespace

// Must run after the scenes and patients have been built, because it only reads previews() and the
// pack. Within a scene the order of the calls is the stacking order, back to front.
void makePreviews(const Pack& pack, const std::string& dir) {
    // bg and patient are keys of previews(), ban is a path in the pack. px, py is the screen point
    // where the patient's own origin goes. A rectangle is x, y of the lower left corner, then
    // width and height.
    struct Scene {
        const char* name;
        const char* bg;
        const char* patient;
        double px, py;
        const char* ban;
        std::vector<std::array<double, 4>> rects;
    };
    std::vector<Scene> scenes = {
        {"checkup", "bg03_1", "mommy1", 384, 470, "Image/Bg/S3/bg03_1_ban.png",
         {{334, 670, 100, 75}, {230, 470, 130, 150}, {300, 370, 170, 140}, {200, 200, 240, 260}, {284, 120, 200, 120}}},
        {"bath", "bg03_3", "baby1", 384, 480, "Image/Bg/S3/bg03_3_ban.png",
         {{284, 400, 200, 140}, {294, 330, 180, 100}, {304, 570, 160, 130}, {500, 290, 170, 100}}},
        {"care", "bg03_4", "baby1", 384, 480, "Image/Bg/S3/bg03_4_ban.png",
         {{339, 575, 90, 70}, {322, 342, 160, 120}, {404, 440, 140, 140}}},
    };
    for (const auto& s : scenes) {
        auto screen = makeCanvas(768, 1024);
        cairo_t* cr = screen->cr();
        auto& pv = previews();
        // count() comes first because operator[] would add an empty entry for a missing key, and
        // put() would then use a null canvas.
        if (pv.count(s.bg)) put(cr, pv[s.bg].canvas, pv[s.bg].x0, pv[s.bg].y0);
        // The patient's corner is stored relative to its own origin, so px, py is added. The
        // background's corner is already in screen coordinates.
        if (pv.count(s.patient)) put(cr, pv[s.patient].canvas, s.px + pv[s.patient].x0, s.py + pv[s.patient].y0);
        if (const auto* b = find(pack, s.ban)) putCentred(cr, b->canvas, 384, 518);
        // Outlined last, so that neither the patient nor the strip hides a target.
        for (const auto& r : s.rects) rect(cr, r[0], r[1], r[2], r[3], hex(0xff0000, 0.8));
        screen->savePng(dir + "/scene_" + s.name + ".png");
    }
    {   // dress-up
        auto screen = makeCanvas(768, 1024);
        cairo_t* cr = screen->cr();
        if (const auto* b = find(pack, "Image/Bg/S3/bg03_5.png")) putCentred(cr, b->canvas, 384, 512);
        auto& pv = previews();
        if (pv.count("mommy3")) put(cr, pv["mommy3"].canvas, 299 + pv["mommy3"].x0, 374 + pv["mommy3"].y0);
        // The dress goes over the mother and under the baby, and the hand comes after the baby so
        // that it lies on top.
        if (const auto* b = find(pack, "Image/MainGame/bg03_5/mommy_dress/all/all_0.png")) putCentred(cr, b->canvas, 325, 87);
        if (pv.count("baby3")) put(cr, pv["baby3"].canvas, 487 + pv["baby3"].x0, 524 + pv["baby3"].y0);
        if (const auto* b = find(pack, "Character/hand.png")) putCentred(cr, b->canvas, 392, 563);
        if (const auto* b = find(pack, "Image/EAR-UI/banner/mommy_icon_1.png")) putCentred(cr, b->canvas, 384, 68);
        screen->savePng(dir + "/scene_dressup.png");
    }
    {   // show
        auto screen = makeCanvas(768, 1024);
        cairo_t* cr = screen->cr();
        // Back to front. The coordinates are kept as text so that one array type holds both the
        // path and the position; std::stod turns them into numbers below.
        const char* order[][3] = {{"Image/Bg/S3/bg03_6.png", "384", "512"},
                                  {"Character/mommy111.png", "273", "468"},
                                  {"Image/MainGame/bg03_5/mommy_dress/all/all_0.png", "303", "271"},
                                  {"Character/baby111.png", "365", "463"},
                                  {"Character/hand111.png", "354", "404"}};
        for (const auto& o : order)
            if (const auto* b = find(pack, o[0])) putCentred(cr, b->canvas, std::stod(o[1]), std::stod(o[2]));
        screen->savePng(dir + "/scene_show.png");
    }
    {   // map over the home screen
        auto screen = makeCanvas(768, 1024);
        cairo_t* cr = screen->cr();
        auto& pv = previews();
        if (pv.count("bg01")) put(cr, pv["bg01"].canvas, pv["bg01"].x0, pv["bg01"].y0);
        if (const auto* b = find(pack, "Image/EAR-UI/ui_ban.png")) putCentred(cr, b->canvas, 384, 1024 - 85);
        // The map's corner is relative to the middle of the map, hence the shift to (384, 525),
        // the same spot that menu.png uses in mapMenu().
        if (pv.count("bg02")) put(cr, pv["bg02"].canvas, 384 + pv["bg02"].x0, 525 + pv["bg02"].y0);
        screen->savePng(dir + "/scene_map.png");
        auto home = makeCanvas(768, 1024);
        // From here cr belongs to the second canvas; the map picture has already been saved.
        cr = home->cr();
        if (pv.count("bg01")) put(cr, pv["bg01"].canvas, pv["bg01"].x0, pv["bg01"].y0);
        // y from the top of the picture; the game places these from the bottom edge
        if (const auto* b = find(pack, "Image/EAR-UI/ui_ban.png")) putCentred(cr, b->canvas, 384, 1024 - 85);
        if (const auto* b = find(pack, "Image/EAR-UI/play.png")) putCentred(cr, b->canvas, 384, 1024 - 307);
        if (const auto* b = find(pack, "Image/EAR-UI/music.png")) putCentred(cr, b->canvas, 194, 1024 - 41.5);
        if (const auto* b = find(pack, "Image/EAR-UI/more.png")) putCentred(cr, b->canvas, 688, 1024 - 68);
        if (const auto* b = find(pack, "Image/EAR-UI/PrivacyPolicy.png")) putCentred(cr, b->canvas, 74, 1024 - 70);
        home->savePng(dir + "/scene_home.png");
    }
}

// Stacks the two movement strips under a title line, in plain cairo coordinates with y down.
void makeMovementSheet(const std::string& path) {
    auto& pv = previews();
    // operator[] adds an empty entry when the strip was never rendered; its null canvas then ends
    // the function without a file. Adding the second key leaves the first reference valid, as
    // std::map does not move its elements.
    const Placed& m = pv["moves_mommy1"];
    const Placed& b = pv["moves_baby1"];
    if (!m.canvas || !b.canvas) return;
    int w = std::max(m.canvas->width(), b.canvas->width());
    // 80 rows for the title, then the two strips one below the other, as wide as the wider one.
    auto sheet = makeCanvas(w, 80 + m.canvas->height() + b.canvas->height());
    cairo_t* cr = sheet->cr();
    setColor(cr, pal::cream);
    cairo_paint(cr);
    TextStyle st;
    st.size = 34;
    st.color = pal::ink;
    drawText(cr, "The patients' movements: mommy1 (top) and baby1 (bottom)", w / 2.0, 40, st, w - 40);
    cairo_set_source_surface(cr, m.canvas->surface(), 0, 80);
    cairo_paint(cr);
    cairo_set_source_surface(cr, b.canvas->surface(), 0, 80 + m.canvas->height());
    cairo_paint(cr);
    makeDirs(path);
    sheet->savePng(path);
}

}  // namespace ag

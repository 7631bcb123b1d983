// The more-games catalogue: its pictures in the pack, and a demo feed with icons to serve it.
#include "Content.h"

#include <string>
#include <vector>

namespace ag {

void makeMoreGames(Pack& pack) {
    {
        const int w = 700, h = 900;
        auto c = makeCanvas(w, h);
        cairo_t* cr = c->cr();
        // The list covers all but a 40-unit frame, so the title sits in the top edge.
        panel(cr, 4, 4, w - 8, h - 8, 50, pal::lilac, 8);
        roundRect(cr, 40, 40, w - 80, h - 80, 30);
        fillFlat(cr, withAlpha(pal::white, 0.6));
        label(cr, "More Games", w / 2.0, 22, 26, 300);
        pack.picture("moregames/ipad/bg.png", c, "more-games panel");
    }
    // A row: the background holds the icon at its left, the get-it button sits right of it.
    // Both are as tall as a row, so the rows stack without a gap or an overlap.
    const int rowH = 150;
    {
        const int w = 600;
        auto c = makeCanvas(w, rowH);
        cairo_t* cr = c->cr();
        panel(cr, 3, 6, w - 6, rowH - 12, 36, pal::cream, 5);
        roundRect(cr, 14, 11, 128, 128, 26);
        fillFlat(cr, withAlpha(pal::lavender, 0.5));
        pack.picture("moregames/ipad/entry.png", c, "more-games entry");
    }
    {
        auto c = makeCanvas(170, rowH);
        cairo_t* cr = c->cr();
        panel(cr, 2, (rowH - 76) / 2.0, 166, 72, 30, pal::mint, 4);
        label(cr, "FREE", 85, rowH / 2.0 - 2, 32, 140);
        pack.picture("moregames/ipad/free.png", c, "get it");
    }
    {
        auto c = makeCanvas(90, 90);
        roundButton(c->cr(), 45, 45, 42, pal::rose, Icon::Close, "");
        pack.picture("moregames/close.png", c, "more-games close");
    }
}

namespace {

struct DemoApp {
    const char* id;
    const char* name;
    Rgba base;
    Icon icon;
};

CanvasPtr appIcon(const DemoApp& app) {
    auto c = makeCanvas(128, 128);
    cairo_t* cr = c->cr();
    roundRect(cr, 4, 4, 120, 120, 28);
    paintShape(cr, app.base, 4, 4, 124);
    gloss(cr, 12, 10, 104, 44);
    drawIcon(cr, app.icon, 64, 62, 70);
    return c;
}

std::string jsonString(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

void makeDemoCatalogue(Pack& demo) {
    // Served with: python3 -m http.server 8765 --bind 127.0.0.1 --directory demo/moregames
    const std::string host = "http://127.0.0.1:8765/";
    const std::vector<DemoApp> apps = {
        {"star_garden", "Star Garden", pal::butter, Icon::Star},
        {"puppy_bath", "Puppy Bath Time", pal::sky, Icon::Heart},
        {"music_town", "Music Town", pal::lavender, Icon::Music},
        {"little_house", "Little House", pal::coral, Icon::Home},
        {"treasure_map", "Treasure Map", pal::mint, Icon::Map},
        {"hello_hands", "Hello Hands", pal::peach, Icon::Hand},
    };
    std::string feed = "{\n  \"apps\": [\n";
    for (std::size_t i = 0; i < apps.size(); ++i) {
        const DemoApp& a = apps[i];
        const std::string icon = std::string("icons/") + a.id + ".png";
        demo.picture(icon, appIcon(a), a.name);
        feed += std::string("    {\"name\": ") + jsonString(a.name) + ", \"url\": " +
                jsonString(std::string("https://example.org/apps/") + a.id) + ", \"click_callback\": " +
                jsonString(host + "click/" + a.id) + ", \"icon\": " + jsonString(host + icon) + "}" +
                (i + 1 < apps.size() ? ",\n" : "\n");
    }
    feed += "  ]\n}\n";
    demo.text("feed.json", feed);
}

}  // namespace ag

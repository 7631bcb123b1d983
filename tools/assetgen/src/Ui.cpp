// Buttons, banners and pop-ups.
#include "Content.h"

#include <cmath>

namespace ag {

CanvasPtr labelledCard(int w, int h, const std::string& text, const Rgba& base) {
    auto c = makeCanvas(w, h);
    cairo_t* cr = c->cr();
    double lw = std::max(3.0, std::min(w, h) * 0.04);
    panel(cr, 2, 2, w - 4, h - 4, std::min(w, h) * 0.22, base, lw);
    label(cr, text, w / 2.0, h / 2.0, std::min(h * 0.28, 34.0), w * 0.86);
    return c;
}

namespace {

CanvasPtr button(int size, const Rgba& base, Icon icon, const std::string& text) {
    auto c = makeCanvas(size, size);
    roundButton(c->cr(), size / 2.0, size / 2.0, size / 2.0 - 3, base, icon, text);
    return c;
}

// A round button of diameter `size` centred at (cx, cy) of a clear w x h picture: the picture's
// box is where the layout puts the button, the face is where it should show.
CanvasPtr paddedButton(int w, int h, double cx, double cy, int size, const Rgba& base, Icon icon,
                       const std::string& text) {
    auto c = makeCanvas(w, h);
    roundButton(c->cr(), cx, cy, size / 2.0 - 3, base, icon, text);
    return c;
}

// A wide rounded banner with a title, optional second line.
CanvasPtr banner(int w, int h, const Rgba& base, const std::string& title, const std::string& sub = "") {
    auto c = makeCanvas(w, h);
    cairo_t* cr = c->cr();
    panel(cr, 4, 4, w - 8, h - 8, h * 0.3, base, 6);
    // dotted stitching inside the edge
    roundRect(cr, 16, 14, w - 32, h - 34, h * 0.24);
    double dash[] = {2, 12};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_line_width(cr, 4);
    setColor(cr, withAlpha(pal::white, 0.7));
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    if (sub.empty()) {
        label(cr, title, w / 2.0, h / 2.0 - 3, h * 0.36, w * 0.84);
    } else {
        label(cr, title, w / 2.0, h * 0.36, h * 0.26, w * 0.84);
        TextStyle st;
        st.size = h * 0.18;
        st.color = pal::ink;
        st.font = Font::Bold;
        drawText(cr, sub, w / 2.0, h * 0.66, st, w * 0.84);
    }
    return c;
}

// The treatment scene slides a help picture in until its middle is 80 inside the
// right edge: the banner (420 wide) fills the picture's left part, which then ends
// 12 inside the edge, and the rest of the picture, still beyond the edge, is clear.
void helpWords(Pack& pack, const std::string& name, const std::string& title, const std::string& hint,
               const Rgba& base) {
    const int shown = 420, margin = 12, width = 2 * (shown + margin - 80);
    auto inner = banner(shown, 130, base, title, hint);
    auto c = makeCanvas(width, 130);
    cairo_set_source_surface(c->cr(), inner->surface(), 0, 0);
    cairo_paint(c->cr());
    pack.picture("Image/EAR-UI/help_words/" + name + ".png", c, title);
}

}  // namespace

void makeUi(Pack& pack) {
    const std::string ui = "Image/EAR-UI/";
    pack.picture(ui + "home.png", button(110, pal::coral, Icon::Home, "Home"), "home");
    pack.picture(ui + "map.png", button(110, pal::mint, Icon::Map, "Map"), "map");
    pack.picture(ui + "setting.png", button(110, pal::sky, Icon::Setting, ""), "settings");
    pack.picture(ui + "next.png", button(110, pal::butter, Icon::Next, "Next"), "next");
    pack.picture(ui + "back.png", button(110, pal::butter, Icon::Back, "Back"), "back");
    pack.picture(ui + "music1.png", button(110, pal::lavender, Icon::Music, "Sound"), "sound on");
    pack.picture(ui + "music1_off.png", button(110, pal::grey, Icon::MusicOff, "Sound"), "sound off");
    // The home screen's bottom row: the music button ends with its top 76.5 above the bottom edge
    // and more games with its top 120 above it, so both stay whole on the screen.
    pack.picture(ui + "music.png", button(70, pal::lavender, Icon::Music, "Music"), "home music on");
    pack.picture(ui + "music_off.png", button(70, pal::grey, Icon::MusicOff, "Music"), "home music off");
    pack.picture(ui + "more.png", button(104, pal::teal, Icon::More, "More games"), "more games");
    pack.picture(ui + "PrivacyPolicy.png", button(96, pal::blue, Icon::Shield, "Privacy"), "privacy policy");
    pack.picture(ui + "back_yes.png", button(110, pal::mint, Icon::Check, "OK"), "confirm");
    {
        auto c = makeCanvas(250, 250);
        cairo_t* cr = c->cr();
        roundButton(cr, 125, 125, 118, pal::rose, Icon::Play, "");
        label(cr, "Play", 125, 196, 34, 150);
        pack.picture(ui + "play.png", c, "play");
    }
    {   // the pointing hand of the hints: finger tip at the top centre
        auto c = makeCanvas(110, 130);
        drawPointingHand(c->cr(), 55, 72, 110);
        pack.picture(ui + "ui_hand_lead.png", c, "hint hand");
    }
    {   // the home screen's bottom bar: a grassy hill where the buttons pop up; 1280 wide around
        // x 384, so that it reaches both sides of a square screen as well as of a 3:4 one
        const int w = 1280, h = 190;
        const double k = w / 768.0;
        auto c = makeCanvas(w, h);
        cairo_t* cr = c->cr();
        cairo_move_to(cr, 0, 60);
        cairo_curve_to(cr, 200 * k, 10, 420 * k, 50, 560 * k, 30);
        cairo_curve_to(cr, 660 * k, 18, 720 * k, 30, w, 50);
        cairo_line_to(cr, w, h);
        cairo_line_to(cr, 0, h);
        cairo_close_path(cr);
        paintShape(cr, pal::leaf, 6, 20, h);
        Rand rnd(11);
        for (int i = 0; i < 24; ++i) {
            double x = 30 + i * 52 + rnd.uniform(-10, 10), y = 90 + rnd.uniform(0, 70);
            for (int p = 0; p < 5; ++p) {
                double a = p * 2 * M_PI / 5;
                circle(cr, x + 7 * std::cos(a), y + 7 * std::sin(a), 6);
            }
            fillFlat(cr, i % 3 == 0 ? pal::white : (i % 3 == 1 ? pal::butter : pal::pink));
            circle(cr, x, y, 4.5);
            fillFlat(cr, pal::gold);
        }
        pack.picture(ui + "ui_ban.png", c, "home bottom bar");
    }
    {   // confirmation panel of the privacy policy: OK / Cancel labels sit at y -80 from its centre
        auto c = banner(560, 360, pal::cream, "", "");
        cairo_t* cr = c->cr();
        drawIcon(cr, Icon::Shield, 280, 90, 80, pal::blue);
        TextStyle st;
        st.size = 30;
        st.color = pal::ink;
        drawText(cr, "Open the privacy policy\nin your browser?", 280, 185, st, 480);
        // the pills centred on the labels: Cancel 110 left of the middle, OK 110 right, both 80 below
        roundRect(cr, 70, 220, 200, 80, 30);
        paintShape(cr, pal::pink, 4, 220, 300);
        roundRect(cr, 290, 220, 200, 80, 30);
        paintShape(cr, pal::mint, 4, 220, 300);
        pack.picture(ui + "pop_ban.png", c, "privacy question");
    }
    {   // name entry banner: the field sits at h/2 - 75, the button at 70 from the bottom
        const int w = 540, h = 460;
        auto c = makeCanvas(w, h);
        cairo_t* cr = c->cr();
        panel(cr, 4, 4, w - 8, h - 8, 60, pal::pink, 7);
        heart(cr, 80, 90, 60);
        paintShape(cr, pal::rose, 4, 60, 120);
        heart(cr, w - 80, 90, 60);
        paintShape(cr, pal::rose, 4, 60, 120);
        label(cr, "Hello, baby!", w / 2.0, 90, 46, 330);
        TextStyle st;
        st.size = 28;
        st.color = pal::ink;
        drawText(cr, "What is the baby's name?", w / 2.0, 170, st, 460);
        pack.picture(ui + "name_ban.png", c, "name banner");
    }
    {
        auto c = makeCanvas(250, 64);
        cairo_t* cr = c->cr();
        roundRect(cr, 3, 3, 244, 58, 24);
        paintShape(cr, pal::white, pal::rose, 4, 3, 61);
        pack.picture(ui + "name_bg.png", c, "name field");
    }
    {
        auto c = makeCanvas(60, 60);
        roundRect(c->cr(), 3, 3, 54, 54, 16);
        paintShape(c->cr(), pal::white, pal::lavender, 3, 3, 57);
        pack.picture(ui + "name_bg1.png", c, "name field (nine-slice)");
    }
    {
        auto c = makeCanvas(6, 40);
        roundRect(c->cr(), 0, 0, 6, 40, 3);
        fillFlat(c->cr(), pal::rose);
        pack.picture(ui + "name_cursor.png", c, "cursor");
    }
    // (the dress-up banners are drawn with the wardrobe, DressUp.cpp)

    // help words: one banner per tool
    helpWords(pack, "mommy_sphygmomanometer", "Blood pressure", "Put the cuff on mommy's arm", pal::pink);
    helpWords(pack, "mommy_b", "Ultrasound", "Slide the scanner over the tummy", pal::lavender);
    helpWords(pack, "mommy_heart", "Stethoscope", "Listen to the baby's heart", pal::rose);
    helpWords(pack, "mommy_thermometer", "Thermometer", "Put it in mommy's mouth", pal::sky);
    helpWords(pack, "mommy_vc", "Vitamin", "Give mommy her vitamin", pal::butter);
    helpWords(pack, "mommy_weight", "Scale", "Put the scale under mommy's feet", pal::mint);
    helpWords(pack, "baby_soap", "Soap", "Rub the dirt away", pal::mint);
    helpWords(pack, "baby_showerhead", "Shower", "Rinse off the bubbles", pal::sky);
    helpWords(pack, "baby_towel", "Towel", "Dry the baby", pal::peach);
    helpWords(pack, "baby_thermometer", "Water check", "Is the bath warm enough?", pal::teal);
    helpWords(pack, "baby_diapper", "Diaper", "Put on a fresh diaper", pal::lavender);
    helpWords(pack, "baby_nipple", "Pacifier", "Give the baby the pacifier", pal::pink);
    helpWords(pack, "baby_talcum_powder", "Powder", "Tap the powder gently", pal::butter);
    helpWords(pack, "baby_milk", "Milk", "Feed the hungry baby", pal::cream);
    helpWords(pack, "baby_toy", "Toy", "Play with the rattle", pal::coral);

    // map menu buttons (close hangs from its top-left corner)
    pack.picture("Image/Bg/S2/menu_close.png", button(90, pal::rose, Icon::Close, ""), "map close");
    // The map's bottom row: more games hangs from (-127, -245) and home from (-57, -240) by their
    // top-left corners, music is centred at (105, -263). More games is 66 wide so that it ends
    // before home begins; each face is set inside a clear picture so that the three faces stand in
    // one row, 100 apart, their middles 291 below the map's middle (the middle of its bottom bar).
    pack.picture("Image/Bg/S2/menu_more.png", paddedButton(66, 80, 33, 46, 66, pal::teal, Icon::More, "More"),
                 "map more games");
    pack.picture("Image/Bg/S2/menu_home.png", paddedButton(124, 86, 62, 51, 66, pal::coral, Icon::Home, "Home"),
                 "map home");
    pack.picture("Image/Bg/S2/menu_music.png", paddedButton(66, 122, 33, 89, 66, pal::lavender, Icon::Music, "Music"),
                 "map music on");
    pack.picture("Image/Bg/S2/menu_music_off.png",
                 paddedButton(66, 122, 33, 89, 66, pal::grey, Icon::MusicOff, "Music"), "map music off");

    makeMoreGames(pack);
}

}  // namespace ag

// The grown-ups' gate: the board its question is written on and the tile of each number.
#include "Content.h"

namespace ag {

void makeGate(Pack& pack) {
    const std::string ui = "Image/EAR-UI/";
    {   // the question goes at y 140 and 70 above the centre, the tiles 110 below it
        const int w = 620, h = 440;
        auto c = makeCanvas(w, h);
        cairo_t* cr = c->cr();
        panel(cr, 4, 4, w - 8, h - 8, 50, pal::cream, 6);
        drawIcon(cr, Icon::Shield, 70, 75, 50, pal::lavender);
        drawIcon(cr, Icon::Shield, w - 70, 75, 50, pal::lavender);
        pack.picture(ui + "gate_board.png", c, "grown-ups' gate board");
    }
    {
        const int w = 150, h = 110;
        auto c = makeCanvas(w, h);
        cairo_t* cr = c->cr();
        roundRect(cr, 4, 4, w - 8, h - 8, 28);
        paintShape(cr, pal::lavender, 4, 4, h - 4);
        pack.picture(ui + "gate_choice.png", c, "grown-ups' gate number tile");
    }
}

}  // namespace ag

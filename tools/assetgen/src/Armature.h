// Builds an armature export: bones drawn in armature space (y up, origin at the armature's anchor),
// their pictures packed into one atlas, and movements as key frames added to the rest pose.
#pragma once

#include "Draw.h"
#include "Pack.h"

#include <functional>
#include <string>
#include <vector>

namespace ag {

struct Key {
    int fi = 0;
    double x = 0, y = 0;     // added to the rest position
    double rot = 0;          // radians, clockwise, added to the rest turn
    double sx = 1, sy = 1;   // multiply the rest scale
    int dI = 0;              // display index, -1 hides
    int alpha = 255;
    bool tween = true;
};

// Shorthands for key frames.
Key at(int fi);
Key moved(int fi, double x, double y);
Key turned(int fi, double rot);
Key scaled(int fi, double sx, double sy);
Key shown(int fi, int dI);

struct Movement {
    std::string name;
    int dr = 60;
    bool loop = true;
    int to = 6;
    std::vector<std::pair<std::string, std::vector<Key>>> tracks;
    Movement& track(const std::string& bone, std::vector<Key> keys) {
        tracks.emplace_back(bone, std::move(keys));
        return *this;
    }
};

using DrawFn = std::function<void(cairo_t*)>;

class ArmatureBuilder {
public:
    explicit ArmatureBuilder(std::string name) : m_name(std::move(name)) {}
    const std::string& name() const { return m_name; }

    // A bone at its rest position (wx, wy), given in armature space; `restDI` is the display shown
    // when a movement does not say otherwise (-1: hidden).
    void bone(const std::string& name, const std::string& parent, double wx, double wy, int z, int restDI = 0);
    // A display of the bone, drawn in armature space inside the box (x0, y0)-(x1, y1), y up.
    void display(const std::string& bone, const std::string& picture, double x0, double y0, double x1, double y1,
                 const DrawFn& draw);
    Movement& movement(const std::string& name, int frames, bool loop, int to = 6);

    // Draws the armature at frame `frame` of movement `movement` (empty: rest pose) into a canvas
    // covering the armature-space box (x0, y0)-(x1, y1). Key frames are blended linearly.
    CanvasPtr render(const std::string& movement, int frame, double x0, double y0, double x1, double y1) const;
    bool hasBone(const std::string& name) const { return find(name) != nullptr; }

    // Writes prefix.ExportJson, prefix0.png and prefix0.plist under the pack root.
    void write(Pack& pack, const std::string& prefix) const;

private:
    struct Display {
        std::string picture;
        double cx, cy;   // box centre, armature space
        CanvasPtr canvas;
    };
    struct Bone {
        std::string name, parent;
        double wx, wy;
        int z, restDI;
        std::vector<Display> displays;
    };
    const Bone* find(const std::string& name) const;
    Bone* find(const std::string& name);

    std::string m_name;
    std::vector<Bone> m_bones;
    std::vector<Movement> m_movements;
};

// Draws into a canvas covering the armature-space box, y up (used for the bone pictures and for
// pictures laid out in design coordinates).
CanvasPtr drawBox(double x0, double y0, double x1, double y1, const DrawFn& draw, double pad = 3);

}  // namespace ag

/*
 * Assembles a jointed figure from bones, their pictures and key-framed movements, then either
 * exports it or draws one pose of it. Bones come first, parents before children, because displays
 * and child bones are looked up by name as they are added. The export packs the pictures into one
 * atlas, lists their rectangles in a plist and describes skeleton and movements in JSON. Posing
 * reads the same bones and movements but builds a matrix per bone and paints the pictures in z
 * order. Both rely on each picture being centred on the box it was drawn for.
 */
#include "Armature.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

namespace ag {

// These shorthands leave the other fields at their defaults, so a key from moved() also means no
// turn, full scale, display 0 and full alpha.
Key at(int fi) { Key k; k.fi = fi; return k; }
Key moved(int fi, double x, double y) { Key k; k.fi = fi; k.x = x; k.y = y; return k; }
Key turned(int fi, double rot) { Key k; k.fi = fi; k.rot = rot; return k; }
Key scaled(int fi, double sx, double sy) { Key k; k.fi = fi; k.sx = sx; k.sy = sy; return k; }
Key shown(int fi, int dI) { Key k; k.fi = fi; k.dI = dI; return k; }

CanvasPtr drawBox(double x0, double y0, double x1, double y1, const DrawFn& draw, double pad) {
    // Rounds up and keeps at least one pixel each way, so an empty box still gives a usable
    // canvas. A box 10 wide with a pad of 3 becomes 16 pixels.
    int w = static_cast<int>(std::ceil(x1 - x0 + 2 * pad));
    int h = static_cast<int>(std::ceil(y1 - y0 + 2 * pad));
    auto c = makeCanvas(std::max(w, 1), std::max(h, 1));
    cairo_t* cr = c->cr();
    cairo_save(cr);
    // centre of the canvas = centre of the box; y up
    cairo_translate(cr, w / 2.0, h / 2.0);
    // Cairo applies the latest transform to a point first: the box centre is subtracted, y is
    // flipped, then the result moves to the canvas centre. For a box from (-5, 0) to (5, 20) with
    // pad 3 the canvas is 16 x 26, and (0, 20) lands on pixel position (8, 3), one pad below the
    // top.
    cairo_scale(cr, 1, -1);
    cairo_translate(cr, -(x0 + x1) / 2, -(y0 + y1) / 2);
    draw(cr);
    cairo_restore(cr);
    return c;
}

void ArmatureBuilder::bone(const std::string& name, const std::string& parent, double wx, double wy, int z,
                           int restDI) {
    // Names are the lookup keys, so a second bone of the same name is refused. Demanding the
    // parent first also rules out cycles and lets render() work through the bones in a single
    // pass.
    if (find(name)) throw std::runtime_error("bone twice: " + name);
    if (!parent.empty() && !find(parent)) throw std::runtime_error("parent first: " + parent);
    m_bones.push_back({name, parent, wx, wy, z, restDI, {}});
}

// The pointer leads into m_bones, so it holds only until the next bone() call, which may move the
// elements.
ArmatureBuilder::Bone* ArmatureBuilder::find(const std::string& name) {
    for (auto& b : m_bones)
        if (b.name == name) return &b;
    return nullptr;
}
const ArmatureBuilder::Bone* ArmatureBuilder::find(const std::string& name) const {
    for (const auto& b : m_bones)
        if (b.name == name) return &b;
    return nullptr;
}

void ArmatureBuilder::display(const std::string& bone, const std::string& picture, double x0, double y0, double x1,
                              double y1, const DrawFn& draw) {
    Bone* b = find(bone);
    if (!b) throw std::runtime_error("no bone " + bone);
    // The box centre is stored rather than a corner because drawBox() centres the canvas on it,
    // even after rounding up the size. The armature name in front keeps equal picture names of
    // different armatures apart.
    b->displays.push_back({m_name + "_" + picture, (x0 + x1) / 2, (y0 + y1) / 2, drawBox(x0, y0, x1, y1, draw)});
}

Movement& ArmatureBuilder::movement(const std::string& name, int frames, bool loop, int to) {
    // The caller fills in tracks through the returned reference; finish that before adding another
    // movement, since growing the vector may move this one.
    m_movements.push_back({});
    Movement& m = m_movements.back();
    m.name = name;
    m.dr = frames;
    m.loop = loop;
    m.to = to;
    return m;
}

namespace {
struct Placed {
    std::string name;
    CanvasPtr canvas;
    int x = 0, y = 0;
};

// Adds quotes but escapes nothing, so names that go into the JSON must be free of quotes,
// backslashes and control characters.
std::string q(const std::string& s) { return "\"" + s + "\""; }
}  // namespace

void ArmatureBuilder::write(Pack& pack, const std::string& prefix) const {
    // ---- atlas: shelves, tallest first
    std::vector<Placed> items;
    double area = 0;
    int widest = 0;
    for (const auto& b : m_bones)
        for (const auto& d : b.displays) {
            items.push_back({d.picture + ".png", d.canvas});
            // The extra 2 is a transparent one-pixel border on each side, which keeps a
            // neighbour's colour from bleeding in when the atlas is sampled with filtering.
            area += (d.canvas->width() + 2.0) * (d.canvas->height() + 2.0);
            widest = std::max(widest, d.canvas->width() + 2);
        }
    // Similar heights end up on the same shelf, which wastes less room. The name decides between
    // equal heights, so the layout doesn't hinge on the order in which differently named pictures
    // were added.
    std::stable_sort(items.begin(), items.end(), [](const Placed& a, const Placed& b) {
        if (a.canvas->height() != b.canvas->height()) return a.canvas->height() > b.canvas->height();
        return a.name < b.name;
    });
    // Aims for a roughly square atlas with some slack: a padded area of 10000 gives a width of
    // 115. The widest picture sets the lower limit, so each one fits on a shelf of its own.
    int width = std::max(widest, static_cast<int>(std::ceil(std::sqrt(area) * 1.15)));
    int x = 0, y = 0, shelf = 0;
    for (auto& it : items) {
        int w = it.canvas->width() + 2, h = it.canvas->height() + 2;
        // Opens a new shelf below the tallest cell of the current one. At width 100, a cell of 50
        // after one of 60 would reach 110, so it starts again at x = 0.
        if (x + w > width) { x = 0; y += shelf; shelf = 0; }
        it.x = x + 1;
        it.y = y + 1;
        x += w;
        shelf = std::max(shelf, h);
    }
    // The last shelf is still open here, so its height has yet to be added to y.
    int height = std::max(1, y + shelf);
    auto atlas = makeCanvas(width, height);
    for (const auto& it : items) {
        cairo_set_source_surface(atlas->cr(), it.canvas->surface(), it.x, it.y);
        cairo_paint(atlas->cr());
    }
    // Without a slash find_last_of() gives npos, and npos + 1 wraps to 0, so the whole prefix is
    // kept.
    std::string base = prefix.substr(prefix.find_last_of('/') + 1);
    pack.picture(prefix + "0.png", atlas, "armature " + m_name);

    PValue frames = PValue::dictionary();
    for (const auto& it : items) {
        int w = it.canvas->width(), h = it.canvas->height();
        std::string size = "{" + std::to_string(w) + "," + std::to_string(h) + "}";
        PValue f = PValue::dictionary();
        f.set("frame", PValue::str("{{" + std::to_string(it.x) + "," + std::to_string(it.y) + "}," + size + "}"));
        // The pictures are stored untrimmed and unrotated, so the offset is zero and the source
        // rectangle is the full size.
        f.set("offset", PValue::str("{0,0}"));
        f.set("rotated", PValue::boolean(false));
        f.set("sourceColorRect", PValue::str("{{0,0}," + size + "}"));
        f.set("sourceSize", PValue::str(size));
        frames.set(it.name, f);
    }
    PValue meta = PValue::dictionary();
    meta.set("format", PValue::integer(2));
    meta.set("realTextureFileName", PValue::str(base + "0.png"));
    meta.set("size", PValue::str("{" + std::to_string(width) + "," + std::to_string(height) + "}"));
    meta.set("textureFileName", PValue::str(base + "0.png"));
    PValue sheet = PValue::dictionary();
    sheet.set("frames", frames);
    sheet.set("metadata", meta);
    pack.plist(prefix + "0.plist", sheet);

    // ---- description
    std::string j = "{\n  \"content_scale\": 1.0,\n  \"armature_data\": [ {\n    \"name\": " + q(m_name) +
                    ",\n    \"strVersion\": \"1.6.0.0\",\n    \"bone_data\": [\n";
    for (size_t i = 0; i < m_bones.size(); ++i) {
        const Bone& b = m_bones[i];
        double px = 0, py = 0;
        // Bones are held in armature space but exported relative to their parent's rest position:
        // a child at (10, 140) under a parent at (10, 100) is written as (0, 40). A root keeps its
        // own coordinates.
        if (!b.parent.empty()) {
            const Bone* p = find(b.parent);
            px = p->wx;
            py = p->wy;
        }
        j += "      { \"name\": " + q(b.name) + ", \"parent\": " + q(b.parent) + ", \"x\": " + num(b.wx - px) +
             ", \"y\": " + num(b.wy - py) + ", \"z\": " + std::to_string(b.z) +
             ", \"cX\": 1, \"cY\": 1, \"kX\": 0, \"kY\": 0, \"arrow_x\": 0, \"arrow_y\": 0, \"effectbyskeleton\": true,"
             " \"display_data\": [";
        for (size_t d = 0; d < b.displays.size(); ++d) {
            const Display& dd = b.displays[d];
            // The skin offset runs from the bone's rest position to the centre of the picture,
            // matching the 0.5 pivots in the texture data.
            j += std::string(d ? "," : "") + "\n        { \"name\": " + q(dd.picture + ".png") +
                 ", \"displayType\": 0, \"skin_data\": [ { \"x\": " + num(dd.cx - b.wx) + ", \"y\": " +
                 num(dd.cy - b.wy) + ", \"cX\": 1, \"cY\": 1, \"kX\": 0, \"kY\": 0 } ] }";
        }
        j += b.displays.empty() ? "] }" : "\n      ] }";
        j += (i + 1 < m_bones.size()) ? ",\n" : "\n";
    }
    j += "    ]\n  } ],\n  \"animation_data\": [ {\n    \"name\": " + q(m_name) + ",\n    \"mov_data\": [\n";
    for (size_t mi = 0; mi < m_movements.size(); ++mi) {
        const Movement& m = m_movements[mi];
        j += "      { \"name\": " + q(m.name) + ", \"dr\": " + std::to_string(m.dr) + ", \"lp\": " +
             (m.loop ? "true" : "false") + ", \"to\": " + std::to_string(m.to) + ", \"drTW\": " +
             std::to_string(m.dr) + ", \"twE\": 0, \"sc\": 1.0,\n        \"mov_bone_data\": [\n";
        for (size_t bi = 0; bi < m_bones.size(); ++bi) {
            const Bone& b = m_bones[bi];
            // If a movement has several tracks for one bone, the last one replaces the others;
            // they are not merged.
            std::vector<Key> keys;
            for (const auto& t : m.tracks)
                if (t.first == b.name) keys = t.second;
            // A track that names no known bone stops the export, where it would otherwise be
            // dropped without notice.
            for (const auto& t : m.tracks)
                if (!find(t.first)) throw std::runtime_error(m_name + "/" + m.name + ": no bone " + t.first);
            bool explicitDI = false;
            for (const auto& t : m.tracks)
                if (t.first == b.name) explicitDI = true;
            // A bone without keys gets two equal ones, at frame 0 and at the movement's last
            // frame, which hold it in its rest pose throughout.
            if (keys.empty()) {
                Key k;
                k.dI = b.displays.empty() ? -1 : b.restDI;
                keys.push_back(k);
                Key e = k;
                e.fi = m.dr;
                keys.push_back(e);
            }
            (void)explicitDI;
            // Keys default to display 0, which doesn't exist on a bone without pictures, so they
            // are all set to hidden.
            if (b.displays.empty())
                for (auto& k : keys) k.dI = -1;
            // Tracks may list their keys in any order; the stable sort keeps the given order for
            // keys on the same frame.
            std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& c) { return a.fi < c.fi; });
            j += "          { \"name\": " + q(b.name) + ", \"dl\": 0, \"frame_data\": [";
            for (size_t k = 0; k < keys.size(); ++k) {
                const Key& f = keys[k];
                // The same angle goes into kX and kY, which makes it a plain turn rather than a
                // skew.
                j += std::string(k ? "," : "") + "\n            { \"fi\": " + std::to_string(f.fi) +
                     ", \"dI\": " + std::to_string(f.dI) + ", \"x\": " + num(f.x) + ", \"y\": " + num(f.y) +
                     ", \"cX\": " + num(f.sx) + ", \"cY\": " + num(f.sy) + ", \"kX\": " + num(f.rot) +
                     ", \"kY\": " + num(f.rot) + ", \"z\": 0, \"twE\": 3, \"tweenFrame\": " +
                     (f.tween ? "true" : "false");
                if (f.alpha != 255)
                    j += ", \"color\": { \"a\": " + std::to_string(f.alpha) + ", \"r\": 255, \"g\": 255, \"b\": 255 }";
                j += " }";
            }
            j += " ] }";
            j += (bi + 1 < m_bones.size()) ? ",\n" : "\n";
        }
        j += "        ] }";
        j += (mi + 1 < m_movements.size()) ? ",\n" : "\n";
    }
    j += "    ]\n  } ],\n  \"texture_data\": [\n";
    bool first = true;
    for (const auto& b : m_bones)
        for (const auto& d : b.displays) {
            j += std::string(first ? "" : ",\n") + "    { \"name\": " + q(d.picture) + ", \"width\": " +
                 std::to_string(d.canvas->width()) + ", \"height\": " + std::to_string(d.canvas->height()) +
                 ", \"pX\": 0.5, \"pY\": 0.5, \"plistFile\": \"\" }";
            first = false;
        }
    j += "\n  ],\n  \"config_file_path\": [ " + q(base + "0.plist") + " ],\n  \"config_png_path\": [ " +
         q(base + "0.png") + " ]\n}\n";
    pack.text(prefix + ".ExportJson", j);

    std::vector<std::string> bones, movs;
    for (const auto& b : m_bones) bones.push_back(b.name);
    for (const auto& m : m_movements) movs.push_back(m.name);
    pack.noteArmature(m_name, bones, movs);
}

// An empty or unknown movement name gives the rest pose. A frame before the first key uses that
// key and one past the last key holds the last; looping movements are not wrapped round. The first
// pass works out each bone's matrix, the second paints.
CanvasPtr ArmatureBuilder::render(const std::string& movement, int frame, double x0, double y0, double x1,
                                  double y1) const {
    const Movement* mov = nullptr;
    for (const auto& m : m_movements)
        if (m.name == movement) mov = &m;
    struct World {
        cairo_matrix_t m;
        int z;
        int dI;
        double alpha;
    };
    std::map<std::string, World> world;
    std::vector<std::pair<int, const Bone*>> order;
    for (const auto& b : m_bones) {
        Key k;
        k.dI = b.restDI;
        if (mov)
            for (const auto& t : mov->tracks)
                if (t.first == b.name && !t.second.empty()) {
                    auto keys = t.second;
                    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& c) { return a.fi < c.fi; });
                    k = keys.front();
                    for (size_t i = 0; i < keys.size(); ++i) {
                        // Ends on the last key at or before the frame. Its display index is used
                        // as it is, so pictures switch at a key while position, turn, scale and
                        // alpha may blend.
                        if (keys[i].fi <= frame) k = keys[i];
                        if (keys[i].fi <= frame && i + 1 < keys.size() && keys[i + 1].fi > frame && keys[i].tween) {
                            const Key &a = keys[i], &c = keys[i + 1];
                            // The divisor is at least 1, because this key is at or before the
                            // frame and the next one after it.
                            double t = double(frame - a.fi) / (c.fi - a.fi);
                            // Eases in and out: a quarter of the way becomes about 0.146, halfway
                            // stays 0.5.
                            t = 0.5 - 0.5 * std::cos(M_PI * t);
                            k.x = a.x + (c.x - a.x) * t;
                            k.y = a.y + (c.y - a.y) * t;
                            k.rot = a.rot + (c.rot - a.rot) * t;
                            k.sx = a.sx + (c.sx - a.sx) * t;
                            k.sy = a.sy + (c.sy - a.sy) * t;
                            k.alpha = static_cast<int>(a.alpha + (c.alpha - a.alpha) * t);
                        }
                    }
                }
        double px = 0, py = 0;
        cairo_matrix_t parent;
        cairo_matrix_init_identity(&parent);
        int z = b.z;
        if (!b.parent.empty()) {
            const Bone* p = find(b.parent);
            px = p->wx;
            py = p->wy;
            // The parent's matrix is already in the map, since bone() accepts a child only after
            // its parent.
            parent = world[b.parent].m;
        }
        cairo_matrix_t local;
        // Points are scaled, then turned, then moved. The angle is negated because a positive
        // cairo angle turns counter-clockwise when y points up, while keys count clockwise.
        cairo_matrix_init_translate(&local, b.wx - px + k.x, b.wy - py + k.y);
        cairo_matrix_rotate(&local, -k.rot);
        cairo_matrix_scale(&local, k.sx, k.sy);
        cairo_matrix_t m;
        // Applies the local matrix first and the parent's after it, so children follow the
        // parent's movement, turn and scale. Alpha and z are not inherited.
        cairo_matrix_multiply(&m, &local, &parent);
        world[b.name] = {m, z, b.displays.empty() ? -1 : k.dI, k.alpha / 255.0};
        order.emplace_back(z, &b);
    }
    // Bones of equal z keep the order in which they were added, later ones on top.
    std::stable_sort(order.begin(), order.end(),
                     [](const std::pair<int, const Bone*>& a, const std::pair<int, const Bone*>& c) { return a.first < c.first; });
    // A pad of 0 makes the canvas cover just the requested box, with fractional sizes rounded up.
    return drawBox(x0, y0, x1, y1, [&](cairo_t* cr) {
        for (const auto& o : order) {
            const World& w = world[o.second->name];
            // Skips hidden bones and any index beyond the bone's list of pictures.
            if (w.dI < 0 || w.dI >= static_cast<int>(o.second->displays.size())) continue;
            const Display& d = o.second->displays[w.dI];
            cairo_save(cr);
            cairo_transform(cr, &w.m);
            cairo_translate(cr, d.cx - o.second->wx, d.cy - o.second->wy);
            cairo_scale(cr, 1, -1);   // the picture is stored y down
            // Centres the picture on the point set above, undoing the way drawBox() laid it out.
            cairo_set_source_surface(cr, d.canvas->surface(), -d.canvas->width() / 2.0, -d.canvas->height() / 2.0);
            cairo_paint_with_alpha(cr, w.alpha);
            cairo_restore(cr);
        }
    }, 0);
}

}  // namespace ag

#include "engine/base/Parse.h"

#include <cctype>
#include <cstdlib>

#include "engine/base/Log.h"

namespace engine {

namespace {

struct Cursor {
    const char* p;
    void skipSpace() { while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p; }
    bool expect(char c) {
        skipSpace();
        if (*p != c) return false;
        ++p;
        return true;
    }
    bool number(float& out) {
        skipSpace();
        char* end = nullptr;
        double v = std::strtod(p, &end);
        if (end == p) return false;
        out = static_cast<float>(v);
        p = end;
        return true;
    }
    bool pair(float& a, float& b) { return expect('{') && number(a) && expect(',') && number(b) && expect('}'); }
    bool atEnd() { skipSpace(); return *p == '\0'; }
};

} // namespace

bool parsePoint(const std::string& text, Vec2& out) {
    Cursor c{text.c_str()};
    float x, y;
    if (!c.pair(x, y) || !c.atEnd()) return false;
    out = Vec2(x, y);
    return true;
}

bool parseRect(const std::string& text, Rect& out) {
    Cursor c{text.c_str()};
    float x, y, w, h;
    if (!(c.expect('{') && c.pair(x, y) && c.expect(',') && c.pair(w, h) && c.expect('}') && c.atEnd()))
        return false;
    out = Rect(x, y, w, h);
    return true;
}

Vec2 pointFromString(const std::string& text) {
    Vec2 p;
    if (!parsePoint(text, p)) {
        log("bad point text \"%s\"", text.c_str());
        return Vec2();
    }
    return p;
}

Size sizeFromString(const std::string& text) {
    Vec2 p;
    if (!parsePoint(text, p)) {
        log("bad size text \"%s\"", text.c_str());
        return Size();
    }
    return Size(p.x, p.y);
}

Rect rectFromString(const std::string& text) {
    Rect r;
    if (!parseRect(text, r)) {
        log("bad rect text \"%s\"", text.c_str());
        return Rect();
    }
    return r;
}

} // namespace engine

/*
 * Reads points, sizes, rectangles and numbers from text with a small forward-only cursor. The
 * parse functions report success and leave the output alone on failure; the FromString functions
 * build on them, log a refusal and return zeros. The whole text must match, with spaces allowed
 * between tokens.
 */
#include "engine/base/Parse.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "engine/base/Log.h"

namespace engine {

namespace {

struct Cursor {
    const char* p;
    // The cast matters because isspace is undefined for negative char values.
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
        // On refusal neither out nor p changes. The range is checked on the double, before
        // narrowing to float.
        if (end == p || !isUsableNumber(v)) return false;
        out = static_cast<float>(v);
        p = end;
        return true;
    }
    bool pair(float& a, float& b) { return expect('{') && number(a) && expect(',') && number(b) && expect('}'); }
    bool atEnd() { skipSpace(); return *p == '\0'; }
};

void logRefused(const char* what, const char* fallback, const std::string& text, const std::string& file,
                const std::string& key) {
    // With neither file nor key there is no place to name, so the shorter message is used.
    if (file.empty() && key.empty())
        log("bad %s text \"%s\"", what, text.c_str());
    else
        log("%s: \"%s\" is \"%s\", not a usable %s; %s is used", file.c_str(), key.c_str(), text.c_str(), what,
            fallback);
}

} // namespace

// The limit is inclusive: 1000000 passes and 1000001 does not. NaN and infinities fail the first
// test.
bool isUsableNumber(double v) { return std::isfinite(v) && std::fabs(v) <= kMaxConfigNumber; }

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
    // For "{{1,2},{3,4}}" this takes the outer brace, the pair 1,2, the comma, the pair 3,4 and
    // the closing brace, then insists on the end of the text.
    if (!(c.expect('{') && c.pair(x, y) && c.expect(',') && c.pair(w, h) && c.expect('}') && c.atEnd()))
        return false;
    out = Rect(x, y, w, h);
    return true;
}

bool parseNumberText(const std::string& text, double& out) {
    Cursor c{text.c_str()};
    c.skipSpace();
    char* end = nullptr;
    // Calls strtod directly instead of Cursor::number to keep double precision.
    double v = std::strtod(c.p, &end);
    if (end == c.p) return false;
    c.p = end;
    if (!c.atEnd() || !isUsableNumber(v)) return false;
    out = v;
    return true;
}

Vec2 pointFromString(const std::string& text, const std::string& file, const std::string& key) {
    Vec2 p;
    if (!parsePoint(text, p)) {
        logRefused("point", "{0,0}", text, file, key);
        return Vec2();
    }
    return p;
}

Size sizeFromString(const std::string& text, const std::string& file, const std::string& key) {
    // A size has the same text form as a point, so it is read as one. Negative values are
    // accepted.
    Vec2 p;
    if (!parsePoint(text, p)) {
        logRefused("size", "{0,0}", text, file, key);
        return Size();
    }
    return Size(p.x, p.y);
}

Rect rectFromString(const std::string& text, const std::string& file, const std::string& key) {
    Rect r;
    if (!parseRect(text, r)) {
        logRefused("rect", "{{0,0},{0,0}}", text, file, key);
        return Rect();
    }
    return r;
}

Vec2 pointFromString(const std::string& text) { return pointFromString(text, "", ""); }
Size sizeFromString(const std::string& text) { return sizeFromString(text, "", ""); }
Rect rectFromString(const std::string& text) { return rectFromString(text, "", ""); }

} // namespace engine

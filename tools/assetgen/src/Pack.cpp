/*
 * Turns PValue trees into XML property lists and puts the pack's files on disk under one root. A
 * property list passes through plistXml and its recursive emit, then through Pack::text, while
 * pictures take their own route through Pack::picture. Both routes make the directories first and
 * note the relative path once the writing calls are done. Pictures are also kept with their canvas
 * and caption for the contact sheet.
 */
#include "Pack.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace ag {

// Rounds to 4 decimals and trims: 0.3 prints as "0.3000" and becomes "0.3"; 150 becomes "150." and
// then "150". Values that would round to zero leave early, which rules out "-0".
std::string num(double v) {
    if (std::fabs(v) < 0.00005) return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    // The point goes after the zeros. It has stopped the loop above from eating the zeros of a
    // whole number such as 150.
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

namespace {
// Quotes stay as they are because the result is placed between tags, not in attributes.
std::string escapeXml(const std::string& s) {
    std::string o;
    for (char c : s) {
        if (c == '&') o += "&amp;";
        else if (c == '<') o += "&lt;";
        else if (c == '>') o += "&gt;";
        else o += c;
    }
    return o;
}

// Reads just the member that `kind` selects. Dictionary entries come out in the order they were
// set, and a key set twice is written twice.
void emit(const PValue& v, std::string& out, int depth) {
    std::string pad(depth * 4, ' ');
    switch (v.kind) {
    case PValue::String: out += pad + "<string>" + escapeXml(v.s) + "</string>\n"; break;
    case PValue::Real: out += pad + "<real>" + num(v.d) + "</real>\n"; break;
    case PValue::Integer: out += pad + "<integer>" + std::to_string(v.i) + "</integer>\n"; break;
    case PValue::Bool: out += pad + (v.b ? "<true/>\n" : "<false/>\n"); break;
    case PValue::Dict:
        out += pad + "<dict>\n";
        for (const auto& kv : v.dict) {
            out += pad + "    <key>" + escapeXml(kv.first) + "</key>\n";
            emit(kv.second, out, depth + 1);
        }
        out += pad + "</dict>\n";
        break;
    case PValue::Array:
        out += pad + "<array>\n";
        for (const auto& e : v.arr) emit(e, out, depth + 1);
        out += pad + "</array>\n";
        break;
    }
}
}  // namespace

std::string plistXml(const PValue& root) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    emit(root, out, 0);
    out += "</plist>\n";
    return out;
}

void makeDirs(const std::string& filePath) {
    std::filesystem::path p(filePath);
    // A bare file name has no parent and needs no directory. A failure here throws.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
}

void Pack::picture(const std::string& relative, const CanvasPtr& canvas, const std::string& caption) {
    std::string full = m_root + "/" + relative;
    makeDirs(full);
    canvas->savePng(full);
    m_written.insert(relative);
    // A path written twice is listed twice here but once in m_written.
    m_shown.push_back({relative, caption, canvas});
}

void Pack::text(const std::string& relative, const std::string& content) {
    std::string full = m_root + "/" + relative;
    makeDirs(full);
    // Binary mode keeps "\n" as one byte on each platform; an existing file is replaced.
    std::ofstream out(full, std::ios::binary);
    if (!out) throw std::runtime_error("cannot write " + full);
    out << content;
    m_written.insert(relative);
}

void Pack::noteArmature(const std::string& name, const std::vector<std::string>& bones,
                        const std::vector<std::string>& movements) {
    // A repeated name replaces the earlier entry.
    m_armatures[name] = {bones, movements};
}

}  // namespace ag

// Where the pack goes and what it holds: every picture written is remembered for the contact sheet,
// and small writers for the two text formats of the pack (XML property lists and JSON numbers).
#pragma once

#include "Draw.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ag {

// A property-list value: enough of the model for sprite sheets and particle files.
struct PValue {
    enum Kind { String, Real, Integer, Bool, Dict, Array } kind = String;
    std::string s;
    double d = 0;
    long long i = 0;
    bool b = false;
    std::vector<std::pair<std::string, PValue>> dict;
    std::vector<PValue> arr;

    static PValue str(const std::string& v) { PValue p; p.kind = String; p.s = v; return p; }
    static PValue real(double v) { PValue p; p.kind = Real; p.d = v; return p; }
    static PValue integer(long long v) { PValue p; p.kind = Integer; p.i = v; return p; }
    static PValue boolean(bool v) { PValue p; p.kind = Bool; p.b = v; return p; }
    static PValue dictionary() { PValue p; p.kind = Dict; return p; }
    static PValue array() { PValue p; p.kind = Array; return p; }
    PValue& set(const std::string& key, const PValue& v) { dict.emplace_back(key, v); return *this; }
};

std::string plistXml(const PValue& root);
// A number as the pack writes it: at most 4 decimals, no trailing zeros, never "-0".
std::string num(double v);

class Pack {
public:
    explicit Pack(std::string root) : m_root(std::move(root)) {}
    const std::string& root() const { return m_root; }

    // Writes a picture under the root (directories made as needed) and keeps it for the sheet.
    void picture(const std::string& relative, const CanvasPtr& canvas, const std::string& caption = "");
    void text(const std::string& relative, const std::string& content);
    void plist(const std::string& relative, const PValue& root) { text(relative, plistXml(root)); }

    bool has(const std::string& relative) const { return m_written.count(relative) != 0; }
    const std::set<std::string>& written() const { return m_written; }

    struct Shown {
        std::string path, caption;
        CanvasPtr canvas;
    };
    const std::vector<Shown>& shown() const { return m_shown; }

    void noteArmature(const std::string& name, const std::vector<std::string>& bones,
                      const std::vector<std::string>& movements);
    const std::map<std::string, std::pair<std::vector<std::string>, std::vector<std::string>>>& armatures() const {
        return m_armatures;
    }

private:
    std::string m_root;
    std::set<std::string> m_written;
    std::vector<Shown> m_shown;
    std::map<std::string, std::pair<std::vector<std::string>, std::vector<std::string>>> m_armatures;
};

void makeDirs(const std::string& filePath);

}  // namespace ag

/*
 * Converts between libplist's node trees and the engine's Value, for XML and binary property
 * lists. Reading goes from readFile through parse to tryParse, which checks the text, lets
 * libplist build a tree and copies it with fromPlist. Writing goes the other way, with toPlist
 * building a tree that libplist then serialises. The trees live only during a call, each owned
 * through its root by a PlistHolder, and what callers receive is copied out of them.
 */
#include "engine/data/Plist.h"

#include <plist/plist.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "engine/base/Log.h"
#include "engine/data/FileUtils.h"

namespace engine {

namespace {

// Property-list dates count from 2001-01-01; ours from 1970-01-01.
constexpr double kMacEpoch = 978307200.0;
// Deeper nesting than this is no game content; refuse it rather than recurse on.
constexpr int kMaxDepth = 256;

// Freeing the root frees all its children, so the nodes handed out during a walk are borrowed and
// must not be freed or used after the holder is gone.
struct PlistHolder {
    plist_t node = nullptr;
    ~PlistHolder() { if (node) plist_free(node); }
};

// Copies one node and, recursively, what it holds. The root has depth 0, so a node at depth 256 is
// still read and one at 257 fails the whole list. `out` is assigned only once the node is
// complete.
bool fromPlist(plist_t node, int depth, Value& out) {
    if (depth > kMaxDepth) return false;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        out = Value(b != 0);
        return true;
    }
    case PLIST_UINT: {
        uint64_t u = 0;
        plist_get_uint_val(node, &u);
        // The cast keeps the 64 bits, so 2^64 - 1 becomes -1, and the opposite cast in toPlist
        // gives the same bits back.
        out = Value(static_cast<long long>(u));
        return true;
    }
    case PLIST_UID: {
        uint64_t u = 0;
        plist_get_uid_val(node, &u);
        out = Value(static_cast<long long>(u));
        return true;
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        out = Value(d);
        return true;
    }
    case PLIST_STRING:
    case PLIST_KEY: {
        uint64_t len = 0;
        const char* s = plist_get_string_ptr(node, &len);
        out = Value(std::string(s ? s : "", s ? static_cast<std::size_t>(len) : 0));
        return true;
    }
    case PLIST_DATA: {
        uint64_t len = 0;
        const char* p = plist_get_data_ptr(node, &len);
        out = Value::data(std::string(p ? p : "", p ? static_cast<std::size_t>(len) : 0));
        return true;
    }
    case PLIST_DATE: {
        int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        // The parts are seconds and microseconds after the property-list epoch: 1 and 500000 give
        // 978307201.5.
        out = Value::date(kMacEpoch + sec + usec / 1e6);
        return true;
    }
    case PLIST_ARRAY: {
        uint32_t n = plist_array_get_size(node);
        ValueArray a;
        a.reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
            Value v;
            if (!fromPlist(plist_array_get_item(node, i), depth + 1, v)) return false;
            a.push_back(std::move(v));
        }
        out = Value(std::move(a));
        return true;
    }
    case PLIST_DICT: {
        ValueDict d;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        bool ok = true;
        while (it) {
            char* key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, it, &key, &item);
            // libplist reports the end of the dictionary by leaving the key null. The key is an
            // allocated copy to be freed here, while the item still belongs to the tree.
            if (!key) break;
            Value v;
            if (item && !fromPlist(item, depth + 1, v)) ok = false;
            // On failure nothing is stored, but the loop still reaches the free of the key before
            // it breaks, and the iterator is freed after it.
            if (ok) d.set(key, std::move(v));
            std::free(key);
            if (!ok) break;
        }
        std::free(it);
        if (!ok) return false;
        out = Value(std::move(d));
        return true;
    }
    default:
        return false;
    }
}

// nullptr for a null value (which has no property-list form).
plist_t toPlist(const Value& v, int depth) {
    // Too deep a value is treated like a null one: the container above leaves it out and the rest
    // is still written, whereas fromPlist refuses the whole list.
    if (depth > kMaxDepth) return nullptr;
    switch (v.type()) {
    case Value::Type::Null: return nullptr;
    case Value::Type::Bool: return plist_new_bool(v.asBool() ? 1 : 0);
    case Value::Type::Integer: return plist_new_uint(static_cast<uint64_t>(v.asInt64()));
    case Value::Type::Real: return plist_new_real(v.asDouble());
    case Value::Type::String: return plist_new_string(v.asString().c_str());
    case Value::Type::Data: {
        std::string bytes = v.asString();
        return plist_new_data(bytes.data(), bytes.size());
    }
    case Value::Type::Date: {
        double mac = v.asDouble() - kMacEpoch;
        // Rounding down keeps the fraction positive for dates before 2001: -0.25 becomes -1 second
        // and 750000 microseconds.
        double whole = std::floor(mac);
        double limit = static_cast<double>(std::numeric_limits<int32_t>::max());
        if (whole > limit) whole = limit;
        if (whole < -limit) whole = -limit;
        auto usec = static_cast<int32_t>(std::lround((mac - whole) * 1e6));
        // Rounding can reach a full second: a fraction of 0.9999996 gives 1000000, which is cut to
        // 999999.
        if (usec >= 1000000) usec = 999999;
        if (usec < 0) usec = 0;
        return plist_new_date(static_cast<int32_t>(whole), usec);
    }
    case Value::Type::Array: {
        plist_t a = plist_new_array();
        // Appending hands the item over to the array, so it is freed with the tree and not here.
        for (const auto& e : v.asArray())
            if (plist_t item = toPlist(e, depth + 1)) plist_array_append_item(a, item);
        return a;
    }
    case Value::Type::Dict: {
        plist_t d = plist_new_dict();
        for (const auto& e : v.asDict())
            if (plist_t item = toPlist(e.second, depth + 1)) plist_dict_set_item(d, e.first.c_str(), item);
        return d;
    }
    }
    return nullptr;
}

void logMalformed(const std::string& name, std::size_t size) {
    if (name.empty()) log("Plist: malformed property list (%zu bytes)", size);
    else log("Plist: malformed property list \"%s\"", name.c_str());
}

// Whole, shortest-form UTF-8 with no NUL byte. libplist ends the program (an assertion)
// on a dictionary key whose text is not what its length says, which such bytes in a key
// give; lists with them are refused before their keys are read.
bool cleanText(const unsigned char* p, std::size_t n) {
    std::size_t i = 0;
    while (i < n) {
        const unsigned c = p[i];
        if (c == 0) return false;
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        unsigned min, cp;
        // The lead byte gives the length, the smallest code point that needs that length, and the
        // first bits. E2 82 AC starts with 2 and ends as 0x20AC. C0 and C1 could only begin
        // overlong forms, so they are refused here.
        if (c >= 0xC2 && c <= 0xDF) { len = 2; min = 0x80; cp = c & 0x1F; }
        else if (c >= 0xE0 && c <= 0xEF) { len = 3; min = 0x800; cp = c & 0x0F; }
        else if (c >= 0xF0 && c <= 0xF4) { len = 4; min = 0x10000; cp = c & 0x07; }
        else return false;
        // A sequence cut off by the end of the text must fail before its missing bytes are read.
        if (i + len > n) return false;
        for (std::size_t k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Catches what the lead byte cannot show: E0 80 80 decodes to 0, below its minimum of
        // 0x800, and ED A0 80 decodes to the surrogate 0xD800.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

} // namespace

// `out` is made null first and filled only after the whole tree has been converted, so a failed
// parse never leaves part of a list in it.
bool Plist::tryParse(const void* bytes, std::size_t size, Value& out) {
    out = Value();
    // libplist takes 32-bit lengths, so a larger size would be cut short by the cast below.
    if (!bytes || size == 0 || size > std::numeric_limits<uint32_t>::max()) return false;
    const char* text = static_cast<const char*>(bytes);
    const uint32_t length = static_cast<uint32_t>(size);
    PlistHolder root;
    if (plist_is_binary(text, length)) {
        // Its keys are checked in the XML form of the list, which is then read instead.
        PlistHolder binary;
        plist_from_bin(text, length, &binary.node);
        if (!binary.node) return false;
        char* xml = nullptr;
        uint32_t xmlLength = 0;
        plist_to_xml(binary.node, &xml, &xmlLength);
        if (!xml) return false;
        // When the check fails the root stays null. The XML text is then still freed, and the test
        // after both branches returns false.
        if (cleanText(reinterpret_cast<const unsigned char*>(xml), xmlLength)) plist_from_xml(xml, xmlLength, &root.node);
        std::free(xml);
    } else {
        if (!cleanText(static_cast<const unsigned char*>(bytes), size)) return false;
        plist_from_memory(text, length, &root.node);
    }
    if (!root.node) return false;
    Value v;
    if (!fromPlist(root.node, 0, v)) return false;
    out = std::move(v);
    return true;
}

Value Plist::parse(const std::string& bytes, const std::string& name) {
    Value v;
    if (!tryParse(bytes.data(), bytes.size(), v)) logMalformed(name, bytes.size());
    return v;
}

Value Plist::parse(const std::vector<unsigned char>& bytes, const std::string& name) {
    Value v;
    if (!tryParse(bytes.data(), bytes.size(), v)) logMalformed(name, bytes.size());
    return v;
}

Value Plist::readFile(const std::string& path) {
    FileUtils& files = FileUtils::instance();
    std::string full = files.fullPathFor(path);
    // Looking the path up first lets a missing file and an unreadable one give different log
    // lines.
    if (full.empty()) {
        log("Plist: cannot find \"%s\"", path.c_str());
        return Value();
    }
    std::vector<unsigned char> bytes;
    if (!files.readFile(full, bytes)) {
        log("Plist: cannot read \"%s\"", path.c_str());
        return Value();
    }
    return parse(bytes, path);
}

std::string Plist::writeXml(const Value& value) {
    PlistHolder root;
    root.node = toPlist(value, 0);
    if (!root.node) return std::string();
    char* xml = nullptr;
    uint32_t len = 0;
    plist_to_xml(root.node, &xml, &len);
    // The string is built with the reported length and is empty if libplist produced nothing,
    // which writeXmlFile takes as a failure.
    std::string out(xml ? xml : "", xml ? len : 0);
    if (xml) plist_to_xml_free(xml);
    return out;
}

// The result can contain NUL bytes, so callers must go by its size and not treat it as C text.
std::string Plist::writeBinary(const Value& value) {
    PlistHolder root;
    root.node = toPlist(value, 0);
    if (!root.node) return std::string();
    char* bin = nullptr;
    uint32_t len = 0;
    plist_to_bin(root.node, &bin, &len);
    std::string out(bin ? bin : "", bin ? len : 0);
    if (bin) plist_to_bin_free(bin);
    return out;
}

bool Plist::writeXmlFile(const Value& value, const std::string& fullPath) {
    std::string xml = writeXml(value);
    // Stopping here keeps a null value from replacing an existing file with an empty one.
    if (xml.empty()) {
        log("Plist: nothing to write to \"%s\"", fullPath.c_str());
        return false;
    }
    return FileUtils::writeFileAtomically(fullPath, xml);
}

} // namespace engine

/*
 * Reads a number from a dictionary entry holding either a number or text, and falls back to the
 * caller's default.
 */
#include "engine/data/ConfigNumber.h"

#include <cmath>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/base/Parse.h"

namespace engine {

double configNumber(const Value& dict, const std::string& key, double def, const std::string& file) {
    const Value& v = dict[key];
    double d = 0;
    std::string text;
    if (v.isReal() || v.isInteger()) {
        d = v.asDouble(std::nan(""));
        text = v.asString();
    } else if (v.isString()) {
        text = v.asString();
        const char* start = text.c_str();
        char* end = nullptr;
        d = std::strtod(start, &end);
        while (end && *end && (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')) ++end;
        // Trailing blanks are accepted but other leftovers are not: "12 " gives 12, while "12px"
        // gives the default without a log line. "inf" parses completely, so it goes on to the
        // logged refusal below.
        if (end == start || (end && *end)) return def;   // not a number at all
    } else {
        return def;
    }
    if (isUsableNumber(d)) return d;
    log("%s: \"%s\" is %s, not a usable number; %g is used", file.c_str(), key.c_str(), text.c_str(), def);
    return def;
}

} // namespace engine

// Property lists, configuration texts and the settings file.
#include <fstream>
#include <string>

#include "../FuzzTargets.h"
#include "engine/base/Parse.h"
#include "engine/data/ConfigNumber.h"
#include "engine/data/FileUtils.h"
#include "engine/data/Plist.h"
#include "engine/data/UserDefaults.h"
#include "engine/data/Value.h"

namespace fuzz {

namespace {

// Every reading a game makes of a value: numbers, texts, children.
void readAll(const engine::Value& v, int depth = 0) {
    (void)v.asBool();
    (void)v.asInt();
    (void)v.asInt64();
    (void)v.asFloat();
    (void)v.asDouble();
    (void)v.asString();
    // Bounds the recursion on deeply nested input: a value at depth 65 still has its own readings
    // made, but its children are not visited.
    if (depth > 64) return;
    for (const engine::Value& e : v.asArray()) readAll(e, depth + 1);
    for (const auto& [key, e] : v.asDict()) {
        (void)engine::configNumber(v, key, 1, "fuzz");
        readAll(e, depth + 1);
    }
}

} // namespace

int plist(const uint8_t* data, size_t size) {
    quietEngine();
    engine::Value v;
    if (!engine::Plist::tryParse(data, size, v)) return 0;
    readAll(v);
    // What the game writes back must read again.
    for (const std::string& written : {engine::Plist::writeXml(v), engine::Plist::writeBinary(v)}) {
        engine::Value again;
        // An empty text leaves nothing to read back. The result of the second parse is not
        // compared with the first value; only that it returns is tried here.
        if (!written.empty()) (void)engine::Plist::tryParse(written.data(), written.size(), again);
    }
    return 0;
}

// The same text goes to every reader, whatever kind it looks like, so each one also meets texts
// meant for the others.
int geometryText(const uint8_t* data, size_t size) {
    quietEngine();
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::Vec2 p;
    engine::Rect r;
    double d = 0;
    (void)engine::parsePoint(text, p);
    (void)engine::parseRect(text, r);
    (void)engine::parseNumberText(text, d);
    (void)engine::pointFromString(text, "fuzz", "point");
    (void)engine::sizeFromString(text, "fuzz", "size");
    // The rectangle is used even when the text did not parse as one, so containsPoint also meets
    // whatever rectFromString gives then.
    const engine::Rect rect = engine::rectFromString(text, "fuzz", "rect");
    (void)rect.containsPoint(engine::pointFromString(text));
    // configNumber looks a key up in a dictionary, so the text is wrapped under "k" first.
    engine::ValueDict dict;
    dict.set("k", engine::Value(text));
    (void)engine::configNumber(engine::Value(dict), "k", 0, "fuzz");
    (void)engine::Value(text).asInt();
    (void)engine::Value(text).asFloat();
    return 0;
}

int settings(const uint8_t* data, size_t size) {
    quietEngine();
    const std::string dir = scratchDir() + "/settings";
    engine::FileUtils::createDirectories(dir);
    {
        // The block around the stream closes it, which puts all bytes in the file before
        // reloadFrom opens it.
        std::ofstream out(dir + "/UserDefault.plist", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::UserDefaults& defaults = engine::UserDefaults::instance();
    // The settings are one object for the whole process, so every input has to be loaded into it
    // explicitly.
    defaults.reloadFrom(dir);
    // The keys the game reads, with their types, then a write of one.
    (void)defaults.getBoolForKey("audio", true);
    (void)defaults.getBoolForKey("isLaunched");
    (void)defaults.getIntegerForKey("DoctorState", 1);
    (void)defaults.getBoolForKey("appOut");
    (void)defaults.getStringForKey("name");
    (void)defaults.getFloatForKey("volume");
    // The value is inverted so that the one stored differs from the one just read: a file without
    // "audio" reads as true and gets false.
    defaults.setBoolForKey("audio", !defaults.getBoolForKey("audio", true));
    (void)defaults.flush();
    defaults.reset();
    return 0;
}

} // namespace fuzz

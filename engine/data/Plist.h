#pragma once
#include <string>
#include <vector>

#include "engine/data/Value.h"

namespace engine {

// Property lists, XML or binary, read into `Value`s and written back.
class Plist {
public:
    // Reads an asset path (looked up through FileUtils) or an absolute path.
    // A missing, unreadable or malformed file gives a null value and one log
    // line naming the path.
    static Value readFile(const std::string& path);

    // Parses the bytes of an XML or binary property list. Malformed bytes give
    // a null value and one log line (naming `name` when one is given).
    static Value parse(const std::string& bytes, const std::string& name = std::string());
    static Value parse(const std::vector<unsigned char>& bytes, const std::string& name = std::string());
    // Same without the log line; false for malformed bytes.
    static bool tryParse(const void* bytes, std::size_t size, Value& out);

    // A null value has no property-list form: it gives "" at the top and is
    // left out of the arrays and dictionaries that hold it.
    static std::string writeXml(const Value& value);
    static std::string writeBinary(const Value& value);
    // writeXml into a file, atomically (see FileUtils::writeFileAtomically).
    static bool writeXmlFile(const Value& value, const std::string& fullPath);
};

} // namespace engine

#pragma once
#include <memory>
#include <string>

#include "engine/anim/ArmatureData.h"

namespace engine {

// Reads an armature export (the ".ExportJson" file; its layout is described at
// the top of ExportReader.cpp) into an ExportData.
class ExportReader {
public:
    // The file through FileUtils. Null, with one log line naming the file, when it
    // is missing or is not an export. Problems inside an otherwise usable export
    // (a bone whose parent does not exist, ...) are logged and mended.
    static std::shared_ptr<ExportData> readFile(const std::string& path);
    // The same from text; `path` only names the export in log lines.
    static std::shared_ptr<ExportData> parse(const std::string& json, const std::string& path);
};

} // namespace engine

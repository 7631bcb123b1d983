#pragma once
#include <string>

#include "engine/base/Geometry.h"

namespace engine {

// Point, size and rectangle texts of the configuration files: "{x,y}", "{w,h}"
// and "{{x,y},{w,h}}". Text that does not parse gives a zero value and a log line.
Vec2 pointFromString(const std::string& text);
Size sizeFromString(const std::string& text);
Rect rectFromString(const std::string& text);

// Same, reporting whether the text parsed.
bool parsePoint(const std::string& text, Vec2& out);
bool parseRect(const std::string& text, Rect& out);

} // namespace engine

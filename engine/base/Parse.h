#pragma once
#include <string>

#include "engine/base/Geometry.h"

namespace engine {

// The largest magnitude a number of a configuration or a sheet may have: design units,
// pixels, seconds and degrees all stay far below it. A value beyond it (or not finite)
// is refused as if the text did not parse.
constexpr double kMaxConfigNumber = 1e6;
bool isUsableNumber(double v);

// Point, size and rectangle texts of the configuration files: "{x,y}", "{w,h}"
// and "{{x,y},{w,h}}". Text that does not parse, or holds a number that is not
// finite or beyond kMaxConfigNumber, gives a zero value and a log line.
Vec2 pointFromString(const std::string& text);
Size sizeFromString(const std::string& text);
Rect rectFromString(const std::string& text);

// Same, naming the file and the key the text was read from in the log line.
Vec2 pointFromString(const std::string& text, const std::string& file, const std::string& key);
Size sizeFromString(const std::string& text, const std::string& file, const std::string& key);
Rect rectFromString(const std::string& text, const std::string& file, const std::string& key);

// Same, reporting whether the text parsed (and holds usable numbers); nothing is logged.
bool parsePoint(const std::string& text, Vec2& out);
bool parseRect(const std::string& text, Rect& out);

// A number written as text ("12", "-0.5", "1e3"); false for anything else, for numbers
// that are not finite and for numbers beyond kMaxConfigNumber.
bool parseNumberText(const std::string& text, double& out);

} // namespace engine

#pragma once
#include <string>

namespace mbtest {

// Where a test writes its screenshot `name`: MB_SCREENSHOT_DIR when it is set,
// otherwise the folder of the test program (in the build tree, never the sources).
std::string screenshotPath(const std::string& name);

} // namespace mbtest

/*
 * Picks the path for a test's screenshot; when the program's own path can't be read, it falls back
 * to the current directory.
 */
#include "support/Screenshot.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace mbtest {

std::string screenshotPath(const std::string& name) {
    if (const char* dir = std::getenv("MB_SCREENSHOT_DIR")) return std::string(dir) + "/" + name;
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ((ec ? std::filesystem::path(".") : program.parent_path()) / name).string();
}

} // namespace mbtest

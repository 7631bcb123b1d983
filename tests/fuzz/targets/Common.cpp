/*
 * Lists the targets by name and sets up what they share: a scratch directory named after the
 * process id, with one folder as the engine's asset root and one as its writable directory. The
 * first call of either function creates the directory. Targets that use the engine call
 * quietEngine first; its work is done once per process. The directory is removed at normal exit.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "../FuzzTargets.h"
#include "engine/base/Log.h"
#include "engine/data/FileUtils.h"

namespace fuzz {

const Target kTargets[] = {
    {"plist", plist},     {"geometry_text", geometryText}, {"sprite_sheet", spriteSheet}, {"particles", particles},
    {"armature", armature}, {"feed", feed},                 {"settings", settings},        {"script", script},
};
const size_t kTargetCount = sizeof kTargets / sizeof kTargets[0];

const std::string& scratchDir() {
    // Never destroyed: the clean-up at exit still reads it.
    static const std::string& dir = *new std::string([] {
        struct stat st;
        const std::string base = ::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : "/tmp";
        std::string d = base + "/mb-fuzz-" + std::to_string(::getpid());
        engine::FileUtils::createDirectories(d + "/root");
        engine::FileUtils::createDirectories(d + "/writable");
        std::atexit([] {
            // With an error code a failed removal is ignored; an exception leaving an exit handler
            // would end the process through terminate.
            std::error_code ec;
            std::filesystem::remove_all(scratchDir(), ec);
        });
        return d;
    }());
    return dir;
}

void quietEngine() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::Log::setEchoToStderr(false);
    engine::FileUtils::instance().setAssetRoot(scratchDir() + "/root");
    engine::FileUtils::instance().setWritableDir(scratchDir() + "/writable");
}

} // namespace fuzz

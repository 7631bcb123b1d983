#pragma once
// The readers of outside data, each as one entry point taking a whole input. libFuzzer
// drives them (FuzzMain.cpp, one program per reader); the normal tests run them on the
// inputs kept under regressions/ and on the seed corpus of the content pack.
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

using Entry = int (*)(const uint8_t* data, size_t size);

int plist(const uint8_t* data, size_t size);        // property lists into the value model
int geometryText(const uint8_t* data, size_t size); // point, size, rectangle and number texts
int spriteSheet(const uint8_t* data, size_t size);  // sprite-sheet plists
int particles(const uint8_t* data, size_t size);    // particle files, run for a few frames
int armature(const uint8_t* data, size_t size);     // armature exports (JSON)
int feed(const uint8_t* data, size_t size);         // the more-games feed (JSON)
int settings(const uint8_t* data, size_t size);     // the settings file
int script(const uint8_t* data, size_t size);       // the headless runner's scripts

struct Target {
    const char* name;
    Entry entry;
};
// Every target, by the name of its program (fuzz_NAME) and of its folders.
extern const Target kTargets[];
extern const size_t kTargetCount;

// A scratch directory of this process (on /dev/shm when there is one), made on first use.
const std::string& scratchDir();
// Engine state every target shares: no log on stderr, an empty asset root.
void quietEngine();

} // namespace fuzz

#pragma once
#include <string>

class Doctor;
class Trigger;
namespace kids {
class KSRectSprite;
}

// One row of the tool catalogue.
struct ToolSet {
    const char* key;                // the tool key of the configuration files
    bool (*setUp)(Doctor*);         // the tool class's static SetUp; null for "empty"
    const char* helpImage;          // help banner shown while the tool is picked up ("" for none)
    int zOrder;                     // z-order of the tool's layer in the scene (dragged sprites sit at 30)
    Trigger* (*create)(Doctor*, kids::KSRectSprite* toolSprite, int index);   // null for "empty"
};

// Every tool the game knows, the "empty" row last.
extern const ToolSet ToolsSets[];

// Number of rows, the "empty" row included.
int numToolSets();
// The first row whose key is exactly `key`, or null.
const ToolSet* findToolSet(const std::string& key);

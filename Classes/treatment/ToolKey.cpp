/*
 * Makes autoreleased tool keys, which a keeper must retain.
 */
#include "treatment/ToolKey.h"

ToolKey* ToolKey::create(const std::string& key) {
    auto* object = new ToolKey(key);
    object->autorelease();
    return object;
}

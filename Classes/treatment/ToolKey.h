#pragma once
#include <string>

#include "engine/base/Ref.h"

// A tool key held as a counted object, so that a node can carry it as its
// user object (the part layers of a tool carry the key of the tool that made them).
class ToolKey : public engine::Ref {
public:
    static ToolKey* create(const std::string& key);
    explicit ToolKey(std::string key) : m_key(std::move(key)) {}
    const std::string& getString() const { return m_key; }

private:
    std::string m_key;
};

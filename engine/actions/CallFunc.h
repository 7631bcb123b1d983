#pragma once
#include <functional>

#include "engine/actions/Action.h"

namespace engine {

// Calls a function once, when the action runs.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);
    bool initWithFunction(std::function<void()> fn);
    void update(float t) override;

protected:
    std::function<void()> m_fn;
};

// Calls a function with the action's node.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> fn);
    bool initWithFunction(std::function<void(Node*)> fn);
    void update(float t) override;

protected:
    std::function<void(Node*)> m_fn;
};

// Calls a function with the action's node and a data pointer given at creation.
class CallFuncND : public ActionInstant {
public:
    static CallFuncND* create(std::function<void(Node*, void*)> fn, void* data);
    bool initWithFunction(std::function<void(Node*, void*)> fn, void* data);
    void update(float t) override;
    void* getData() const { return m_data; }

protected:
    std::function<void(Node*, void*)> m_fn;
    void* m_data = nullptr;
};

} // namespace engine

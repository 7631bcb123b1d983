/*
 * Three instant actions that differ only in what they pass to the stored function: nothing, the
 * node, or the node and a data pointer. Creation moves the function into the new object, and
 * update makes the call.
 */
#include "engine/actions/CallFunc.h"

#include <utility>

#include "engine/base/RefPtr.h"

namespace engine {

// The call-back may stop or release the action that calls it; each call keeps
// the action (and so the function being run) alive until it returns.

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* a = new CallFunc();
    if (a->initWithFunction(std::move(fn))) { a->autorelease(); return a; }
    delete a;
    return nullptr;
}

bool CallFunc::initWithFunction(std::function<void()> fn) {
    m_fn = std::move(fn);
    return true;
}

void CallFunc::update(float) {
    // Calling an empty std::function throws std::bad_function_call, so an action without a
    // function does nothing.
    if (!m_fn) return;
    RefPtr<CallFunc> keep(this);
    m_fn();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    auto* a = new CallFuncN();
    if (a->initWithFunction(std::move(fn))) { a->autorelease(); return a; }
    delete a;
    return nullptr;
}

bool CallFuncN::initWithFunction(std::function<void(Node*)> fn) {
    m_fn = std::move(fn);
    return true;
}

void CallFuncN::update(float) {
    if (!m_fn) return;
    RefPtr<CallFuncN> keep(this);
    m_fn(m_target);
}

CallFuncND* CallFuncND::create(std::function<void(Node*, void*)> fn, void* data) {
    auto* a = new CallFuncND();
    if (a->initWithFunction(std::move(fn), data)) { a->autorelease(); return a; }
    delete a;
    return nullptr;
}

bool CallFuncND::initWithFunction(std::function<void(Node*, void*)> fn, void* data) {
    m_fn = std::move(fn);
    // Only the pointer is kept, so whatever it points to must still exist when the action runs.
    m_data = data;
    return true;
}

void CallFuncND::update(float) {
    if (!m_fn) return;
    RefPtr<CallFuncND> keep(this);
    m_fn(m_target, m_data);
}

} // namespace engine

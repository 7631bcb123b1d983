/*
 * Counts references inside each object and deletes it when the last is released. The pool keeps
 * plain pointers and owes one release per add, so an object added twice is released twice.
 */
#include "engine/base/Ref.h"

#include <algorithm>
#include <atomic>
#include <cassert>

namespace engine {

namespace {
std::atomic<long> g_live{0};
} // namespace

Ref::Ref() { ++g_live; }
Ref::~Ref() { --g_live; }

long Ref::liveCount() { return g_live.load(); }

void Ref::retain() {
    assert(m_refs > 0);
    ++m_refs;
}

void Ref::release() {
    assert(m_refs > 0);
    if (--m_refs == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::add(Ref* object) { m_objects.push_back(object); }

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

void AutoreleasePool::drain() {
    while (!m_objects.empty()) {
        // Releasing can run destructors that add more objects. They land in the other vector, so
        // this loop's iterators stay valid, and the outer loop picks them up.
        m_draining.swap(m_objects);
        for (Ref* object : m_draining) object->release();
        m_draining.clear();
    }
}

} // namespace engine

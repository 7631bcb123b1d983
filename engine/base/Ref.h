#pragma once
#include <cstddef>
#include <vector>

namespace engine {

// Intrusive reference count. A new object starts with one reference held by
// its creator; `autorelease` hands that reference to the frame's pool, which
// drops it when the frame ends.
class Ref {
public:
    Ref();
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();
    Ref* autorelease();
    unsigned referenceCount() const { return m_refs; }

    // Number of live Ref objects in the process (tests and leak checks).
    static long liveCount();

private:
    unsigned m_refs = 1;
};

// The pool of objects whose reference is dropped at the end of the frame.
class AutoreleasePool {
public:
    static AutoreleasePool& instance();
    void add(Ref* object);
    // Releases every object added so far (objects added while draining are
    // released in the same call).
    void drain();
    std::size_t size() const { return m_objects.size(); }
    bool contains(const Ref* object) const;

private:
    std::vector<Ref*> m_objects;
    std::vector<Ref*> m_draining;
};

} // namespace engine

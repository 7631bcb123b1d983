/*
 * Shares ownership of an object that carries its own count, through its retain and release. Copies
 * and raw-pointer assignments add a reference, moves hand over the one already held, and the
 * destructor gives it back through reset.
 */
#pragma once
#include <utility>

namespace engine {

// Holds one reference to a Ref-derived object for as long as it lives.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* object) : m_ptr(object) { if (m_ptr) m_ptr->retain(); }
    RefPtr(const RefPtr& other) : RefPtr(other.m_ptr) {}
    RefPtr(RefPtr&& other) noexcept : m_ptr(other.m_ptr) { other.m_ptr = nullptr; }
    template <class U>
    RefPtr(const RefPtr<U>& other) : RefPtr(other.get()) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(const RefPtr& other) { assign(other.m_ptr); return *this; }
    RefPtr& operator=(RefPtr&& other) noexcept {
        if (this != &other) { T* old = m_ptr; m_ptr = other.m_ptr; other.m_ptr = nullptr; if (old) old->release(); }
        return *this;
    }
    RefPtr& operator=(T* object) { assign(object); return *this; }

    // The member is nulled before release, so code run by the object's destruction finds this
    // pointer already empty.
    void reset() { T* old = m_ptr; m_ptr = nullptr; if (old) old->release(); }
    T* get() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    T& operator*() const { return *m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }
    operator T*() const { return m_ptr; }

private:
    void assign(T* object) {
        // Retaining first keeps the object alive when it is already the one held, or is owned by
        // the old one.
        if (object) object->retain();
        T* old = m_ptr;
        m_ptr = object;
        if (old) old->release();
    }
    T* m_ptr = nullptr;
};

} // namespace engine

// An owning pointer to one reference of a stand-in object. Used inside the
// stand-in (bindings, recorded commands) and handy in tests; the engine keeps
// raw pointers and calls AddRef/Release itself.
#pragma once
#include <utility>

namespace host::gpu {

template <class T>
class Ref {
public:
    Ref() = default;
    // Takes a new reference on `pointer`.
    Ref(T* pointer) : m_pointer(pointer)  // NOLINT: implicit on purpose
    {
        if (m_pointer)
            m_pointer->AddRef();
    }
    Ref(const Ref& other) : Ref(other.m_pointer) {}
    Ref(Ref&& other) noexcept : m_pointer(std::exchange(other.m_pointer, nullptr)) {}
    ~Ref() { Reset(); }

    Ref& operator=(const Ref& other)
    {
        Ref copy(other);
        Swap(copy);
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept
    {
        Ref moved(std::move(other));
        Swap(moved);
        return *this;
    }
    // Takes a new reference on `pointer` (none when it is already held).
    Ref& operator=(T* pointer)
    {
        if (pointer == m_pointer)
            return *this;
        if (pointer)
            pointer->AddRef();
        if (T* old = std::exchange(m_pointer, pointer))
            old->Release();
        return *this;
    }

    // Wraps a pointer whose reference the caller hands over (a Create result).
    static Ref Adopt(T* pointer)
    {
        Ref ref;
        ref.m_pointer = pointer;
        return ref;
    }

    void Reset()
    {
        if (T* pointer = std::exchange(m_pointer, nullptr))
            pointer->Release();
    }
    // Hands the reference to the caller.
    T* Detach() { return std::exchange(m_pointer, nullptr); }
    // For Create calls: releases what is held and gives the slot to fill.
    T** Put()
    {
        Reset();
        return &m_pointer;
    }

    T* Get() const { return m_pointer; }
    T* operator->() const { return m_pointer; }
    T& operator*() const { return *m_pointer; }
    explicit operator bool() const { return m_pointer != nullptr; }
    bool operator==(const Ref& other) const { return m_pointer == other.m_pointer; }
    bool operator==(const T* other) const { return m_pointer == other; }

    void Swap(Ref& other) { std::swap(m_pointer, other.m_pointer); }

private:
    T* m_pointer = nullptr;
};

}  // namespace host::gpu

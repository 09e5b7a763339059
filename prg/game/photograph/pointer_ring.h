// Game::Photograph::PointerRing<T, N>: a fixed double-ended queue of at most
// N pointers, oldest first. The manager's queues never hold more than their
// pools can give, so a fixed ring keeps a photo free of any allocation.
//
// Thread rules: none of its own (the manager's lock).
#pragma once
#include <cstdint>

namespace Game::Photograph {

template <class T, uint64_t N>
class PointerRing {
public:
    uint64_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    bool full() const { return m_count == N; }
    T* operator[](uint64_t i) const { return m_items[(m_first + i) % N]; }
    T* front() const { return (*this)[0]; }
    // False (nothing added) when full.
    bool push_back(T* item)
    {
        if (m_count == N)
            return false;
        m_items[(m_first + m_count) % N] = item;
        ++m_count;
        return true;
    }
    void pop_front()
    {
        if (m_count == 0)
            return;
        m_first = (m_first + 1) % N;
        --m_count;
    }
    // Removes entry i; the later ones move up by one.
    void erase(uint64_t i)
    {
        if (i >= m_count)
            return;
        for (uint64_t k = i; k + 1 < m_count; ++k)
            m_items[(m_first + k) % N] = m_items[(m_first + k + 1) % N];
        --m_count;
    }
    void clear()
    {
        m_first = 0;
        m_count = 0;
    }

private:
    T* m_items[N] = {};
    uint64_t m_first = 0;
    uint64_t m_count = 0;
};

}  // namespace Game::Photograph

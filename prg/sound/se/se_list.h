// Sound::SeList<T>: the intrusive doubly linked list of the sound-effect
// records: a sentinel, insertion at the tail, walks from the head (oldest
// first) and an element count. T carries `listOwner`, `next` and `prev`.
//
// Thread rules: one thread, as the records it links.
#pragma once
#include <cstdint>

namespace Sound {

template <class T>
class SeList {
public:
    SeList() { Clear(); }
    SeList(const SeList&) = delete;
    SeList& operator=(const SeList&) = delete;

    // Forgets every element (their links are left as they are).
    void Clear()
    {
        m_sentinel.next = &m_sentinel;
        m_sentinel.prev = &m_sentinel;
        m_count = 0;
    }
    T* Head() const { return m_sentinel.next != &m_sentinel ? m_sentinel.next : nullptr; }
    T* Next(const T* element) const { return element->next != &m_sentinel ? element->next : nullptr; }
    uint64_t Count() const { return m_count; }
    bool Empty() const { return m_count == 0; }

    void PushBack(T* element)
    {
        element->prev = m_sentinel.prev;
        element->next = &m_sentinel;
        m_sentinel.prev->next = element;
        m_sentinel.prev = element;
        element->listOwner = this;
        ++m_count;
    }
    // Takes the element out of this list; nothing when it is in another.
    void Remove(T* element)
    {
        if (element->listOwner != this)
            return;
        element->prev->next = element->next;
        element->next->prev = element->prev;
        element->next = element->prev = nullptr;
        element->listOwner = nullptr;
        --m_count;
    }
    T* PopFront()
    {
        T* head = Head();
        if (head != nullptr)
            Remove(head);
        return head;
    }

private:
    T m_sentinel;
    uint64_t m_count = 0;
};

}  // namespace Sound

// An intrusive doubly linked list of records that carry `listPrev` and
// `listNext`, with its count, so that moving records between the pool's
// free and active lists never allocates. A record is on one list at a time.
#pragma once
#include <cstdint>

namespace qmsl {

template <typename T>
struct QmslList {
    T* head = nullptr;
    T* tail = nullptr;
    uint32_t count = 0;

    void Clear()
    {
        head = tail = nullptr;
        count = 0;
    }
    void PushBack(T* item)
    {
        item->listPrev = tail;
        item->listNext = nullptr;
        if (tail != nullptr)
            tail->listNext = item;
        else
            head = item;
        tail = item;
        ++count;
    }
    T* PopFront()
    {
        T* item = head;
        if (item != nullptr)
            Remove(item);
        return item;
    }
    void Remove(T* item)
    {
        if (item->listPrev != nullptr)
            item->listPrev->listNext = item->listNext;
        else
            head = item->listNext;
        if (item->listNext != nullptr)
            item->listNext->listPrev = item->listPrev;
        else
            tail = item->listPrev;
        item->listPrev = item->listNext = nullptr;
        --count;
    }
};

}  // namespace qmsl

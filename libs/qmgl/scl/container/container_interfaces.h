// The one interface family of the layout containers: generic code (sorting,
// copying, string filling) works on any of them through these virtual
// operations. The order below is the order of the virtual table and is the
// same for every shape.
//
// Elements are plain records copied byte-wise, except array elements that
// are composites holding arrays of their own (see scl_array.h).
//
// Thread rules: none inside; owners lock around shared containers.
#pragma once
#include <cstdint>

namespace qmgl::scl {

// What GetContainerKind answers.
enum ContainerKind : int32_t {
    kContainerArray = 0,
    kContainerStackOrQueue = 1,
    kContainerList = 3,
};

template <class T>
class IContainerOnlyLook {
public:
    virtual ~IContainerOnlyLook() = default;
    virtual const T* At(uint32_t index) const = 0;
    virtual T* At(uint32_t index) = 0;
    virtual uint32_t GetCount() const = 0;
    virtual uint32_t GetCapacity() const = 0;
    virtual int32_t GetContainerKind() const = 0;
    virtual bool IsEmpty() const = 0;
    // Capacity times the element size (lists: times the node size).
    virtual uint64_t GetAllocatedSize() const = 0;

    // Earlier name of GetAllocatedSize.
    uint64_t GetCapacityBytes() const { return GetAllocatedSize(); }
};

template <class T>
class IContainer : public IContainerOnlyLook<T> {
public:
    // Count 0; the storage stays.
    virtual void Clear() = 0;
    // Gives the storage back; count and capacity become 0.
    virtual int32_t Release() = 0;
    // Appends a copy; false when no room could be made.
    virtual bool Add(const T& value) = 0;
    // Ignored when either index is not below the count.
    virtual void Swap(uint32_t a, uint32_t b) = 0;
    // Capacity grows by n.
    virtual void Grow(uint32_t n) = 0;
    // Capacity becomes at least n.
    virtual void Reserve(uint32_t n) = 0;
    // Copies the last element to `out` and drops it. On an empty container
    // `out` receives zero bytes and the answer is false.
    virtual bool RemoveLast(T* out) = 0;

    // Earlier names of the same operations.
    bool PushBack(const T& value) { return Add(value); }
    void ReserveMore(uint32_t n) { Grow(n); }
    // The last element, removed; a zero value when empty.
    T PopBack()
    {
        T value{};
        RemoveLast(&value);
        return value;
    }
};

template <class T>
class IVector : public IContainer<T> {
public:
    // Sets the count, at most to the capacity.
    virtual void SetCount(uint32_t n) = 0;
};

template <class T>
class IList : public IContainer<T> {
public:
    // Appends, then moves the new element to `index` (clamped to the last position).
    virtual bool Insert(uint32_t index, const T& value) = 0;
    // Ignored when index is not below the count.
    virtual void RemoveAt(uint32_t index) = 0;
};

// Stacks and queues share one shape; Pop takes the last element of a stack
// and the first of a queue, Peek shows the one Pop would take.
template <class T>
class IStack : public IContainer<T> {
public:
    virtual bool Push(const T& value) = 0;
    // On an empty stack `out` receives zero bytes and the answer is false.
    virtual bool Pop(T* out) = 0;
    // Null when empty.
    virtual T* Peek() = 0;
};

template <class T>
class IQueue : public IContainer<T> {
public:
    virtual bool Push(const T& value) = 0;
    virtual bool Pop(T* out) = 0;
    virtual T* Peek() = 0;
};

}  // namespace qmgl::scl

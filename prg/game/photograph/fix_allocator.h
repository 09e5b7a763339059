// Game::Photograph::FixAllocator: a pool of equal blocks carved from one
// allocation, with an intrusive free list (the first 8 bytes of a free block
// hold the next one). InstanceAllocator<T> is its typed form.
//
// Thread rules: none of its own; the photograph manager calls it under its lock.
#pragma once
#include <cstdint>
#include <new>
#include <utility>

namespace qmgl {
class IMemoryAllocator;
}

namespace Game::Photograph {

class FixAllocator {
public:
    explicit FixAllocator(qmgl::IMemoryAllocator* owner) : m_owner(owner) {}
    // Forgets the block; the owner gets it back through Release.
    virtual ~FixAllocator() = default;
    FixAllocator(const FixAllocator&) = delete;
    FixAllocator& operator=(const FixAllocator&) = delete;

    // `count` blocks of `size` bytes rounded up to 16, in one allocation of
    // `alignment`. False (not ready) without an owner or when it cannot be had.
    bool Initialize(int32_t count, int32_t size, int32_t alignment);
    // A free block, or null when none is left.
    void* Allocate();
    // Back on the free list; null is ignored.
    void Free(void* block);
    // Returns the block to the owner; the pool is empty and not ready after it.
    void Release();

    int32_t GetStride() const { return m_stride; }
    int32_t GetCapacity() const { return m_capacity; }
    int32_t GetFreeCount() const { return m_freeCount; }
    bool IsReady() const { return m_ready != 0; }
    // Whether `block` is one of this pool's blocks.
    bool Owns(const void* block) const;

private:
    qmgl::IMemoryAllocator* m_owner;
    uint8_t* m_block = nullptr;
    void* m_head = nullptr;
    int32_t m_stride = 0;
    int32_t m_capacity = 0;
    int32_t m_freeCount = 0;
    uint8_t m_ready = 0;
};

template <class T>
class InstanceAllocator final : public FixAllocator {
public:
    using FixAllocator::FixAllocator;
    bool Initialize(int32_t count, int32_t alignment) { return FixAllocator::Initialize(count, sizeof(T), alignment); }
    template <class... Args>
    T* New(Args&&... args)
    {
        void* block = Allocate();
        return block != nullptr ? ::new (block) T(std::forward<Args>(args)...) : nullptr;
    }
    void Delete(T* object)
    {
        if (object == nullptr)
            return;
        object->~T();
        Free(object);
    }
};

}  // namespace Game::Photograph

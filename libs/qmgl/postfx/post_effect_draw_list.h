// The functors of one pass of a package instance, run in order with the
// device's render state saved around them: depth writes and the depth test
// are off while they run, and afterwards every saved state whose recorded
// value changed is recorded back, so a pass leaves the frame's state as it
// found it.
//
// Built in place in memory its owner provides (an instance's block: no
// owner), or with an owner that Destroy frees it through.
//
// Thread rules: render thread only; plain counts.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"

namespace qmgl {

class CGraphicsDevice;
class CPostEffectFunctor;
class CPostEffectPackage;
class CPostEffectParameterSet;
class IMemoryAllocator;

class CPostEffectDrawList final : public CResource {
public:
    // Bytes of a list of `capacity` functor slots.
    static uint64_t ByteSize(uint32_t capacity);
    // A list in `memory` with reference count 1, `count` (at most
    // `capacity`) empty slots in use and the given owner (or null).
    static CPostEffectDrawList* Construct(void* memory, uint32_t capacity, uint32_t count, IMemoryAllocator* owner);

    // Releases the functors, then frees the memory when the list has an owner.
    void Destroy() override;

    // Puts `functor` (a reference is taken; null empties the slot) in slot `index`.
    bool SetElement(uint32_t index, CPostEffectFunctor* functor);
    CPostEffectFunctor* GetElement(uint32_t index) const { return index < m_count ? m_elements[index] : nullptr; }
    uint32_t GetCount() const { return m_count; }
    uint32_t GetCapacity() const { return m_capacity; }

    // Executes every functor in order, their results ignored, between the
    // save and the restore of the device's render state. True.
    bool Draw(CPostEffectParameterSet* parameters, CGraphicsDevice* device, CPostEffectPackage* package);

private:
    CPostEffectDrawList(IMemoryAllocator* owner, uint32_t capacity, uint32_t count, CPostEffectFunctor** elements)
        : m_owner(owner), m_capacity(capacity), m_count(count), m_elements(elements)
    {
    }
    ~CPostEffectDrawList() override;

    IMemoryAllocator* m_owner;
    uint32_t m_capacity;
    uint32_t m_count;
    CPostEffectFunctor** m_elements;  // behind the object, one reference each
};

}  // namespace qmgl

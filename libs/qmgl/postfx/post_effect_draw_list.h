// The functors of one pass of a package instance, run in order with the
// device's render state saved around them: depth writes and the depth test
// are off while they run, and afterwards every saved state whose recorded
// value changed is recorded back, so a pass leaves the frame's state as it
// found it.
//
// Built in place in memory its owner provides (an instance's block: no
// owner), or with an owner that Destroy frees it through.
//
// Every run of a functor is tallied by the class its entry names, so that a
// program can tell which kinds of functor ran and how often they failed.
//
// Thread rules: render thread only; plain counts. The tally is read from any
// thread (under its own lock).
#pragma once
#include <cstddef>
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

    // Executes every functor in order, their results ignored (but tallied),
    // between the save and the restore of the device's render state. True.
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

// A functor class's runs over the process: how often a functor of it was
// executed by a pass and how many of those runs returned false.
constexpr size_t kFunctorRunNameBytes = 48;
struct S_POST_EFFECT_FUNCTOR_RUNS {
    char name[kFunctorRunNameBytes];
    uint64_t runs;
    uint64_t failed;
};

// The classes that ran, in the order they first ran; `index` below the count.
uint32_t GetPostEffectFunctorRunKinds();
bool GetPostEffectFunctorRuns(uint32_t index, S_POST_EFFECT_FUNCTOR_RUNS* out);
// Forgets every figure (for tests).
void ResetPostEffectFunctorRuns();

}  // namespace qmgl

// The engine's post-effect service: the registry of functor creators and
// what every package shares, the full-screen quad and the two families of
// shared vertex programs (family A for selector 4, family B for selectors
// 0-3, nine kinds each).
//
// Thread rules: made, used and destroyed on the render thread; the device
// reference is taken under the engine's reference-count lock.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"
#include "qmgl/postfx/post_effect_vertex_program.h"

namespace qmgl {

class CGraphicsDevice;
class CPostEffectFunctor;
class CVertexBuffer;
class CVertexFormat;
class IMemoryAllocator;
class IPostEffectFunctorCreator;

// Program slots: family A 0-8, family B 9-17.
constexpr uint32_t kPostEffectProgramSlots = 2 * kPostEffectSharedKinds;
// The family selector of family A; 0-3 select family B.
constexpr uint32_t kPostEffectFamilyASelector = 4;

class CPostEffectSystem final : public CResource {
public:
    // A system with one reference whose Initialize ran (null allocator: the
    // engine context's); null when memory is short or the quad cannot be made.
    static CPostEffectSystem* Create(IMemoryAllocator* allocator, CGraphicsDevice* device);

    // Builds the shared quad and registers the engine's creators (either
    // way); returns whether the quad was built.
    bool Initialize();
    // Unlinks the engine's creators, releases the cached programs, the quad
    // and the device, then frees the object.
    void Destroy() override;

    // Appends a creator at the end of the registry; one already listed is
    // left where it is.
    void AddCreator(IPostEffectFunctorCreator* creator);
    // Byte size of the named functor class; 0 when no creator knows it.
    uint32_t GetFunctorSize(const char* className) const;
    // Constructs the named functor in `memory` with reference count 1 and
    // its size in *size; null (size 0) when no creator makes it.
    CPostEffectFunctor* CreateFunctor(void* memory, const char* className, uint64_t* size) const;
    IPostEffectFunctorCreator* GetFirstCreator() const { return m_creators; }

    // A program of `kind` with a reference for the caller: kinds 0-8 the
    // family's shared one (made from the bytecode the first time), 256 a new
    // one each time; null for another kind or when it cannot be made.
    CPostEffectVertexProgram* GetVertexProgram(uint32_t familySelector, int32_t kind, const void* bytecode,
                                               uint64_t size);
    // The cached program of a slot, or null.
    CPostEffectVertexProgram* GetCachedProgram(uint32_t slot) const
    {
        return slot < kPostEffectProgramSlots ? m_programs[slot] : nullptr;
    }
    // True when the family already holds a program of that kind (the package
    // reader then skips the record's bytecode).
    bool HasSharedProgram(uint32_t familySelector, int32_t kind) const;

    CVertexBuffer* GetQuadBuffer() const { return m_quadBuffer; }
    CVertexFormat* GetQuadFormat() const { return m_quadFormat; }
    IMemoryAllocator* GetAllocator() const { return m_allocator; }
    CGraphicsDevice* GetDevice() const { return m_device; }

private:
    CPostEffectSystem(IMemoryAllocator* allocator, CGraphicsDevice* device);
    ~CPostEffectSystem() override = default;
    static uint32_t ProgramSlot(uint32_t familySelector, int32_t kind);

    IMemoryAllocator* m_allocator;
    CGraphicsDevice* m_device;                      // one reference
    IPostEffectFunctorCreator* m_creators = nullptr;
    CPostEffectVertexProgram* m_programs[kPostEffectProgramSlots] = {};  // one reference each
    CVertexBuffer* m_quadBuffer = nullptr;          // one reference
    CVertexFormat* m_quadFormat = nullptr;          // one reference
};

}  // namespace qmgl

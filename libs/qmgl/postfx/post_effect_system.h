// The engine's post-effect service: the registry of functor creators and
// what every package shares, the full-screen quad and the two families of
// shared vertex programs (family A for selector 4, family B for selectors
// 0-3, nine kinds each). It loads packages into instances, acquires their
// render targets from the render-target pool and reads their shaders.
//
// One system is the process's (the first one made); instances and
// parameter sets find the registry and the pool through it.
//
// Thread rules: made, used and destroyed on the render thread (loading may
// run on the resource thread while nothing else uses the system); the
// device reference is taken under the engine's reference-count lock.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"
#include "qmgl/postfx/post_effect_vertex_program.h"

namespace qmgl {

class CByteArrayInputStream;
class CGraphicsDevice;
class CPostEffectFunctor;
class CPostEffectInstance;
class CPostEffectPackage;
class CPostEffectParameterSet;
class CPostEffectTargetPool;
class CPostEffectTextureTable;
class CTexture;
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
    // The first one becomes the process's system.
    static CPostEffectSystem* Create(IMemoryAllocator* allocator, CGraphicsDevice* device);
    // The process's system, made by the first call (whose caller owns that
    // reference); later calls add no reference.
    static CPostEffectSystem* GetInstance(IMemoryAllocator* allocator, CGraphicsDevice* device);
    static CPostEffectSystem* GetSingleton();

    // Builds the shared quad and registers the engine's creators (either
    // way); returns whether the quad was built.
    bool Initialize();
    // Unlinks the engine's creators, releases the cached programs, the quad,
    // the pool and the device, then frees the object.
    void Destroy() override;

    // --- packages and instances (post_effect_system_load.cpp) --------------------------
    // An instance read from the stream with its targets set up and its
    // shaders read; null, with everything released, on any failure.
    CPostEffectInstance* LoadInstance(CByteArrayInputStream* stream, const int32_t* sizeOverride);
    CPostEffectInstance* CloneInstance(CPostEffectInstance* existing, const int32_t* sizeOverride);
    // Reads the shader section into the package's entries through a scratch
    // block of `scratchBytes` bytes; false when a blob is short or larger
    // than the scratch, a program cannot be made, or a record is refused.
    bool LoadShaders(CPostEffectPackage* package, CByteArrayInputStream* stream, uint8_t* scratch,
                     uint64_t scratchBytes, void** objects);

    // --- render targets (post_effect_system_targets.cpp) --------------------------------
    // Takes a reference on the pool (null allowed) and releases the old one.
    void SetTargetPool(CPostEffectTargetPool* pool);
    CPostEffectTargetPool* GetTargetPool() const { return m_pool; }
    bool SetUpTargets(CPostEffectInstance* instance);
    // False for a set made for another instance.
    bool SetUpInstance(CPostEffectInstance* instance, CPostEffectParameterSet* parameters);
    // Render target `index` of the instance's package, sized from its size
    // record and the screen size, with a reference for the caller; or null.
    CTexture* AcquireTarget(CPostEffectInstance* instance, uint32_t index);
    CTexture* AcquireTargetSized(CPostEffectInstance* instance, uint32_t index, int32_t width, int32_t height);
    // Stores the size as the package's override and acquires the targets
    // again; false when one failed (the others are still acquired).
    bool ReacquireTargets(CPostEffectInstance* instance, int32_t width, int32_t height);
    int32_t SumNotify(CPostEffectInstance* instance);
    bool AllNotifyZero(CPostEffectInstance* instance, int32_t argument, int32_t value);
    int32_t Resize(CPostEffectInstance* instance, int32_t argument, int32_t width, int32_t height, int32_t value);
    void BeginTargetUse();
    void EndTargetUse();
    // Pushes `count` render targets after checking that each exists and can
    // be drawn into; false otherwise or when the device refuses.
    bool PushTargetsChecked(CTexture* const* outputs, uint32_t count, bool setViewport, uint32_t clearFlags,
                            uint32_t clearColour);

    // The table of textures the owner shares with every functor (entry 0
    // set by the owner); a reference is taken and the old one released.
    void SetTextureTable(CPostEffectTextureTable* table);
    CPostEffectTextureTable* GetTextureTable() const { return m_textureTable; }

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
    CPostEffectTargetPool* m_pool = nullptr;        // one reference, or null
    CPostEffectTextureTable* m_textureTable = nullptr;  // one reference, or null
};

}  // namespace qmgl

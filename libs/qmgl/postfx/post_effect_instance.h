// One usable copy of a post-effect package: the package (shared), one
// functor per named entry of every pass, grouped in a draw list per pass,
// and the texture table that says which texture stands for which render
// target. The game runs one pass per call with the scene image and a
// parameter set.
//
// An instance is one allocation, sized in advance: its fields, the pass
// table, the texture table with its items, and for every pass its draw list
// followed by that pass's functors.
//
// Thread rules: created where packages load; run and destroyed on the
// render thread. The device reference is taken under the engine's lock.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"

namespace qmgl {

class CByteArrayInputStream;
class CGraphicsDevice;
class CPostEffectDrawList;
class CPostEffectFunctor;
class CPostEffectPackage;
class CPostEffectParameterSet;
class CPostEffectTextureTable;
class CTexture;
class IMemoryAllocator;

// The semantic of the render target that receives the scene image.
inline constexpr char kInputSceneSemantic[] = "INPUT_SCENE";
// Current pass before the first successful run.
constexpr int32_t kNoPassRun = 2147483647;

class CPostEffectInstance final : public CResource {
public:
    // The block size Create allocates for `package`; 0 when it cannot be had.
    static uint64_t ComputeSize(const CPostEffectPackage* package);
    // Takes over the caller's package reference (released once on failure);
    // null when memory is short or a functor cannot be built. Functors are
    // made by the post-effect system's registry.
    static CPostEffectInstance* Create(IMemoryAllocator* allocator, CGraphicsDevice* device,
                                       CPostEffectPackage* package);
    // Reads the package from the stream first; `sizeOverride` (width,
    // height) or null is stored in the package.
    static CPostEffectInstance* CreateWithPackage(IMemoryAllocator* allocator, CGraphicsDevice* device,
                                                  CByteArrayInputStream* stream, const int32_t* sizeOverride);
    static CPostEffectInstance* CreateSharingPackage(IMemoryAllocator* allocator, CGraphicsDevice* device,
                                                     CPostEffectInstance* existing);

    // Destroys the draw lists (functors in place) and the table, releases
    // the package and the device, then frees the block.
    void Destroy() override;

    // Runs pass `pass` with the scene image (null: the one the table holds)
    // and the set's private targets; false, drawing nothing, when there is
    // no scene input, no scene image, or no such pass.
    bool Run(CTexture* scene, uint32_t pass, CPostEffectParameterSet* parameters);
    // A parameter set for this instance with `extra` bytes for user nodes.
    CPostEffectParameterSet* CreateParameterSet(uint32_t extra);
    // Raises the clear byte of every clear-once entry again.
    void RearmClears();

    CPostEffectPackage* GetPackage() const { return m_package; }
    CGraphicsDevice* GetDevice() const { return m_device; }
    IMemoryAllocator* GetAllocator() const { return m_allocator; }
    int32_t GetPassCount() const { return m_passCount; }
    int32_t GetCurrentPass() const { return m_currentPass; }
    CPostEffectDrawList* GetDrawList(uint32_t pass) const
    {
        return pass < static_cast<uint32_t>(m_passCount) ? m_drawLists[pass] : nullptr;
    }
    CPostEffectTextureTable* GetTextureTable() const { return m_textureTable; }
    // Calls `visit` on every functor, in pass order and slot order.
    template <class Visit>
    void ForEachFunctor(Visit&& visit) const;

private:
    CPostEffectInstance(IMemoryAllocator* allocator, CGraphicsDevice* device, CPostEffectPackage* package);
    ~CPostEffectInstance() override = default;
    bool BuildFunctors(uint8_t* memory, uint8_t* end);

    IMemoryAllocator* m_allocator;
    CGraphicsDevice* m_device;    // one reference
    CPostEffectPackage* m_package;  // one reference
    int32_t m_passCount = 0;
    int32_t m_currentPass = kNoPassRun;
    CPostEffectDrawList** m_drawLists = nullptr;
    CPostEffectTextureTable* m_textureTable = nullptr;
};

}  // namespace qmgl

#include "qmgl/postfx/post_effect_draw_list.h"

namespace qmgl {

template <class Visit>
void CPostEffectInstance::ForEachFunctor(Visit&& visit) const
{
    for (int32_t pass = 0; pass < m_passCount; ++pass) {
        const CPostEffectDrawList* list = m_drawLists[pass];
        if (list == nullptr)
            continue;
        for (uint32_t slot = 0; slot < list->GetCount(); ++slot) {
            if (CPostEffectFunctor* functor = list->GetElement(slot))
                visit(functor);
        }
    }
}

}  // namespace qmgl

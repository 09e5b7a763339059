// The render targets post-effect instances share: three fixed slots that
// the renderer fills (kinds 0-2), a pool of scratch targets matched by size,
// format and option and handed out once per set-up (kind 3), and new
// textures made for each request (kind 4). Kind 5 (an input the caller
// supplies) is never made here.
//
// A request's option is the sRGB switch of render-target creation; a pooled
// target matches when its width, height, engine format and sRGB flag all
// equal the request's.
//
// Thread rules: render thread only; the device reference is taken under
// the engine's reference-count lock.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"

namespace qmgl {

class CGraphicsDevice;
class CTexture;
class IMemoryAllocator;

// Places 0-2 are the fixed slots; the pooled places follow.
constexpr uint32_t kPostEffectFixedSlots = 3;
// Register's slot number that means "a pooled place".
constexpr int32_t kPostEffectPooledSlot = 3;
// The kind matched against the pooled places.
constexpr uint32_t kPostEffectScratchKind = 3;
// The kind that asks for a texture of its own (not kept by the pool).
constexpr uint32_t kPostEffectPrivateKind = 4;
// Place flags.
constexpr uint32_t kPostEffectPlaceInUse = 1u;
constexpr uint32_t kPostEffectPlaceResizable = 2u;

struct S_POST_EFFECT_TARGET_PLACE {
    CTexture* texture;  // one reference, or null
    uint32_t flags;
};

class CPostEffectTargetPool : public CResource {
public:
    // A pool of `capacity` (at least 1) pooled places with reference count 1,
    // or null; a null allocator means the engine context's.
    static CPostEffectTargetPool* Create(IMemoryAllocator* allocator, CGraphicsDevice* device, int32_t capacity);

    // Releases the device and every texture, then frees the pool.
    void Destroy() override;

    // Every place counts as free again.
    virtual void BeginUse();
    virtual void EndUse() {}
    // A texture with a reference for the caller, or null (kinds above 4, an
    // empty non-resizable fixed slot, or a device failure).
    virtual CTexture* Acquire(int32_t width, int32_t height, int32_t format, bool option, bool asRenderTarget,
                              int32_t textureFlag, uint32_t kind);
    // The first free pooled texture that matches, without a reference; null when none.
    virtual CTexture* Find(int32_t width, int32_t height, int32_t format, bool option) const;

    // Slots 0-2: the fixed place holds `texture` (a reference is taken).
    // Slot 3: the first empty pooled place takes it in use; with none empty
    // the first pooled place's texture is replaced. Other slots: nothing.
    void Register(CTexture* texture, int32_t slot);
    // Releases every texture and clears every flag.
    void Clear();

    void SetResizable(uint32_t place, bool resizable);
    const S_POST_EFFECT_TARGET_PLACE* GetPlace(uint32_t place) const
    {
        return place < kPostEffectFixedSlots + static_cast<uint32_t>(m_capacity) ? &m_places[place] : nullptr;
    }
    int32_t GetCapacity() const { return m_capacity; }
    CGraphicsDevice* GetDevice() const { return m_device; }

private:
    CPostEffectTargetPool(IMemoryAllocator* allocator, CGraphicsDevice* device, int32_t capacity,
                          S_POST_EFFECT_TARGET_PLACE* places);
    ~CPostEffectTargetPool() override = default;
    static bool Matches(const CTexture* texture, int32_t width, int32_t height, int32_t format, bool option);
    CTexture* CreateTarget(int32_t width, int32_t height, int32_t format, bool option) const;
    void Put(S_POST_EFFECT_TARGET_PLACE* place, CTexture* texture);

    IMemoryAllocator* m_allocator;
    CGraphicsDevice* m_device;  // one reference
    int32_t m_capacity;
    S_POST_EFFECT_TARGET_PLACE* m_places;  // behind the object: 3 + capacity
};

}  // namespace qmgl

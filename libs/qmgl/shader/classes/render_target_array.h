// A counted set of render targets of one size and format, made and released
// together (the targets of a multi-pass shader).
//
// Render thread. Counted without the engine lock; Destroy (the last
// release) releases the targets and frees the array through its allocator.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"

namespace qmgl {

class CGraphicsDevice;
class CTexture;
class IMemoryAllocator;

class CRenderTargetArray final : public CResource {
public:
    // `count` targets of width x height (each at least 1) made with the
    // device's CreateRenderTarget; a null allocator is the engine's. Null
    // when an argument is out of range, the allocation fails or any target
    // cannot be made (the ones made are released).
    static CRenderTargetArray* Create(CGraphicsDevice* device, uint32_t count, int32_t width, int32_t height,
                                      int32_t levels, int32_t format, int32_t sampleIndex, bool srgb,
                                      IMemoryAllocator* allocator);
    void Destroy() override;
    uint32_t GetCount() const { return m_count; }
    CTexture* GetTarget(uint32_t i) const { return i < m_count ? Targets()[i] : nullptr; }

private:
    CRenderTargetArray(IMemoryAllocator* allocator, uint32_t count);
    ~CRenderTargetArray() override = default;
    CTexture** Targets() const { return reinterpret_cast<CTexture**>(const_cast<CRenderTargetArray*>(this) + 1); }

    IMemoryAllocator* m_allocator;
    uint32_t m_count;
};

}  // namespace qmgl

// The render-target object: one mip (and slice range, or cube face) of a
// texture that the render-target stack can bind, with its target view
// (render-target or depth-stencil view) and default viewport.
//
// Counted without the engine lock; the last release hands it to the device.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"

namespace host::gpu {
class Resource;
class ShaderResourceView;
class View;
}  // namespace host::gpu

namespace qmgl {

class CGraphicsDevice;
class IMemoryAllocator;

struct S_RECT {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

constexpr uint32_t kRenderTargetRects = 16;

// The creation-time fields, in the order the creators pass them.
struct S_RENDER_TARGET_PARAM {
    host::gpu::Resource* texture = nullptr;     // referenced by the object
    host::gpu::View* targetView = nullptr;      // referenced by the object
    int32_t width = 0;
    int32_t height = 0;
    int32_t engineFormat = 0;
    int32_t sampleIndex = 0;
    bool srgb = false;
    int32_t surfaceIndex = 0;
    uint8_t mip = 0;
    int32_t firstSlice = 0;
    int32_t sliceCount = 1;
    host::gpu::Resource* copyTexture = nullptr;          // referenced, or null
    host::gpu::ShaderResourceView* stencilView = nullptr;  // referenced, or null
};

class CRenderTarget final : public CResource {
public:
    // Builds the object in `storage` and takes its references.
    static CRenderTarget* Make(void* storage, const S_RENDER_TARGET_PARAM& param, IMemoryAllocator* allocator);

    host::gpu::Resource* GetTexture() const { return m_texture; }
    host::gpu::View* GetTargetView() const { return m_targetView; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    int32_t GetEngineFormat() const { return m_engineFormat; }
    int32_t GetSampleIndex() const { return m_sampleIndex; }
    bool IsSrgb() const { return m_srgb != 0; }
    const S_RECT& GetDefaultViewport() const { return m_viewports[0]; }
    int32_t GetSliceCount() const { return m_sliceCount; }
    int32_t GetSurfaceIndex() const { return m_surfaceIndex; }
    host::gpu::Resource* GetCopyTexture() const { return m_copyTexture; }
    uint8_t GetMip() const { return m_mip; }
    int32_t GetFirstSlice() const { return m_firstSlice; }
    // The texture subresource of the target's mip in its first slice (the
    // surface index numbers targets, which differs for per-slice targets).
    uint32_t GetSubresource() const;
    host::gpu::ShaderResourceView* GetStencilView() const { return m_stencilView; }
    // The shader view through which stretching copies read the target, or
    // null: a single-mip, single-slice target starts with its texture's view
    // of its own sRGB choice; copies make and cache one for the others. The
    // view remembers the sRGB choice and whether it is an array view.
    host::gpu::ShaderResourceView* GetShaderView() const { return m_viewSlot; }
    bool IsShaderViewSrgb() const { return m_viewSrgb != 0; }
    bool IsShaderViewArray() const { return m_viewArray != 0; }
    // Takes a reference on `view` and releases the one held before.
    void SetShaderView(host::gpu::ShaderResourceView* view, bool srgb, bool array);
    // The fields the object was made with, for a second object over the
    // same views (a clone of its texture).
    S_RENDER_TARGET_PARAM GetParam() const;
    // The target's own viewport and scissor rectangles, kept between pushes
    // on the immediate context.
    S_RECT* GetViewportStore() { return m_viewports; }
    S_RECT* GetScissorStore() { return m_scissors; }

    // Releases the references and frees the object through its allocator;
    // an object owned by a texture only comes back to a count of 1.
    void Destroy() override;
    // Texture-owned targets live as long as their texture.
    void SetOwned(bool owned) { m_owned = owned; }
    bool IsOwned() const { return m_owned; }
    // The owner's release: ends the ownership, then drops its reference.
    void ReleaseOwned();
    // Bytes the device counted for the object, taken off again by Destroy.
    void SetCounted(CGraphicsDevice* device, int64_t bytes)
    {
        m_device = device;
        m_countedSize = bytes;
    }
    // Bytes a target of this shape counts.
    static int64_t MemorySize(int32_t width, int32_t height, int32_t engineFormat, int32_t sampleIndex,
                              int32_t sliceCount);

private:
    CRenderTarget() = default;
    ~CRenderTarget() override;

    host::gpu::Resource* m_texture = nullptr;
    host::gpu::Resource* m_copyTexture = nullptr;
    host::gpu::View* m_targetView = nullptr;
    host::gpu::ShaderResourceView* m_viewSlot = nullptr;
    host::gpu::ShaderResourceView* m_stencilView = nullptr;
    host::gpu::View* m_stencilViewSlot = nullptr;
    uint8_t m_srgb = 0;
    uint8_t m_viewSrgb = 0;
    uint8_t m_viewArray = 0;
    uint8_t m_mip = 0;
    int32_t m_surfaceIndex = 0;
    int32_t m_engineFormat = 0;
    int32_t m_sampleIndex = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_firstSlice = 0;
    int32_t m_sliceCount = 1;
    int32_t m_srgbWord = 0;
    S_RECT m_scissors[kRenderTargetRects] = {};
    S_RECT m_viewports[kRenderTargetRects] = {};
    IMemoryAllocator* m_allocator = nullptr;
    CGraphicsDevice* m_device = nullptr;
    int64_t m_countedSize = 0;
    bool m_owned = false;
};

}  // namespace qmgl

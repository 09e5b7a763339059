#include "qmgl/device/texture/render_target.h"

#include <new>

#include "host/gpu/resource/resource.h"
#include "host/gpu/resource/view.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture_format.h"

namespace qmgl {

CRenderTarget* CRenderTarget::Make(void* storage, const S_RENDER_TARGET_PARAM& param, IMemoryAllocator* allocator)
{
    if (storage == nullptr)
        return nullptr;
    auto* target = new (storage) CRenderTarget;
    target->m_allocator = allocator;
    target->m_texture = param.texture;
    target->m_targetView = param.targetView;
    target->m_copyTexture = param.copyTexture;
    target->m_stencilView = param.stencilView;
    for (host::gpu::Object* object : {static_cast<host::gpu::Object*>(param.texture),
                                      static_cast<host::gpu::Object*>(param.targetView),
                                      static_cast<host::gpu::Object*>(param.copyTexture),
                                      static_cast<host::gpu::Object*>(param.stencilView)}) {
        if (object != nullptr)
            object->AddRef();
    }
    target->m_width = param.width;
    target->m_height = param.height;
    target->m_engineFormat = param.engineFormat;
    target->m_sampleIndex = param.sampleIndex;
    target->m_srgb = param.srgb ? 1 : 0;
    target->m_srgbWord = param.srgb ? 1 : 0;
    target->m_surfaceIndex = param.surfaceIndex;
    target->m_mip = param.mip;
    target->m_firstSlice = param.firstSlice;
    target->m_sliceCount = param.sliceCount > 0 ? param.sliceCount : 1;
    target->m_scissors[0] = S_RECT{0, 0, param.width, param.height};
    target->m_viewports[0] = S_RECT{0, 0, param.width, param.height};
    target->SetReferenceCount(1);
    return target;
}

CRenderTarget::~CRenderTarget()
{
    for (host::gpu::Object* object :
         {static_cast<host::gpu::Object*>(m_texture), static_cast<host::gpu::Object*>(m_targetView),
          static_cast<host::gpu::Object*>(m_copyTexture), static_cast<host::gpu::Object*>(m_stencilView),
          static_cast<host::gpu::Object*>(m_viewSlot)}) {
        if (object != nullptr)
            object->Release();
    }
}

void CRenderTarget::SetShaderView(host::gpu::ShaderResourceView* view, bool srgb, bool array)
{
    m_viewSrgb = srgb ? 1 : 0;
    m_viewArray = array ? 1 : 0;
    if (view != nullptr)
        view->AddRef();
    if (m_viewSlot != nullptr)
        m_viewSlot->Release();
    m_viewSlot = view;
}

uint32_t CRenderTarget::GetSubresource() const
{
    const uint32_t mips = m_texture != nullptr ? m_texture->GetMipLevels() : 1;
    return static_cast<uint32_t>(m_firstSlice) * mips + m_mip;
}

S_RENDER_TARGET_PARAM CRenderTarget::GetParam() const
{
    S_RENDER_TARGET_PARAM param;
    param.texture = m_texture;
    param.targetView = m_targetView;
    param.width = m_width;
    param.height = m_height;
    param.engineFormat = m_engineFormat;
    param.sampleIndex = m_sampleIndex;
    param.srgb = m_srgb != 0;
    param.surfaceIndex = m_surfaceIndex;
    param.mip = m_mip;
    param.firstSlice = m_firstSlice;
    param.sliceCount = m_sliceCount;
    param.copyTexture = m_copyTexture;
    param.stencilView = m_stencilView;
    return param;
}

void CRenderTarget::ReleaseOwned()
{
    m_owned = false;
    ReleaseReference();
}

int64_t CRenderTarget::MemorySize(int32_t width, int32_t height, int32_t engineFormat, int32_t sampleIndex,
                                  int32_t sliceCount)
{
    const int64_t slices = static_cast<int64_t>(sliceCount > 0 ? sliceCount : 1) << (sampleIndex & 3);
    return static_cast<int64_t>(GetEngineFormatBits(engineFormat)) * width * height * slices / 8;
}

void CRenderTarget::Destroy()
{
    if (m_owned) {
        SetReferenceCount(1);
        return;
    }
    if (m_device != nullptr && m_countedSize != 0)
        m_device->AddVideoMemory(kVideoMemoryDynamicTextures, -m_countedSize);
    IMemoryAllocator* owner = m_allocator;
    this->~CRenderTarget();
    if (owner != nullptr)
        owner->Free(this);
}

}  // namespace qmgl

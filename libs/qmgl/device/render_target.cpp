#include "qmgl/device/render_target.h"

#include <new>

#include "host/gpu/resource.h"
#include "host/gpu/view.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture_format.h"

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
          static_cast<host::gpu::Object*>(m_copyTexture), static_cast<host::gpu::Object*>(m_stencilView)}) {
        if (object != nullptr)
            object->Release();
    }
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

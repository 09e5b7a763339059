// Clones of 2D and cube texture objects: the same GPU objects under a second
// engine object, so that two owners can release independently.
#include "host/gpu/resource/resource.h"
#include "host/gpu/resource/view.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/texture_create.h"

namespace qmgl {
namespace {

template <class T>
T* CloneTextureObject(IMemoryAllocator* allocator, CGraphicsDevice* device, T* source)
{
    if (source == nullptr)
        return nullptr;
    const CTextureObject::S_LAYOUT layout = source->GetLayout();
    S_TEXTURE record = source->Record();
    CopyTextureViews(&record, source->Record(), true, false);
    T* clone = MakeTextureObject<T>(allocator, device, &record, source->IsDynamic(), layout);
    if (clone == nullptr)
        return nullptr;
    // The clone counts nothing: the source already counted the memory and
    // keeps counting it until its own last release.
    clone->SetShared(true);
    // Entry 0 of the unordered views is the record's, released with the record.
    if (layout.unordered > 0)
        clone->SetUnorderedView(0, clone->Record().unorderedView);
    for (uint32_t mip = 1; mip < layout.unordered; ++mip) {
        host::gpu::UnorderedAccessView* view = source->GetUnorderedView(mip);
        if (view != nullptr)
            view->AddRef();
        clone->SetUnorderedView(mip, view);
    }
    if (host::gpu::Resource* copy = source->GetCopyTexture(); copy != nullptr) {
        copy->AddRef();
        clone->SetCopyTexture(copy);
    }
    for (uint32_t index = 0; index < layout.targets; ++index) {
        const CRenderTarget* original = source->GetRenderTarget(index);
        if (original == nullptr)
            continue;
        CRenderTarget* target = MakeOwnedRenderTarget(allocator, original->GetParam());
        if (target == nullptr) {
            clone->ReleaseReference();
            return nullptr;
        }
        target->SetShaderView(original->GetShaderView(), original->IsShaderViewSrgb(), original->IsShaderViewArray());
        clone->SetTarget(index, target);
    }
    return clone;
}

}  // namespace

CTexture* CGraphicsDevice::CloneTexture(CTexture* source)
{
    return CloneTextureObject(m_deviceAllocator, this, source);
}

CCubeTexture* CGraphicsDevice::CloneCubeTexture(CCubeTexture* source)
{
    return CloneTextureObject(m_deviceAllocator, this, source);
}

}  // namespace qmgl

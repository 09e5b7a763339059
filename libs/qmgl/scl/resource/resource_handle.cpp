#include "qmgl/scl/resource/resource_handle.h"

#include "qmgl/core/resource.h"

namespace qmgl::scl {

void RetainResource(CResource* resource)
{
    if (resource == nullptr)
        return;
    if (resource->IsThreadSafe())
        CSafeResource::AddRef(static_cast<CSafeResource*>(resource));
    else
        resource->AddReference();
}

void ReleaseResource(CResource* resource)
{
    if (resource != nullptr)
        resource->ReleaseReference();
}

void S_RESOURCE_BINDING::Init(int32_t entryIndex)
{
    kind = kResourceNone;
    pointer = nullptr;
    owner = nullptr;
    index = entryIndex;
}

void S_RESOURCE_BINDING::Reset()
{
    Init(-1);
}

void S_RESOURCE_BINDING::Release()
{
    if (kind == kResourceTexture || kind == kResourceDataTexture)
        ReleaseResource(static_cast<CResource*>(pointer));
    Reset();
}

void ResourceHandle::Release()
{
    if (m_texture || m_dataResource)
        ReleaseResource(static_cast<CResource*>(m_pointer));
    m_pointer = nullptr;
    m_texture = false;
    m_dataResource = false;
    m_raw = false;
}

bool ResourceHandle::SetRaw(void* pointer)
{
    if (!IsEmpty())
        return false;
    m_pointer = pointer;
    m_raw = true;
    return true;
}

bool ResourceHandle::SetTexture(CResource* texture)
{
    if (!IsEmpty() || texture == nullptr)
        return false;
    RetainResource(texture);
    m_pointer = texture;
    m_texture = true;
    return true;
}

bool ResourceHandle::SetDataResource(CResource* resource)
{
    if (!IsEmpty() || resource == nullptr)
        return false;
    RetainResource(resource);
    m_pointer = resource;
    m_dataResource = true;
    return true;
}

bool ResourceHandle::Assign(const S_RESOURCE_BINDING& binding)
{
    switch (binding.kind) {
    case kResourceRaw:
        return SetRaw(binding.pointer);
    case kResourceTexture:
        return SetTexture(static_cast<CResource*>(binding.pointer));
    case kResourceDataTexture:
        return SetDataResource(static_cast<CResource*>(binding.pointer));
    default:
        return false;
    }
}

void ResourceHandle::ToBinding(S_RESOURCE_BINDING* binding, void* owner) const
{
    if (m_texture || m_dataResource) {
        RetainResource(static_cast<CResource*>(m_pointer));
        binding->kind = m_texture ? kResourceTexture : kResourceDataTexture;
        binding->pointer = m_pointer;
    } else if (m_raw) {
        binding->kind = kResourceRaw;
        binding->pointer = m_pointer;
    }
    binding->owner = owner;
}

}  // namespace qmgl::scl

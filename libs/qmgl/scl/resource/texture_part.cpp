#include "qmgl/scl/resource/texture_part.h"

#include <cmath>
#include <cstring>
#include <new>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/container/allocator_holder.h"

namespace qmgl::scl {
namespace {

// Corner (u, v) of the unit rectangle, in the part's corner order.
constexpr float kUnitCorners[8] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
constexpr int kU0 = 0, kV0 = 1, kU1 = 2, kV2 = 5;

}  // namespace

CTexturePart* CTexturePart::Make(IMemoryAllocator* owner, const char* name, const float corners[8])
{
    if (owner == nullptr || corners == nullptr)
        return nullptr;
    // The inverse mapping divides by these two extents.
    const float extentU = corners[kU1] - corners[kU0];
    const float extentV = corners[kV2] - corners[kV0];
    if (!std::isfinite(extentU) || !std::isfinite(extentV) || extentU == 0.0f || extentV == 0.0f)
        return nullptr;
    const char* text = name != nullptr ? name : "";
    const uint64_t length = std::strlen(text);
    void* memory = owner->Allocate(sizeof(CTexturePart) + length + 1, &kLayoutTag);
    if (memory == nullptr)
        return nullptr;
    auto* part = new (memory) CTexturePart();
    part->m_owner = owner;
    char* stored = static_cast<char*>(memory) + sizeof(CTexturePart);
    std::memcpy(stored, text, length + 1);
    part->m_name = stored;
    std::memcpy(part->m_corners, corners, sizeof(part->m_corners));
    part->SetReferenceCount(1);
    return part;
}

CTexturePart* CTexturePart::Create(IMemoryAllocator* owner, const char* name, const S_TEXTURE* record,
                                   const float corners[8])
{
    CTexturePart* part = Make(owner, name, corners);
    if (part != nullptr) {
        part->m_textureData = record;
        part->m_plain = true;
    }
    return part;
}

CTexturePart* CTexturePart::Create(IMemoryAllocator* owner, const char* name, CTextureObject* texture,
                                   const float corners[8])
{
    CTexturePart* part = Make(owner, name, corners);
    if (part != nullptr && texture != nullptr) {
        texture->AddReference();
        part->m_texture = texture;
        part->m_textureData = &texture->Record();
    }
    return part;
}

CTexturePart::~CTexturePart()
{
    Reset();
}

void CTexturePart::Reset()
{
    if (m_owner != nullptr && m_texture != nullptr)
        m_texture->ReleaseReference();
    std::memcpy(m_corners, kUnitCorners, sizeof(m_corners));
    m_name = nullptr;
    m_textureData = nullptr;
    m_texture = nullptr;
    m_plain = false;
    m_sizeKnown = false;
    m_pixelWidth = 0;
    m_pixelHeight = 0;
}

void CTexturePart::Destroy()
{
    IMemoryAllocator* owner = m_owner;
    this->~CTexturePart();
    if (owner != nullptr)
        owner->Free(this);
}

void CTexturePart::SetCorners(const float corners[8])
{
    std::memcpy(m_corners, corners, sizeof(m_corners));
}

void CTexturePart::GetPixelSize(int32_t* width, int32_t* height)
{
    if (!m_sizeKnown && m_textureData != nullptr) {
        const float w = m_textureData->width;
        const float h = m_textureData->height;
        m_pixelWidth = static_cast<int32_t>(std::fabs(w * m_corners[kU1] - w * m_corners[kU0]) + 0.5f);
        m_pixelHeight = static_cast<int32_t>(std::fabs(h * m_corners[kV2] - h * m_corners[kV0]) + 0.5f);
        m_sizeKnown = true;
    }
    *width = m_pixelWidth;
    *height = m_pixelHeight;
}

void CTexturePart::MapTexCoord(S_TEXCOORD* out, const S_TEXCOORD& uv) const
{
    const S_TEXCOORD in = uv;
    out->u = m_corners[kU0] + (m_corners[kU1] - m_corners[kU0]) * in.u;
    out->v = m_corners[kV0] + (m_corners[kV2] - m_corners[kV0]) * in.v;
}

void CTexturePart::UnmapTexCoord(S_TEXCOORD* out, const S_TEXCOORD& uv) const
{
    const S_TEXCOORD in = uv;
    out->u = (in.u - m_corners[kU0]) / (m_corners[kU1] - m_corners[kU0]);
    out->v = (in.v - m_corners[kV0]) / (m_corners[kV2] - m_corners[kV0]);
}

}  // namespace qmgl::scl

#include "qmgl/postfx/post_effect_target_pool.h"

#include <new>

#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/postfx/post_effect_tags.h"

namespace qmgl {
namespace {

// Pooled targets have one mip level.
constexpr int32_t kPoolMips = 1;

}  // namespace

CPostEffectTargetPool::CPostEffectTargetPool(IMemoryAllocator* allocator, CGraphicsDevice* device, int32_t capacity,
                                             S_POST_EFFECT_TARGET_PLACE* places)
    : m_allocator(allocator), m_device(device), m_capacity(capacity), m_places(places)
{
    CSafeResource::AddRef(m_device);
}

CPostEffectTargetPool* CPostEffectTargetPool::Create(IMemoryAllocator* allocator, CGraphicsDevice* device,
                                                     int32_t capacity)
{
    if (allocator == nullptr) {
        CEngineContext* context = GetEngineContext();
        allocator = context != nullptr ? context->GetAllocator() : nullptr;
    }
    if (allocator == nullptr || device == nullptr || capacity < 1)
        return nullptr;
    const uint64_t places = kPostEffectFixedSlots + static_cast<uint64_t>(capacity);
    const uint64_t size = sizeof(CPostEffectTargetPool) + places * sizeof(S_POST_EFFECT_TARGET_PLACE);
    void* memory = allocator->AllocateCleared(size, &kPostEffectTag);
    if (memory == nullptr)
        return nullptr;
    auto* first = reinterpret_cast<S_POST_EFFECT_TARGET_PLACE*>(static_cast<uint8_t*>(memory) +
                                                                  sizeof(CPostEffectTargetPool));
    for (uint64_t n = 0; n < places; ++n)
        first[n] = S_POST_EFFECT_TARGET_PLACE{nullptr, 0};
    auto* pool = new (memory) CPostEffectTargetPool(allocator, device, capacity, first);
    pool->SetReferenceCount(1);
    return pool;
}

void CPostEffectTargetPool::Destroy()
{
    Clear();
    CSafeResource::Release(m_device);
    IMemoryAllocator* allocator = m_allocator;
    this->~CPostEffectTargetPool();
    allocator->Free(this);
}

void CPostEffectTargetPool::BeginUse()
{
    const uint32_t places = kPostEffectFixedSlots + static_cast<uint32_t>(m_capacity);
    for (uint32_t n = 0; n < places; ++n)
        m_places[n].flags &= ~kPostEffectPlaceInUse;
}

void CPostEffectTargetPool::Clear()
{
    const uint32_t places = kPostEffectFixedSlots + static_cast<uint32_t>(m_capacity);
    for (uint32_t n = 0; n < places; ++n) {
        if (m_places[n].texture != nullptr)
            m_places[n].texture->ReleaseReference();
        m_places[n] = S_POST_EFFECT_TARGET_PLACE{nullptr, 0};
    }
}

void CPostEffectTargetPool::SetResizable(uint32_t place, bool resizable)
{
    if (place >= kPostEffectFixedSlots)
        return;
    if (resizable)
        m_places[place].flags |= kPostEffectPlaceResizable;
    else
        m_places[place].flags &= ~kPostEffectPlaceResizable;
}

bool CPostEffectTargetPool::Matches(const CTexture* texture, int32_t width, int32_t height, int32_t format,
                                    bool option)
{
    const S_TEXTURE& record = texture->Record();
    return record.width == width && record.height == height && record.EngineFormat() == (format & 0x7F) &&
           record.IsSrgb() == option;
}

CTexture* CPostEffectTargetPool::CreateTarget(int32_t width, int32_t height, int32_t format, bool option) const
{
    return m_device->CreateRenderTarget(width, height, kPoolMips, format, 0, option);
}

void CPostEffectTargetPool::Put(S_POST_EFFECT_TARGET_PLACE* place, CTexture* texture)
{
    if (texture != nullptr)
        texture->AddReference();
    if (place->texture != nullptr)
        place->texture->ReleaseReference();
    place->texture = texture;
}

void CPostEffectTargetPool::Register(CTexture* texture, int32_t slot)
{
    if (slot >= 0 && slot < static_cast<int32_t>(kPostEffectFixedSlots)) {
        Put(&m_places[slot], texture);
        return;
    }
    if (slot != kPostEffectPooledSlot)
        return;
    S_POST_EFFECT_TARGET_PLACE* place = &m_places[kPostEffectFixedSlots];
    for (int32_t n = 0; n < m_capacity; ++n) {
        if (m_places[kPostEffectFixedSlots + n].texture == nullptr) {
            place = &m_places[kPostEffectFixedSlots + n];
            break;
        }
    }
    // A full pool reuses its first place; holders of the old texture keep theirs.
    Put(place, texture);
    place->flags |= kPostEffectPlaceInUse;
}

CTexture* CPostEffectTargetPool::Find(int32_t width, int32_t height, int32_t format, bool option) const
{
    for (int32_t n = 0; n < m_capacity; ++n) {
        const S_POST_EFFECT_TARGET_PLACE& place = m_places[kPostEffectFixedSlots + n];
        if (place.texture != nullptr && (place.flags & kPostEffectPlaceInUse) == 0 &&
            Matches(place.texture, width, height, format, option))
            return place.texture;
    }
    return nullptr;
}

CTexture* CPostEffectTargetPool::Acquire(int32_t width, int32_t height, int32_t format, bool option,
                                         bool asRenderTarget, int32_t textureFlag, uint32_t kind)
{
    if (kind > kPostEffectPrivateKind)
        return nullptr;
    if (kind == kPostEffectPrivateKind) {
        if (asRenderTarget)
            return CreateTarget(width, height, format, option);
        return m_device->CreateTexture2D(width, height, kPoolMips, format, textureFlag);
    }
    if (kind == kPostEffectScratchKind) {
        for (int32_t n = 0; n < m_capacity; ++n) {
            S_POST_EFFECT_TARGET_PLACE& place = m_places[kPostEffectFixedSlots + n];
            if (place.texture != nullptr && (place.flags & kPostEffectPlaceInUse) == 0 &&
                Matches(place.texture, width, height, format, option)) {
                place.flags |= kPostEffectPlaceInUse;
                place.texture->AddReference();
                return place.texture;
            }
        }
        CTexture* made = CreateTarget(width, height, format, option);
        if (made != nullptr)
            Register(made, kPostEffectPooledSlot);
        return made;
    }
    S_POST_EFFECT_TARGET_PLACE& place = m_places[kind];
    if (kind != 0)
        option = false;
    if ((place.flags & kPostEffectPlaceResizable) != 0) {
        if (place.texture != nullptr && Matches(place.texture, width, height, format, option)) {
            place.texture->AddReference();
            return place.texture;
        }
        CTexture* made = CreateTarget(width, height, format, option);
        if (made != nullptr)
            Register(made, static_cast<int32_t>(kind));
        return made;
    }
    if (place.texture != nullptr)
        place.texture->AddReference();
    return place.texture;
}

}  // namespace qmgl

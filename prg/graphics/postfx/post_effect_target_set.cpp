#include "graphics/postfx/post_effect_target_set.h"

#include <new>

#include "graphics/renderer.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"

namespace Graphics {
namespace {

// Formats of the device's table: colour, HDR colour and the noise target.
constexpr int32_t kColourFormat = 9;
constexpr int32_t kHdrFormat = 107;
constexpr int32_t kNoiseFormat = 119;
constexpr int32_t kNoiseWidth = 320;
constexpr int32_t kNoiseHeight = 180;

// Sampler-word changes: u and v clamp (code 1 in bits 0-1 and 2-3), the
// filter in bits 10-15.
enum SamplerRule : uint8_t {
    kClamp,
    kClampFilter5,
    kClampFilter0,
    kWrapUv,
};

uint16_t ApplySampler(SamplerRule rule, uint16_t word)
{
    constexpr uint16_t kUvBits = 0x000F;
    constexpr uint16_t kClampUv = 0x0005;
    constexpr uint16_t kFilterBits = 0xFC00;
    constexpr uint16_t kFilter5 = 5u << 10;
    switch (rule) {
    case kClamp: return static_cast<uint16_t>((word & ~kUvBits) | kClampUv);
    case kClampFilter5: return static_cast<uint16_t>((word & ~(kUvBits | kFilterBits)) | kClampUv | kFilter5);
    case kClampFilter0: return static_cast<uint16_t>((word & ~(kUvBits | kFilterBits)) | kClampUv);
    case kWrapUv: return static_cast<uint16_t>(word & ~kUvBits);
    }
    return word;
}

qmgl::CTexture* Create(qmgl::CGraphicsDevice* device, int32_t width, int32_t height, int32_t format, bool option,
                       SamplerRule rule)
{
    if (device == nullptr || width <= 0 || height <= 0)
        return nullptr;
    qmgl::CTexture* made = device->CreateRenderTarget(width, height, 1, format, 0, option);
    if (made != nullptr)
        made->Record().sampler0 = ApplySampler(rule, made->Record().sampler0);
    return made;
}

int32_t WidthOf(const qmgl::CTexture* texture)
{
    return texture != nullptr ? texture->Record().width : 0;
}

int32_t HeightOf(const qmgl::CTexture* texture)
{
    return texture != nullptr ? texture->Record().height : 0;
}

// Slots whose texture is the renderer's: forgotten, never released.
bool IsRendererSlot(int32_t slot)
{
    return slot == kTargetScene || slot == kTargetGhostMask || slot == kTargetOutput || slot == kTargetColor ||
           slot == kTargetCapture;
}

PostEffect::TargetSetHolderEntry s_holder[PostEffect::kTargetSetHolderEntries];

}  // namespace

void PostEffectTargetSet::Build(Renderer* renderer)
{
    qmgl::CGraphicsDevice* device = renderer != nullptr && renderer->CanDraw() ? renderer->GetDevice() : nullptr;
    const qmgl::CTexture* scene = renderer != nullptr ? renderer->GetSceneTarget(1) : nullptr;
    const qmgl::CTexture* lighting = renderer != nullptr ? renderer->GetLightingTarget(0) : nullptr;
    const int32_t w1 = WidthOf(scene);
    const int32_t h1 = HeightOf(scene);
    const int32_t w2 = WidthOf(lighting);
    const int32_t h2 = HeightOf(lighting);
    const int32_t u = device != nullptr ? device->GetOutputWidth() : 0;
    const int32_t v = device != nullptr ? device->GetOutputHeight() : 0;

    m_slots[kTargetDofScene] = Create(device, w1, h1, kColourFormat, true, kClampFilter5);
    m_slots[kTargetAntiAliasInput] = Create(device, w1, h1, kColourFormat, false, kClampFilter5);
    m_slots[kTargetRadialBlur] = Create(device, w2 / 2, h2 / 2, kColourFormat, true, kClampFilter5);
    m_slots[kTargetFinalImage] = Create(device, w2, h2, kColourFormat, true, kClampFilter5);
    m_slots[kTargetSceneScratch] = Create(device, w1, h1, kColourFormat, true, kClampFilter0);
    m_slots[kTargetScene] = renderer != nullptr ? renderer->GetSceneTarget(1) : nullptr;
    // The bloom chain: three at a quarter, three at an eighth, two at a
    // sixteenth and two at a thirty-second of the screen.
    constexpr int32_t kBloomDivisors[10] = {4, 4, 4, 8, 8, 8, 16, 16, 32, 32};
    for (int32_t i = 0; i < 10; ++i)
        m_slots[kTargetBloomFirst + i] = Create(device, u / kBloomDivisors[i], v / kBloomDivisors[i], kHdrFormat,
                                                false, kClamp);
    m_slots[kTargetNoise] = Create(device, kNoiseWidth, kNoiseHeight, kNoiseFormat, false, kWrapUv);
    for (int32_t i = 0; i < kTargetQuarterCount; ++i)
        m_slots[kTargetQuarterFirst + i] = Create(device, u / 4, v / 4, kColourFormat, true, kClampFilter5);
    if (renderer != nullptr) {
        m_slots[kTargetGhostMask] = renderer->GetGhostMaskTarget(0);
        m_slots[kTargetOutput] = renderer->GetOutputTarget();
        m_slots[kTargetColor] = renderer->GetColorTarget();
        m_slots[kTargetCapture] = renderer->GetCaptureTarget();
    }
    m_slots[kTargetEmpty] = nullptr;
}

void PostEffectTargetSet::Release(qmgl::CGraphicsDevice* device)
{
    for (int32_t slot = 0; slot < kTargetSlotCount; ++slot) {
        qmgl::CTexture* held = m_slots[slot];
        m_slots[slot] = nullptr;
        if (held == nullptr || IsRendererSlot(slot))
            continue;
        // A released texture's views die with it: nothing may still show them.
        if (device != nullptr) {
            device->UnbindFromShaderInputs(held->Record().resource);
            device->UnbindTexture(held->Record().resource);
        }
        held->ReleaseReference();
    }
}

void PostEffectTargetSet::ResetPair()
{
    m_slots[kTargetPairFirst] = nullptr;
    m_slots[kTargetPairFirst + 1] = nullptr;
    m_pairIndex = 0;
}

void PostEffectTargetSet::Place(int32_t slot, qmgl::CTexture* texture)
{
    if (slot < 0 || slot >= kTargetSlotCount || m_slots[slot] != nullptr)
        return;
    if (texture != nullptr && !IsRendererSlot(slot))
        texture->AddReference();
    m_slots[slot] = texture;
}

namespace PostEffect {

uint8_t currentTargetSet = 0;

TargetSetHolderEntry* GetTargetSetHolderEntry(uint32_t entry)
{
    return entry < kTargetSetHolderEntries ? &s_holder[entry] : nullptr;
}

void CreateTargetSet(uint32_t entry, Renderer* renderer, qmgl::IMemoryAllocator* arena)
{
    TargetSetHolderEntry* holder = GetTargetSetHolderEntry(entry);
    if (holder == nullptr)
        return;
    if (holder->set != nullptr)
        ReleaseTargetSet(entry, renderer != nullptr ? renderer->GetDevice() : nullptr);
    holder->allocator = arena;
    void* memory = arena != nullptr ? arena->AllocateAlignedCleared(sizeof(PostEffectTargetSet),
                                                                    alignof(PostEffectTargetSet), &qmgl::kDefaultTag)
                                    : nullptr;
    if (memory == nullptr) {
        holder->set = nullptr;
        return;
    }
    PostEffectTargetSet* set = ::new (memory) PostEffectTargetSet();
    set->ResetPair();
    set->Build(renderer);
    holder->set = set;
}

void RebuildTargetSet(uint32_t entry, Renderer* renderer)
{
    TargetSetHolderEntry* holder = GetTargetSetHolderEntry(entry);
    if (holder != nullptr && holder->set != nullptr)
        holder->set->Build(renderer);
}

void ReleaseTargetSetTextures(uint32_t entry, qmgl::CGraphicsDevice* device)
{
    TargetSetHolderEntry* holder = GetTargetSetHolderEntry(entry);
    if (holder != nullptr && holder->set != nullptr)
        holder->set->Release(device);
}

void ReleaseTargetSet(uint32_t entry, qmgl::CGraphicsDevice* device)
{
    TargetSetHolderEntry* holder = GetTargetSetHolderEntry(entry);
    if (holder == nullptr || holder->allocator == nullptr)
        return;
    if (holder->set != nullptr) {
        holder->set->Release(device);
        holder->set->~PostEffectTargetSet();
        holder->allocator->Free(holder->set);
    }
    holder->set = nullptr;
    holder->allocator = nullptr;
}

PostEffectTargetSet* GetCurrentTargetSet()
{
    TargetSetHolderEntry* holder = GetTargetSetHolderEntry(currentTargetSet);
    return holder != nullptr ? holder->set : nullptr;
}

qmgl::CTexture* GetTarget(int32_t slot)
{
    const PostEffectTargetSet* set = GetCurrentTargetSet();
    return set != nullptr ? set->Get(slot) : nullptr;
}

qmgl::CTexture* GetChainTarget(int32_t i)
{
    return i >= 0 && i <= kTargetPairFirst + 1 - kTargetBloomFirst ? GetTarget(kTargetBloomFirst + i) : nullptr;
}

qmgl::CTexture* GetQuarterTarget(int32_t i)
{
    return i >= 0 && i < kTargetQuarterCount ? GetTarget(kTargetQuarterFirst + i) : nullptr;
}

qmgl::CTexture* GetPairTarget()
{
    const PostEffectTargetSet* set = GetCurrentTargetSet();
    return set != nullptr ? set->Get(kTargetPairFirst + static_cast<int32_t>(set->GetPairIndex() & 1u)) : nullptr;
}

void ToggleTargetSetPair()
{
    if (PostEffectTargetSet* set = GetCurrentTargetSet())
        set->TogglePair();
}

}  // namespace PostEffect
}  // namespace Graphics

#include "qmgl/postfx/post_effect_functor_support.h"

#include <cstdint>

#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/context/state_keys.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/postfx/post_effect_functor.h"
#include "qmgl/postfx/post_effect_name.h"
#include "qmgl/postfx/post_effect_package.h"
#include "qmgl/postfx/post_effect_texture_table.h"

namespace qmgl {
namespace {

// Command 7's enables: red, green, blue in bits 24-26, alpha in bit 28.
constexpr uint32_t kWriteColourBits = 7u << 24;
constexpr uint32_t kWriteAlphaBit = 1u << 28;
// Command 10's payload that applies the blend word to all eight targets.
constexpr uint32_t kPostAllBlendTargets = 0xFF;

}  // namespace

int32_t TruncateArgument(float value)
{
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

S_WRITE_FLAGS GetTargetWriteFlags(const CGraphicsDevice* device, uint32_t target)
{
    const uint32_t mask = static_cast<uint32_t>(device->GetBlendKey() >> (4 * target)) & 0xFu;
    return S_WRITE_FLAGS{static_cast<uint8_t>((mask & 7u) != 0 ? 7 : 0), static_cast<uint8_t>((mask & 8u) != 0 ? 1 : 0)};
}

void SetTargetWriteFlags(CGraphicsDevice* device, uint32_t target, S_WRITE_FLAGS flags)
{
    const uint32_t word = MakeCommand(DL_SET_WRITE_MASK, target & 0xFFu) | (flags.colour != 0 ? kWriteColourBits : 0u) |
                          (flags.alpha != 0 ? kWriteAlphaBit : 0u);
    device->RecordStateCommand(&word, 1);
}

int32_t GetEntryTargetId(const CPostEffectFunctor* functor, const CPostEffectPackage* package)
{
    const uint32_t index = package->GetEntryIndex(static_cast<uint32_t>(functor->GetPassIndex()),
                                                  static_cast<uint32_t>(functor->GetEntryIndex()));
    const S_QPS_ENTRY_STATE* state = index != UINT32_MAX ? package->GetEntryState(index) : nullptr;
    return state != nullptr && state->target != kQpsNoIndex16 ? state->target : -1;
}

int32_t GetEntryInputId(const CPostEffectPackage* package, uint32_t pass, uint32_t entry)
{
    const uint32_t index = package->GetEntryIndex(pass, entry);
    const S_POST_EFFECT_ENTRY* object = index != UINT32_MAX ? package->GetEntry(index) : nullptr;
    if (object == nullptr || object->samplerUseCount == 0)
        return -1;
    S_POST_EFFECT_SAMPLER_INFO info;
    if (!package->GetSamplerInfo(object->samplerUses[0].sampler, &info))
        return -1;
    return static_cast<int32_t>(info.source);
}

CTexture* GetTableTexture(const CPostEffectFunctor* functor, int32_t id)
{
    const CPostEffectTextureTable* table = functor->GetTextureTable();
    return table != nullptr && id >= 0 ? table->FindTexture(id) : nullptr;
}

CTexture* GetTableTextureBySemantic(const CPostEffectFunctor* functor, const char* semantic)
{
    CPostEffectTextureTable* table = functor->GetTextureTable();
    if (table == nullptr)
        return nullptr;
    const uint32_t hash = HashPostEffectName(semantic);
    S_POST_EFFECT_TEXTURE_ITEM* items = table->GetItems();
    for (int32_t n = 0; n < table->GetCapacity(); ++n) {
        if (items[n].index != kFreeTextureItem && items[n].semanticHash == hash)
            return items[n].texture;
    }
    return nullptr;
}

CTexture* SwapTableTexture(CPostEffectTextureTable* table, int32_t id, CTexture* texture)
{
    S_POST_EFFECT_TEXTURE_ITEM* item = table != nullptr && id >= 0 ? table->Find(id) : nullptr;
    if (item == nullptr)
        return nullptr;
    if (texture != nullptr)
        texture->AddReference();
    CTexture* old = item->texture;
    item->texture = texture;
    return old;
}

void SetAdditive2DState(CGraphicsDevice* device, uint32_t blendWord, uint32_t mode)
{
    const uint32_t enable = MakeCommand(DL_SET_BLEND_ENABLE, 0 | 1u << 8);
    device->RecordStateCommand(&enable, 1);
    const uint32_t blend[2] = {MakeCommand(DL_SET_BLEND_FUNCTION, kPostAllBlendTargets), blendWord};
    device->RecordStateCommand(blend, 2);
    const uint32_t alphaTest = MakeCommand(DL_SET_ALPHA_TEST, 0);
    device->RecordStateCommand(&alphaTest, 1);
    device->Set2DPixelShader(mode, nullptr);
}

}  // namespace qmgl

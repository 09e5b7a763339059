#include "qmgl/effect/draw/effect_render_context.h"

namespace qmgl {
namespace {

// The operations rewrite the two rows of seven; the last word is the
// context's own.
constexpr int32_t kResetWordCount = 14;

}  // namespace

CEffectRenderContext::CEffectRenderContext()
{
    GetDefaultBlendTable(&m_blendTable);
}

void CEffectRenderContext::ResetBlendTable()
{
    S_BLEND_TABLE defaults;
    GetDefaultBlendTable(&defaults);
    for (int32_t i = 0; i < kResetWordCount; ++i)
        m_blendTable.words[i] = defaults.words[i];
}

void CEffectRenderContext::ResetBlendTableDestAlpha()
{
    S_BLEND_TABLE defaults;
    GetDefaultBlendTable(&defaults);
    for (int32_t i = 0; i < kResetWordCount; ++i)
        m_blendTable.words[i] = ToDestinationAlphaBlend(defaults.words[i]);
}

uint32_t CEffectRenderContext::GetBlendWord(int32_t index) const
{
    return index >= 0 && index < kBlendTableSize ? m_blendTable.words[index] : 0;
}

void CEffectRenderContext::SetBlendWord(int32_t index, uint32_t word)
{
    if (index >= 0 && index < kBlendTableSize)
        m_blendTable.words[index] = word;
}

}  // namespace qmgl

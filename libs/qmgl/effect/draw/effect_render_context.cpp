#include "qmgl/effect/draw/effect_render_context.h"

namespace qmgl {

CEffectRenderContext::CEffectRenderContext()
{
    GetDefaultBlendTable(&m_blendTable);
}

void CEffectRenderContext::ResetBlendTable() { ResetBlendWords(&m_blendTable); }

void CEffectRenderContext::ResetBlendTableDestAlpha() { ResetBlendWordsDestAlpha(&m_blendTable); }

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

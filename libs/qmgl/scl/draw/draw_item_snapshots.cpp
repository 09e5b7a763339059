#include "qmgl/scl/draw/draw_item_snapshots.h"

#include <new>

#include "qmgl/core/math/math_constants.h"

namespace qmgl::scl {

namespace {

// Where a snapshot of `fixedSize` bytes keeps its matrix.
Math::Matrix44* MatrixBehind(void* memory, uint64_t fixedSize)
{
    return reinterpret_cast<Math::Matrix44*>(static_cast<uint8_t*>(memory) + AlignSnapshotSize(fixedSize));
}

}  // namespace

void S_TEXTURED_ITEM_VALUES::Capture(const ITexturedDrawItem& item)
{
    alpha = item.GetAlphaScale();
    maskNumber = item.GetMaskNumber();
    masked = item.IsMasked() ? 1 : 0;
    drawOption = item.GetDrawOption() ? 1 : 0;
    item.GetRenderState(&renderState);
    item.GetShaderParameters(&shaderParameters);
    const uint32_t count = item.GetTextureCount();
    textureCount = count < kMaxItemTextures ? count : kMaxItemTextures;
    for (uint32_t i = 0; i < kMaxItemTextures; ++i) {
        textures[i] = S_DRAW_TEXTURE_REF{};
        if (i < textureCount)
            item.GetTexture(i, &textures[i]);
    }
}

void CopyItemMatrix(Math::Matrix44* out, const IDrawItem& item)
{
    const Math::Matrix44* world = item.GetWorldMatrix();
    *out = world != nullptr ? *world : Math::IdentityMatrix();
}

void ResetItemSnapshot(Math::Matrix44* matrix, S_TEXTURED_ITEM_VALUES* values)
{
    *matrix = Math::IdentityMatrix();
    values->alpha = 1.0f;
    values->drawOption = 1;
}

// ---- quads ----

uint32_t CQuadItemSnapshot::GetSize()
{
    return AlignSnapshotSize(sizeof(CQuadItemSnapshot)) + sizeof(Math::Matrix44);
}

CQuadItemSnapshot* CQuadItemSnapshot::Write(void* memory, const IQuadDrawItem& source)
{
    return new (memory) CQuadItemSnapshot(source, MatrixBehind(memory, sizeof(CQuadItemSnapshot)));
}

// ---- sprites ----

CSpriteItemSnapshot::CSpriteItemSnapshot(const ISpriteDrawItem& source, Math::Matrix44* matrix)
    : CTexturedItemSnapshot<ISpriteDrawItem>(source, matrix)
{
    source.GetSpriteScale(m_spriteScale);
    m_spriteMode = source.GetSpriteMode();
}

uint32_t CSpriteItemSnapshot::GetSize()
{
    return AlignSnapshotSize(sizeof(CSpriteItemSnapshot)) + sizeof(Math::Matrix44);
}

CSpriteItemSnapshot* CSpriteItemSnapshot::Write(void* memory, const ISpriteDrawItem& source)
{
    return new (memory) CSpriteItemSnapshot(source, MatrixBehind(memory, sizeof(CSpriteItemSnapshot)));
}

void CSpriteItemSnapshot::GetSpriteScale(float out[2]) const
{
    out[0] = m_spriteScale[0];
    out[1] = m_spriteScale[1];
}

// ---- effect quads ----

CEffectQuadItemSnapshot::CEffectQuadItemSnapshot(const IEffectQuadDrawItem& source, Math::Matrix44* matrix)
    : CTexturedItemSnapshot<IEffectQuadDrawItem>(source, matrix)
{
    source.GetEffectValues(&m_effect);
    source.GetTextureScale(m_textureScale);
    m_quadKind = source.GetQuadKind();
    m_quadFlag = source.GetQuadFlag();
}

CEffectQuadItemSnapshot::~CEffectQuadItemSnapshot()
{
    // Back to the values a fresh effect starts from.
    m_effect.fourth = S_EFFECT_VALUES::kDefaultFourth;
    m_effect.fifth = S_EFFECT_VALUES::kDefaultFifth;
    m_effect.sixth = S_EFFECT_VALUES::kDefaultSixth;
    m_textureScale[0] = 1.0f;
    m_textureScale[1] = 0.0f;
}

uint32_t CEffectQuadItemSnapshot::GetSize()
{
    return AlignSnapshotSize(sizeof(CEffectQuadItemSnapshot)) + sizeof(Math::Matrix44);
}

CEffectQuadItemSnapshot* CEffectQuadItemSnapshot::Write(void* memory, const IEffectQuadDrawItem& source)
{
    return new (memory) CEffectQuadItemSnapshot(source, MatrixBehind(memory, sizeof(CEffectQuadItemSnapshot)));
}

void CEffectQuadItemSnapshot::GetTextureScale(float out[2]) const
{
    out[0] = m_textureScale[0];
    out[1] = m_textureScale[1];
}

}  // namespace qmgl::scl

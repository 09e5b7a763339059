// A draw item that carries one texture its caller hands it (a preview image
// shown in a layout, such as a costume preview): a plain quad item with its
// own matrix, full alpha, default records and exactly one texture, which
// its snapshot copies.
//
// Thread rules: set on the layout's thread; snapshots as every item's.
#pragma once
#include <cstdint>

#include "qmgl/scl/draw/draw_item.h"

namespace qmgl::scl {

class CTextureDrawItem final : public IQuadDrawItem {
public:
    // Identity matrix, no texture yet.
    CTextureDrawItem();

    // `texture` is the texture object the renderer binds (not counted: the
    // caller keeps it alive while the item is drawn).
    void SetTexture(const void* texture, const void* handle = nullptr) { m_texture = {texture, handle}; }
    void SetWorldMatrix(const Math::Matrix44& matrix) { m_matrix = matrix; }

    int32_t GetDrawKind() const override { return kDrawKindQuad; }
    bool IsMasked() const override { return false; }
    int32_t GetMaskNumber() const override { return -1; }
    void SetNumber(int32_t /*number*/) override {}
    const Math::Matrix44* GetWorldMatrix() const override { return &m_matrix; }
    IDrawItem* WriteSnapshot(void* memory) const override;
    uint32_t GetSnapshotSize() const override;
    float GetAlphaScale() const override { return 1.0f; }
    bool GetDrawOption() const override { return true; }
    void GetShaderParameters(SShaderParameters* out) const override;
    void GetRenderState(S_NODE_RENDER_STATE* out) const override;
    uint32_t GetTextureCount() const override { return 1; }
    void GetTexture(uint32_t index, S_DRAW_TEXTURE_REF* out) const override;
    void GetTextureScale(float out[2]) const override;
    uint8_t GetQuadFlag() const override { return 0; }
    int32_t GetQuadKind() const override { return kQuadPlain; }
    int32_t GetQuadExtra() const override { return 0; }

private:
    Math::Matrix44 m_matrix;
    S_DRAW_TEXTURE_REF m_texture{};
};

}  // namespace qmgl::scl

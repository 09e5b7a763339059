// What a canvas pane draws its queued commands with, one of each reused for
// every command: a quad and a line geometry builder (four and two vertices
// through the writer's mesh operation) and their items (a quad of quad kind
// 0 with one optional texture; a line list, draw kind 1). The renderer
// snapshots each at submit, so changing them for the next command is safe.
//
// Thread rules: the thread that updates and draws the layout.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/scl/draw/draw_item.h"
#include "qmgl/scl/geometry/geometry_writer.h"
#include "qmgl/scl/pane/pane_records.h"
#include "qmgl/scl/geometry/quad_geometry.h"

namespace qmgl::scl {

// The render state every canvas item starts from, and the values a blend
// and an alpha-test command change.
struct S_CANVAS_RENDER_STATE {
    static constexpr uint32_t kDefaultBlendWord = SRenderState::kDefaultBlendWord;
    static constexpr uint8_t kDefaultAlphaFunction = SRenderState::kDefaultCompare;

    uint32_t blendWord = kDefaultBlendWord;
    uint8_t alphaFunction = kDefaultAlphaFunction;
    uint8_t alphaReference = 0;

    void ToNodeForm(S_NODE_RENDER_STATE* out) const;
};

// Four vertices (top left, top right, bottom left, bottom right) drawn as
// triangles 0-1-2 and 1-3-2.
class CQuadJob final : public IQuadGeometry {
public:
    CQuadJob();
    bool Build(CDrawGeometryWriter* writer) const override;
    bool IsReady() const override { return true; }
    IQuadGeometry* CreateSnapshot(void* buffer) const override;
    uint32_t GetSnapshotSize() const override;
    S_LAYOUT_VERTEX* Vertices() { return m_vertices; }
    const S_LAYOUT_VERTEX* Vertices() const { return m_vertices; }

private:
    S_LAYOUT_VERTEX m_vertices[kQuadCorners];
};

// Two points with one colour, drawn as the line 0-1.
class CLineJob final : public IQuadGeometry {
public:
    CLineJob();
    bool Build(CDrawGeometryWriter* writer) const override;
    bool IsReady() const override { return true; }
    IQuadGeometry* CreateSnapshot(void* buffer) const override;
    uint32_t GetSnapshotSize() const override;
    void Set(const Math::Vector4& from, const Math::Vector4& to, uint32_t colour);
    const Math::Vector4& GetFrom() const { return m_from; }
    const Math::Vector4& GetTo() const { return m_to; }
    uint32_t GetColour() const { return m_colour; }

private:
    Math::Vector4 m_from;
    Math::Vector4 m_to;
    uint32_t m_colour = kWhiteColour;
};

// The quad item: identity matrix, one texture when one was found, masked
// while it carries a mask number.
class CQuadNode final : public IQuadDrawItem {
public:
    CQuadNode();
    int32_t GetDrawKind() const override { return kDrawKindQuad; }
    bool IsMasked() const override { return m_maskId >= 0; }
    int32_t GetMaskNumber() const override { return m_maskId; }
    void SetNumber(int32_t number) override { m_maskId = number; }
    const Math::Matrix44* GetWorldMatrix() const override { return &m_matrix; }
    IDrawItem* WriteSnapshot(void* memory) const override;
    uint32_t GetSnapshotSize() const override;
    float GetAlphaScale() const override { return 1.0f; }
    bool GetDrawOption() const override { return false; }
    void GetShaderParameters(SShaderParameters* out) const override;
    void GetRenderState(S_NODE_RENDER_STATE* out) const override { m_state.ToNodeForm(out); }
    uint32_t GetTextureCount() const override { return m_found ? 1 : 0; }
    void GetTexture(uint32_t index, S_DRAW_TEXTURE_REF* out) const override;
    void GetTextureScale(float out[2]) const override { out[0] = out[1] = 1.0f; }
    uint8_t GetQuadFlag() const override { return 0; }
    int32_t GetQuadKind() const override { return kQuadPlain; }
    int32_t GetQuadExtra() const override { return 0; }

    void SetState(const S_CANVAS_RENDER_STATE& state) { m_state = state; }
    // `found` false: the quad draws untextured.
    void SetTexture(const S_DRAW_TEXTURE_REF& texture, bool found)
    {
        m_texture = texture;
        m_found = found;
    }

private:
    Math::Matrix44 m_matrix;
    S_CANVAS_RENDER_STATE m_state;
    S_DRAW_TEXTURE_REF m_texture = {};
    bool m_found = false;
    int32_t m_maskId = -1;
};

// The line item (draw kind 1): never masked, never textured.
class CLineNode final : public IDrawItem {
public:
    CLineNode();
    bool HasTextures() const override { return false; }
    int32_t GetDrawKind() const override { return kDrawKindTextSecond; }
    bool IsMasked() const override { return false; }
    int32_t GetMaskNumber() const override { return -1; }
    void SetNumber(int32_t /*number*/) override {}
    const Math::Matrix44* GetWorldMatrix() const override { return &m_matrix; }
    IDrawItem* WriteSnapshot(void* memory) const override;
    uint32_t GetSnapshotSize() const override;
    float GetAlphaScale() const override { return 1.0f; }
    void GetRenderState(S_NODE_RENDER_STATE* out) const { m_state.ToNodeForm(out); }
    void SetState(const S_CANVAS_RENDER_STATE& state) { m_state = state; }

private:
    Math::Matrix44 m_matrix;
    S_CANVAS_RENDER_STATE m_state;
};

}  // namespace qmgl::scl

// The mask element: a free-standing quad that writes one stencil bit
// instead of colour, so that later items can be drawn inside (or outside)
// its shape. It carries its own geometry builder (CMaskQuadJob) and its own
// draw item (CMaskNode: a quad of quad kind 2, the renderer's mask writer).
// The element is a counted resource: made by Create from an allocator that
// takes the memory back at the last release, or constructed in place in an
// owner's block (no allocator) and destroyed by that owner.
//
// Thread rules: the thread that updates and draws the layout; the renderer
// copies what it needs (snapshots).
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/core/resource.h"
#include "qmgl/scl/draw/draw_item.h"
#include "qmgl/scl/geometry/geometry_writer.h"
#include "qmgl/scl/pane/pane_records.h"
#include "qmgl/scl/geometry/quad_geometry.h"

namespace qmgl {
class IMemoryAllocator;
}

namespace qmgl::scl {

class CLayoutRenderer;
class CMaskElement;

// The mask element's item: a textured quad of quad kind 2 whose extra word
// is the mask sense (0 draw inside, else outside, as the renderer reads it).
class CMaskNode final : public IQuadDrawItem {
public:
    CMaskNode();

    int32_t GetDrawKind() const override { return kDrawKindQuad; }
    bool IsMasked() const override { return m_usesMask != 0; }
    int32_t GetMaskNumber() const override { return m_maskId; }
    void SetNumber(int32_t number) override { m_maskId = number; }
    const Math::Matrix44* GetWorldMatrix() const override { return &m_matrix; }
    IDrawItem* WriteSnapshot(void* memory) const override;
    uint32_t GetSnapshotSize() const override;
    float GetAlphaScale() const override { return static_cast<float>(m_renderState.alpha) / 255.0f; }
    bool GetDrawOption() const override { return m_drawOption != 0; }
    void GetShaderParameters(SShaderParameters* out) const override { *out = m_parameters; }
    void GetRenderState(S_NODE_RENDER_STATE* out) const override;
    uint32_t GetTextureCount() const override { return m_textureCount; }
    void GetTexture(uint32_t index, S_DRAW_TEXTURE_REF* out) const override;
    void GetTextureScale(float out[2]) const override { out[0] = out[1] = 1.0f; }
    uint8_t GetQuadFlag() const override { return 0; }
    int32_t GetQuadKind() const override { return kQuadMaskWriter; }
    int32_t GetQuadExtra() const override { return m_maskSense; }

    void SetMaskSense(uint8_t sense) { m_maskSense = sense; }
    // Null: no texture (count 0).
    void SetTexture(const void* texture);
    Math::Matrix44* MutableMatrix() { return &m_matrix; }

private:
    SShaderParameters m_parameters;
    SRenderState m_renderState;
    S_DRAW_TEXTURE_REF m_textures[kMaxItemTextures] = {};
    Math::Matrix44 m_matrix;
    uint8_t m_textureCount = 0;
    uint8_t m_drawOption = 0;
    uint8_t m_usesMask = 0;
    uint8_t m_maskSense = 0;
    int32_t m_maskId = -1;
};

// The mask element's quad: its size, alignment and (first texture's)
// coordinates in white. A snapshot keeps them in its own record.
class CMaskQuadJob final : public IQuadGeometry {
public:
    struct S_RECORD {
        int16_t width;
        int16_t height;
        uint8_t vertexCount;
        uint8_t textureCount;
        uint8_t alignment;
        S_TEXCOORD corners[kQuadCorners];
    };

    explicit CMaskQuadJob(const CMaskElement* owner) : m_owner(owner) {}
    bool Build(CDrawGeometryWriter* writer) const override;
    bool IsReady() const override { return true; }
    IQuadGeometry* CreateSnapshot(void* buffer) const override;
    uint32_t GetSnapshotSize() const override;
    void SetFlip(bool flip) { m_flip = flip ? 1 : 0; }

private:
    // The inputs of Build, from the record or the element; false without either.
    bool Gather(S_RECORD* out) const;

    const CMaskElement* m_owner;
    const S_RECORD* m_record = nullptr;
    uint8_t m_snapshot = 0;
    uint8_t m_flip = 0;
};

class CMaskElement final : public CResource {
public:
    static constexpr uint8_t kDefaultAlignment = 0x11;  // centred both ways
    static constexpr int16_t kDefaultSize = 100;

    // An element in memory from `allocator` (16-aligned, layout tag), count 0
    // (the caller adds its reference); the memory goes back to `allocator`
    // at the last release. Null without memory.
    static CMaskElement* Create(IMemoryAllocator* allocator);
    // In place: `owner` null for an element inside another object's block.
    explicit CMaskElement(IMemoryAllocator* owner);
    ~CMaskElement() override;
    CMaskElement(const CMaskElement&) = delete;
    CMaskElement& operator=(const CMaskElement&) = delete;

    // Runs the destructor, then frees the memory through the owner (if any).
    void Destroy() override;

    // Both submit the quad and its item, asking for a render-side copy; the
    // renderer writes the mask number it gives into the element.
    bool Submit(CLayoutRenderer* builder) { return SubmitNodes(builder); }
    bool SubmitNodes(CLayoutRenderer* builder);

    void SetMaskSense(int32_t sense) { m_node.SetMaskSense(static_cast<uint8_t>(sense)); }
    void SetTexture(const void* texture) { m_node.SetTexture(texture); }
    void SetTexCoords(const S_TEXCOORD corners[kQuadCorners]);
    void SetMatrix(const Math::Matrix44& matrix) { *m_node.MutableMatrix() = matrix; }
    // The item's matrix from the rotation (degrees) and the translation.
    void UpdateMatrix();
    void SetTranslation(float x, float y, float z) { m_translation = {x, y, z, 1.0f}; }
    void SetRotation(float x, float y, float z) { m_rotation = {x, y, z, 0.0f}; }
    void SetSize(int16_t width, int16_t height)
    {
        m_width = width;
        m_height = height;
    }
    void SetAlignment(uint8_t alignment) { m_alignment = alignment; }

    int16_t GetWidth() const { return m_width; }
    int16_t GetHeight() const { return m_height; }
    uint8_t GetAlignment() const { return m_alignment; }
    const S_TEXCOORD* GetTexCoords() const { return m_corners; }
    int32_t GetMaskId() const { return m_maskId; }
    CMaskNode* GetNode() { return &m_node; }
    const CMaskNode* GetNode() const { return &m_node; }
    CMaskQuadJob* GetJob() { return &m_job; }
    IMemoryAllocator* GetOwner() const { return m_owner; }

private:
    // The values of a new element.
    void Reset();

    IMemoryAllocator* m_owner;
    CMaskQuadJob m_job;
    CMaskNode m_node;
    uint8_t m_alignment = kDefaultAlignment;
    Math::Vector4 m_translation;
    Math::Vector4 m_rotation;
    int16_t m_width = kDefaultSize;
    int16_t m_height = kDefaultSize;
    S_TEXCOORD m_corners[kQuadCorners];
    int32_t m_maskId = -1;
};

}  // namespace qmgl::scl

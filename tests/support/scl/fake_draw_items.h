// Draw items and geometry for draw-list tests: a plain quad whose every
// batching answer can be chosen, a marker (kind 4) without geometry, a
// numbered primitive (kind 6), and geometry that writes a chosen number of
// rectangles (1 for a quad, 3 for a text box) with a chosen alpha.
#pragma once
#include <cstdint>
#include <new>

#include "qmgl/core/math/math_types.h"
#include "qmgl/scl/draw/draw_item.h"
#include "qmgl/scl/pane/pane_records.h"
#include "qmgl/scl/geometry/quad_geometry.h"

namespace testsupport {

struct FakeQuadSpec {
    const void* texture = reinterpret_cast<const void*>(0x1000);
    uint32_t blendWord = 0;
    int32_t style = qmgl::scl::kQuadPlain;
    int32_t mask = -1;
    float alpha = 1.0f;
    uint8_t flag = 0;
    float scale = 1.0f;
    float material = 1.0f;
    uint32_t snapshotSize = 0;  // 0: the item makes no snapshot
    const Math::Matrix44* matrix = nullptr;  // the world matrix (null: none)
    bool masked = false;
    int32_t extra = 0;          // the quad extra (a mask source's sense)
};

class FakeQuadItem final : public qmgl::scl::IQuadDrawItem {
public:
    explicit FakeQuadItem(const FakeQuadSpec& spec = {}) : spec(spec) {}

    int32_t GetDrawKind() const override { return qmgl::scl::kDrawKindQuad; }
    bool IsMasked() const override { return spec.masked; }
    int32_t GetMaskNumber() const override { return spec.mask; }
    void SetNumber(int32_t n) override { number = n; }
    const Math::Matrix44* GetWorldMatrix() const override { return spec.matrix; }
    IDrawItem* WriteSnapshot(void* memory) const override
    {
        if (memory == nullptr)
            return nullptr;
        auto* copy = new (memory) FakeQuadItem(spec);
        copy->isSnapshot = true;
        return copy;
    }
    uint32_t GetSnapshotSize() const override { return spec.snapshotSize; }
    float GetAlphaScale() const override { return spec.alpha; }
    bool GetDrawOption() const override { return false; }
    void GetShaderParameters(qmgl::scl::SShaderParameters* out) const override
    {
        *out = {{0, 0xFFFFFFFFu}, spec.material, 1.0f};
    }
    void GetRenderState(qmgl::scl::S_NODE_RENDER_STATE* out) const override { *out = {spec.blendWord, 0, 0, 0, 255}; }
    uint32_t GetTextureCount() const override { return spec.texture != nullptr ? 1 : 0; }
    void GetTexture(uint32_t index, qmgl::scl::S_DRAW_TEXTURE_REF* out) const override
    {
        *out = {index == 0 ? spec.texture : nullptr, nullptr};
    }
    void GetTextureScale(float out[2]) const override
    {
        out[0] = spec.scale;
        out[1] = 1.0f;
    }
    uint8_t GetQuadFlag() const override { return spec.flag; }
    int32_t GetQuadKind() const override { return spec.style; }
    int32_t GetQuadExtra() const override { return spec.extra; }

    FakeQuadSpec spec;
    int32_t number = 0;
    bool isSnapshot = false;
};

// Kind 4 (drawn alone, no geometry) or kind 6 (a primitive that wants a number).
class FakeKindItem final : public qmgl::scl::IDrawItem {
public:
    explicit FakeKindItem(int32_t kind, bool masked = false) : kind(kind), masked(masked) {}
    bool HasTextures() const override { return false; }
    int32_t GetDrawKind() const override { return kind; }
    bool IsMasked() const override { return masked; }
    int32_t GetMaskNumber() const override { return -1; }
    void SetNumber(int32_t n) override { number = n; }
    const Math::Matrix44* GetWorldMatrix() const override { return nullptr; }
    IDrawItem* WriteSnapshot(void*) const override { return nullptr; }
    uint32_t GetSnapshotSize() const override { return 0; }
    float GetAlphaScale() const override { return 1.0f; }

    int32_t kind;
    bool masked;
    int32_t number = 0;
};

// `rects` rectangles of opaque white (alpha byte 0xFF) side by side.
class FakeRectGeometry final : public qmgl::scl::IQuadGeometry {
public:
    explicit FakeRectGeometry(int32_t rects = 1, uint32_t colour = 0xFFFFFFFFu) : rects(rects), colour(colour) {}
    bool Build(qmgl::scl::CDrawGeometryWriter* writer) const override
    {
        for (int32_t i = 0; i < rects; ++i) {
            const float rect[4] = {static_cast<float>(i), 0.0f, static_cast<float>(i) + 1.0f, 1.0f};
            const float uv[4] = {0.0f, 0.0f, 1.0f, 1.0f};
            if (!writer->AddRect(rect, uv, colour))
                return false;
        }
        return true;
    }
    bool IsReady() const override { return true; }
    IQuadGeometry* CreateSnapshot(void* buffer) const override
    {
        return buffer != nullptr ? new (buffer) FakeRectGeometry(rects, colour) : nullptr;
    }
    uint32_t GetSnapshotSize() const override { return sizeof(FakeRectGeometry); }

    int32_t rects;
    uint32_t colour;
};

}  // namespace testsupport

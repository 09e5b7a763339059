// The geometry builder of pictures and window parts: one quad with up to
// three texture layers, each with its own corner coordinates and texture
// transform (translation, rotation, scale about the layer's pivot), four
// corner colours, an optional vertical flip of every layer.
//
// The builder reads its source (the picture, or one window part) through
// ILayeredQuadSource at build time; a snapshot keeps what it read, flipped,
// and applies the transforms when it is built.
//
// Thread rules: as IQuadGeometry.
#pragma once
#include <cstdint>

#include "qmgl/scl/geometry/quad_geometry.h"

namespace qmgl::scl {

// A layer's texture transform: translation u, v, rotation (degrees), scale u, v.
struct S_LAYER_TRANSFORM {
    float translateU;
    float translateV;
    float rotation;
    float scaleU;
    float scaleV;
};

// What one layered quad is built from.
struct S_LAYERED_QUAD {
    int16_t width;
    int16_t height;
    uint8_t origin;        // high nibble horizontal, low nibble vertical
    uint8_t cornerCount;   // only 4 draws
    uint8_t layerCount;    // at most kTexCoordSets
    uint8_t transformMask; // bit i: layer i has a transform record
    uint32_t colours[kQuadCorners];
    S_TEXCOORD coords[kTexCoordSets][kQuadCorners];
    S_LAYER_TRANSFORM transforms[kTexCoordSets];
};

class ILayeredQuadSource {
public:
    // The inputs as the source holds them (coordinates not flipped).
    virtual void GatherLayeredQuad(S_LAYERED_QUAD* out) const = 0;

protected:
    ~ILayeredQuadSource() = default;
};

// Builder flags.
constexpr uint16_t kGeometryFromSnapshot = 0x1;   // a self-contained copy
constexpr uint16_t kGeometryApplyTransforms = 0x2;

class CPictureGeometry final : public IQuadGeometry {
public:
    explicit CPictureGeometry(const ILayeredQuadSource* source) : m_source(source) {}

    bool Build(CDrawGeometryWriter* writer) const override;
    bool IsReady() const override { return true; }
    IQuadGeometry* CreateSnapshot(void* buffer) const override;
    uint32_t GetSnapshotSize() const override;

    uint16_t GetFlags() const { return m_flags; }
    void SetApplyTransforms(bool on);
    // Flips every layer vertically (corners 0, 1 take 2, 3 and the reverse).
    void SetFlip(bool flip) { m_flip = flip ? 1 : 0; }

private:
    // The inputs, flipped as asked (a snapshot holds them flipped already).
    void Gather(S_LAYERED_QUAD* out) const;

    const ILayeredQuadSource* m_source;
    const S_LAYERED_QUAD* m_snapshot = nullptr;
    uint16_t m_flags = 0;
    uint8_t m_flip = 0;
};

// Moves the four corners by the transform about the pivot (half the u
// distance of corners 0 and 1, half the v distance of corners 0 and 2).
void TransformLayerCoords(S_TEXCOORD corners[kQuadCorners], const S_LAYER_TRANSFORM& transform);

}  // namespace qmgl::scl

#include "qmgl/scl/geometry/picture_geometry.h"

#include <cmath>
#include <new>

#include "qmgl/scl/draw/draw_item.h"

namespace qmgl::scl {

namespace {

constexpr float kHalfDegreeToRadian = 0.0087266462f;  // pi / 360

}  // namespace

void TransformLayerCoords(S_TEXCOORD corners[kQuadCorners], const S_LAYER_TRANSFORM& transform)
{
    const float pu = std::fabs(corners[1].u - corners[0].u) * 0.5f;
    const float pv = std::fabs(corners[2].v - corners[0].v) * 0.5f;
    // The rotation about z from its half angle, as a quaternion gives it.
    const float h = transform.rotation * kHalfDegreeToRadian;
    const float s = std::sin(h);
    const float c = std::cos(h);
    const float cosine = c * c - s * s;
    const float sine = 2.0f * s * c;
    for (int32_t i = 0; i < kQuadCorners; ++i) {
        const float du = corners[i].u - pu;
        const float dv = corners[i].v - pv;
        const float u = transform.scaleU * cosine * du - transform.scaleV * sine * dv + transform.translateU + pu;
        const float v = transform.scaleU * sine * du + transform.scaleV * cosine * dv + transform.translateV + pv;
        corners[i] = {u, v};
    }
}

void CPictureGeometry::SetApplyTransforms(bool on)
{
    m_flags = on ? static_cast<uint16_t>(m_flags | kGeometryApplyTransforms)
                 : static_cast<uint16_t>(m_flags & ~kGeometryApplyTransforms);
}

void CPictureGeometry::Gather(S_LAYERED_QUAD* out) const
{
    if ((m_flags & kGeometryFromSnapshot) != 0 && m_snapshot != nullptr) {
        *out = *m_snapshot;
        return;
    }
    *out = S_LAYERED_QUAD{};
    if (m_source == nullptr)
        return;
    m_source->GatherLayeredQuad(out);
    if (out->layerCount > kTexCoordSets)
        out->layerCount = kTexCoordSets;
    if (m_flip != 0) {
        for (int32_t layer = 0; layer < out->layerCount; ++layer)
            FlipCorners(out->coords[layer]);
    }
}

bool CPictureGeometry::Build(CDrawGeometryWriter* writer) const
{
    S_LAYERED_QUAD quad{};
    Gather(&quad);
    if (quad.cornerCount != kQuadCorners)
        return false;
    S_QUAD_TEXCOORDS uv{};
    for (int32_t layer = 0; layer < quad.layerCount; ++layer) {
        for (int32_t corner = 0; corner < kQuadCorners; ++corner)
            uv.sets[layer][corner] = quad.coords[layer][corner];
        // A layer without a transform record is drawn untransformed.
        if ((m_flags & kGeometryApplyTransforms) != 0 && (quad.transformMask & (1u << layer)) != 0)
            TransformLayerCoords(uv.sets[layer], quad.transforms[layer]);
    }
    const float size[2] = {static_cast<float>(quad.width), static_cast<float>(quad.height)};
    return writer->AddQuad(size, quad.origin, uv, quad.colours);
}

uint32_t CPictureGeometry::GetSnapshotSize() const
{
    return static_cast<uint32_t>(AlignBlock16(sizeof(CPictureGeometry)) + AlignBlock16(sizeof(S_LAYERED_QUAD)));
}

IQuadGeometry* CPictureGeometry::CreateSnapshot(void* buffer) const
{
    S_LAYERED_QUAD gathered{};
    Gather(&gathered);
    auto* copy = new (buffer) CPictureGeometry(nullptr);
    copy->m_snapshot =
        new (static_cast<uint8_t*>(buffer) + AlignBlock16(sizeof(CPictureGeometry))) S_LAYERED_QUAD(gathered);
    copy->m_flags = static_cast<uint16_t>(kGeometryFromSnapshot | (m_flags & kGeometryApplyTransforms));
    return copy;
}

}  // namespace qmgl::scl

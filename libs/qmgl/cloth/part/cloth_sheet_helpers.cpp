#include "qmgl/cloth/part/cloth_sheet_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "qmgl/cloth/collision/cloth_contact.h"
#include "qmgl/cloth/collision/cloth_shape_step.h"
#include "qmgl/cloth/collision/cloth_swept_contacts.h"
#include "qmgl/cloth/cloth_vector_math.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace qmgl {
namespace {

using Math::Vector4;

constexpr float kSheetFlatNormalSq = 1e-6f;      // normals of degenerate neighbourhoods are 0
constexpr float kSheetPi = 3.1415927f;
constexpr float kSheetTwoPi = 6.2831855f;
constexpr float kSheetBoundsGrowth = 1.1f;
constexpr float kSheetPushOutDistance = 1.0e4f;  // a reset push-out looks this far along the normal



int32_t SheetLink(const void* links, uint32_t stride, uint32_t node, int which)
{
    int32_t v;
    std::memcpy(&v, static_cast<const uint8_t*>(links) + uint64_t{node} * stride + 4u * static_cast<uint32_t>(which), 4);
    return v;
}

float SheetWrap(float angle)
{
    if (angle > kSheetPi)
        angle -= kSheetTwoPi;
    else if (angle < -kSheetPi)
        angle += kSheetTwoPi;
    return angle;
}

}  // namespace

void ClothNodeNormals(uint32_t first, uint32_t end, Vector4* normals, const Vector4* positions, const void* links,
                      uint32_t stride)
{
    for (uint32_t i = first; i < end; ++i) {
        auto at = [&](int which) {
            const int32_t j = SheetLink(links, stride, i, which);
            return positions[j >= 0 ? static_cast<uint32_t>(j) : i];
        };
        const Vector4 n = clothmath::Cross3(at(3) - at(2), at(1) - at(0));
        const float lengthSq = clothmath::Dot3(n, n);
        normals[i] = lengthSq <= kSheetFlatNormalSq ? Vector4{} : n * (1.0f / std::sqrt(lengthSq));
        normals[i].w = 0.0f;
    }
}

void ClothPositionBounds(const Vector4* positions, uint32_t count, Vector4* minimum, Vector4* maximum,
                         Vector4* extent)
{
    Vector4 lo{3.4028235e38f, 3.4028235e38f, 3.4028235e38f, 1.0f};
    Vector4 hi{-3.4028235e38f, -3.4028235e38f, -3.4028235e38f, 1.0f};
    for (uint32_t i = 0; i < count; ++i) {
        for (int k = 0; k < 4; ++k) {
            Math::Lane(lo, k) = std::min(Math::Lane(lo, k), Math::Lane(positions[i], k));
            Math::Lane(hi, k) = std::max(Math::Lane(hi, k), Math::Lane(positions[i], k));
        }
    }
    const Vector4 size = (hi - lo) * kSheetBoundsGrowth;
    const Vector4 centre = (hi + lo) * 0.5f;
    *extent = size;
    *minimum = Math::WithW(centre - size * 0.5f, 1.0f);
    *maximum = Math::WithW(centre + size * 0.5f, 1.0f);
}

void TransformBounds(Vector4* maximum, Vector4* minimum, const Vector4& boxMaximum, const Vector4& boxMinimum,
                     const Math::Matrix44& m)
{
    Vector4 lo{3.4028235e38f, 3.4028235e38f, 3.4028235e38f, 1.0f};
    Vector4 hi{-3.4028235e38f, -3.4028235e38f, -3.4028235e38f, 1.0f};
    for (int corner = 0; corner < 8; ++corner) {
        const Vector4 p{(corner & 1) ? boxMaximum.x : boxMinimum.x, (corner & 2) ? boxMaximum.y : boxMinimum.y,
                        (corner & 4) ? boxMaximum.z : boxMinimum.z, 1.0f};
        const Vector4 t = m.r[0] * p.x + m.r[1] * p.y + m.r[2] * p.z + m.r[3];
        for (int k = 0; k < 3; ++k) {
            Math::Lane(lo, k) = std::min(Math::Lane(lo, k), Math::Lane(t, k));
            Math::Lane(hi, k) = std::max(Math::Lane(hi, k), Math::Lane(t, k));
        }
    }
    *minimum = lo;
    *maximum = hi;
}

float ClothPullToDistance(Vector4* a, const Vector4& b, float rest, float fraction)
{
    const Vector4 d = b - *a;
    const float length = std::sqrt(clothmath::Dot3(d, d));
    if (std::fabs(length) <= kClothCoincidentLength) {
        a->x += rest;
        return 0.0f;
    }
    const float factor = (length - rest) / length * fraction;
    *a = *a + d * factor;
    return factor;
}

float ClothLimitAngle(float current, float rest, float lowest, float highest, float strength)
{
    const float difference = SheetWrap(current - rest);
    const float overshoot = SheetWrap(current - (std::clamp(difference, lowest, highest) + rest));
    return current - overshoot * strength;
}

void ClothCollideNodeRange(uint32_t first, uint32_t end, const Vector4* previous, Vector4* current,
                           uint32_t shapeCount, ClothShapeStep* shapes, float margin, ClothContact* records,
                           bool advanceShapes, bool clearRecords)
{
    if (clearRecords) {
        for (uint32_t i = first; i < end; ++i)
            records[i] = ClothContact{};
    }
    for (uint32_t s = 0; s < shapeCount; ++s) {
        ClothShapeStep& shape = shapes[s];
        if (!shape.IsActive())
            continue;
        if (advanceShapes)
            shape.Advance();
        for (uint32_t i = first; i < end; ++i) {
            const Vector4 from = Math::WithW(previous[i], 1.0f);
            const Vector4 to = Math::WithW(current[i], 1.0f);
            if (shape.type == kClothShapeCapsule)
                (void)shape.SweptCapsuleContact(&records[i], to, from, 1.0f, margin);
            else
                (void)SweptShapeContact(&records[i], from, to, 1.0f, shape);
        }
    }
    for (uint32_t i = first; i < end; ++i) {
        if (records[i].HasContact())
            current[i] = Math::WithW(records[i].position, current[i].w);
    }
}

void ClothPushOutAtReset(uint32_t first, uint32_t end, Vector4* positions, const Vector4* normals,
                         uint32_t shapeCount, ClothShapeStep* shapes)
{
    for (uint32_t s = 0; s < shapeCount; ++s) {
        ClothShapeStep& shape = shapes[s];
        if (!shape.IsActive())
            continue;
        shape.Advance();
        for (uint32_t i = first; i < end; ++i) {
            const Vector4 n = normals[i];
            if (clothmath::Dot3(n, n) <= kSheetFlatNormalSq)
                continue;
            // Sweep back from far out along the normal: the entry point is
            // where the node leaves the shape.
            const Vector4 p = Math::WithW(positions[i], 1.0f);
            const Vector4 outside = Math::WithW(p + n * kSheetPushOutDistance, 1.0f);
            ClothContact contact{};
            if (SweptShapeContact(&contact, outside, p, 0.0f, shape) && contact.HasContact())
                positions[i] = Math::WithW(contact.position, positions[i].w);
        }
    }
}

}  // namespace qmgl

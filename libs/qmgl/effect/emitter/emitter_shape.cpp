#include "qmgl/effect/emitter/emitter_shape.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "qmgl/core/resource.h"
#include "qmgl/effect/effect_random.h"

namespace qmgl {
namespace {

using Math::Vector4;

constexpr float kShapePi = 3.1415927f;
constexpr float kShapeHalfPi = kShapePi * 0.5f;
// At or above this azimuth span a sector is the full circle.
constexpr float kShapeFullCircle = 6.2831736f;
// Below this polar cosine span a sphere sector tests its polar bounds.
constexpr float kShapeFullPolarSpan = 1.9999881f;
constexpr int32_t kShapeDimensions[kEmitterShapeKindCount] = {3, 3, 3, 2, 2, 2, 2, 2, 1, 1, 0, 0};

float ShapeLerp(float a, float b, float r)
{
    return r * (b - a) + a;
}

float ShapeRowLength(const Vector4& row)
{
    return std::sqrt(row.x * row.x + row.y * row.y + row.z * row.z);
}

float PlacementDeterminant(const Math::Matrix44& m)
{
    const Vector4& a = m.r[0];
    const Vector4& b = m.r[1];
    const Vector4& c = m.r[2];
    return a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) + a.z * (b.x * c.y - b.y * c.x);
}

// Local point (w = 1) through the placement.
void PlaceShapePoint(const S_EMITTER_SHAPE* shape, float x, float y, float z, Vector4* out)
{
    const Math::Matrix44& m = shape->placement;
    out->x = x * m.r[0].x + y * m.r[1].x + z * m.r[2].x + m.r[3].x;
    out->y = x * m.r[0].y + y * m.r[1].y + z * m.r[2].y + m.r[3].y;
    out->z = x * m.r[0].z + y * m.r[1].z + z * m.r[2].z + m.r[3].z;
    out->w = x * m.r[0].w + y * m.r[1].w + z * m.r[2].w + m.r[3].w;
}

// Brings an azimuth into [-pi, pi] by steps of pi.
float ShapeFoldAzimuth(float a)
{
    if (!std::isfinite(a))
        return 0.0f;
    while (a > kShapePi)
        a -= kShapePi;
    while (a < -kShapePi)
        a += kShapePi;
    return a;
}

bool ShapeInsideSector(float x, float z, float azimuthMin, float azimuthMax, float tanMax, float tanMin)
{
    const float span = azimuthMax - azimuthMin;
    if (span >= kShapeFullCircle)
        return true;
    const bool frontMin = std::fabs(ShapeFoldAzimuth(azimuthMin)) < kShapeHalfPi;
    const bool frontMax = std::fabs(ShapeFoldAzimuth(azimuthMax)) < kShapeHalfPi;
    if (span < kShapePi) {
        if (frontMin ? x < z * tanMin : x > z * tanMin)
            return false;
        if (frontMax ? x > z * tanMax : x < z * tanMax)
            return false;
        return true;
    }
    if (frontMin ? x >= z * tanMin : x <= z * tanMin)
        return true;
    return frontMax ? x <= z * tanMax : x >= z * tanMax;
}

// The radial band [inner, outer]: re-entry on the opposite side.
float ShapeRadialWrapFactor(float d, float inner, float outer)
{
    if (d > 0.0f && d < inner)
        return (2.0f * inner - d) / d;
    if (d > outer)
        return (2.0f * outer - d) / d;
    return 1.0f;
}

// `alwaysMirror`: the coordinate is mirrored even inside the extent.
float ShapeAxisWrap(float c, float half, bool alwaysMirror)
{
    const float e = std::max(std::fabs(c) - half, 0.0f);
    const float v = (alwaysMirror || e > 0.0f) ? -c : c;
    const float sign = c < 0.0f ? -1.0f : (c > 0.0f ? 1.0f : 0.0f);
    return sign * e + std::clamp(v, -half, half);
}

const float* ShapeValues(const S_EMITTER_SHAPE* shape)
{
    return shape->values;
}

// --- operations shared by every kind --------------------------------------------------------

int32_t ShapeDimension(const S_EMITTER_SHAPE* shape)
{
    return kShapeDimensions[shape->kind];
}

int32_t ShapeFloatCount(const S_EMITTER_SHAPE* shape)
{
    return kEmitterShapeFloatCounts[shape->kind];
}

int32_t ShapeParameterCount(const S_EMITTER_SHAPE* shape)
{
    return kEmitterShapeParameterCounts[shape->kind];
}

bool ShapeContainsNothing(const S_EMITTER_SHAPE*, const Vector4&)
{
    return false;
}

void ShapeWrapCopy(const S_EMITTER_SHAPE*, Vector4* out, const Vector4& point)
{
    *out = point;
}

void ShapeNoCache(S_EMITTER_SHAPE*) {}

CResource* ShapeNoResources(S_EMITTER_SHAPE*)
{
    return nullptr;
}

void ShapeReleaseNothing(S_EMITTER_SHAPE*) {}

template <void (*Point)(const S_EMITTER_SHAPE*, Vector4*)>
void ShapeRandomPoints(const S_EMITTER_SHAPE* shape, uint32_t count, Vector4* out)
{
    for (uint32_t i = 0; i < count; ++i)
        Point(shape, &out[i]);
}

// --- 0 sphere sector: inner, outer, azimuth min/max, polar min/max; cached
// outer^3 - inner^3, cos(polar max), cos(polar min), tan(azimuth max), tan(azimuth min)

void SphereSectorCache(S_EMITTER_SHAPE* s)
{
    float* v = s->values;
    v[6] = v[1] * v[1] * v[1] - v[0] * v[0] * v[0];
    v[7] = std::cos(v[5]);
    v[8] = std::cos(v[4]);
    v[9] = std::tan(v[3]);
    v[10] = std::tan(v[2]);
}

void SphereSectorPoint(const S_EMITTER_SHAPE* s, Vector4* out)
{
    const float* v = ShapeValues(s);
    const float phi = ShapeLerp(v[2], v[3], EffectRandom());
    const float c = ShapeLerp(v[7], v[8], EffectRandom());
    const float ratio = v[1] != 0.0f ? v[0] / v[1] : 0.0f;
    const float k = ratio * ratio * ratio;
    const float rho = v[1] * CubeRoot(ShapeLerp(k, 1.0f, EffectRandom()));
    const float sn = std::sqrt(std::max(1.0f - c * c, 0.0f));
    PlaceShapePoint(s, rho * sn * std::sin(phi), rho * c, rho * sn * std::cos(phi), out);
}

float SphereSectorMeasure(const S_EMITTER_SHAPE* s)
{
    const float* v = ShapeValues(s);
    return std::fabs(PlacementDeterminant(s->placement) * v[6] * (v[8] - v[7]) * (v[3] - v[2]) / 3.0f);
}

bool SphereSectorContains(const S_EMITTER_SHAPE* s, const Vector4& p)
{
    const float* v = ShapeValues(s);
    const float d2 = p.x * p.x + p.y * p.y + p.z * p.z;
    if (d2 < v[0] * v[0] || d2 > v[1] * v[1])
        return false;
    if (v[8] - v[7] < kShapeFullPolarSpan) {
        const float d = std::sqrt(d2);
        if (p.y < v[7] * d || p.y > v[8] * d)
            return false;
    }
    return ShapeInsideSector(p.x, p.z, v[2], v[3], v[9], v[10]);
}

void SphereSectorWrap(const S_EMITTER_SHAPE* s, Vector4* out, const Vector4& p)
{
    const float* v = ShapeValues(s);
    const float f = ShapeRadialWrapFactor(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), v[0], v[1]);
    *out = {-f * p.x, -f * p.y, -f * p.z, p.w};
}

// --- 1 box: size x, y, z

void BoxPoint(const S_EMITTER_SHAPE* s, Vector4* out)
{
    const float* v = ShapeValues(s);
    const float x = (EffectRandom() - 0.5f) * v[0];
    const float y = (EffectRandom() - 0.5f) * v[1];
    const float z = (EffectRandom() - 0.5f) * v[2];
    PlaceShapePoint(s, x, y, z, out);
}

float BoxMeasure(const S_EMITTER_SHAPE* s)
{
    const float* v = ShapeValues(s);
    return std::fabs(PlacementDeterminant(s->placement) * v[0] * v[1] * v[2]);
}

bool BoxContains(const S_EMITTER_SHAPE* s, const Vector4& p)
{
    const float* v = ShapeValues(s);
    return std::fabs(p.x) < v[0] * 0.5f && std::fabs(p.y) < v[1] * 0.5f && std::fabs(p.z) < v[2] * 0.5f;
}

void BoxWrap(const S_EMITTER_SHAPE* s, Vector4* out, const Vector4& p)
{
    const float* v = ShapeValues(s);
    *out = {ShapeAxisWrap(p.x, v[0] * 0.5f, false), ShapeAxisWrap(p.y, v[1] * 0.5f, false), ShapeAxisWrap(p.z, v[2] * 0.5f, false),
            p.w};
}

// --- 2 cylinder sector: inner, outer, azimuth min/max, height; cached
// outer^2 - inner^2, tan(azimuth max), tan(azimuth min)

void CylinderSectorCache(S_EMITTER_SHAPE* s)
{
    float* v = s->values;
    v[5] = v[1] * v[1] - v[0] * v[0];
    v[6] = std::tan(v[3]);
    v[7] = std::tan(v[2]);
}

void CylinderSectorPoint(const S_EMITTER_SHAPE* s, Vector4* out)
{
    const float* v = ShapeValues(s);
    const float phi = ShapeLerp(v[2], v[3], EffectRandom());
    const float y = (EffectRandom() - 0.5f) * v[4];
    const float rho = std::sqrt(std::max(EffectRandom() * v[5] + v[0] * v[0], 0.0f));
    PlaceShapePoint(s, rho * std::sin(phi), y, rho * std::cos(phi), out);
}

float CylinderSectorMeasure(const S_EMITTER_SHAPE* s)
{
    const float* v = ShapeValues(s);
    return std::fabs(PlacementDeterminant(s->placement) * v[4] * v[5] * (v[3] - v[2]) * 0.5f);
}

bool CylinderSectorContains(const S_EMITTER_SHAPE* s, const Vector4& p)
{
    const float* v = ShapeValues(s);
    const float d2 = p.x * p.x + p.z * p.z;
    return std::fabs(p.y) <= v[4] * 0.5f && d2 >= v[0] * v[0] && d2 <= v[1] * v[1] &&
           ShapeInsideSector(p.x, p.z, v[2], v[3], v[6], v[7]);
}

void CylinderSectorWrap(const S_EMITTER_SHAPE* s, Vector4* out, const Vector4& p)
{
    const float* v = ShapeValues(s);
    const float f = ShapeRadialWrapFactor(std::sqrt(p.x * p.x + p.z * p.z), v[0], v[1]);
    *out = {-f * p.x, ShapeAxisWrap(p.y, v[4] * 0.5f, false), -f * p.z, p.w};
}

// --- 3 sphere surface sector: radius, azimuth min/max, polar min/max; cached
// cos(polar max), cos(polar min)

void SphereSurfaceCache(S_EMITTER_SHAPE* s)
{
    float* v = s->values;
    v[5] = std::cos(v[4]);
    v[6] = std::cos(v[3]);
}

void SphereSurfacePoint(const S_EMITTER_SHAPE* s, Vector4* out)
{
    const float* v = ShapeValues(s);
    const float phi = ShapeLerp(v[1], v[2], EffectRandom());
    const float c = ShapeLerp(v[5], v[6], EffectRandom());
    const float sn = std::sqrt(std::max(1.0f - c * c, 0.0f));
    PlaceShapePoint(s, v[0] * sn * std::sin(phi), v[0] * c, v[0] * sn * std::cos(phi), out);
}

float SphereSurfaceMeasure(const S_EMITTER_SHAPE* s)
{
    const float* v = ShapeValues(s);
    return std::fabs((v[6] - v[5]) * (v[2] - v[1])) * v[0] * v[0];
}

// --- 4 disc sector: inner, outer, azimuth min/max; cached outer^2 - inner^2,
// tan(azimuth max), tan(azimuth min)

void DiscSectorCache(S_EMITTER_SHAPE* s)
{
    float* v = s->values;
    v[4] = v[1] * v[1] - v[0] * v[0];
    v[5] = std::tan(v[3]);
    v[6] = std::tan(v[2]);
}

void DiscSectorPoint(const S_EMITTER_SHAPE* s, Vector4* out)
{
    const float* v = ShapeValues(s);
    const float phi = ShapeLerp(v[2], v[3], EffectRandom());
    const float rho = std::sqrt(std::max(EffectRandom() * v[4] + v[0] * v[0], 0.0f));
    PlaceShapePoint(s, rho * std::sin(phi), 0.0f, rho * std::cos(phi), out);
}

float DiscSectorMeasure(const S_EMITTER_SHAPE* s)
{
    const float* v = ShapeValues(s);
    return std::fabs(ShapeRowLength(s->placement.r[0]) * ShapeRowLength(s->placement.r[2]) * v[4] * (v[3] - v[2]) * 0.5f);
}

bool DiscSectorContains(const S_EMITTER_SHAPE* s, const Vector4& p)
{
    const float* v = ShapeValues(s);
    const float d2 = p.x * p.x + p.z * p.z;
    return d2 >= v[0] * v[0] && d2 <= v[1] * v[1] && ShapeInsideSector(p.x, p.z, v[2], v[3], v[5], v[6]);
}

void DiscSectorWrap(const S_EMITTER_SHAPE* s, Vector4* out, const Vector4& p)
{
    const float* v = ShapeValues(s);
    const float f = ShapeRadialWrapFactor(std::sqrt(p.x * p.x + p.z * p.z), v[0], v[1]);
    *out = {-f * p.x, p.y, -f * p.z, p.w};
}

// --- 5 rectangle: size x, size z

void RectanglePoint(const S_EMITTER_SHAPE* s, Vector4* out)
{
    const float* v = ShapeValues(s);
    const float x = (EffectRandom() - 0.5f) * v[0];
    const float z = (EffectRandom() - 0.5f) * v[1];
    PlaceShapePoint(s, x, 0.0f, z, out);
}

float RectangleMeasure(const S_EMITTER_SHAPE* s)
{
    const float* v = ShapeValues(s);
    return std::fabs(ShapeRowLength(s->placement.r[0]) * ShapeRowLength(s->placement.r[2]) * v[0] * v[1]);
}

bool RectangleContains(const S_EMITTER_SHAPE* s, const Vector4& p)
{
    const float* v = ShapeValues(s);
    return std::fabs(p.x) < v[0] * 0.5f && std::fabs(p.z) < v[1] * 0.5f;
}

void RectangleWrap(const S_EMITTER_SHAPE* s, Vector4* out, const Vector4& p)
{
    const float* v = ShapeValues(s);
    *out = {ShapeAxisWrap(p.x, v[0] * 0.5f, true), p.y, ShapeAxisWrap(p.z, v[1] * 0.5f, true), p.w};
}

// --- 6 cylinder surface: radius, azimuth min/max, height

void CylinderSurfacePoint(const S_EMITTER_SHAPE* s, Vector4* out)
{
    const float* v = ShapeValues(s);
    const float phi = ShapeLerp(v[1], v[2], EffectRandom());
    const float y = (EffectRandom() - 0.5f) * v[3];
    PlaceShapePoint(s, v[0] * std::sin(phi), y, v[0] * std::cos(phi), out);
}

float CylinderSurfaceMeasure(const S_EMITTER_SHAPE* s)
{
    const float* v = ShapeValues(s);
    return std::fabs((v[2] - v[1]) * v[3] * v[0]);
}

// --- 7 cone surface: inner, outer distance, azimuth min/max, cone angle;
// cached outer^2 - inner^2, cos(cone angle)

void ConeSurfaceCache(S_EMITTER_SHAPE* s)
{
    float* v = s->values;
    v[5] = v[1] * v[1] - v[0] * v[0];
    v[6] = std::cos(v[4]);
}

void ConeSurfacePoint(const S_EMITTER_SHAPE* s, Vector4* out)
{
    const float* v = ShapeValues(s);
    const float phi = ShapeLerp(v[2], v[3], EffectRandom());
    const float rho = std::sqrt(std::max(EffectRandom() * v[5] + v[0] * v[0], 0.0f));
    const float c = v[6];
    const float sn = std::sqrt(std::max(1.0f - c * c, 0.0f));
    PlaceShapePoint(s, rho * sn * std::sin(phi), rho * c, rho * sn * std::cos(phi), out);
}

float ConeSurfaceMeasure(const S_EMITTER_SHAPE* s)
{
    const float* v = ShapeValues(s);
    return std::fabs(std::sin(v[4]) * v[5] * (v[3] - v[2]) * 0.5f);
}

// --- 8 arc: radius, azimuth min/max

void ArcPoint(const S_EMITTER_SHAPE* s, Vector4* out)
{
    const float* v = ShapeValues(s);
    const float phi = ShapeLerp(v[1], v[2], EffectRandom());
    PlaceShapePoint(s, v[0] * std::sin(phi), 0.0f, v[0] * std::cos(phi), out);
}

float ArcMeasure(const S_EMITTER_SHAPE* s)
{
    const float* v = ShapeValues(s);
    return std::fabs((v[2] - v[1]) * v[0]);
}

// --- 9 line: length along y

void LinePoint(const S_EMITTER_SHAPE* s, Vector4* out)
{
    PlaceShapePoint(s, 0.0f, (EffectRandom() - 0.5f) * ShapeValues(s)[0], 0.0f, out);
}

float LineMeasure(const S_EMITTER_SHAPE* s)
{
    return ShapeRowLength(s->placement.r[1]) * ShapeValues(s)[0];
}

bool LineContains(const S_EMITTER_SHAPE* s, const Vector4& p)
{
    return std::fabs(p.y) < ShapeValues(s)[0] * 0.5f;
}

void LineWrap(const S_EMITTER_SHAPE* s, Vector4* out, const Vector4& p)
{
    *out = {p.x, ShapeAxisWrap(p.y, ShapeValues(s)[0] * 0.5f, true), p.z, p.w};
}

// --- 10 point, 11 point with resources (two counted references at 80 and 88)

void PointPoint(const S_EMITTER_SHAPE* s, Vector4* out)
{
    *out = s->placement.r[3];
}

float PointMeasure(const S_EMITTER_SHAPE*)
{
    return 1.0f;
}

CResource* ShapeResourceAt(const S_EMITTER_SHAPE* s, uint32_t index)
{
    CResource* resource = nullptr;
    std::memcpy(&resource, reinterpret_cast<const uint8_t*>(s->values) + 8 * index, sizeof(resource));
    return resource;
}

CResource* PointResourcesAddRef(S_EMITTER_SHAPE* s)
{
    CResource* first = ShapeResourceAt(s, 0);
    CResource* second = ShapeResourceAt(s, 1);
    if (first != nullptr)
        first->AddReference();
    if (second != nullptr)
        second->AddReference();
    return second;
}

void PointResourcesRelease(S_EMITTER_SHAPE* s)
{
    for (uint32_t i = 0; i < 2; ++i) {
        CResource* resource = ShapeResourceAt(s, i);
        if (resource != nullptr)
            resource->ReleaseReference();
        std::memset(reinterpret_cast<uint8_t*>(s->values) + 8 * i, 0, sizeof(resource));
    }
}

}  // namespace

const S_EMITTER_SHAPE_OPERATIONS EmitterShapeTable[kEmitterShapeKindCount] = {
    {ShapeDimension, SphereSectorMeasure, SphereSectorPoint, ShapeRandomPoints<SphereSectorPoint>,
     SphereSectorContains, SphereSectorCache, ShapeFloatCount, ShapeParameterCount, SphereSectorWrap,
     ShapeNoResources, ShapeReleaseNothing},
    {ShapeDimension, BoxMeasure, BoxPoint, ShapeRandomPoints<BoxPoint>, BoxContains, ShapeNoCache, ShapeFloatCount,
     ShapeParameterCount, BoxWrap, ShapeNoResources, ShapeReleaseNothing},
    {ShapeDimension, CylinderSectorMeasure, CylinderSectorPoint, ShapeRandomPoints<CylinderSectorPoint>,
     CylinderSectorContains, CylinderSectorCache, ShapeFloatCount, ShapeParameterCount, CylinderSectorWrap,
     ShapeNoResources, ShapeReleaseNothing},
    {ShapeDimension, SphereSurfaceMeasure, SphereSurfacePoint, ShapeRandomPoints<SphereSurfacePoint>,
     ShapeContainsNothing, SphereSurfaceCache, ShapeFloatCount, ShapeParameterCount, ShapeWrapCopy,
     ShapeNoResources, ShapeReleaseNothing},
    {ShapeDimension, DiscSectorMeasure, DiscSectorPoint, ShapeRandomPoints<DiscSectorPoint>, DiscSectorContains,
     DiscSectorCache, ShapeFloatCount, ShapeParameterCount, DiscSectorWrap, ShapeNoResources, ShapeReleaseNothing},
    {ShapeDimension, RectangleMeasure, RectanglePoint, ShapeRandomPoints<RectanglePoint>, RectangleContains,
     ShapeNoCache, ShapeFloatCount, ShapeParameterCount, RectangleWrap, ShapeNoResources, ShapeReleaseNothing},
    {ShapeDimension, CylinderSurfaceMeasure, CylinderSurfacePoint, ShapeRandomPoints<CylinderSurfacePoint>,
     ShapeContainsNothing, ShapeNoCache, ShapeFloatCount, ShapeParameterCount, ShapeWrapCopy, ShapeNoResources,
     ShapeReleaseNothing},
    {ShapeDimension, ConeSurfaceMeasure, ConeSurfacePoint, ShapeRandomPoints<ConeSurfacePoint>,
     ShapeContainsNothing, ConeSurfaceCache, ShapeFloatCount, ShapeParameterCount, ShapeWrapCopy, ShapeNoResources,
     ShapeReleaseNothing},
    {ShapeDimension, ArcMeasure, ArcPoint, ShapeRandomPoints<ArcPoint>, ShapeContainsNothing, ShapeNoCache,
     ShapeFloatCount, ShapeParameterCount, ShapeWrapCopy, ShapeNoResources, ShapeReleaseNothing},
    {ShapeDimension, LineMeasure, LinePoint, ShapeRandomPoints<LinePoint>, LineContains, ShapeNoCache,
     ShapeFloatCount, ShapeParameterCount, LineWrap, ShapeNoResources, ShapeReleaseNothing},
    {ShapeDimension, PointMeasure, PointPoint, ShapeRandomPoints<PointPoint>, ShapeContainsNothing, ShapeNoCache,
     ShapeFloatCount, ShapeParameterCount, ShapeWrapCopy, ShapeNoResources, ShapeReleaseNothing},
    {ShapeDimension, PointMeasure, PointPoint, ShapeRandomPoints<PointPoint>, ShapeContainsNothing, ShapeNoCache,
     ShapeFloatCount, ShapeParameterCount, ShapeWrapCopy, PointResourcesAddRef, PointResourcesRelease},
};

namespace {

// What a shape without a row answers: a Point's operations, with the counts
// of a Point (the record's kind may be anything).
int32_t UnboundDimension(const S_EMITTER_SHAPE*)
{
    return 0;
}

int32_t UnboundCount(const S_EMITTER_SHAPE*)
{
    return 0;
}

const S_EMITTER_SHAPE_OPERATIONS kUnboundShapeRow = {
    UnboundDimension, PointMeasure,  PointPoint,    ShapeRandomPoints<PointPoint>, ShapeContainsNothing, ShapeNoCache,
    UnboundCount,     UnboundCount,  ShapeWrapCopy, ShapeNoResources,              ShapeReleaseNothing};

const S_EMITTER_SHAPE_OPERATIONS& ShapeRowOf(const S_EMITTER_SHAPE* shape)
{
    return shape->row != nullptr ? *shape->row : kUnboundShapeRow;
}

}  // namespace

bool RebindEmitterShape(S_EMITTER_SHAPE* shape)
{
    // The kind indexes the table and the size bounds every parameter read:
    // both come from effect data.
    if (shape->kind < 0 || shape->kind >= kEmitterShapeKindCount ||
        shape->size != kEmitterShapeRecordBytes[shape->kind]) {
        shape->row = nullptr;
        return false;
    }
    shape->row = &EmitterShapeTable[shape->kind];
    return true;
}

void ClearEmitterShapeRow(S_EMITTER_SHAPE* shape)
{
    shape->row = nullptr;
}

bool InitEmitterShape(S_EMITTER_SHAPE* shape, int32_t kind)
{
    if (kind < 0 || kind >= kEmitterShapeKindCount)
        return false;
    shape->size = kEmitterShapeRecordBytes[kind];
    shape->kind = kind;
    shape->row = &EmitterShapeTable[kind];
    std::memset(shape->values, 0, sizeof(shape->values));
    float* v = shape->values;
    switch (kind) {
    case kShapeSphereSector:
        v[1] = 100.0f, v[2] = -kShapePi, v[3] = kShapePi, v[4] = 0.0f, v[5] = kShapePi;
        break;
    case kShapeBox: v[0] = v[1] = v[2] = 100.0f; break;
    case kShapeCylinderSector: v[1] = 100.0f, v[2] = -kShapePi, v[3] = kShapePi, v[4] = 100.0f; break;
    case kShapeSphereSurfaceSector: v[0] = 100.0f, v[1] = -kShapePi, v[2] = kShapePi, v[4] = kShapePi; break;
    case kShapeDiscSector: v[1] = 100.0f, v[2] = -kShapePi, v[3] = kShapePi; break;
    case kShapeRectangle: v[0] = v[1] = 100.0f; break;
    case kShapeCylinderSurface: v[0] = 100.0f, v[1] = -kShapePi, v[2] = kShapePi, v[3] = 100.0f; break;
    case kShapeConeSurface: v[1] = 100.0f, v[2] = -kShapePi, v[3] = kShapePi, v[4] = 0.5235988f; break;
    case kShapeArc: v[0] = 100.0f, v[1] = -kShapePi, v[2] = kShapePi; break;
    case kShapeLine: v[0] = 100.0f; break;
    default: break;
    }
    shape->row->updateCache(shape);
    return true;
}

int32_t EmitterShapeDimension(const S_EMITTER_SHAPE* shape)
{
    return ShapeRowOf(shape).getDimension(shape);
}

float EmitterShapeMeasure(const S_EMITTER_SHAPE* shape)
{
    return ShapeRowOf(shape).getMeasure(shape);
}

float GetShapeAxisLength(const S_EMITTER_SHAPE* shape, int32_t row)
{
    if (row < 0 || row > 2)
        return 0.0f;
    const Vector4& r = shape->placement.r[row];
    return std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
}

void EmitterShapeRandomPoint(const S_EMITTER_SHAPE* shape, Math::Vector4* out)
{
    ShapeRowOf(shape).randomPoint(shape, out);
}

void EmitterShapeRandomPoints(const S_EMITTER_SHAPE* shape, uint32_t count, Math::Vector4* out)
{
    ShapeRowOf(shape).randomPoints(shape, count, out);
}

bool EmitterShapeContains(const S_EMITTER_SHAPE* shape, const Math::Vector4& localPoint)
{
    return ShapeRowOf(shape).contains(shape, localPoint);
}

void EmitterShapeUpdateCache(S_EMITTER_SHAPE* shape)
{
    ShapeRowOf(shape).updateCache(shape);
}

int32_t EmitterShapeFloatCount(const S_EMITTER_SHAPE* shape)
{
    return ShapeRowOf(shape).getFloatCount(shape);
}

int32_t EmitterShapeParameterCount(const S_EMITTER_SHAPE* shape)
{
    return ShapeRowOf(shape).getParameterCount(shape);
}

void EmitterShapeWrap(const S_EMITTER_SHAPE* shape, Math::Vector4* out, const Math::Vector4& localPoint)
{
    ShapeRowOf(shape).wrap(shape, out, localPoint);
}

CResource* EmitterShapeAddRefResources(S_EMITTER_SHAPE* shape)
{
    return ShapeRowOf(shape).addRefResources(shape);
}

void EmitterShapeReleaseResources(S_EMITTER_SHAPE* shape)
{
    ShapeRowOf(shape).releaseResources(shape);
}

}  // namespace qmgl

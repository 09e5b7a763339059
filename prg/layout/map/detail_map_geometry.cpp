#include "layout/map/detail_map_geometry.h"


#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_ops.h"

namespace Layout {
namespace {

// Radians per degree as the map records' angles are converted.
constexpr float kMapRadiansPerDegree = 0.017453292f;
// Half the window the plan is seen through, in layout units.
constexpr float kWindowHalfWidth = 370.0f;
constexpr float kWindowHalfHeight = 190.0f;
// The move-range pane is laid out for a plan scale of 1.5.
constexpr float kRangeScale = 1.5f;

Math::Matrix44 Identity()
{
    Math::Matrix44 m;
    m.r[0] = {1.0f, 0.0f, 0.0f, 0.0f};
    m.r[1] = {0.0f, 1.0f, 0.0f, 0.0f};
    m.r[2] = {0.0f, 0.0f, 1.0f, 0.0f};
    m.r[3] = {0.0f, 0.0f, 0.0f, 1.0f};
    return m;
}

Math::Matrix44 Translation(float x, float y, float z)
{
    Math::Matrix44 m = Identity();
    m.r[3] = {x, y, z, 1.0f};
    return m;
}

// A uniform scale with x mirrored.
Math::Matrix44 MirroredScale(float s)
{
    Math::Matrix44 m = Identity();
    m.r[0].x = -s;
    m.r[1].y = s;
    m.r[2].z = s;
    return m;
}

}  // namespace

Math::Matrix44 BuildWorldToMap(const DetailMapPlacement& p)
{
    Math::Matrix44 m = Translation(-p.origin[0], -p.origin[1], -p.origin[2]);
    m = Math::MatrixMultiply(m, Math::MatrixRotationY(p.rotationDegrees * kMapRadiansPerDegree));
    m = Math::MatrixMultiply(m, MirroredScale(p.scale));
    return Math::MatrixMultiply(m, Translation(p.offset[0], p.offset[1], p.offset[2]));
}

Math::Matrix44 BuildMapToWorld(const DetailMapPlacement& p)
{
    Math::Matrix44 m = Translation(-p.offset[0], -p.offset[1], -p.offset[2]);
    m = Math::MatrixMultiply(m, MirroredScale(1.0f / p.scale));
    m = Math::MatrixMultiply(m, Math::MatrixRotationY(-p.rotationDegrees * kMapRadiansPerDegree));
    return Math::MatrixMultiply(m, Translation(p.origin[0], p.origin[1], p.origin[2]));
}

Math::Vector4 WorldToMapPoint(const Math::Matrix44& worldToMap, const Math::Vector4& world)
{
    return Math::Vector4Transform(Math::Vector4{world.x, 0.0f, world.z, 1.0f}, worldToMap);
}

void SetDetailMapLimits(DetailMapScroll* s, float centreX, float centreY, float width, float height, float planScale)
{
    const float k = planScale / kRangeScale;
    const float hw = width * 0.5f * k;
    const float hh = height * 0.5f * k;
    const float cx = centreX * k;
    const float cy = centreY * k;
    if (hw < kWindowHalfWidth) {
        s->maxX = s->minX = -cx;
    } else {
        s->maxX = hw - cx - kWindowHalfWidth;
        s->minX = kWindowHalfWidth - cx - hw;
    }
    if (hh < kWindowHalfHeight) {
        s->minY = s->maxY = -cy;
    } else {
        s->minY = kWindowHalfHeight - cy - hh;
        s->maxY = hh - cy - kWindowHalfHeight;
    }
}

void ClampDetailMapScroll(DetailMapScroll* s, int32_t* excessX, int32_t* excessY)
{
    if (s->x > s->maxX) {
        *excessX = static_cast<int32_t>(s->maxX - s->x);
        s->x = s->maxX;
    } else if (s->x < s->minX) {
        *excessX = static_cast<int32_t>(s->minX - s->x);
        s->x = s->minX;
    }
    if (s->y < s->minY) {
        *excessY = static_cast<int32_t>(s->minY - s->y);
        s->y = s->minY;
    } else if (s->y > s->maxY) {
        *excessY = static_cast<int32_t>(s->maxY - s->y);
        s->y = s->maxY;
    }
}

void ScrollDetailMap(DetailMapScroll* s, float dx, float dy)
{
    s->x += dx;
    if (dx > 0.0f && s->x > s->maxX)
        s->x = s->maxX;
    if (dx < 0.0f && s->x < s->minX)
        s->x = s->minX;
    s->y += dy;
    if (dy < 0.0f && s->y < s->minY)
        s->y = s->minY;
    if (dy > 0.0f && s->y > s->maxY)
        s->y = s->maxY;
}

}  // namespace Layout

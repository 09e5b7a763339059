#include "qmgl/shader/shadow/fit/lsp_shadow_fitter.h"

#include <algorithm>
#include <cmath>

#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/shader/shadow/fit/shadow_projection.h"
#include "qmgl/shader/shadow/fit/shadow_view.h"

namespace qmgl {

using Math::Matrix44;
using Math::Vector4;

namespace {

Matrix44 MakeAxisMatrix()
{
    Matrix44 k{};
    k.r[0] = {-1.0f, 0.0f, 0.0f, 0.0f};
    k.r[1] = {0.0f, 0.0f, -1.0f, 0.0f};
    k.r[2] = {0.0f, 1.0f, 0.0f, 0.0f};
    k.r[3] = {0.0f, -0.5f, 1.0f, 1.0f};
    return k;
}

Matrix44 Translation(float x, float y, float z)
{
    Matrix44 t{};
    t.r[0].x = t.r[1].y = t.r[2].z = t.r[3].w = 1.0f;
    t.r[3] = {x, y, z, 1.0f};
    return t;
}

void PostTranslate(Matrix44* m, float x, float y, float z)
{
    Math::MatrixPostTranslate(m, *m, {x, y, z, 0.0f});
}

void CasterVolume(CConvexVolume* v, const Matrix44& box)
{
    BuildFrustumPlanes(v, box);
    v->Close();
}

CFrustumParams CameraFrustum(const S_SHADOW_VIEW& view)
{
    CFrustumParams f;
    f.tanY = std::tan(view.fov * 0.5f);
    f.tanX = f.tanY * view.aspect;
    f.nearZ = view.nearZ;
    f.farZ = view.farZ;
    return f;
}

// x and y ranges overlap (the larger minimum below the smaller maximum).
bool Overlaps(const CBounds& a, const CBounds& b)
{
    return std::max(a.min.x, b.min.x) < std::min(a.max.x, b.max.x) &&
           std::max(a.min.y, b.min.y) < std::min(a.max.y, b.max.y);
}

Matrix44 HasNoDataMatrix(const S_SHADOW_VIEW& view)
{
    Matrix44 m = view.viewMatrix;
    m.r[3].w = 2.0f * view.farZ;
    return m;
}

// A snapping step that is tiny would fmod by zero (NaN): no snapping then.
float Snap(float value, float step)
{
    if (IsShadowTiny(step) || !std::isfinite(step))
        return value;
    return static_cast<float>(double(value) - std::fmod(double(value), double(step)));
}

}  // namespace

const Matrix44& LspAxisMatrix()
{
    static const Matrix44 k = MakeAxisMatrix();
    return k;
}

float LspViewDirection(const S_SHADOW_VIEW& view, Vector4* d)
{
    *d = {view.target.x - view.eye.x, view.target.y - view.eye.y, view.target.z - view.eye.z,
          view.target.w - view.eye.w};
    const float len = std::sqrt(d->x * d->x + d->y * d->y + d->z * d->z);
    if (len > 0.0f) {
        d->x /= len;
        d->y /= len;
        d->z /= len;
    }
    const Vector4& l = view.lightVector;
    return d->x * l.x + d->y * l.y + d->z * l.z;
}

void CLSPShadowParams::SetViewAngle(float cosGamma)
{
    warpActive = std::fabs(cosGamma) < warpThreshold ? 1 : 0;
    optimalNActive = std::fabs(cosGamma) < optimalNThreshold ? 1 : 0;
    if (warpActive != 0)
        sinGamma = std::sqrt(1.0f - cosGamma * cosGamma);
}

void CLSPShadowFitter::ResetFrame()
{
    regionBounds.Reset();
    casterTestBounds.Reset();
    regionValid = 0;
    hasData = 0;
    weightedSum = {};
    weightTotal = 0.0f;
    pointCount = 0;
    pointCapacity = 0;
    nearestObjectDepth = FLT_MAX;
}

void CLSPShadowFitter::BuildStraightLightView(const Vector4& d)
{
    S_SHADOW_VIEW& view = *shadowView;
    BuildBasisMatrix(&params->cameraBasis, d, view.up, view.eye);
    BuildLookAtView(&view.viewMatrix, d, view.up, view.eye);
    BuildLookAtView(&lightView, view.lightVector, ShadowUpFor(view.lightVector), view.eye);
    InvertRigidMatrix(&inverseLightView, lightView);
}

void CLSPShadowFitter::BuildWarpedLightView(const Vector4& d, float c)
{
    S_SHADOW_VIEW& view = *shadowView;
    const Vector4& l = view.lightVector;
    BuildBasisMatrix(&params->cameraBasis, d, view.up, view.eye);
    InvertRigidMatrix(&view.viewMatrix, params->cameraBasis);
    Vector4 forward{d.x - c * l.x, d.y - c * l.y, d.z - c * l.z, 0.0f};
    Math::Vector3NormalizeSafe(&forward, forward);
    BuildLookAtView(&lightView, forward, {-l.x, -l.y, -l.z, 0.0f}, view.eye);
    InvertRigidMatrix(&inverseLightView, lightView);
    const Vector4& z = inverseLightView.r[2];
    const Vector4& o = inverseLightView.r[3];
    warpPlane = {z.x, z.y, z.z, -(z.x * o.x + z.y * o.y + z.z * o.z)};
}

void CLSPShadowFitter::PrepareStraight(const Matrix44* casters)
{
    const S_SHADOW_VIEW& view = *shadowView;
    CConvexVolume frustum;
    BuildShadowCameraVolume(view, params->cameraBasis, &frustum);
    regionBounds.Reset();
    if (params->stabilise != 0) {
        regionBounds.AddTransformedPoints(frustum.corners, 8, lightView);
        regionValid = 1;
        return;
    }
    for (uint32_t i = 0; casters != nullptr && i < view.casterCount; ++i) {
        CConvexVolume caster;
        CasterVolume(&caster, casters[i]);
        CVolumePointList list;
        IntersectClosedVolumes(&list, caster, frustum);
        regionBounds.AddTransformedPoints(list.points, list.count, lightView);
        if (list.count > 0)
            regionValid = 1;
    }
}

void CLSPShadowFitter::PrepareWarp(const Matrix44* casters)
{
    const S_SHADOW_VIEW& view = *shadowView;
    const uint32_t count = casters != nullptr ? view.casterCount : 0;
    CConvexVolume frustum;
    BuildShadowCameraVolume(view, params->cameraBasis, &frustum);

    Vector4 o = Math::Vector4Transform(params->cameraBasis.r[2], lightView);
    o = {o.x * forwardOffsetFactor, o.y * forwardOffsetFactor, o.z * forwardOffsetFactor, o.w};

    CFrustumParams f = CameraFrustum(view);
    bool any = false;
    if (params->mode == 1) {
        f = CFrustumParams::Empty();
        for (uint32_t i = 0; i < count; ++i) {
            CConvexVolume caster;
            CasterVolume(&caster, casters[i]);
            CVolumePointList list;
            IntersectVolumes(&list, caster, frustum);
            f.AddTransformedPoints(list.points, list.count, view.viewMatrix);
            any = any || list.count > 0;
        }
    }
    PlaceWarp(&o, f, false);
    warpFrustum.tanY = std::min(warpFrustum.tanY, std::tan(kLspWarpHalfAngleLimit));

    Matrix44 p;
    BuildShadowPerspective(warpFrustum, &p, 1.0f);
    lightProjection = Math::MatrixMultiply(p, LspAxisMatrix());
    const Matrix44 lp = Math::MatrixMultiply(lightView, p);

    regionBounds.Reset();
    if (params->mode <= 1) {
        for (uint32_t i = 0; i < count; ++i) {
            CConvexVolume caster;
            CasterVolume(&caster, casters[i]);
            CVolumePointList list;
            IntersectClosedVolumes(&list, caster, frustum);
            regionBounds.AddProjectedPoints(list.points, list.count, lp);
            any = any || list.count > 0;
        }
    } else {
        any = AccumulateCasters(frustum, lp, casters) || any;
    }
    if (any)
        regionValid = 1;
    FinishRegion(p);
}

void CLSPShadowFitter::PlaceWarp(Vector4* o, const CFrustumParams& f, bool useCasterNear)
{
    Matrix44 m = Math::MatrixMultiply(params->cameraBasis, lightView);
    Vector4 corners[8];
    GetFrustumCorners(corners, f);
    CBounds b;
    b.AddTransformedPoints(corners, 8, m);

    float z0 = b.min.z;
    if (useCasterNear && casterTestBounds.min.z < z0)
        z0 = casterTestBounds.min.z;
    if (params->useComputedN != 0) {
        const float zn = f.nearZ;
        if (params->optimalNActive != 0)
            warpDistance = (zn + std::sqrt(zn * f.farZ)) / params->sinGamma;
        else
            warpDistance = (b.max.z - z0) * params->sinGamma + zn;
    }
    float dist = std::max(minimumWarpDistance, warpDistance) - z0;

    const Vector4 t{-o->x, -o->y, dist, 0.0f};
    PostTranslate(&lightView, t.x, t.y, t.z);
    *o = t;
    PostTranslate(&m, t.x, t.y, t.z);

    warpFrustum = CFrustumParams::Empty();
    warpFrustum.AddTransformedPoints(corners, 8, m);
    if (useCasterNear) {
        const float nearNew = std::min(warpFrustum.nearZ, dist + casterTestBounds.min.z);
        dist += nearNew - warpFrustum.nearZ;
        warpFrustum.nearZ = nearNew;
    }
    warpPlane.w -= dist;
}

bool CLSPShadowFitter::AccumulateCasters(const CConvexVolume& camera, const Matrix44& lp, const Matrix44* casters)
{
    casterBounds.Reset();
    bool any = false;
    const uint32_t count = casters != nullptr ? shadowView->casterCount : 0;
    for (uint32_t i = 0; i < count; ++i) {
        CConvexVolume caster;
        CasterVolume(&caster, casters[i]);
        CVolumePointList list;
        IntersectVolumes(&list, caster, camera);
        regionBounds.AddProjectedPoints(list.points, list.count, lp);
        casterBounds.AddTransformedPoints(list.points, list.count, lightView);
        any = any || list.count > 0;
    }
    return any;
}

void CLSPShadowFitter::FinishRegion(const Matrix44& p)
{
    Matrix44 inv{};
    inv.r[0].x = 1.0f / p.r[0].x;
    inv.r[1].y = 1.0f / p.r[1].y;
    inv.r[2].w = 1.0f / p.r[3].z;
    inv.r[3].z = 1.0f / p.r[2].w;
    inv.r[3].w = -p.r[2].z / (p.r[2].w * p.r[3].z);
    Matrix44 pt;
    Math::MatrixTranspose(&pt, p);
    BuildProjectedBoxVolume(&regionVolume, regionBounds.min, regionBounds.max, inv, pt);
    regionVolume.SetPlaneMask(55);  // the side towards the light stays open

    const CBounds& r = regionBounds;
    const float cx = (r.min.x + r.max.x) * 0.5f, cy = (r.min.y + r.max.y) * 0.5f, cz = (r.min.z + r.max.z) * 0.5f;
    const float hx = (r.max.x - r.min.x) * 0.5f, hy = (r.max.y - r.min.y) * 0.5f, hz = (r.max.z - r.min.z) * 0.5f;
    Matrix44 box{};
    box.r[0] = {-hx, 0.0f, 0.0f, 0.0f};
    box.r[1] = {0.0f, 0.0f, -hy, 0.0f};
    box.r[2] = {0.0f, hz, 0.0f, 0.0f};
    box.r[3] = {-cx, cz - 0.5f, 1.0f - cy, 1.0f};
    GetOrientedBoxBounds(&regionBounds, box);
    regionBounds.min.x = std::max(regionBounds.min.x, -1.0f);
    regionBounds.min.y = std::max(regionBounds.min.y, -0.5f);
    regionBounds.max.x = std::min(regionBounds.max.x, 1.0f);
    regionBounds.max.y = std::min(regionBounds.max.y, 0.5f);
    regionBounds.min.w = regionBounds.max.w = 1.0f;
}

bool CLSPShadowFitter::TestBox(CBounds* bounds, const Matrix44& box) const
{
    TransformBoxToAABB(bounds, box, lightView, inverseLightView);
    if (bounds->min.z >= regionBounds.max.z)
        return false;
    return Overlaps(*bounds, regionBounds);
}

bool CLSPShadowFitter::TestHull(CVolumePointList* points, CBounds* bounds, const Matrix44& box) const
{
    const Matrix44 w = Math::MatrixMultiply(box, lightView);
    CConvexVolume v;
    CasterVolume(&v, w);
    IntersectVolumes(points, v, regionVolume);
    if (points->count == 0)
        return false;
    bounds->AddProjectedPoints(points->points, points->count, lightProjection);
    if (bounds->min.z >= regionBounds.max.z)
        return false;
    return Overlaps(*bounds, regionBounds);
}

void CLSPShadowFitter::AppendPoints(const CVolumePointList& points, bool weighted)
{
    for (uint32_t i = 0; i < points.count; ++i) {
        // The buffer holds 48 points per counted object; a caller that tests
        // more objects than it counted must not write past it.
        if (pointBuffer == nullptr || pointCount >= pointCapacity) {
            droppedPoints += points.count - i;
            return;
        }
        const Vector4& p = points.points[i];
        pointBuffer[pointCount++] = p;
        if (weighted && !IsShadowTiny(p.z)) {
            const float w = 1.0f / (p.z * p.z);
            weightedSum.x += w * p.x;
            weightedSum.y += w * p.y;
            weightedSum.w += w;
            weightTotal += w;
        }
    }
}

float CLSPShadowFitter::Measure(const CBounds& b, const Matrix44& p)
{
    const float den = (b.max.y + 0.5f) / p.r[3].z - p.r[2].z / (p.r[2].w * p.r[3].z);
    const float sx = (b.min.x - b.max.x) / (p.r[0].x * den);
    const float sz = (b.max.z - b.min.z) / (p.r[1].y * den);
    return sx * sx + sz * sz;
}

void CLSPShadowFitter::FitOrthographic(Matrix44* out, const Matrix44& m, const CBounds& b)
{
    Matrix44 moved = m;
    PostTranslate(&moved, -(b.min.x + b.max.x) * 0.5f, -(b.min.y + b.max.y) * 0.5f, 0.0f);
    const float hx = (b.max.x - b.min.x) * 0.5f;
    const float hy = (b.max.y - b.min.y) * 0.5f;
    const float nearZ = b.min.z;
    const float farZ = (b.max.z - b.min.z) + b.min.z;
    if (hx > 0.0f && hy > 0.0f && nearZ < farZ && !IsShadowTiny(hx) && !IsShadowTiny(hy)) {
        Matrix44 ortho;
        BuildShadowOrthographic(&ortho, hx, hy, nearZ, farZ);
        *out = Math::MatrixMultiply(moved, ortho);
    }
}

void CLSPShadowFitter::Fit(Matrix44* out, int32_t targetWidth, int32_t targetHeight)
{
    if (hasData == 0) {
        *out = HasNoDataMatrix(*shadowView);
        return;
    }
    if (params->warpActive == 0)
        FitStraight(out, targetWidth, targetHeight);
    else if (params->mode > 1)
        FitWarpToCasters(out);
    else
        FitWarpWeighted(out);
}

void CLSPShadowFitter::FitStraight(Matrix44* out, int32_t targetWidth, int32_t targetHeight)
{
    float minX, maxX, minY, maxY, nearZ, farZ;
    const CBounds& r = regionBounds;
    const CBounds& c = casterTestBounds;
    if (params->stabilise == 0) {
        minX = std::max(r.min.x, c.min.x), maxX = std::min(r.max.x, c.max.x);
        minY = std::max(r.min.y, c.min.y), maxY = std::min(r.max.y, c.max.y);
        nearZ = c.min.z;
        farZ = std::min(r.max.z, c.max.z);
    } else {
        minX = r.min.x, maxX = r.max.x, minY = r.min.y, maxY = r.max.y;
        farZ = r.max.z;
        nearZ = nearestObjectDepth;
    }
    maxX = std::max(maxX, minX);
    maxY = std::max(maxY, minY);
    PostTranslate(&lightView, -(minX + maxX) * 0.5f, -(minY + maxY) * 0.5f, 0.0f);
    farZ = std::max(farZ, nearZ);
    // Without a target there is no texel grid to snap to.
    if (params->stabilise != 0 && targetWidth > 0 && targetHeight > 0) {
        lightView.r[3].x = Snap(lightView.r[3].x, (maxX - minX) / float(targetWidth + 2));
        lightView.r[3].y = Snap(lightView.r[3].y, (maxY - minY) / float(targetHeight + 2));
    }
    const float hx = (maxX - minX) * 0.5f;
    const float hy = (maxY - minY) * 0.5f;
    if (hx > 0.0f && hy > 0.0f && nearZ < farZ && !IsShadowTiny(hx) && !IsShadowTiny(hy)) {
        Matrix44 ortho;
        BuildShadowOrthographic(&ortho, hx, hy, nearZ, farZ);
        *out = Math::MatrixMultiply(lightView, ortho);
    }
    nearestObjectDepth = FLT_MAX;
}

void CLSPShadowFitter::FitWarpWeighted(Matrix44* out)
{
    if (weightTotal > 0.0f) {
        const float cx = weightedSum.x / weightTotal;
        const float cy = weightedSum.y / weightTotal;
        const Matrix44 q = Math::MatrixMultiply(Translation(-cx, -cy, 0.0f), lightProjection);
        CBounds b;
        b.AddProjectedPoints(pointBuffer, pointCount, q);
        Matrix44 p;
        BuildShadowPerspective(warpFrustum, &p, 1.0f);
        if (Measure(b, p) < Measure(casterTestBounds, p)) {
            casterTestBounds = b;
            PostTranslate(&lightView, -cx, -cy, 0.0f);
        }
    }
    FitOrthographic(out, Math::MatrixMultiply(lightView, lightProjection), casterTestBounds);
}

void CLSPShadowFitter::FitWarpToCasters(Matrix44* out)
{
    const S_SHADOW_VIEW& view = *shadowView;
    const Matrix44 savedLightView = lightView;
    const CBounds c = casterTestBounds;
    Matrix44 p0;
    BuildShadowPerspective(warpFrustum, &p0, 1.0f);
    const float size0 = Measure(c, p0);

    CBounds box = c;
    if (params->mode != 3) {
        const CBounds& d = casterBounds;
        box.min.x = std::max(c.min.x, d.min.x);
        box.max.x = std::min(c.max.x, d.max.x);
        box.min.z = std::max(c.min.z, d.min.z);
        box.max.z = std::min(c.max.z, d.max.z);
        box.min.y = d.min.y;
        box.max.y = std::min(c.max.y, d.max.y);
        box.min.w = box.max.w = 1.0f;
    }
    Vector4 corners[8];
    TransformBoxCorners(corners, box.min, box.max, Math::MatrixMultiply(inverseLightView, view.viewMatrix));
    CFrustumParams g;
    g.AddPoints(corners, 8);
    CFrustumParams f = CameraFrustum(view);
    f.tanX = std::min(f.tanX, g.tanX);
    f.tanY = std::min(f.tanY, g.tanY);
    f.nearZ = std::max(f.nearZ, g.nearZ);
    f.farZ = std::min(f.farZ, g.farZ);

    Vector4 o = Math::Vector4Transform(params->cameraBasis.r[2], lightView);
    o = {o.x * forwardOffsetFactor, o.y * forwardOffsetFactor, o.z * forwardOffsetFactor, o.w};
    PlaceWarp(&o, f, params->mode == 3);
    warpFrustum.tanY = std::min(warpFrustum.tanY, std::tan(kLspWarpHalfAngleLimit));

    Matrix44 p1;
    BuildShadowPerspective(warpFrustum, &p1, 1.0f);
    const Matrix44 q = Math::MatrixMultiply(p1, LspAxisMatrix());
    double sx = 0.0, sy = 0.0, sw = 0.0;
    for (uint32_t i = 0; i < pointCount; ++i) {
        const Vector4& pt = pointBuffer[i];
        const float z = pt.z + o.z;
        if (IsShadowTiny(z))
            continue;
        const double w = 1.0 / (double(z) * z);
        sx += w * (pt.x + o.x);
        sy += w * (pt.y + o.y);
        sw += w;
    }
    const float cx = sw > 0.0 ? float(-sx / sw) : 0.0f;
    const float cy = sw > 0.0 ? float(-sy / sw) : 0.0f;
    const Matrix44 q2 = Math::MatrixMultiply(Translation(o.x + cx, o.y + cy, o.z), q);
    CBounds b2;
    b2.AddProjectedPoints(pointBuffer, pointCount, q2);
    const float size1 = Measure(b2, p1);

    // Keep the first fit unless the refit is really smaller (a NaN is not).
    if (!(size1 < size0)) {
        lightView = savedLightView;
        FitOrthographic(out, Math::MatrixMultiply(lightView, lightProjection), c);
    } else {
        Matrix44 moved = lightView;
        PostTranslate(&moved, cx, cy, 0.0f);
        FitOrthographic(out, Math::MatrixMultiply(moved, q), b2);
    }
    casterTestBounds = c;
}

}  // namespace qmgl

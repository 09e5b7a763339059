#include "qmgl/shader/shadow/fit/shadow_fits.h"

#include <algorithm>
#include <cmath>

#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/shader/shadow/fit/shadow_view.h"

namespace qmgl {

using Math::Matrix44;
using Math::Vector4;

namespace {

// Halving the stabilised size stops here even for an unbounded frustum.
constexpr int kMaxSizeHalvings = 256;

float Distance3(const Vector4& a, const Vector4& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The bounding sphere of an oriented box already in light view: its centre
// and the length of the sum of its three half-axes.
Vector4 LightViewSphere(const Matrix44& w)
{
    const Vector4 axes{w.r[0].x + w.r[1].x + w.r[2].x, w.r[0].y + w.r[1].y + w.r[2].y,
                       w.r[0].z + w.r[1].z + w.r[2].z, 0.0f};
    return {w.r[3].x, w.r[3].y, w.r[3].z, std::sqrt(Math::Vector3Dot(axes, axes))};
}

void FitCasterVolume(CConvexVolume* v, const Matrix44& box)
{
    BuildFrustumPlanes(v, box);
    v->Close();
}

// Snaps one translation component to the grid of `step` (double precision);
// a tiny step would make fmod divide by zero, so it snaps nothing.
float SnapToGrid(float value, float step)
{
    if (IsShadowTiny(step) || !std::isfinite(step))
        return value;
    return static_cast<float>(double(value) - std::fmod(double(value), double(step)));
}

}  // namespace

Matrix44 ShadowZeroMatrix()
{
    Matrix44 m{};
    m.r[3].w = 1.0f;
    return m;
}

// --- parallel ---------------------------------------------------------------

void CParallelShadowFit::Reset()
{
    fitted.Reset();
    tested.Reset();
    hasCasters = 0;
    valid = 0;
    nearestDepth = FLT_MAX;
}

bool CParallelShadowFit::FitBounds(Matrix44* lightView, const S_SHADOW_VIEW& view, const Matrix44* casters)
{
    fitted.Reset();
    if ((casters == nullptr || view.casterCount == 0) && stabilise == 0)
        return false;
    BuildLookAtView(lightView, view.lightVector, ShadowUpFor(view.lightVector), view.eye);
    InvertRigidMatrix(&inverseLightView, *lightView);

    Matrix44 basis;
    CConvexVolume frustum;
    BuildShadowCameraBasis(view, &basis);
    BuildShadowCameraVolume(view, basis, &frustum);
    bool found = false;
    for (uint32_t i = 0; casters != nullptr && i < view.casterCount; ++i) {
        CConvexVolume caster;
        FitCasterVolume(&caster, casters[i]);
        CVolumePointList list;
        IntersectClosedVolumes(&list, caster, frustum);
        fitted.AddTransformedPoints(list.points, list.count, *lightView);
        found = found || list.count > 0;
    }
    if (found)
        hasCasters = 1;
    fitted.max.x = std::max(fitted.max.x, fitted.min.x);
    fitted.max.y = std::max(fitted.max.y, fitted.min.y);
    fitted.max.z = std::max(fitted.max.z, fitted.min.z);
    return found;
}

namespace {

// A box in light space that can shadow the window: nearer than its far
// side, and over it in x and y (touching edges do not count).
bool BoundsMeetWindow(const CBounds& b, const CBounds& window)
{
    return b.min.z < window.max.z && b.min.x < window.max.x && b.max.x > window.min.x &&
           b.min.y < window.max.y && b.max.y > window.min.y;
}

}  // namespace

bool CParallelShadowFit::InWindow(const Matrix44& lightView, const Matrix44& box) const
{
    CBounds b;
    TransformBoxToAABB(&b, box, lightView, inverseLightView);
    return BoundsMeetWindow(b, fitted);
}

bool CParallelShadowFit::AddCaster(const Matrix44& lightView, const Matrix44& box, float* nearestOut)
{
    CBounds b;
    TransformBoxToAABB(&b, box, lightView, inverseLightView);
    if (!BoundsMeetWindow(b, fitted))
        return false;
    tested.Merge(b);
    valid = 1;
    if (nearestOut != nullptr)
        *nearestOut = b.min.z;
    nearestDepth = std::min(nearestDepth, b.min.z);
    return true;
}

void CParallelShadowFit::UpdateViews(Matrix44* out, Matrix44* lightView, CShadowDepthParams* depth,
                                     const S_SHADOW_VIEW* view)
{
    float minX, maxX, minY, maxY, nearZ, farZ;
    if (valid == 0) {
        if (view == nullptr) {
            *out = ShadowZeroMatrix();
            return;
        }
        if (hasCasters == 0) {
            *out = view->viewMatrix;
            out->r[3].w = 2.0f * view->farZ;
            return;
        }
        minX = fitted.min.x, maxX = fitted.max.x;
        minY = fitted.min.y, maxY = fitted.max.y;
        nearZ = fitted.min.z, farZ = fitted.max.z;
    } else {
        minX = std::max(fitted.min.x, tested.min.x), maxX = std::min(fitted.max.x, tested.max.x);
        minY = std::max(fitted.min.y, tested.min.y), maxY = std::min(fitted.max.y, tested.max.y);
        nearZ = tested.min.z;
        farZ = std::max(std::min(fitted.max.z, tested.max.z), nearZ);
        maxX = std::max(maxX, minX);
        maxY = std::max(maxY, minY);
    }

    float sizeX, sizeY, span;
    if (stabilise != 0 && view != nullptr && valid != 0) {
        Matrix44 basis;
        CConvexVolume frustum;
        BuildShadowCameraBasis(*view, &basis);
        BuildShadowCameraVolume(*view, basis, &frustum);
        CBounds fb;
        fb.AddTransformedPoints(frustum.corners, 8, *lightView);
        const Vector4* c = frustum.corners;
        const float size = std::max({Distance3(c[5], c[2]), Distance3(c[3], c[4]), Distance3(c[5], c[3])});
        span = std::max(fb.max.z, nearZ) - nearZ;
        sizeX = size;
        for (int i = 0; i < kMaxSizeHalvings && 2.0f * (maxX - minX) < sizeX; ++i)
            sizeX *= 0.5f;
        sizeY = size;
        for (int i = 0; i < kMaxSizeHalvings && 2.0f * (maxY - minY) < sizeY; ++i)
            sizeY *= 0.5f;
    } else {
        sizeX = maxX - minX;
        sizeY = maxY - minY;
        span = farZ - nearZ;
    }

    Math::MatrixPostTranslate(lightView, *lightView, {-(minX + maxX) * 0.5f, -(minY + maxY) * 0.5f, 0.0f, 0.0f});
    if (stabilise != 0 && targetWidth > 0 && targetHeight > 0) {
        lightView->r[3].x = SnapToGrid(lightView->r[3].x, sizeX / float(targetWidth));
        lightView->r[3].y = SnapToGrid(lightView->r[3].y, sizeY / float(targetHeight));
    }

    const float hx = sizeX * 0.5f;
    const float hy = sizeY * 0.5f;
    const float farFit = nearZ + span;
    if (hx > 0.0f && hy > 0.0f && nearZ < farFit) {
        depthSpan = farFit - nearZ;
        depth->SetOrthographic(nearZ, farFit);
        if (!IsShadowTiny(hx) && !IsShadowTiny(hy)) {
            Matrix44 ortho;
            BuildShadowOrthographic(&ortho, hx, hy, nearZ, farFit);
            *out = Math::MatrixMultiply(*lightView, ortho);
        }
    }
}

// --- point ------------------------------------------------------------------

void CPointShadowFit::Reset()
{
    fitted = CFrustumParams::Empty();
    tested = CFrustumParams::Empty();
    hasCasters = 0;
    valid = 0;
}

void CPointShadowFit::FitBounds(Matrix44* lightView, const S_SHADOW_VIEW& view, const Matrix44* casters)
{
    Matrix44 basis;
    CConvexVolume frustum;
    BuildShadowCameraBasis(view, &basis);
    BuildShadowCameraVolume(view, basis, &frustum);
    const uint32_t count = casters != nullptr ? view.casterCount : 0;
    const Vector4& light = view.lightVector;

    // A sphere around every visible caster point, to aim the map at.
    Vector4 centre{};
    float radius = 0.0f;
    for (uint32_t i = 0; i < count; ++i) {
        CConvexVolume caster;
        FitCasterVolume(&caster, casters[i]);
        CVolumePointList list;
        IntersectVolumes(&list, caster, frustum);
        for (uint32_t p = 0; p < list.count; ++p) {
            const Vector4& q = list.points[p];
            const float dist = Distance3(q, centre);
            if (dist > radius) {
                radius = (radius + dist) * 0.5f;
                const float k = radius / dist;
                centre = {q.x * (1.0f - k) + centre.x * k, q.y * (1.0f - k) + centre.y * k,
                          q.z * (1.0f - k) + centre.z * k, q.w * (1.0f - k) + centre.w * k};
            }
        }
    }
    Vector4 dir{centre.x - light.x, centre.y - light.y, centre.z - light.z, 1.0f - light.w};
    Math::Vector3NormalizeSafe(&dir, dir);
    Matrix44 lightBasis;
    BuildBasisMatrix(&lightBasis, dir, ShadowUpFor(dir), light);
    InvertRigidMatrix(lightView, lightBasis);

    range = std::sqrt(view.pointRangeSquared);
    fitted = CFrustumParams::Empty();
    lightPosition = {light.x, light.y, light.z, 0.0f};
    for (uint32_t i = 0; i < count; ++i) {
        CConvexVolume caster;
        FitCasterVolume(&caster, casters[i]);
        CVolumePointList list;
        IntersectVolumes(&list, caster, frustum);
        CFrustumParams own;
        own.AddTransformedPoints(list.points, list.count, *lightView);
        if (own.nearZ < range) {
            fitted.tanX = std::max(fitted.tanX, own.tanX);
            fitted.tanY = std::max(fitted.tanY, own.tanY);
            fitted.nearZ = std::min(fitted.nearZ, own.nearZ);
            fitted.farZ = std::max(fitted.farZ, own.farZ);
            hasCasters = 1;
        }
    }
    fitted.farZ = std::min(fitted.farZ, range);
    fitted.nearZ = std::max(fitted.nearZ, minimumNear);
}

namespace {

// The box's corners in light view, with their tangents and depths.
CFrustumParams LightViewCorners(const Matrix44& lightView, const Matrix44& box)
{
    Vector4 corners[8];
    GetOrientedBoxCorners(corners, box);
    CFrustumParams own;
    own.AddTransformedPoints(corners, 8, lightView);
    return own;
}

}  // namespace

bool CPointShadowFit::InRange(const Matrix44& lightView, const Matrix44& box) const
{
    return LightViewCorners(lightView, box).nearZ <= range;
}

bool CPointShadowFit::AddCaster(const Matrix44& lightView, const Matrix44& box, float* nearestOut)
{
    const CFrustumParams own = LightViewCorners(lightView, box);
    if (!(own.nearZ <= range))
        return false;
    tested.tanX = std::max(tested.tanX, own.tanX);
    tested.tanY = std::max(tested.tanY, own.tanY);
    tested.nearZ = std::min(tested.nearZ, own.nearZ);
    tested.farZ = std::max(tested.farZ, own.farZ);
    valid = 1;
    if (nearestOut != nullptr)
        *nearestOut = std::min(range, own.nearZ);
    return true;
}

namespace {

void PerspectiveUpdate(Matrix44* out, const Matrix44& lightView, CShadowDepthParams* depth, float nearZ,
                       const CFrustumParams& fitted, const CFrustumParams& tested, float* depthSpan)
{
    CFrustumParams f;
    f.tanX = std::min(fitted.tanX, tested.tanX);
    f.tanY = std::min(fitted.tanY, tested.tanY);
    f.nearZ = nearZ;
    f.farZ = std::min(fitted.farZ, tested.farZ);
    Matrix44 p;
    BuildShadowPerspective(f, &p, 1.0f);
    *out = Math::MatrixMultiply(lightView, p);
    *depthSpan = f.farZ - f.nearZ;
    depth->SetPerspective(f.nearZ, f.farZ);
}

}  // namespace

void CPointShadowFit::UpdateViews(Matrix44* out, const Matrix44& lightView, CShadowDepthParams* depth)
{
    if (valid == 0) {
        *out = ShadowZeroMatrix();
        return;
    }
    const float nearZ = std::max(minimumNear, fitted.nearZ);
    tested.nearZ = nearZ;
    PerspectiveUpdate(out, lightView, depth, nearZ, fitted, tested, &depthSpan);
}

// --- spot -------------------------------------------------------------------

void CSpotShadowFit::Reset()
{
    fitted = CFrustumParams::Empty();
    tested = CFrustumParams::Empty();
    hasCasters = 0;
    valid = 0;
}

void CSpotShadowFit::FitBounds(Matrix44* lightView, const S_SHADOW_VIEW& view, const Matrix44* casters)
{
    Matrix44 lightBasis;
    BuildBasisMatrix(&lightBasis, view.spotDirection, ShadowUpFor(view.spotDirection), view.lightVector);
    InvertRigidMatrix(lightView, lightBasis);
    range = std::sqrt(view.spotRangeSquared);
    coneTangent = std::tan(view.spotConeAngle * 0.5f);
    fitted = CFrustumParams::Empty();
    CBounds world;
    const uint32_t count = casters != nullptr ? view.casterCount : 0;
    for (uint32_t i = 0; i < count; ++i) {
        const Matrix44 w = Math::MatrixMultiply(casters[i], *lightView);
        if (!SphereInCone(LightViewSphere(w), coneTangent, range))
            continue;
        Vector4 corners[8];
        GetOrientedBoxCorners(corners, w);
        fitted.AddPoints(corners, 8);
        CBounds b;
        GetOrientedBoxBounds(&b, casters[i]);
        world.Merge(b);
    }
    fitted.farZ = std::min(fitted.farZ, range);
    fitted.tanX = std::min(fitted.tanX, coneTangent);
    fitted.tanY = std::min(fitted.tanY, coneTangent);
    fitted.nearZ = std::min(std::max(fitted.nearZ, minimumNear), fitted.farZ);

    // Tighten by what of the casters' world box the spot frustum holds.
    CConvexVolume spot;
    BuildPerspectiveVolume(&spot, lightBasis.r[3], lightBasis.r[2], lightBasis.r[1], lightBasis.r[0], fitted.nearZ,
                           fitted.farZ, fitted.tanX, fitted.tanY);
    spot.Close();
    CConvexVolume box;
    BuildBoxVolume(&box, world.min, world.max);
    box.Close();
    CVolumePointList list;
    IntersectVolumes(&list, box, spot);
    CFrustumParams g;
    g.AddTransformedPoints(list.points, list.count, *lightView);
    fitted.tanX = std::min(fitted.tanX, g.tanX);
    fitted.tanY = std::min(fitted.tanY, g.tanY);
    fitted.nearZ = std::max(fitted.nearZ, g.nearZ);
    fitted.farZ = std::min(fitted.farZ, g.farZ);

    if (fitted.nearZ < fitted.farZ && fitted.tanX > 0.0f && fitted.tanY > 0.0f) {
        hasCasters = 1;
        // The map covers |x| <= z tanX and |y| <= z tanY only: the cone about
        // that pyramid is as far as a caster can reach it. (The tangent of a
        // doubled angle, kept here before, turned negative past a quarter turn
        // and refused every caster of a wide spot.)
        coneTangent = std::min(coneTangent, std::sqrt(fitted.tanX * fitted.tanX + fitted.tanY * fitted.tanY));
    }
}

bool CSpotShadowFit::InCone(const Matrix44& lightView, const Matrix44& box) const
{
    return SphereInCone(LightViewSphere(Math::MatrixMultiply(box, lightView)), coneTangent, range);
}

bool CSpotShadowFit::AddCaster(const Matrix44& lightView, const Matrix44& box, float* nearestOut)
{
    if (!InCone(lightView, box))
        return false;
    const CFrustumParams own = LightViewCorners(lightView, box);
    tested.tanX = std::max(tested.tanX, own.tanX);
    tested.tanY = std::max(tested.tanY, own.tanY);
    tested.nearZ = std::min(tested.nearZ, own.nearZ);
    tested.farZ = std::max(tested.farZ, own.farZ);
    valid = 1;
    if (nearestOut != nullptr)
        *nearestOut = own.nearZ;
    return true;
}

void CSpotShadowFit::UpdateViews(Matrix44* out, const Matrix44& lightView, CShadowDepthParams* depth)
{
    if (valid == 0) {
        *out = ShadowZeroMatrix();
        return;
    }
    const float nearZ = std::max(minimumNear, tested.nearZ);
    tested.nearZ = nearZ;
    PerspectiveUpdate(out, lightView, depth, nearZ, fitted, tested, &depthSpan);
}

}  // namespace qmgl

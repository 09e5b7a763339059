#include "qmgl/shader/shadow/fit/view_volume.h"

#include <cmath>

#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/math/vector_ops.h"

namespace qmgl {

using Math::Matrix44;
using Math::Vector4;

const S_VOLUME_EDGE kVolumeEdges[12] = {
    {0, 1, 0, 2}, {2, 3, 0, 3}, {0, 2, 0, 4}, {1, 3, 0, 5}, {4, 5, 1, 2}, {6, 7, 1, 3},
    {4, 6, 1, 4}, {5, 7, 1, 5}, {0, 4, 2, 4}, {1, 5, 2, 5}, {2, 6, 3, 4}, {3, 7, 3, 5},
};

namespace {

// Corners of each face, in plane order.
constexpr uint32_t kFaceCornerBits[6] = {0x0F, 0xF0, 0x33, 0xCC, 0x55, 0xAA};

Vector4 CornerLerp(const Vector4& a, const Vector4& b, float t)
{
    return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z), a.w + t * (b.w - a.w)};
}

using Math::Dot3;

float PlaneDot4(const Vector4& a, const Vector4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

Vector4 PlaneThrough(Vector4 n, const Vector4& point)
{
    n.w = -Dot3(n, point);
    return n;
}

Vector4 VolumeNormalised3(const Vector4& v)
{
    Vector4 out;
    Math::Vector3NormalizeOrZero(&out, v);
    return out;
}

// Per-corner inside masks and distances of one volume against another's
// planes.
struct SCornerRecord {
    uint32_t inside[8];
    float distance[8][6];
};

void Classify(SCornerRecord* out, const CConvexVolume& self, const CConvexVolume& other, bool useMask)
{
    for (int c = 0; c < 8; ++c) {
        out->inside[c] = 0;
        for (int k = 0; k < 6; ++k) {
            const float d = PlaneDot4(self.corners[c], other.planes[k]);
            out->distance[c][k] = d;
            const bool off = useMask && (other.planeMask & (1u << k)) == 0;
            if (d >= 0.0f || off)
                out->inside[c] |= 1u << k;
        }
    }
}

// Appends self's enabled corners that lie inside every plane of the other;
// true when all eight were appended.
bool AddContained(CVolumePointList* list, const CConvexVolume& self, const SCornerRecord& rec, uint32_t cornerMask)
{
    uint32_t added = 0;
    for (int c = 0; c < 8; ++c) {
        if ((cornerMask & (1u << c)) != 0 && rec.inside[c] == kAllVolumePlanes && list->Append(self.corners[c]))
            ++added;
    }
    return added == 8;
}

bool InsideAllExcept(const CConvexVolume& v, const Vector4& p, int skipped)
{
    for (int k = 0; k < 6; ++k) {
        if (k != skipped && PlaneDot4(p, v.planes[k]) < 0.0f)
            return false;
    }
    return true;
}

// One edge of `self` against plane k of `other` for possibly open volumes.
void TestOpenEdge(CVolumePointList* list, const CConvexVolume& self, const SCornerRecord& rec,
                  const CConvexVolume& other, int e, int k)
{
    const S_VOLUME_EDGE& edge = kVolumeEdges[e];
    if ((self.edgeMask & (1u << e)) == 0 || (other.planeMask & (1u << k)) == 0)
        return;
    const bool aOn = (self.cornerMask & (1u << edge.a)) != 0;
    const bool bOn = (self.cornerMask & (1u << edge.b)) != 0;
    const uint32_t bit = 1u << k;
    if (aOn && bOn) {
        if (((rec.inside[edge.a] ^ rec.inside[edge.b]) & bit) == 0)
            return;
        const float da = rec.distance[edge.a][k];
        const float db = rec.distance[edge.b][k];
        const float t = da / (da - db);
        if (t > 0.0f && t <= 1.0f) {
            const Vector4 p = CornerLerp(self.corners[edge.a], self.corners[edge.b], t);
            if (other.ContainsPointExcept(p, k))
                list->Append(p);
        }
        return;
    }
    if (aOn == bOn)
        return;
    // A ray from the enabled corner through the disabled one.
    const int a = aOn ? edge.a : edge.b;
    const int b = aOn ? edge.b : edge.a;
    const float da = rec.distance[a][k];
    const float db = rec.distance[b][k];
    const bool sameSide = ((rec.inside[a] ^ rec.inside[b]) & bit) == 0;
    if (sameSide && std::fabs(db) > std::fabs(da))
        return;  // moving away from the plane
    if (IsShadowTiny(da - db))
        return;
    const float t = da / (da - db);
    if (t > 0.0f) {
        const Vector4 p = CornerLerp(self.corners[a], self.corners[b], t);
        if (other.ContainsPointExcept(p, k))
            list->Append(p);
    }
}

void TestClosedEdge(CVolumePointList* list, const CConvexVolume& self, const SCornerRecord& rec,
                    const CConvexVolume& other, int e, int k)
{
    const S_VOLUME_EDGE& edge = kVolumeEdges[e];
    if (((rec.inside[edge.a] ^ rec.inside[edge.b]) & (1u << k)) == 0)
        return;
    const float da = rec.distance[edge.a][k];
    const float db = rec.distance[edge.b][k];
    const float t = da / (da - db);
    if (t > 0.0f && t <= 1.0f) {
        const Vector4 p = CornerLerp(self.corners[edge.a], self.corners[edge.b], t);
        if (InsideAllExcept(other, p, k))
            list->Append(p);
    }
}

}  // namespace

void CConvexVolume::SetPlaneMask(uint32_t mask)
{
    planeMask = mask;
    cornerMask = kAllVolumeCorners;
    for (int k = 0; k < 6; ++k) {
        if ((mask & (1u << k)) == 0)
            cornerMask &= ~kFaceCornerBits[k];
    }
    edgeMask = 0;
    for (int e = 0; e < 12; ++e) {
        if ((mask & (1u << kVolumeEdges[e].planeA)) != 0 && (mask & (1u << kVolumeEdges[e].planeB)) != 0)
            edgeMask |= 1u << e;
    }
}

bool CConvexVolume::ContainsPointExcept(const Vector4& p, int skipped) const
{
    for (int k = 0; k < 6; ++k) {
        if (k != skipped && (planeMask & (1u << k)) != 0 && PlaneDot4(p, planes[k]) < 0.0f)
            return false;
    }
    return true;
}

bool CVolumePointList::Append(const Vector4& p)
{
    if (count >= kVolumePointCapacity)
        return false;
    points[count++] = p;
    return true;
}

void CBounds::AddPoint(const Vector4& p)
{
    min.x = std::fmin(min.x, p.x);
    min.y = std::fmin(min.y, p.y);
    min.z = std::fmin(min.z, p.z);
    max.x = std::fmax(max.x, p.x);
    max.y = std::fmax(max.y, p.y);
    max.z = std::fmax(max.z, p.z);
    min.w = 1.0f;
    max.w = 1.0f;
}

void CBounds::AddPoints(const Vector4* points, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        AddPoint(points[i]);
}

void CBounds::AddTransformedPoints(const Vector4* points, uint32_t count, const Matrix44& m)
{
    for (uint32_t i = 0; i < count; ++i)
        AddPoint(Math::Vector4Transform(points[i], m));
}

void CBounds::AddProjectedPoints(const Vector4* points, uint32_t count, const Matrix44& m)
{
    for (uint32_t i = 0; i < count; ++i) {
        Vector4 p = Math::Vector4Transform(points[i], m);
        if (!IsShadowTiny(p.w)) {
            p.x /= p.w;
            p.y /= p.w;
            p.z /= p.w;
        }
        AddPoint(p);
    }
}

void CBounds::Merge(const CBounds& other)
{
    AddPoint(other.min);
    AddPoint(other.max);
}

void CFrustumParams::AddPoints(const Vector4* points, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        const Vector4& p = points[i];
        if (!IsShadowTiny(p.z)) {
            tanX = std::fmax(tanX, std::fabs(p.x / p.z));
            tanY = std::fmax(tanY, std::fabs(p.y / p.z));
        }
        nearZ = std::fmin(nearZ, p.z);
        farZ = std::fmax(farZ, p.z);
    }
}

void CFrustumParams::AddTransformedPoints(const Vector4* points, uint32_t count, const Matrix44& m)
{
    for (uint32_t i = 0; i < count; ++i) {
        const Vector4 p = Math::Vector4Transform(points[i], m);
        AddPoints(&p, 1);
    }
}

void GetBoxCorners(Vector4* out, const Vector4& min, const Vector4& max)
{
    for (int i = 0; i < 8; ++i) {
        out[i] = {(i & 4) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 1) ? max.z : min.z, 1.0f};
    }
}

void BuildBoxVolume(CConvexVolume* volume, const Vector4& min, const Vector4& max)
{
    GetBoxCorners(volume->corners, min, max);
    volume->planes[0] = {1.0f, 0.0f, 0.0f, -min.x};
    volume->planes[1] = {-1.0f, 0.0f, 0.0f, max.x};
    volume->planes[2] = {0.0f, 1.0f, 0.0f, -min.y};
    volume->planes[3] = {0.0f, -1.0f, 0.0f, max.y};
    volume->planes[4] = {0.0f, 0.0f, 1.0f, -min.z};
    volume->planes[5] = {0.0f, 0.0f, -1.0f, max.z};
}

void GetOrientedBoxCorners(Vector4* out, const Matrix44& box)
{
    const Vector4& x = box.r[0];
    const Vector4& y = box.r[1];
    const Vector4& z = box.r[2];
    const Vector4& t = box.r[3];
    const Vector4 c0{t.x - x.x - y.x - z.x, t.y - x.y - y.y - z.y, t.z - x.z - y.z - z.z, t.w};
    for (int i = 0; i < 8; ++i) {
        Vector4 c = c0;
        const float fx = (i & 4) ? 2.0f : 0.0f;
        const float fy = (i & 2) ? 2.0f : 0.0f;
        const float fz = (i & 1) ? 2.0f : 0.0f;
        c.x += fx * x.x + fy * y.x + fz * z.x;
        c.y += fx * x.y + fy * y.y + fz * z.y;
        c.z += fx * x.z + fy * y.z + fz * z.z;
        c.w += fx * x.w + fy * y.w + fz * z.w;
        out[i] = c;
    }
}

void BuildFrustumPlanes(CConvexVolume* volume, const Matrix44& box)
{
    GetOrientedBoxCorners(volume->corners, box);
    for (int axis = 0; axis < 3; ++axis) {
        Vector4 n = VolumeNormalised3(box.r[axis]);
        n.w = 0.0f;
        const Vector4 neg{-n.x, -n.y, -n.z, 0.0f};
        volume->planes[2 * axis] = PlaneThrough(n, volume->corners[0]);
        volume->planes[2 * axis + 1] = PlaneThrough(neg, volume->corners[7]);
    }
}

void BuildPerspectiveVolume(CConvexVolume* volume, const Vector4& eye, const Vector4& forward, const Vector4& up,
                            const Vector4& right, float nearZ, float farZ, float tanX, float tanY)
{
    for (int i = 0; i < 8; ++i) {
        const float d = (i & 1) ? farZ : nearZ;
        const float sy = (i & 2) ? d * tanY : -d * tanY;
        const float sx = (i & 4) ? d * tanX : -d * tanX;
        volume->corners[i] = {eye.x + d * forward.x + sy * up.x + sx * right.x,
                              eye.y + d * forward.y + sy * up.y + sx * right.y,
                              eye.z + d * forward.z + sy * up.z + sx * right.z, eye.w};
    }
    auto side = [&](float tan, const Vector4& axis, float sign) {
        Vector4 n{tan * forward.x + sign * axis.x, tan * forward.y + sign * axis.y, tan * forward.z + sign * axis.z,
                  0.0f};
        return PlaneThrough(VolumeNormalised3(n), eye);
    };
    volume->planes[0] = side(tanX, right, 1.0f);
    volume->planes[1] = side(tanX, right, -1.0f);
    volume->planes[2] = side(tanY, up, 1.0f);
    volume->planes[3] = side(tanY, up, -1.0f);
    volume->planes[4] = PlaneThrough({forward.x, forward.y, forward.z, 0.0f}, volume->corners[0]);
    volume->planes[5] = PlaneThrough({-forward.x, -forward.y, -forward.z, 0.0f}, volume->corners[7]);
}

void BuildProjectedBoxVolume(CConvexVolume* volume, const Vector4& min, const Vector4& max, const Matrix44& m,
                             const Matrix44& n)
{
    BuildBoxVolume(volume, min, max);
    for (Vector4& c : volume->corners) {
        c = Math::Vector4Transform(c, m);
        if (!IsShadowTiny(c.w)) {
            const float w = c.w;
            c = {c.x / w, c.y / w, c.z / w, c.w / w};
        }
    }
    for (Vector4& p : volume->planes) {
        p = Math::Vector4Transform(p, n);
        const float len2 = Dot3(p, p);
        if (!IsShadowTiny(len2)) {
            const float len = std::sqrt(len2);
            p = {p.x / len, p.y / len, p.z / len, p.w / len};
        }
    }
}

void TransformBoxCorners(Vector4* out, const Vector4& min, const Vector4& max, const Matrix44& m)
{
    Vector4 c0 = Math::Vector4Transform({min.x, min.y, min.z, 1.0f}, m);
    c0.w = 1.0f;
    const float sx = max.x - min.x;
    const float sy = max.y - min.y;
    const float sz = max.z - min.z;
    for (int i = 0; i < 8; ++i) {
        Vector4 c = c0;
        auto add = [&c](const Vector4& row, float s) {
            c.x += s * row.x;
            c.y += s * row.y;
            c.z += s * row.z;
            c.w += s * row.w;
        };
        if (i & 1)
            add(m.r[2], sz);
        if (i & 2)
            add(m.r[1], sy);
        if (i & 4)
            add(m.r[0], sx);
        out[i] = c;
    }
}

void GetFrustumCorners(Vector4* out, const CFrustumParams& f)
{
    for (int i = 0; i < 8; ++i) {
        const float d = (i & 4) ? f.farZ : f.nearZ;
        out[i] = {(i & 1) ? d * f.tanX : -d * f.tanX, (i & 2) ? d * f.tanY : -d * f.tanY, d, 1.0f};
    }
}

bool IntersectVolumes(CVolumePointList* list, const CConvexVolume& a, const CConvexVolume& b)
{
    SCornerRecord ra;
    SCornerRecord rb;
    Classify(&ra, a, b, true);
    Classify(&rb, b, a, true);
    const bool aInside = AddContained(list, a, ra, a.cornerMask);
    const bool bInside = AddContained(list, b, rb, b.cornerMask);
    if (aInside || bInside)
        return true;
    for (int e = 0; e < 12; ++e) {
        for (int k = 0; k < 6; ++k) {
            TestOpenEdge(list, a, ra, b, e, k);
            TestOpenEdge(list, b, rb, a, e, k);
            if (list->Full())
                return false;
        }
    }
    return false;
}

void IntersectClosedVolumes(CVolumePointList* list, const CConvexVolume& a, const CConvexVolume& b)
{
    SCornerRecord ra;
    SCornerRecord rb;
    Classify(&ra, a, b, false);
    Classify(&rb, b, a, false);
    const bool aInside = AddContained(list, a, ra, kAllVolumeCorners);
    const bool bInside = AddContained(list, b, rb, kAllVolumeCorners);
    if (aInside || bInside)
        return;
    for (int e = 0; e < 12; ++e) {
        for (int k = 0; k < 6; ++k) {
            TestClosedEdge(list, a, ra, b, e, k);
            TestClosedEdge(list, b, rb, a, e, k);
            if (list->Full())
                return;
        }
    }
}

void ClipCornersByPlane(CVolumePointList* list, const Vector4* corners, const Vector4& plane)
{
    float d[8];
    for (int c = 0; c < 8; ++c) {
        d[c] = PlaneDot4(corners[c], plane);
        if (d[c] >= 0.0f)
            list->Append(corners[c]);
    }
    for (const S_VOLUME_EDGE& edge : kVolumeEdges) {
        if ((d[edge.a] >= 0.0f) == (d[edge.b] >= 0.0f))
            continue;
        const float t = d[edge.a] / (d[edge.a] - d[edge.b]);
        if (t > 0.0f && t <= 1.0f)
            list->Append(CornerLerp(corners[edge.a], corners[edge.b], t));
    }
}

int ClassifyOrientedBox(const Vector4& plane, const Matrix44& box)
{
    const float d = PlaneDot4(plane, box.r[3]);
    const float r =
        std::fabs(Dot3(plane, box.r[0])) + std::fabs(Dot3(plane, box.r[1])) + std::fabs(Dot3(plane, box.r[2]));
    if (r > std::fabs(d))
        return 2;
    return d < 0.0f ? 1 : 0;
}

bool SphereInCone(const Vector4& sphere, float tanHalfAngle, float range)
{
    const float e = sphere.x * sphere.x + sphere.y * sphere.y;
    const float r = sphere.w;
    const float z = sphere.z;
    if (r * r >= e + z * z)
        return true;
    if (z >= 0.0f && z <= range) {
        const float s = z * tanHalfAngle + r;
        return e <= s * s;
    }
    if (z >= range && z <= range + r) {
        const float s = range * tanHalfAngle + r;
        return e <= s * s;
    }
    return false;
}

void TransformBoxToAABB(CBounds* out, const Matrix44& box, const Matrix44& m, const Matrix44& r)
{
    const Vector4 t{box.r[3].x, box.r[3].y, box.r[3].z, 1.0f};
    const Vector4 c = Math::Vector4Transform(t, m);
    float e[3];
    for (int k = 0; k < 3; ++k) {
        e[k] = std::fabs(Dot3(box.r[0], r.r[k])) + std::fabs(Dot3(box.r[1], r.r[k])) +
               std::fabs(Dot3(box.r[2], r.r[k]));
    }
    out->min = {c.x - e[0], c.y - e[1], c.z - e[2], 1.0f};
    out->max = {c.x + e[0], c.y + e[1], c.z + e[2], 1.0f};
}

void GetOrientedBoxBounds(CBounds* out, const Matrix44& box)
{
    const Vector4& t = box.r[3];
    float e[3];
    e[0] = std::fabs(box.r[0].x) + std::fabs(box.r[1].x) + std::fabs(box.r[2].x);
    e[1] = std::fabs(box.r[0].y) + std::fabs(box.r[1].y) + std::fabs(box.r[2].y);
    e[2] = std::fabs(box.r[0].z) + std::fabs(box.r[1].z) + std::fabs(box.r[2].z);
    out->min = {t.x - e[0], t.y - e[1], t.z - e[2], t.w};
    out->max = {t.x + e[0], t.y + e[1], t.z + e[2], t.w};
}

}  // namespace qmgl

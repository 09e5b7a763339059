#include "shape_oracles.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "qmgl/core/math/vector_arithmetic.h"

namespace shapeoracle {

using Math::Vector4;

namespace {

constexpr float kPi = 3.14159265358979f;

Vector4 Add(const Vector4& a, const Vector4& b)
{
    return Vector4{a.x + b.x, a.y + b.y, a.z + b.z, 0.0f};
}

Vector4 Sub(const Vector4& a, const Vector4& b)
{
    return Vector4{a.x - b.x, a.y - b.y, a.z - b.z, 0.0f};
}

Vector4 Mul(const Vector4& a, float s)
{
    return Vector4{a.x * s, a.y * s, a.z * s, 0.0f};
}

float Dot(const Vector4& a, const Vector4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

float Length(const Vector4& a)
{
    return std::sqrt(Dot(a, a));
}

Vector4 Cross(const Vector4& a, const Vector4& b)
{
    return Vector4{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

// Two unit vectors perpendicular to the unit vector a and to each other.
void Basis(const Vector4& a, Vector4* u, Vector4* v)
{
    const Vector4 helper = std::fabs(a.x) < 0.6f ? Vector4{1, 0, 0, 0} : Vector4{0, 1, 0, 0};
    *u = Cross(a, helper);
    *u = Mul(*u, 1.0f / Length(*u));
    *v = Cross(a, *u);
}

// The distance from p to segment [a, b].
float SegmentDistance(const Vector4& a, const Vector4& b, const Vector4& p)
{
    const Vector4 ab = Sub(b, a);
    const double length2 = Dot(ab, ab);
    double t = length2 > 0.0 ? double{Dot(Sub(p, a), ab)} / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return Length(Sub(p, Add(a, Mul(ab, static_cast<float>(t)))));
}

// Box-space signed distance of p to the box {-h, h}.
float LocalBoxDistance(const Vector4& local, const Vector4& h)
{
    const float q[3] = {std::fabs(local.x) - h.x, std::fabs(local.y) - h.y, std::fabs(local.z) - h.z};
    float outside = 0.0f;
    float inside = -1e30f;
    for (float c : q) {
        outside += std::max(c, 0.0f) * std::max(c, 0.0f);
        inside = std::max(inside, c);
    }
    return std::sqrt(outside) + std::min(inside, 0.0f);
}

template <typename Shape>
float Sdf(const Shape& shape, const Vector4& p)
{
    return SignedDistance(shape, p);
}

}  // namespace

float SignedDistance(const qmgl::CCollisionBox& box, const Vector4& p)
{
    const Vector4 d = Sub(p, box.centre);
    const Vector4 local{Dot(d, box.axes[0]), Dot(d, box.axes[1]), Dot(d, box.axes[2]), 0.0f};
    return LocalBoxDistance(local, box.halfExtents);
}

float SignedDistance(const qmgl::CCollisionAabb& bounds, const Vector4& p)
{
    const Vector4 centre = Mul(Add(bounds.max, bounds.min), 0.5f);
    return LocalBoxDistance(Sub(p, centre), Mul(Sub(bounds.max, bounds.min), 0.5f));
}

float SignedDistance(const qmgl::CCollisionSphere& sphere, const Vector4& p)
{
    return Length(Sub(p, sphere.centre)) - sphere.radius;
}

float SignedDistance(const qmgl::CCollisionCapsule& capsule, const Vector4& p)
{
    const Vector4 half = Mul(capsule.axis, capsule.halfLength);
    return SegmentDistance(Sub(capsule.centre, half), Add(capsule.centre, half), p) - capsule.radius;
}

float SignedDistance(const qmgl::CCollisionCylinder& cylinder, const Vector4& p)
{
    const Vector4 d = Sub(p, cylinder.centre);
    const float along = Dot(d, cylinder.axis);
    const float radial = Length(Sub(d, Mul(cylinder.axis, along)));
    const float qx = radial - cylinder.radius;
    const float qy = std::fabs(along) - cylinder.halfLength;
    const float outside = std::sqrt(std::max(qx, 0.0f) * std::max(qx, 0.0f) + std::max(qy, 0.0f) * std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f);
}

float Distance(const qmgl::CCollisionTriangle& triangle, const Vector4& p)
{
    const Vector4& a = triangle.v[0];
    const Vector4& b = triangle.v[1];
    const Vector4& c = triangle.v[2];
    float best = std::min({SegmentDistance(a, b, p), SegmentDistance(b, c, p), SegmentDistance(c, a, p)});
    // The face: the projection, when its barycentric weights are all >= 0.
    Vector4 n = Cross(Sub(b, a), Sub(c, a));
    const float area2 = Length(n);
    if (area2 > 0.0f) {
        n = Mul(n, 1.0f / area2);
        const float height = Dot(Sub(p, a), n);
        const Vector4 q = Sub(p, Mul(n, height));
        const float wa = Dot(Cross(Sub(b, q), Sub(c, q)), n);
        const float wb = Dot(Cross(Sub(c, q), Sub(a, q)), n);
        const float wc = Dot(Cross(Sub(a, q), Sub(b, q)), n);
        if (wa >= 0.0f && wb >= 0.0f && wc >= 0.0f)
            best = std::min(best, std::fabs(height));
    }
    return best;
}

float Distance(const qmgl::CCollisionSegment& segment, const Vector4& p)
{
    return SegmentDistance(segment.p0, segment.p1, p);
}

Points SurfaceSamples(const qmgl::CCollisionBox& box, int density)
{
    Points out;
    const float h[3] = {box.halfExtents.x, box.halfExtents.y, box.halfExtents.z};
    for (int axis = 0; axis < 3; ++axis) {
        const int j = (axis + 1) % 3;
        const int k = (axis + 2) % 3;
        for (float sign : {-1.0f, 1.0f}) {
            for (int a = 0; a <= density; ++a) {
                for (int b = 0; b <= density; ++b) {
                    float local[3];
                    local[axis] = sign * h[axis];
                    local[j] = h[j] * (2.0f * a / density - 1.0f);
                    local[k] = h[k] * (2.0f * b / density - 1.0f);
                    Vector4 p = box.centre;
                    for (int i = 0; i < 3; ++i)
                        p = Add(p, Mul(box.axes[i], local[i]));
                    out.push_back(p);
                }
            }
        }
    }
    return out;
}

Points SurfaceSamples(const qmgl::CCollisionAabb& bounds, int density)
{
    qmgl::CCollisionBox box;
    box.centre = Mul(Add(bounds.max, bounds.min), 0.5f);
    box.halfExtents = Mul(Sub(bounds.max, bounds.min), 0.5f);
    box.axes[0] = Vector4{1, 0, 0, 0};
    box.axes[1] = Vector4{0, 1, 0, 0};
    box.axes[2] = Vector4{0, 0, 1, 0};
    return SurfaceSamples(box, density);
}

Points SurfaceSamples(const qmgl::CCollisionSphere& sphere, int density)
{
    Points out;
    for (int a = 0; a <= density; ++a) {
        const float theta = kPi * a / density;
        for (int b = 0; b < 2 * density; ++b) {
            const float phi = kPi * b / density;
            const Vector4 d{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi), 0};
            out.push_back(Add(sphere.centre, Mul(d, sphere.radius)));
        }
    }
    return out;
}

namespace {

// Rings around the axis at the given axial positions and radii.
void AddRing(Points* out, const qmgl::CCollisionAxialShape& shape, float along, float radius, int density)
{
    Vector4 u;
    Vector4 v;
    Basis(shape.axis, &u, &v);
    const int steps = std::max(1, 2 * density);
    for (int i = 0; i < steps; ++i) {
        const float phi = 2.0f * kPi * i / steps;
        const Vector4 radial = Add(Mul(u, std::cos(phi) * radius), Mul(v, std::sin(phi) * radius));
        out->push_back(Add(Add(shape.centre, Mul(shape.axis, along)), radial));
    }
}

}  // namespace

Points SurfaceSamples(const qmgl::CCollisionCapsule& capsule, int density)
{
    Points out;
    for (int i = 0; i <= density; ++i)
        AddRing(&out, capsule, capsule.halfLength * (2.0f * i / density - 1.0f), capsule.radius, density);
    for (int i = 0; i <= density; ++i) {
        const float angle = 0.5f * kPi * i / density;  // 0 at the rim, pi/2 at the pole
        const float rise = capsule.radius * std::sin(angle);
        const float ring = capsule.radius * std::cos(angle);
        AddRing(&out, capsule, capsule.halfLength + rise, ring, density);
        AddRing(&out, capsule, -capsule.halfLength - rise, ring, density);
    }
    return out;
}

Points SurfaceSamples(const qmgl::CCollisionCylinder& cylinder, int density)
{
    Points out;
    for (int i = 0; i <= density; ++i)
        AddRing(&out, cylinder, cylinder.halfLength * (2.0f * i / density - 1.0f), cylinder.radius, density);
    for (int i = 0; i <= density; ++i) {
        const float ring = cylinder.radius * i / density;
        AddRing(&out, cylinder, cylinder.halfLength, ring, density);
        AddRing(&out, cylinder, -cylinder.halfLength, ring, density);
    }
    return out;
}

Points SurfaceSamples(const qmgl::CCollisionTriangle& triangle, int density)
{
    Points out;
    for (int a = 0; a <= density; ++a) {
        for (int b = 0; a + b <= density; ++b) {
            const float u = static_cast<float>(a) / density;
            const float v = static_cast<float>(b) / density;
            out.push_back(Add(Add(Mul(triangle.v[0], 1.0f - u - v), Mul(triangle.v[1], u)), Mul(triangle.v[2], v)));
        }
    }
    return out;
}

Points SurfaceSamples(const qmgl::CCollisionSegment& segment, int density)
{
    Points out;
    for (int i = 0; i <= density; ++i) {
        const float t = static_cast<float>(i) / density;
        out.push_back(Add(Mul(segment.p0, 1.0f - t), Mul(segment.p1, t)));
    }
    return out;
}

float NearestSampleDistance(const Points& samples, const Vector4& p)
{
    float best = 1e30f;
    for (const Vector4& s : samples)
        best = std::min(best, Length(Sub(s, p)));
    return best;
}

float MaxSampleDot(const Points& samples, const Vector4& direction)
{
    float best = -1e30f;
    for (const Vector4& s : samples)
        best = std::max(best, Dot(s, direction));
    return best;
}

template <typename Shape>
float BisectRayHit(const Shape& shape, const qmgl::CCollisionRay& ray, float maxT, float step, Vector4* normal)
{
    auto at = [&](float t) { return Add(ray.origin, Mul(ray.direction, t)); };
    const bool startInside = Sdf(shape, ray.origin) <= 0.0f;
    float lo = 0.0f;
    float hi = -1.0f;
    for (float t = step; t <= maxT + step; t += step) {
        if ((Sdf(shape, at(t)) <= 0.0f) != startInside) {
            hi = t;
            break;
        }
        lo = t;
    }
    if (hi < 0.0f)
        return -1.0f;
    for (int i = 0; i < 60; ++i) {
        const float mid = 0.5f * (lo + hi);
        if ((Sdf(shape, at(mid)) <= 0.0f) != startInside)
            hi = mid;
        else
            lo = mid;
    }
    const float t = 0.5f * (lo + hi);
    const Vector4 p = at(t);
    const float e = 1e-3f;
    Vector4 g{Sdf(shape, Add(p, Vector4{e, 0, 0, 0})) - Sdf(shape, Sub(p, Vector4{e, 0, 0, 0})),
              Sdf(shape, Add(p, Vector4{0, e, 0, 0})) - Sdf(shape, Sub(p, Vector4{0, e, 0, 0})),
              Sdf(shape, Add(p, Vector4{0, 0, e, 0})) - Sdf(shape, Sub(p, Vector4{0, 0, e, 0})), 0.0f};
    *normal = Mul(g, 1.0f / Length(g));
    return t;
}

template float BisectRayHit(const qmgl::CCollisionBox&, const qmgl::CCollisionRay&, float, float, Vector4*);
template float BisectRayHit(const qmgl::CCollisionSphere&, const qmgl::CCollisionRay&, float, float, Vector4*);
template float BisectRayHit(const qmgl::CCollisionCapsule&, const qmgl::CCollisionRay&, float, float, Vector4*);
template float BisectRayHit(const qmgl::CCollisionCylinder&, const qmgl::CCollisionRay&, float, float, Vector4*);
template float BisectRayHit(const qmgl::CCollisionAabb&, const qmgl::CCollisionRay&, float, float, Vector4*);


float NearestRayHit(const Triangles& triangles, const qmgl::CCollisionRay& ray, bool cullBackFaces, Vector4* normal)
{
    double best = -1.0;
    for (const qmgl::CCollisionTriangle& t : triangles) {
        const double o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
        const double d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
        double a[3], b[3], c[3];
        for (int i = 0; i < 3; ++i) {
            a[i] = i == 0 ? t.v[0].x : i == 1 ? t.v[0].y : t.v[0].z;
            b[i] = i == 0 ? t.v[1].x : i == 1 ? t.v[1].y : t.v[1].z;
            c[i] = i == 0 ? t.v[2].x : i == 1 ? t.v[2].y : t.v[2].z;
        }
        const double e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
        const double den = n[0] * d[0] + n[1] * d[1] + n[2] * d[2];
        if (den == 0.0 || (cullBackFaces && den > 0.0))
            continue;
        const double w[3] = {o[0] - a[0], o[1] - a[1], o[2] - a[2]};
        const double tt = -(n[0] * w[0] + n[1] * w[1] + n[2] * w[2]) / den;
        if (tt < 0.0)
            continue;
        const double q[3] = {w[1] * d[2] - w[2] * d[1], w[2] * d[0] - w[0] * d[2], w[0] * d[1] - w[1] * d[0]};
        const double u = -(e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) / den;
        const double v = (e1[0] * q[0] + e1[1] * q[1] + e1[2] * q[2]) / den;
        if (u < 0.0 || v < 0.0 || u + v > 1.0)
            continue;
        if (best < 0.0 || tt < best) {
            best = tt;
            const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            *normal = Vector4{static_cast<float>(n[0] / length), static_cast<float>(n[1] / length),
                              static_cast<float>(n[2] / length), 0.0f};
        }
    }
    return static_cast<float>(best);
}

float LargestPlaneDistance(const Triangles& faces, const Vector4& p)
{
    float largest = -1e30f;
    for (const qmgl::CCollisionTriangle& t : faces) {
        Vector4 n = Cross(Sub(t.v[1], t.v[0]), Sub(t.v[2], t.v[0]));
        n = Mul(n, 1.0f / Length(n));
        largest = std::max(largest, Dot(Sub(p, t.v[0]), n));
    }
    return largest;
}

float Distance(const Triangles& triangles, const Vector4& p)
{
    float best = 1e30f;
    for (const qmgl::CCollisionTriangle& t : triangles)
        best = std::min(best, Distance(t, p));
    return best;
}

Vector4 MaxVertex(const Points& vertices, const Vector4& direction, float* value)
{
    Vector4 best{};
    float top = -std::numeric_limits<float>::infinity();
    for (const Vector4& v : vertices) {
        const float d = v.x * direction.x + v.y * direction.y + v.z * direction.z;
        if (d > top) {
            top = d;
            best = v;
        }
    }
    *value = top;
    return best;
}

float SampledCapsuleSweep(const qmgl::CCollisionCapsule& capsule, const Vector4& displacement,
                          const Triangles& triangles, int steps)
{
    constexpr int kCoreSamples = 64;
    for (int s = 0; s <= steps; ++s) {
        const float f = static_cast<float>(s) / static_cast<float>(steps);
        for (int k = 0; k <= kCoreSamples; ++k) {
            const float u = 2.0f * static_cast<float>(k) / kCoreSamples - 1.0f;
            Vector4 p = capsule.centre + capsule.axis * (u * capsule.halfLength) + displacement * f;
            p.w = 0.0f;
            if (Distance(triangles, p) <= capsule.radius)
                return f;
        }
    }
    return 1.0f;
}

HeightGrid HeightGrid::FromImage(const std::vector<uint8_t>& image)
{
    HeightGrid grid;
    uint16_t cells[2];
    float limits[3];
    std::memcpy(cells, image.data() + 16, 4);
    std::memcpy(limits, image.data() + 20, 12);
    grid.cellsX = cells[0];
    grid.cellsZ = cells[1];
    grid.cellSize = limits[0];
    const float step = (limits[2] - limits[1]) * 5.960465e-8f;
    for (size_t i = 32; i + 4 <= image.size(); i += 4) {
        uint32_t word = 0;
        std::memcpy(&word, image.data() + i, 4);
        grid.heights.push_back(static_cast<float>(word >> 8) * step + limits[1]);
        grid.flags.push_back(static_cast<int>(word & 0xFF));
    }
    return grid;
}

Triangles HeightGrid::LocalTriangles() const
{
    Triangles out;
    for (int r = 0; r < cellsZ; ++r) {
        for (int c = 0; c < cellsX; ++c) {
            const auto at = [&](int i, int j) {
                return Vector4{(c + i) * cellSize, Height(c + i, r + j), (r + j) * cellSize, 0.0f};
            };
            qmgl::CCollisionTriangle first;
            qmgl::CCollisionTriangle second;
            if (flags[static_cast<size_t>(c + r * (cellsX + 1))] == 0) {
                first.v[0] = at(0, 0), first.v[1] = at(0, 1), first.v[2] = at(1, 0);
                second.v[0] = at(1, 1), second.v[1] = at(1, 0), second.v[2] = at(0, 1);
            } else {
                first.v[0] = at(0, 1), first.v[1] = at(1, 1), first.v[2] = at(0, 0);
                second.v[0] = at(1, 0), second.v[1] = at(0, 0), second.v[2] = at(1, 1);
            }
            out.push_back(first);
            out.push_back(second);
        }
    }
    return out;
}

float HeightGrid::GroundHeight(float localX, float localZ) const
{
    for (const qmgl::CCollisionTriangle& t : LocalTriangles()) {
        // Barycentric weights of the point in the triangle's X-Z projection.
        const double ax = t.v[0].x, az = t.v[0].z, bx = t.v[1].x, bz = t.v[1].z, cx = t.v[2].x, cz = t.v[2].z;
        const double det = (bx - ax) * (cz - az) - (cx - ax) * (bz - az);
        const double wb = ((localX - ax) * (cz - az) - (cx - ax) * (localZ - az)) / det;
        const double wc = ((bx - ax) * (localZ - az) - (localX - ax) * (bz - az)) / det;
        const double wa = 1.0 - wb - wc;
        constexpr double kEdge = -1e-6;
        if (wa >= kEdge && wb >= kEdge && wc >= kEdge)
            return static_cast<float>(wa * t.v[0].y + wb * t.v[1].y + wc * t.v[2].y);
    }
    return std::numeric_limits<float>::quiet_NaN();
}

std::vector<std::pair<uint32_t, uint32_t>> StrictOverlapPairs(const std::vector<qmgl::CCollisionAabb>& boxes)
{
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    for (size_t i = 0; i < boxes.size(); ++i) {
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const qmgl::CCollisionAabb& a = boxes[i];
            const qmgl::CCollisionAabb& b = boxes[j];
            if (a.max.x > b.min.x && b.max.x > a.min.x && a.max.y > b.min.y && b.max.y > a.min.y &&
                a.max.z > b.min.z && b.max.z > a.min.z)
                pairs.emplace_back(static_cast<uint32_t>(i), static_cast<uint32_t>(j));
        }
    }
    return pairs;
}

namespace {

struct D3 {
    double x, y, z;
};

D3 ToD3(const Math::Vector4& v)
{
    return D3{v.x, v.y, v.z};
}

D3 operator-(const D3& a, const D3& b)
{
    return D3{a.x - b.x, a.y - b.y, a.z - b.z};
}

D3 operator+(const D3& a, const D3& b)
{
    return D3{a.x + b.x, a.y + b.y, a.z + b.z};
}

D3 operator*(const D3& a, double s)
{
    return D3{a.x * s, a.y * s, a.z * s};
}

double DotD(const D3& a, const D3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

double Clamp01(double v)
{
    return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
}

}  // namespace

double SegmentDistance(const qmgl::CCollisionSegment& a, const qmgl::CCollisionSegment& b)
{
    const D3 p1 = ToD3(a.p0);
    const D3 q1 = ToD3(a.p1);
    const D3 p2 = ToD3(b.p0);
    const D3 q2 = ToD3(b.p1);
    const D3 d1 = q1 - p1;
    const D3 d2 = q2 - p2;
    const D3 r = p1 - p2;
    const double aa = DotD(d1, d1);
    const double ee = DotD(d2, d2);
    const double f = DotD(d2, r);
    double s = 0.0;
    double t = 0.0;
    if (aa <= 1e-18 && ee <= 1e-18) {
        s = t = 0.0;
    } else if (aa <= 1e-18) {
        t = Clamp01(f / ee);
    } else {
        const double c = DotD(d1, r);
        if (ee <= 1e-18) {
            s = Clamp01(-c / aa);
        } else {
            const double bb = DotD(d1, d2);
            const double denom = aa * ee - bb * bb;
            s = denom > 1e-18 ? Clamp01((bb * f - c * ee) / denom) : 0.0;
            t = (bb * s + f) / ee;
            if (t < 0.0) {
                t = 0.0;
                s = Clamp01(-c / aa);
            } else if (t > 1.0) {
                t = 1.0;
                s = Clamp01((bb - c) / aa);
            }
        }
    }
    const D3 diff = (p1 + d1 * s) - (p2 + d2 * t);
    return std::sqrt(DotD(diff, diff));
}

double SpherePairDepth(const qmgl::CCollisionSphere& a, const qmgl::CCollisionSphere& b)
{
    const D3 d = ToD3(b.centre) - ToD3(a.centre);
    return double{a.radius} + double{b.radius} - std::sqrt(DotD(d, d));
}

double CapsulePairDepth(const qmgl::CCollisionCapsule& a, const qmgl::CCollisionCapsule& b)
{
    return double{a.radius} + double{b.radius} - SegmentDistance(a.GetSegment(), b.GetSegment());
}

Points ClipTriangleByBox(const qmgl::CCollisionTriangle& triangle, const qmgl::CCollisionAabb& box)
{
    Points polygon{triangle.v[0], triangle.v[1], triangle.v[2]};
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2 && !polygon.empty(); ++side) {
            // Inside: side 0 keeps coordinate >= min, side 1 keeps <= max.
            const float bound = side == 0 ? Math::Lane(box.min, axis) : Math::Lane(box.max, axis);
            const auto inside = [&](const Math::Vector4& p) {
                const float c = Math::Lane(p, axis);
                return side == 0 ? c >= bound : c <= bound;
            };
            Points clipped;
            for (size_t i = 0; i < polygon.size(); ++i) {
                const Math::Vector4& a = polygon[i];
                const Math::Vector4& b = polygon[(i + 1) % polygon.size()];
                if (inside(a))
                    clipped.push_back(a);
                if (inside(a) != inside(b)) {
                    const float t = (bound - Math::Lane(a, axis)) / (Math::Lane(b, axis) - Math::Lane(a, axis));
                    Math::Vector4 p = a + (b - a) * t;
                    Math::Lane(p, axis) = bound;
                    clipped.push_back(p);
                }
            }
            polygon = clipped;
        }
    }
    return polygon;
}

bool ClipOverlaps(const qmgl::CCollisionBox& box, const qmgl::CCollisionTriangle& triangle, double grow)
{
    struct P {
        double c[3];
    };
    std::vector<P> polygon;
    for (const Math::Vector4& v : triangle.v) {
        const double d[3] = {double(v.x) - box.centre.x, double(v.y) - box.centre.y, double(v.z) - box.centre.z};
        P p;
        for (int a = 0; a < 3; ++a)
            p.c[a] = d[0] * box.axes[a].x + d[1] * box.axes[a].y + d[2] * box.axes[a].z;
        polygon.push_back(p);
    }
    const double half[3] = {box.halfExtents.x + grow, box.halfExtents.y + grow, box.halfExtents.z + grow};
    for (int a = 0; a < 3; ++a) {
        for (const double side : {1.0, -1.0}) {
            // Keep side * c[a] <= half[a].
            std::vector<P> out;
            for (size_t i = 0; i < polygon.size(); ++i) {
                const P& cur = polygon[i];
                const P& next = polygon[(i + 1) % polygon.size()];
                const double dc = side * cur.c[a] - half[a];
                const double dn = side * next.c[a] - half[a];
                if (dc <= 0.0)
                    out.push_back(cur);
                if ((dc < 0.0 && dn > 0.0) || (dc > 0.0 && dn < 0.0)) {
                    const double t = dc / (dc - dn);
                    P m;
                    for (int k = 0; k < 3; ++k)
                        m.c[k] = cur.c[k] + t * (next.c[k] - cur.c[k]);
                    out.push_back(m);
                }
            }
            polygon.swap(out);
            if (polygon.empty())
                return false;
        }
    }
    return true;
}

}  // namespace shapeoracle

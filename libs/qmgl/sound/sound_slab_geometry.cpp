// The flat polygon with thickness: its plane, bounds, the ray-crossing
// polygon test and the edge classifications behind them.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "qmgl/collision/shape/triangle_plane.h"
#include "qmgl/sound/sound_layout_data.h"
#include "qmgl/sound/sound_shape_geometry.h"
#include "qmgl/sound/sound_shape_math.h"

namespace qmgl::soundshape {

using namespace detail;

namespace {

// Normalised dot products this close to +1 or -1 count as parallel.
constexpr float kParallelLow = 0.9999881f;
constexpr float kParallelHigh = 1.0000119f;

// 1 parallel, -1 antiparallel, 0 neither (also for a zero vector).
int32_t Parallel(const Math::Vector4& a, const Math::Vector4& b)
{
    const float la = std::sqrt(Dot(a, a));
    const float lb = std::sqrt(Dot(b, b));
    if (!(la > 0.0f) || !(lb > 0.0f))
        return 0;
    const float c = Dot(a, b) / (la * lb);
    if (c >= kParallelLow && c <= kParallelHigh)
        return 1;
    if (c >= -kParallelHigh && c <= -kParallelLow)
        return -1;
    return 0;
}

const float* SlabVertexData(const S_SOUND_SHAPE& shape, int32_t* count)
{
    S_SOUND_SHAPE_SLAB slab;
    std::memcpy(&slab, ShapePayload(shape.record), sizeof(slab));
    *count = slab.vertexCount;
    return reinterpret_cast<const float*>(ShapePayload(shape.record) + sizeof(S_SOUND_SHAPE_SLAB));
}

float SlabThickness(const S_SOUND_SHAPE& shape)
{
    S_SOUND_SHAPE_SLAB slab;
    std::memcpy(&slab, ShapePayload(shape.record), sizeof(slab));
    return slab.thickness;
}

bool InBounds(const Math::Vector4& q, const S_SOUND_SHAPE& shape)
{
    return q.x >= shape.boundsMin.x && q.x <= shape.boundsMax.x && q.y >= shape.boundsMin.y &&
           q.y <= shape.boundsMax.y && q.z >= shape.boundsMin.z && q.z <= shape.boundsMax.z;
}

// The projection of p on the slab's plane and the signed plane distance in
// units of the normal; false for a degenerate plane.
bool Project(const Math::Vector4& p, const S_SOUND_SHAPE& shape, Math::Vector4* q, float* t)
{
    const Math::Vector4& n = shape.plane;
    const float k = Dot(n, n);
    if (Within(k))
        return false;
    *t = (Dot(n, p) + n.w) / k;
    *q = AsPoint(Sub(p, Scale(n, *t)));
    return true;
}

// Calls `target` for the slab's nearest candidates of p: the moved
// projection when it lies in the polygon, else each edge's moved nearest
// point. False when the polygon test cannot answer.
template <typename Target>
bool SlabTargets(const Math::Vector4& p, const S_SOUND_SHAPE& shape, Target target)
{
    Math::Vector4 q;
    float t = 0.0f;
    if (!Project(p, shape, &q, &t))
        return false;
    int32_t n = 0;
    const float* v = SlabVertexData(shape, &n);
    const float h = SlabThickness(shape) / 2.0f + kEps;
    const float c = std::clamp(t, -h, h);
    const Math::Vector4 lift = Scale(shape.plane, c);
    if (InBounds(q, shape)) {
        const int32_t test = SamePoint(q, Vertex(v, 0)) ? 1 : PolygonTest(q, v, n);
        if (test == 255)
            return false;
        if (test == 1) {
            target(AsPoint(Add(q, lift)));
            return true;
        }
    }
    for (int32_t i = 1; i <= n; ++i) {
        const Math::Vector4 e = SegmentNearest(q, Vertex(v, i - 1), Vertex(v, i % n));
        target(AsPoint(Add(e, lift)));
    }
    return true;
}

}  // namespace

namespace detail {

bool SlabInside(const Math::Vector4& p, const S_SOUND_SHAPE& shape)
{
    Math::Vector4 q;
    float t = 0.0f;
    if (!Project(p, shape, &q, &t))
        return false;
    if (std::fabs(t) > SlabThickness(shape) / 2.0f + 2.0f * kEps || !InBounds(q, shape))
        return false;
    int32_t n = 0;
    const float* v = SlabVertexData(shape, &n);
    if (SamePoint(q, Vertex(v, 0)))
        return true;
    // The test's third answer (an edge off the ray's plane) counts as inside.
    return PolygonTest(q, v, n) != 0;
}

float SlabDistance(const Math::Vector4& p, const S_SOUND_SHAPE& shape, Math::Vector4* nearest)
{
    float best = std::numeric_limits<float>::infinity();
    Math::Vector4 bestPoint{};
    const bool ok = SlabTargets(p, shape, [&](const Math::Vector4& target) {
        const float s = DistanceSquared(p, target);
        if (s < best) {
            best = s;
            bestPoint = target;
        }
    });
    if (!ok || !std::isfinite(best))
        return -1.0f;
    if (nearest != nullptr)
        *nearest = bestPoint;
    return std::sqrt(best);
}

float SlabAccumulate(const Math::Vector4& p, const S_SOUND_SHAPE& shape, Math::Vector4* accumulator)
{
    float best = std::numeric_limits<float>::infinity();
    const bool ok = SlabTargets(p, shape, [&](const Math::Vector4& target) {
        const Math::Vector4 d = Sub(target, p);
        const float s = Dot(d, d);
        *accumulator = Add(*accumulator, Scale(d, 1.0f / (s + 1.0f)));
        best = std::min(best, s);
    });
    return ok && std::isfinite(best) ? best : -1.0f;
}

}  // namespace detail

int32_t ClassifyRay(const Math::Vector4& o, const Math::Vector4& r, const Math::Vector4& a,
                    const Math::Vector4& b)
{
    const Math::Vector4 ao = Sub(a, o);
    const Math::Vector4 bo = Sub(b, o);
    const Math::Vector4 ca = Cross(ao, r);
    const Math::Vector4 cb = Cross(bo, r);
    const bool onA = Within(ca);
    const bool onB = Within(cb);
    const bool aheadA = Dot(ao, r) >= 0.0f;
    const bool aheadB = Dot(bo, r) >= 0.0f;
    if (onA && onB) {
        if (SamePoint(a, b)) {
            if (SamePoint(a, o))
                return 10;
            return aheadA ? 7 : 1;
        }
        if (SamePoint(a, o))
            return 4;
        if (SamePoint(b, o))
            return 5;
        const float ta = Dot(ao, r);
        const float tb = Dot(bo, r);
        if ((ta < 0.0f && tb > 0.0f) || (ta > 0.0f && tb < 0.0f))
            return 3;
        return aheadA && aheadB ? 2 : 1;
    }
    if (onA) {
        if (SamePoint(a, o) && a.w == o.w)
            return 11;
        return aheadA ? 8 : 1;
    }
    if (onB) {
        if (SamePoint(b, o) && b.w == o.w)
            return 12;
        return aheadB ? 9 : 1;
    }
    switch (Parallel(ca, cb)) {
    case 1:
        return 1;
    case -1:
        if (Within(Cross(ao, bo)))
            return 6;
        return Dot(Add(ao, bo), r) >= 0.0f ? 13 : 1;
    default:
        return 0;
    }
}

int32_t ClassifySegments(const Math::Vector4& a, const Math::Vector4& b, const Math::Vector4& c,
                         const Math::Vector4& d)
{
    const Math::Vector4 e = Sub(b, a);
    if (SamePoint(a, b))
        return Within(Cross(Sub(a, c), Sub(d, c))) ? 1 : 5;
    const Math::Vector4 cc = Cross(Sub(c, a), e);
    const Math::Vector4 cd = Cross(Sub(d, a), e);
    const bool onC = Within(cc);
    const bool onD = Within(cd);
    if (onC && onD)
        return 2;
    const float ee = Dot(e, e);
    if (onC) {
        if (SamePoint(c, a))
            return 13;
        if (SamePoint(c, b))
            return 15;
        const float u = Dot(Sub(c, a), e) / ee;
        return u > 0.0f && u < 1.0f ? 10 : 1;
    }
    if (onD) {
        if (SamePoint(d, a))
            return 14;
        if (SamePoint(d, b))
            return 16;
        const float u = Dot(Sub(d, a), e) / ee;
        return u > 0.0f && u < 1.0f ? 11 : 1;
    }
    switch (Parallel(cc, cd)) {
    case 1:
        return 1;
    case -1: {
        // c and d lie on opposite sides of the line ab: where do a and b lie
        // against the line cd?
        const Math::Vector4 f = Sub(d, c);
        const Math::Vector4 ca = Cross(Sub(a, c), f);
        const Math::Vector4 cb = Cross(Sub(b, c), f);
        if (Within(ca))
            return 8;
        if (Within(cb))
            return 9;
        const int32_t sides = Parallel(ca, cb);
        return sides == -1 ? 30 : (sides == 1 ? 1 : 0);
    }
    default:
        return 0;
    }
}

int32_t PolygonTest(const Math::Vector4& q, const float* v, int32_t n)
{
    Math::Vector4 r = Sub(Vertex(v, 0), q);
    const float length = std::sqrt(Dot(r, r));
    if (!(length > 0.0f))
        return 1;  // q is the first vertex
    r = Scale(r, 1.0f / length);
    auto onLine = [&](const Math::Vector4& w) { return Within(Cross(Sub(w, q), r)); };
    int32_t crossings = 0;
    for (int32_t i = 1; i < n; ++i) {
        const Math::Vector4 a = Vertex(v, i);
        const int32_t code = ClassifyRay(q, r, a, Vertex(v, (i + 1) % n));
        switch (code) {
        case 0:
            return 255;
        case 3:
        case 4:
        case 5:
        case 6:
        case 10:
        case 11:
        case 12:
            return 1;
        case 13:
            ++crossings;
            break;
        case 9: {
            if (n < 3)
                break;
            // Walk past the vertices that lie on the ray's line. The index is
            // kept unwrapped: the loop goes on after the walk's last vertex
            // and so ends once the walk has passed the polygon's last vertex
            // (a wrapped index would send it back to an earlier edge).
            int32_t j = i + 2;
            for (; j < i + n; ++j) {
                const Math::Vector4 w = Vertex(v, j % n);
                if (!onLine(w))
                    break;
                if (Dot(Sub(w, q), r) <= 0.0f)
                    return 1;
            }
            if (j >= i + n)
                break;  // every vertex on one line: no crossing to count
            const Math::Vector4 w = Vertex(v, j % n);
            if (Dot(Cross(Sub(a, q), r), Cross(Sub(w, q), r)) < 0.0f)
                ++crossings;
            i = j - 1;
            break;
        }
        default:
            break;
        }
    }
    return crossings % 2 == 1 ? 1 : 0;
}

bool FindPlane(const float* v, int32_t n, bool checkAll, Math::Vector4* plane)
{
    if (n < 3)
        return false;
    auto triangle = [&](int32_t a, int32_t b, int32_t c) {
        return Collision::TrianglePlane(AsPoint(Vertex(v, a)), AsPoint(Vertex(v, b)), AsPoint(Vertex(v, c)));
    };
    Math::Vector4 found{};
    bool have = false;
    if (n == 3) {
        if (ClassifySegments(Vertex(v, 0), Vertex(v, 1), Vertex(v, 0), Vertex(v, 2)) == 13) {
            found = triangle(0, 1, 2);
            have = !Within(found);
        }
    } else {
        for (int32_t i = 0; i <= n - 3; ++i) {
            for (int32_t j = i + 2; j <= n - 1; ++j) {
                if (i == 0 && j == n - 1)
                    continue;
                const int32_t k = (j + 1) % n;
                const int32_t code = ClassifySegments(Vertex(v, i), Vertex(v, i + 1), Vertex(v, j), Vertex(v, k));
                if (code == 0 || code == 30)
                    return false;
                if (have)
                    continue;
                Math::Vector4 candidate{};
                switch (code) {
                case 1:
                    if (!SamePoint(Vertex(v, i), Vertex(v, i + 1)))
                        candidate = triangle(i, i + 1, j);
                    else if (!SamePoint(Vertex(v, j), Vertex(v, k)))
                        candidate = triangle(i, j, k);
                    break;
                case 5:
                case 9:
                    candidate = triangle(i, j, k);
                    break;
                case 11:
                case 14:
                case 16:
                    candidate = triangle(i, i + 1, j);
                    break;
                case 8:
                    candidate = triangle(i + 1, j, k);
                    break;
                case 10:
                case 13:
                case 15:
                    candidate = triangle(i, i + 1, k);
                    break;
                default:
                    break;
                }
                // Only three points off one line give a plane.
                if (!Within(candidate)) {
                    found = candidate;
                    have = true;
                    if (!checkAll) {
                        *plane = found;
                        return true;
                    }
                }
            }
        }
    }
    if (!have)
        return false;
    *plane = found;
    return true;
}

bool SlabBounds(const float* v, int32_t n, float thickness, const Math::Vector4& plane,
                Math::Vector4* boundsMin, Math::Vector4* boundsMax)
{
    if (n < 1)
        return false;
    Math::Vector4 lo = AsPoint(Vertex(v, 0));
    Math::Vector4 hi = lo;
    auto grow = [&](const Math::Vector4& p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z), 1.0f};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z), 1.0f};
    };
    const Math::Vector4 half = Scale(plane, thickness / 2.0f);
    for (int32_t k = 1; k < n; ++k) {
        grow(Add(Vertex(v, k), half));
        grow(Sub(Vertex(v, k), half));
    }
    *boundsMin = {lo.x - kEps, lo.y - kEps, lo.z - kEps, 1.0f};
    *boundsMax = {hi.x + kEps, hi.y + kEps, hi.z + kEps, 1.0f};
    return true;
}

}  // namespace qmgl::soundshape

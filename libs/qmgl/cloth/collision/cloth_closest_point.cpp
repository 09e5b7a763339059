#include "qmgl/cloth/collision/cloth_closest_point.h"

#include "qmgl/core/math/vector_arithmetic.h"

namespace qmgl {
namespace {

using Math::Dot3;
using Math::Vector4;

// The closest point of segment a-b to p (a when the segment has no length).
Vector4 ClosestOnSegment(const Vector4& p, const Vector4& a, const Vector4& b)
{
    const Vector4 ab = b - a;
    const float length2 = Dot3(ab, ab);
    if (!(length2 > 0.0f))
        return a;
    float t = Dot3(p - a, ab) / length2;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return a + ab * t;
}

Vector4 NearestEdgePoint(const Vector4& p, const Vector4& a, const Vector4& b, const Vector4& c)
{
    const Vector4 candidates[3] = {ClosestOnSegment(p, a, b), ClosestOnSegment(p, b, c), ClosestOnSegment(p, c, a)};
    Vector4 best = candidates[0];
    float bestDistance = Math::Vector3LengthSquared(p - best);
    for (int k = 1; k < 3; ++k) {
        const float d = Math::Vector3LengthSquared(p - candidates[k]);
        if (d < bestDistance) {
            bestDistance = d;
            best = candidates[k];
        }
    }
    return best;
}

}  // namespace

Vector4 ClosestPointOnTriangle(const Vector4& p, const Vector4& a, const Vector4& b, const Vector4& c)
{
    const Vector4 ab = b - a;
    const Vector4 ac = c - a;
    const Vector4 ap = p - a;
    const float d1 = Dot3(ab, ap);
    const float d2 = Dot3(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f)
        return a;
    const Vector4 bp = p - b;
    const float d3 = Dot3(ab, bp);
    const float d4 = Dot3(ac, bp);
    if (d3 >= 0.0f && d4 <= d3)
        return b;
    // A triangle without area has no face region and some edges of no
    // length: every division by zero gives the nearest edge point instead.
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f)
        return d1 - d3 != 0.0f ? a + (b - a) * (d1 / (d1 - d3)) : NearestEdgePoint(p, a, b, c);
    const Vector4 cp = p - c;
    const float d5 = Dot3(ab, cp);
    const float d6 = Dot3(ac, cp);
    if (d6 >= 0.0f && d5 <= d6)
        return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f)
        return d2 - d6 != 0.0f ? a + (c - a) * (d2 / (d2 - d6)) : NearestEdgePoint(p, a, b, c);
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && d4 - d3 >= 0.0f && d5 - d6 >= 0.0f) {
        const float bc = (d4 - d3) + (d5 - d6);
        return bc != 0.0f ? b + (c - b) * ((d4 - d3) / bc) : NearestEdgePoint(p, a, b, c);
    }
    const float sum = va + vb + vc;
    if (sum == 0.0f)
        return NearestEdgePoint(p, a, b, c);
    const float s = 1.0f / sum;
    return a + (b - a) * (vb * s) + (c - a) * (vc * s);
}

}  // namespace qmgl

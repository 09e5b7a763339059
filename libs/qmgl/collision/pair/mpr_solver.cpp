#include "qmgl/collision/pair/mpr_solver.h"

#include <cmath>
#include <cstring>

#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/pair/support_adaptors.h"

namespace qmgl {

using Math::Vector4;

namespace {

Vector4 MprSub(const Vector4& a, const Vector4& b)
{
    return Vector4{a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}

Vector4 MprAdd(const Vector4& a, const Vector4& b)
{
    return Vector4{a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}

Vector4 MprScale(const Vector4& a, float s)
{
    return Vector4{a.x * s, a.y * s, a.z * s, a.w * s};
}

float MprDot(const Vector4& a, const Vector4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector4 MprCross(const Vector4& a, const Vector4& b)
{
    return Vector4{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

Vector4 MprNormalize(const Vector4& a)
{
    const float length = std::sqrt(MprDot(a, a));
    return Vector4{a.x / length, a.y / length, a.z / length, 0.0f};
}

bool WithinEach(const Vector4& v, float tolerance)
{
    return v.x > -tolerance && v.x < tolerance && v.y > -tolerance && v.y < tolerance && v.z > -tolerance &&
           v.z < tolerance;
}

bool CloseEach(const Vector4& a, const Vector4& b, float tolerance)
{
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

Vector4 Negate3(const Vector4& v)
{
    return Vector4{-v.x, -v.y, -v.z, 0.0f};
}

}  // namespace

void CMprSolver::Initialize(const collision::CSupportAdaptor* firstShape, const collision::CSupportAdaptor* secondShape)
{
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    first = firstShape;
    second = secondShape;
    first->GetCentre(&firstCenter);
    second->GetCentre(&secondCenter);
    interiorPoint = MprSub(secondCenter, firstCenter);
    for (int32_t& index : featureIndices)
        index = -1;
    if (WithinEach(interiorPoint, kCentreTolerance))
        interiorPoint = Vector4{kCoincidentInteriorX, 0.0f, 0.0f, 0.0f};
}

void CMprSolver::Support(int slot)
{
    first->GetSupportPointIndexed(&firstPoints[slot], Negate3(direction), &featureIndices[1 + slot]);
    second->GetSupportPointIndexed(&secondPoints[slot], direction, &featureIndices[6 + slot]);
    portal[slot] = MprSub(secondPoints[slot], firstPoints[slot]);
}

void CMprSolver::Replace(int slot, int from)
{
    portal[slot] = portal[from];
    firstPoints[slot] = firstPoints[from];
    secondPoints[slot] = secondPoints[from];
    featureIndices[1 + slot] = featureIndices[1 + from];
    featureIndices[6 + slot] = featureIndices[6 + from];
}

void CMprSolver::Swap(int a, int b)
{
    std::swap(portal[a], portal[b]);
    std::swap(firstPoints[a], firstPoints[b]);
    std::swap(secondPoints[a], secondPoints[b]);
    std::swap(featureIndices[1 + a], featureIndices[1 + b]);
    std::swap(featureIndices[6 + a], featureIndices[6 + b]);
}

bool CMprSolver::DiscoverPortal()
{
    direction = MprNormalize(Negate3(interiorPoint));
    Support(0);
    if (!(MprDot(portal[0], direction) > 0.0f))
        return false;
    direction = MprCross(portal[0], interiorPoint);
    if (WithinEach(direction, kCentreTolerance)) {
        // The origin lies on the segment from the interior point to portal 1.
        hit = 1;
        return true;
    }
    direction = MprNormalize(direction);
    Support(1);
    if (!(MprDot(portal[1], direction) > 0.0f))
        return false;
    direction = MprCross(MprSub(portal[0], interiorPoint), MprSub(portal[1], interiorPoint));
    const float d = MprDot(direction, interiorPoint);
    direction = MprNormalize(direction);
    if (d > 0.0f) {
        Swap(0, 1);
        direction = Negate3(direction);
    }
    for (uint32_t step = 0; step < kMaxDiscoverySteps; ++step) {
        Support(2);
        if (!(MprDot(portal[2], direction) > 0.0f))
            return false;
        if (MprDot(MprCross(portal[0], portal[2]), interiorPoint) < 0.0f) {
            Replace(1, 2);
            direction = MprNormalize(MprCross(MprSub(portal[0], interiorPoint), MprSub(portal[2], interiorPoint)));
        } else if (MprDot(MprCross(portal[2], portal[1]), interiorPoint) < 0.0f) {
            Replace(0, 2);
            direction = MprNormalize(MprCross(MprSub(portal[2], interiorPoint), MprSub(portal[1], interiorPoint)));
        } else {
            return true;
        }
    }
    return true;
}

bool CMprSolver::UpdatePortalNormal()
{
    direction = MprCross(MprSub(portal[1], portal[0]), MprSub(portal[2], portal[0]));
    if (WithinEach(direction, kNormalTolerance) || std::isnan(direction.x) || std::isnan(direction.y) ||
        std::isnan(direction.z))
        return false;
    direction = MprNormalize(direction);
    if (hit == 0 && MprDot(direction, portal[0]) >= 0.0f)
        hit = 1;
    return true;
}

bool CMprSolver::FindPortalSupport()
{
    Support(3);
    // Written so that a NaN stops the refinement as "apart".
    return !(MprDot(portal[3], direction) > 0.0f) ||
           !(MprDot(MprSub(portal[3], portal[2]), direction) > kPortalTolerance);
}

void CMprSolver::ExpandPortal()
{
    const Vector4 q = MprCross(portal[3], interiorPoint);
    if (MprDot(q, portal[0]) > 0.0f)
        Replace(MprDot(q, portal[1]) > 0.0f ? 0 : 2, 3);
    else
        Replace(MprDot(q, portal[2]) > 0.0f ? 1 : 0, 3);
}

bool CMprSolver::Intersect()
{
    for (uint32_t attempt = 0; attempt < kMaxAttempts; ++attempt) {
        hit = 0;
        if (!DiscoverPortal())
            return false;
        if (hit != 0)
            return true;
        bool degenerate = false;
        for (uint32_t step = 0; step < kMaxRefinementSteps; ++step) {
            if (!UpdatePortalNormal()) {
                degenerate = true;
                break;
            }
            if (hit != 0)
                return true;
            if (FindPortalSupport())
                return false;
            ExpandPortal();
        }
        if (!degenerate)
            return false;
    }
    return false;
}

void CMprSolver::RefineWitnessPoints()
{
    second->GetSupportPointIndexed(&secondPoints[3], direction, &featureIndices[9]);
    Vector4 b = secondPoints[3];
    first->GetClosestPoint(&pointOnFirst, b);
    Vector4 a = pointOnFirst;
    for (uint32_t pass = 0; pass < kWitnessPasses; ++pass) {
        second->GetClosestPoint(&pointOnSecond, pointOnFirst);
        if (CloseEach(pointOnSecond, b, kNormalTolerance))
            return;
        b = pointOnSecond;
        first->GetClosestPoint(&pointOnFirst, pointOnSecond);
        if (CloseEach(pointOnFirst, a, kNormalTolerance))
            return;
        a = pointOnFirst;
    }
}

bool CMprSolver::ComputeDistance()
{
    for (uint32_t attempt = 0; attempt < kMaxAttempts; ++attempt) {
        hit = 0;
        if (!DiscoverPortal())
            break;
        if (hit != 0)
            return false;
        bool degenerate = false;
        bool stop = false;
        for (uint32_t step = 0; step < kMaxRefinementSteps; ++step) {
            if (!UpdatePortalNormal()) {
                degenerate = true;
                break;
            }
            if (hit != 0)
                return false;
            if (FindPortalSupport()) {
                stop = true;
                break;
            }
            ExpandPortal();
        }
        if (!degenerate || stop)
            break;
    }
    RefineWitnessPoints();
    return true;
}

void CMprSolver::ContactAtFirstPortalVertex(Vector4* normal)
{
    pointOnFirst = firstPoints[0];
    pointOnSecond = secondPoints[0];
    if (normal == nullptr)
        return;
    if (CloseEach(pointOnFirst, pointOnSecond, kCentreTolerance)) {
        *normal = Vector4{0.0f, 1.0f, 0.0f, 0.0f};
        return;
    }
    const Vector4 d = MprSub(pointOnFirst, pointOnSecond);
    const Vector4 n = MprNormalize(d);
    *normal = Vector4{n.x, n.y, n.z, d.w};
}

bool CMprSolver::MoveInteriorPoint()
{
    CCollisionTriangle triangle;
    for (int k = 0; k < 3; ++k)
        triangle.v[k] = Vector4{portal[k].x, portal[k].y, portal[k].z, 0.0f};
    triangle.UpdatePlane();
    if (triangle.ContainsPointInPrism(Vector4{0.0f, 0.0f, 0.0f, 0.0f}))
        return true;
    interiorPoint = MprScale(direction, MprDot(direction, interiorPoint));
    secondCenter = MprAdd(firstCenter, interiorPoint);
    return false;
}

bool CMprSolver::ComputePenetration(Vector4* normal)
{
    for (uint32_t attempt = 0; attempt < kMaxAttempts; ++attempt) {
        hit = 0;
        if (!DiscoverPortal())
            return false;
        if (hit != 0) {
            ContactAtFirstPortalVertex(normal);
            return true;
        }
        bool nextAttempt = false;
        for (uint32_t step = 0; step < kMaxRefinementSteps && !nextAttempt; ++step) {
            if (!UpdatePortalNormal()) {
                nextAttempt = true;
                break;
            }
            if (!FindPortalSupport()) {
                ExpandPortal();
                continue;
            }
            if (hit == 0)
                return false;
            if (MoveInteriorPoint())
                return ComputeContactPoints(normal);
            nextAttempt = true;
        }
        if (!nextAttempt)
            return hit != 0 && ComputeContactPoints(normal);
    }
    direction = MprNormalize(direction);
    // The last attempt ended on a degenerate portal, whose candidate came
    // from an earlier normal: the depth is taken along the final one.
    Support(3);
    return hit != 0 && ComputeContactPoints(normal);
}

bool CMprSolver::ComputeContactPoints(Vector4* normal)
{
    const float depth = MprDot(direction, portal[3]);
    const Vector4 shift = MprScale(direction, depth);
    firstCenter = MprAdd(firstCenter, shift);
    for (Vector4& p : firstPoints)
        p = MprAdd(p, shift);
    interiorPoint = MprSub(secondCenter, firstCenter);
    for (int k = 0; k < 3; ++k)
        portal[k] = MprSub(secondPoints[k], firstPoints[k]);
    float w0 = MprDot(MprCross(portal[0], portal[1]), portal[2]);
    float w1 = MprDot(MprCross(portal[2], portal[1]), interiorPoint);
    float w2 = MprDot(MprCross(interiorPoint, portal[0]), portal[2]);
    float w3 = MprDot(MprCross(portal[1], portal[0]), interiorPoint);
    float sum = w0 + w1 + w2 + w3;
    if (!(sum > 0.0f)) {
        w0 = 0.0f;
        w1 = MprDot(MprCross(portal[1], portal[2]), direction);
        w2 = MprDot(MprCross(portal[2], portal[0]), direction);
        w3 = MprDot(MprCross(portal[0], portal[1]), direction);
        sum = w1 + w2 + w3;
    }
    // A portal without area has no weights to divide by: no contact is
    // reported rather than points that are not numbers.
    if (sum == 0.0f || !std::isfinite(sum))
        return false;
    const Vector4 x = MprScale(MprAdd(MprAdd(MprScale(firstCenter, w0), MprScale(firstPoints[0], w1)),
                                      MprAdd(MprScale(firstPoints[1], w2), MprScale(firstPoints[2], w3))),
                               1.0f / sum);
    pointOnSecond = x;
    pointOnFirst = MprSub(x, shift);
    if (normal != nullptr)
        *normal = Negate3(direction);
    return true;
}

}  // namespace qmgl

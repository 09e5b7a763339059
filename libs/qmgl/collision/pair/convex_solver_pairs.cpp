#include "qmgl/collision/pair/convex_solver_pairs.h"

#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/collision/shape/collision_lines.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/pair/mpr_solver.h"
#include "qmgl/collision/pair/support_adaptors.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace qmgl::collision {

using Math::Vector4;

bool SolverOverlap(const CSupportAdaptor& first, const CSupportAdaptor& second)
{
    CGjkSolver solver;
    solver.Initialize(&first, &second);
    return solver.Intersect();
}

bool SolverClosestPoints(Vector4* onFirst, Vector4* onSecond, const CSupportAdaptor& first,
                         const CSupportAdaptor& second)
{
    CGjkSolver solver;
    solver.Initialize(&first, &second);
    if (!solver.ComputeDistance())
        return false;
    *onFirst = Math::WithW(solver.pointOnFirst, 1.0f);
    *onSecond = Math::WithW(solver.pointOnSecond, 1.0f);
    return true;
}

bool SolverPenetration(Vector4* onFirst, Vector4* onSecond, const CSupportAdaptor& first,
                       const CSupportAdaptor& second, Vector4* normal)
{
    CGjkSolver solver;
    solver.Initialize(&first, &second);
    if (!solver.ComputePenetration(normal))
        return false;
    *onFirst = Math::WithW(solver.pointOnFirst, 1.0f);
    *onSecond = Math::WithW(solver.pointOnSecond, 1.0f);
    if (normal != nullptr)
        normal->w = 0.0f;
    return true;
}

bool CylinderCylinderOverlap(const CCollisionCylinder& a, const CCollisionCylinder& b)
{
    return SolverOverlap(CCylinderSupportAdaptor(&a), CCylinderSupportAdaptor(&b));
}

bool CylinderCylinderClosestPoints(Vector4* onA, Vector4* onB, const CCollisionCylinder& a,
                                   const CCollisionCylinder& b)
{
    return SolverClosestPoints(onA, onB, CCylinderSupportAdaptor(&a), CCylinderSupportAdaptor(&b));
}

bool CylinderCylinderPenetration(Vector4* onA, Vector4* onB, const CCollisionCylinder& a,
                                 const CCollisionCylinder& b, Vector4* normal)
{
    return SolverPenetration(onA, onB, CCylinderSupportAdaptor(&a), CCylinderSupportAdaptor(&b), normal);
}

bool CylinderSegmentOverlap(const CCollisionCylinder& cylinder, const CCollisionSegment& segment)
{
    return SolverOverlap(CCylinderSupportAdaptor(&cylinder), CSegmentSupportAdaptor(&segment));
}

bool CylinderSegmentClosestPoints(Vector4* onCylinder, Vector4* onSegment, const CCollisionCylinder& cylinder,
                                  const CCollisionSegment& segment)
{
    return SolverClosestPoints(onCylinder, onSegment, CCylinderSupportAdaptor(&cylinder),
                               CSegmentSupportAdaptor(&segment));
}

bool CylinderSegmentPenetration(Vector4* onCylinder, Vector4* onSegment, const CCollisionCylinder& cylinder,
                                const CCollisionSegment& segment, Vector4* normal)
{
    return SolverPenetration(onCylinder, onSegment, CCylinderSupportAdaptor(&cylinder),
                             CSegmentSupportAdaptor(&segment), normal);
}

bool SegmentCylinderOverlap(const CCollisionSegment& segment, const CCollisionCylinder& cylinder)
{
    return SolverOverlap(CSegmentSupportAdaptor(&segment), CCylinderSupportAdaptor(&cylinder));
}

bool CylinderTriangleOverlap(const CCollisionCylinder& cylinder, const CCollisionTriangle& triangle)
{
    return SolverOverlap(CTriangleSupportAdaptor(&triangle), CCylinderSupportAdaptor(&cylinder));
}

bool CylinderTriangleClosestPoints(Vector4* onCylinder, Vector4* onTriangle, const CCollisionCylinder& cylinder,
                                   const CCollisionTriangle& triangle)
{
    return SolverClosestPoints(onTriangle, onCylinder, CTriangleSupportAdaptor(&triangle),
                               CCylinderSupportAdaptor(&cylinder));
}

bool CylinderTrianglePenetration(Vector4* onCylinder, Vector4* onTriangle, const CCollisionCylinder& cylinder,
                                 const CCollisionTriangle& triangle, Vector4* normal)
{
    const bool hit = SolverPenetration(onTriangle, onCylinder, CTriangleSupportAdaptor(&triangle),
                                       CCylinderSupportAdaptor(&cylinder), normal);
    if (hit && normal != nullptr)
        *normal = Math::WithW(-*normal, 0.0f);
    return hit;
}

bool TriangleCylinderOverlap(const CCollisionTriangle& triangle, const CCollisionCylinder& cylinder)
{
    return CylinderTriangleOverlap(cylinder, triangle);
}

bool TriangleCylinderClosestPoints(Vector4* onTriangle, Vector4* onCylinder, const CCollisionTriangle& triangle,
                                   const CCollisionCylinder& cylinder)
{
    return SolverClosestPoints(onTriangle, onCylinder, CTriangleSupportAdaptor(&triangle),
                               CCylinderSupportAdaptor(&cylinder));
}

bool TriangleCylinderPenetration(Vector4* onTriangle, Vector4* onCylinder, const CCollisionTriangle& triangle,
                                 const CCollisionCylinder& cylinder, Vector4* normal)
{
    return SolverPenetration(onTriangle, onCylinder, CTriangleSupportAdaptor(&triangle),
                             CCylinderSupportAdaptor(&cylinder), normal);
}

}  // namespace qmgl::collision

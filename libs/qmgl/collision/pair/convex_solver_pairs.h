// Pairs of cylinders with cylinders, segments and triangles, answered by the
// convex solver over two support adaptors built on the stack. Closest points
// are true with the nearest points when apart (w 1); penetration is true
// with the two deepest points (w 1) and, when asked, the unit normal from
// the first shape towards the second. A cylinder and a triangle always go
// to the solver triangle first, and the results are turned back into the
// caller's order. Pure functions; callable from any thread.
#pragma once
#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct CCollisionCylinder;
struct CCollisionSegment;
struct CCollisionTriangle;

namespace collision {

class CSupportAdaptor;

// The three solver answers for (first, second), points in that order.
bool SolverOverlap(const CSupportAdaptor& first, const CSupportAdaptor& second);
bool SolverClosestPoints(Math::Vector4* onFirst, Math::Vector4* onSecond, const CSupportAdaptor& first,
                         const CSupportAdaptor& second);
bool SolverPenetration(Math::Vector4* onFirst, Math::Vector4* onSecond, const CSupportAdaptor& first,
                       const CSupportAdaptor& second, Math::Vector4* normal);

bool CylinderCylinderOverlap(const CCollisionCylinder& a, const CCollisionCylinder& b);
bool CylinderCylinderClosestPoints(Math::Vector4* onA, Math::Vector4* onB, const CCollisionCylinder& a,
                                   const CCollisionCylinder& b);
bool CylinderCylinderPenetration(Math::Vector4* onA, Math::Vector4* onB, const CCollisionCylinder& a,
                                 const CCollisionCylinder& b, Math::Vector4* normal);

bool CylinderSegmentOverlap(const CCollisionCylinder& cylinder, const CCollisionSegment& segment);
bool CylinderSegmentClosestPoints(Math::Vector4* onCylinder, Math::Vector4* onSegment,
                                  const CCollisionCylinder& cylinder, const CCollisionSegment& segment);
bool CylinderSegmentPenetration(Math::Vector4* onCylinder, Math::Vector4* onSegment,
                                const CCollisionCylinder& cylinder, const CCollisionSegment& segment,
                                Math::Vector4* normal);
bool SegmentCylinderOverlap(const CCollisionSegment& segment, const CCollisionCylinder& cylinder);

bool CylinderTriangleOverlap(const CCollisionCylinder& cylinder, const CCollisionTriangle& triangle);
bool CylinderTriangleClosestPoints(Math::Vector4* onCylinder, Math::Vector4* onTriangle,
                                   const CCollisionCylinder& cylinder, const CCollisionTriangle& triangle);
bool CylinderTrianglePenetration(Math::Vector4* onCylinder, Math::Vector4* onTriangle,
                                 const CCollisionCylinder& cylinder, const CCollisionTriangle& triangle,
                                 Math::Vector4* normal);
bool TriangleCylinderOverlap(const CCollisionTriangle& triangle, const CCollisionCylinder& cylinder);
bool TriangleCylinderClosestPoints(Math::Vector4* onTriangle, Math::Vector4* onCylinder,
                                   const CCollisionTriangle& triangle, const CCollisionCylinder& cylinder);
bool TriangleCylinderPenetration(Math::Vector4* onTriangle, Math::Vector4* onCylinder,
                                 const CCollisionTriangle& triangle, const CCollisionCylinder& cylinder,
                                 Math::Vector4* normal);

}  // namespace collision
}  // namespace qmgl

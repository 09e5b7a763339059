// qmgl::CMprSolver: Minkowski portal refinement over two convex shapes seen
// through support adaptors (support_adaptors.h). It answers whether they
// intersect, their closest points when apart, and, when they intersect, a
// contact normal and two contact points (pointOnFirst = pointOnSecond +
// depth x normal, the normal pointing from the first shape to the second).
//
// The difference searched is second minus first. Every query is bounded:
// at most 128 attempts of 128 discovery and 128 refinement steps each, and
// three passes of witness refinement; a portal that keeps degenerating or
// support points that are not numbers end the search as "apart".
//
// Thread rules: one solver per query, on the caller's stack; nothing is
// allocated or shared, so any number run at once.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

namespace collision {
class CSupportAdaptor;
}

class CMprSolver;
// The convex solver under the name the shape-pair routines use.
using CGjkSolver = CMprSolver;

class CMprSolver {
public:
    // Limits of one query.
    static constexpr uint32_t kMaxAttempts = 128;
    static constexpr uint32_t kMaxDiscoverySteps = 128;
    static constexpr uint32_t kMaxRefinementSteps = 128;
    static constexpr uint32_t kWitnessPasses = 3;
    // Centres coincide; a portal vertex on the centre line; centre-line
    // contact points coincide.
    static constexpr float kCentreTolerance = 0.0011920929f;
    // The interior point used when the centres coincide.
    static constexpr float kCoincidentInteriorX = 1e-5f;
    // A portal normal this short is degenerate; witness points this close
    // have stopped moving.
    static constexpr float kNormalTolerance = 1.1920929e-5f;
    // A support point no further than this beyond the portal ends refinement.
    static constexpr float kPortalTolerance = 0.0002f;

    // Clears the record and binds the adaptors: the interior point is the
    // second centre minus the first.
    void Initialize(const collision::CSupportAdaptor* first, const collision::CSupportAdaptor* second);
    bool Intersect();
    // True with the closest points when apart; false when they intersect.
    bool ComputeDistance();
    // True with the contact points and (when asked) the normal; false,
    // with nothing written, when apart.
    bool ComputePenetration(Math::Vector4* normal);
    void RefineWitnessPoints();
    // The origin against the final portal; when outside, the interior point
    // moves onto the portal normal's line. True when inside.
    bool MoveInteriorPoint();

    bool DiscoverPortal();
    bool UpdatePortalNormal();
    bool FindPortalSupport();
    void ExpandPortal();
    // False, with the points and normal unwritten, for a portal whose
    // weights sum to 0.
    bool ComputeContactPoints(Math::Vector4* normal);

    Math::Vector4 pointOnFirst;
    Math::Vector4 pointOnSecond;
    Math::Vector4 interiorPoint;
    // portal[0..2] are the portal triangle, portal[3] the candidate.
    Math::Vector4 portal[4];
    Math::Vector4 firstCenter;
    Math::Vector4 firstPoints[4];
    Math::Vector4 secondCenter;
    Math::Vector4 secondPoints[4];
    Math::Vector4 direction;
    const collision::CSupportAdaptor* first = nullptr;
    const collision::CSupportAdaptor* second = nullptr;
    uint8_t hit = 0;
    // First shape: centre, portal 1-3, candidate; then the same for the second.
    int32_t featureIndices[10];

private:
    // Support points of both shapes behind slot k (0-2 portal, 3 candidate)
    // along the current direction.
    void Support(int slot);
    void Replace(int slot, int from);
    void Swap(int a, int b);
    void ContactAtFirstPortalVertex(Math::Vector4* normal);
};

}  // namespace qmgl

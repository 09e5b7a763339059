// Oriented and axis-aligned box pairs: overlap, closest points (true with
// the nearest points when apart; false, nothing written, when they touch or
// intersect) and penetration (true with the two deepest points and, when
// asked, the unit normal from the first box towards the second; false when
// apart). Output points carry w 1, first shape's point first.
//
// Two oriented boxes are decided by fifteen separating axes kept in a
// CBoxPairTest on the caller's stack; the box-box contact builder reuses
// the record. Touching boxes (a separation of exactly 0) intersect.
//
// Pure functions; callable from any thread.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct CCollisionAabb;
struct CCollisionBox;
struct S_CONTACT;
struct S_CONTACT_RESULT;

namespace collision {

struct CBoxPairTest {
    // Axis order: 0-2 the axes of A, 3-5 those of B, 6-14 A_i x B_j at
    // 6 + 3i + j.
    static constexpr int kAxisCount = 15;
    // A cross axis loses to a face axis of the same normalised depth.
    static constexpr float kCrossAxisBias = 1.0005f;

    const CCollisionBox* boxA = nullptr;
    const CCollisionBox* boxB = nullptr;
    float R[3][3] = {};     // A axis i . B axis j
    float T[4] = {};        // d . A axis i
    float absR[3][3] = {};  // |R|
    float separation[kAxisCount] = {};
    uint64_t axis = 0;
    Math::Vector4 axisNormal;

    // d = centre(B) - centre(A). Fills R, T, absR and the separations up to
    // the first separating axis; true when none separates. A cross axis of
    // nearly parallel axes is skipped (its separation FLT_MAX).
    bool TestAxes(const Math::Vector4& d);
    // After a true TestAxes: the axis of least (normalised) separation,
    // lowest index on ties.
    uint64_t SelectAxis();
    // The deepest incident point and its image on the reference face
    // (reference 0 = A, 1 = B; axis 0-2 of that box).
    void FacePenetrationPoints(Math::Vector4* onA, Math::Vector4* onB, int reference, int referenceAxis,
                               const Math::Vector4& d);
    // The nearest points of the two boxes' features along A_i x B_j.
    void EdgePenetrationPoints(Math::Vector4* onA, Math::Vector4* onB, int axisA, int axisB, const Math::Vector4& d);

    // Contact generation (box_box_contact.cpp), after a true TestAxes: one
    // contact with both boxes' features, the normal from A towards B.
    void GenerateContact(S_CONTACT* entry, const Math::Vector4& d);
    // The reference box's face of `axis` facing `towards`, against the
    // feature the other box turns to it.
    void FaceContact(S_CONTACT* entry, int reference, int axis, const Math::Vector4& towards);
    // n is the reference face's outward unit normal, faceBit its code.
    void FaceFaceContact(S_CONTACT* entry, int reference, int axis, const Math::Vector4& n, uint32_t faceBit);
    void FaceEdgeContact(S_CONTACT* entry, const Math::Vector4 corners[4], const uint32_t codes[4], int reference,
                         const Math::Vector4& n, const Math::Vector4 edge[2], const uint32_t edgeCodes[2]);
    void FaceVertexContact(S_CONTACT* entry, const Math::Vector4 corners[4], int reference, const Math::Vector4& n,
                           uint32_t faceBit, const Math::Vector4& vertex, uint32_t vertexCode);
    void EdgeEdgeContact(S_CONTACT* entry, int axisA, int axisB, const Math::Vector4& d);
};

struct CAabbPairTest {
    const CCollisionAabb* boxA = nullptr;
    const CCollisionAabb* boxB = nullptr;

    // One pass of nearest-point steps from A's support towards B's centre.
    void ClosestPoints(Math::Vector4* onA, Math::Vector4* onB) const;
    // Separates along the axis of least overlap (x before y, z on a tie
    // with the smaller of the two).
    void Penetration(Math::Vector4* onA, Math::Vector4* onB, Math::Vector4* normal) const;
};

bool BoxBoxOverlap(const CCollisionBox& a, const CCollisionBox& b);
// The contact of two boxes as record 0 of the result: 1 when they intersect
// or touch, else 0 with nothing written.
int BoxBoxManifold(S_CONTACT_RESULT* result, const CCollisionBox& a, const CCollisionBox& b);
// The penetration form under the name the pair tables use.
bool BoxBoxContact(Math::Vector4* onA, Math::Vector4* onB, const CCollisionBox& a, const CCollisionBox& b,
                   Math::Vector4* normal);
bool AabbBoxOverlap(const CCollisionAabb& a, const CCollisionBox& b);
bool BoxAabbOverlap(const CCollisionBox& a, const CCollisionAabb& b);

bool BoxBoxClosestPoints(Math::Vector4* onA, Math::Vector4* onB, const CCollisionBox& a, const CCollisionBox& b);
bool AabbBoxClosestPoints(Math::Vector4* onA, Math::Vector4* onB, const CCollisionAabb& a, const CCollisionBox& b);
bool BoxAabbClosestPoints(Math::Vector4* onA, Math::Vector4* onB, const CCollisionBox& a, const CCollisionAabb& b);
bool AabbAabbClosestPoints(Math::Vector4* onA, Math::Vector4* onB, const CCollisionAabb& a, const CCollisionAabb& b);

bool BoxBoxPenetration(Math::Vector4* onA, Math::Vector4* onB, const CCollisionBox& a, const CCollisionBox& b,
                       Math::Vector4* normal);
bool AabbBoxPenetration(Math::Vector4* onA, Math::Vector4* onB, const CCollisionAabb& a, const CCollisionBox& b,
                        Math::Vector4* normal);
bool BoxAabbPenetration(Math::Vector4* onA, Math::Vector4* onB, const CCollisionBox& a, const CCollisionAabb& b,
                        Math::Vector4* normal);
bool AabbAabbPenetration(Math::Vector4* onA, Math::Vector4* onB, const CCollisionAabb& a, const CCollisionAabb& b,
                         Math::Vector4* normal);

}  // namespace collision
}  // namespace qmgl

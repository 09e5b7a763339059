// One contact for two intersecting oriented boxes: the axis of least
// penetration picks a reference face (or an edge pair), the other box's
// feature facing it gives the contact points and both boxes' feature codes.
#include <algorithm>
#include <cmath>

#include "qmgl/collision/pair/box_pair_tests.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_contact.h"
#include "qmgl/collision/shape/collision_lines.h"
#include "qmgl/collision/shape/collision_tolerances.h"
#include "qmgl/collision/shape/contact_features.h"
#include "qmgl/collision/pair/segment_tests.h"
#include "qmgl/collision/shape/shape_math.h"

namespace qmgl::collision {

using Math::Lane;
using Math::Vector4;

namespace {

// A rim crossing counts when the gap runs along the face normal this closely.
constexpr float kRimCosineLow = 0.99995f;
constexpr float kRimCosineHigh = 1.00005f;

Vector4 CornerOf(const CCollisionBox& box, uint32_t code)
{
    return Math::WithW(box.LocalToWorld(box.VertexLocalPosition(code)), 0.0f);
}

FeatureCode EdgeFeature(uint32_t a, uint32_t b)
{
    return MakeFeature(kFeatureEdge, std::min(a, b), std::max(a, b));
}

uint32_t FaceBitOf(const uint32_t codes[4])
{
    return codes[0] & codes[1] & codes[2] & codes[3];
}

// The outward unit normal of a box face given by its bit.
Vector4 FaceNormal(const CCollisionBox& box, uint32_t faceBit)
{
    for (int i = 0; i < 3; ++i) {
        if (faceBit == (1u << i))
            return Math::WithW(-box.axes[i], 0.0f);
        if (faceBit == (1u << (i + 3)))
            return Math::WithW(box.axes[i], 0.0f);
    }
    return Vector4{};
}

int FaceAxis(uint32_t faceBit)
{
    for (int i = 0; i < 3; ++i) {
        if (faceBit == (1u << i) || faceBit == (1u << (i + 3)))
            return i;
    }
    return 0;
}

void FaceCorners(const CCollisionBox& box, uint32_t faceBit, Vector4 corners[4], uint32_t codes[4])
{
    const uint32_t* face = BoxFaceVertices(faceBit);
    for (int i = 0; i < 4; ++i) {
        codes[i] = face[i];
        corners[i] = CornerOf(box, face[i]);
    }
}

// Writes (point of A, point of B) from the reference box's and the other's.
void WritePoints(S_CONTACT* entry, int reference, const Vector4& onReference, const Vector4& onIncident)
{
    entry->pointOnFirst = Math::WithW(reference == 0 ? onReference : onIncident, 1.0f);
    entry->pointOnSecond = Math::WithW(reference == 0 ? onIncident : onReference, 1.0f);
}

void WriteFeatures(S_CONTACT* entry, int reference, FeatureCode onReference, FeatureCode onIncident)
{
    entry->firstFeature = reference == 0 ? onReference : onIncident;
    entry->secondFeature = reference == 0 ? onIncident : onReference;
}

}  // namespace

void CBoxPairTest::GenerateContact(S_CONTACT* entry, const Vector4& d)
{
    const uint64_t k = SelectAxis();
    if (k <= 2)
        FaceContact(entry, 0, static_cast<int>(k), d);
    else if (k <= 5)
        FaceContact(entry, 1, static_cast<int>(k - 3), -d);
    else
        EdgeEdgeContact(entry, static_cast<int>((k - 6) / 3), static_cast<int>((k - 6) % 3), d);

    Vector4 n = Math::WithW(entry->normal, 0.0f);
    const Vector4 gap = Math::WithW(entry->pointOnFirst - entry->pointOnSecond, 0.0f);
    if (!NearlyEqual(entry->pointOnFirst, entry->pointOnSecond, kCollisionTolerance)) {
        if (Dot3(gap, n) < 0.0f)
            n = -n;
    } else if (Dot3(Math::WithW(boxB->centre - boxA->centre, 0.0f), n) < 0.0f) {
        n = -n;
    }
    entry->normal = n;

    const uint32_t kindA = FeatureKindOf(entry->firstFeature);
    const uint32_t kindB = FeatureKindOf(entry->secondFeature);
    const bool accepted = (kindA == kFeatureFace && kindB == kFeatureVertex) ||
                          (kindA == kFeatureVertex && kindB == kFeatureFace) ||
                          (kindA == kFeatureEdge && kindB == kFeatureEdge);
    if (!accepted) {
        entry->firstFeature &= ~kFeatureKindMask;
        entry->secondFeature &= ~kFeatureKindMask;
    }
}

void CBoxPairTest::FaceContact(S_CONTACT* entry, int reference, int axis, const Vector4& towards)
{
    const CCollisionBox& r = reference == 0 ? *boxA : *boxB;
    const CCollisionBox& other = reference == 0 ? *boxB : *boxA;
    Vector4 n = Math::WithW(r.axes[axis], 0.0f);
    uint32_t faceBit = 1u << (axis + 3);
    if (Dot3(n, towards) < 0.0f) {
        n = -n;
        faceBit = 1u << axis;
    }
    axisNormal = n;
    entry->normal = -n;
    Vector4 corners[4];
    uint32_t codes[4];
    FaceCorners(r, faceBit, corners, codes);
    Vector4 points[4];
    uint32_t otherCodes[4] = {};
    const int count = other.GetSupportFeature(points, otherCodes, -n);
    if (count == 4) {
        FaceFaceContact(entry, reference, axis, n, faceBit);
    } else if (count == 2) {
        FaceEdgeContact(entry, corners, codes, reference, n, points, otherCodes);
    } else {
        const Vector4 v = count == 1 ? points[0] : other.SupportPoint(-n);
        FaceVertexContact(entry, corners, reference, n, faceBit, Math::WithW(v, 0.0f), otherCodes[0]);
    }
}

void CBoxPairTest::FaceFaceContact(S_CONTACT* entry, int reference, int axis, const Vector4& n, uint32_t faceBit)
{
    const CCollisionBox& r = reference == 0 ? *boxA : *boxB;
    const CCollisionBox& incident = reference == 0 ? *boxB : *boxA;
    const Vector4 s = incident.SupportPoint(-n);
    const Vector4 v = Math::WithW(s - r.centre, 0.0f);
    const int m = (axis + 1) % 3;
    const int u = (axis + 2) % 3;
    const float hm = Lane(r.halfExtents, m);
    const float hu = Lane(r.halfExtents, u);
    const float f = Dot3(v, r.axes[axis]);
    const float e1 = std::clamp(Dot3(v, r.axes[m]), -hm, hm);
    const float e2 = std::clamp(Dot3(v, r.axes[u]), -hu, hu);
    const Vector4 p = Math::WithW(r.centre + r.axes[axis] * f + r.axes[m] * e1 + r.axes[u] * e2, 0.0f);
    const Vector4 faceCentre = r.centre + n * Lane(r.halfExtents, axis);
    const float dist = Dot3(n, p) - Dot3(n, faceCentre);
    const Vector4 x = dist >= -kCollisionFineTolerance ? p : Math::WithW(p - n * dist, 0.0f);
    WritePoints(entry, reference, x, p);
    Vector4 unusedPoints[4];
    uint32_t incidentCodes[4] = {};
    const int count = incident.GetSupportFeature(unusedPoints, incidentCodes, -n);
    const uint32_t incidentFace = count == 4 ? FaceBitOf(incidentCodes) : 0;
    WriteFeatures(entry, reference, MakeFeature(kFeatureFace, faceBit), MakeFeature(kFeatureFace, incidentFace));
}

void CBoxPairTest::FaceVertexContact(S_CONTACT* entry, const Vector4 corners[4], int reference, const Vector4& n,
                                     uint32_t faceBit, const Vector4& vertex, uint32_t vertexCode)
{
    const float g = Dot3(n, vertex) - Dot3(n, corners[0]);
    WritePoints(entry, reference, Math::WithW(vertex - n * g, 0.0f), vertex);
    WriteFeatures(entry, reference, MakeFeature(kFeatureFace, faceBit), MakeFeature(kFeatureVertex, vertexCode));
}

void CBoxPairTest::FaceEdgeContact(S_CONTACT* entry, const Vector4 corners[4], const uint32_t codes[4],
                                   int reference, const Vector4& n, const Vector4 edge[2],
                                   const uint32_t edgeCodes[2])
{
    const CCollisionBox& r = reference == 0 ? *boxA : *boxB;
    const uint32_t faceBit = FaceBitOf(codes);
    const Vector4 c0 = Math::WithW(corners[0], 0.0f);

    // The deepest end point inside the reference box, by its distance to the
    // face plane (the plane turned so that the distance is negative).
    int deepest = -1;
    float depth = 0.0f;
    Vector4 deepestNormal = n;
    for (int i = 0; i < 2; ++i) {
        const Vector4 e = Math::WithW(edge[i], 0.0f);
        if (!r.ContainsPoint(e))
            continue;
        float s = Dot3(n, e - c0);
        Vector4 planeNormal = n;
        if (s > 0.0f) {
            s = -s;
            planeNormal = -n;
        }
        if (deepest < 0 || s < depth) {
            deepest = i;
            depth = s;
            deepestNormal = planeNormal;
        }
    }

    const CCollisionSegment incident{Math::WithW(edge[0], 0.0f), Math::WithW(edge[1], 0.0f)};
    int best = -1;
    float bestDistance = 0.0f;
    Vector4 bestFace;
    Vector4 bestEdge;
    int steepest = 0;
    float steepestCosine = -1.0f;
    Vector4 steepestFace;
    Vector4 steepestEdge;
    for (int j = 0; j < 4; ++j) {
        const CCollisionSegment rim{Math::WithW(corners[j], 0.0f), Math::WithW(corners[(j + 1) % 4], 0.0f)};
        Vector4 onRim;
        Vector4 onEdge;
        const bool apart = CSegmentPairTest{&rim, &incident}.ClosestPoints(&onRim, &onEdge, nullptr);
        const Vector4 gap = Math::WithW(onRim - onEdge, 0.0f);
        const float cosine = apart ? std::fabs(Dot3(Normalized3(gap), n)) : 1.0f;
        const bool candidate = !apart || (cosine >= kRimCosineLow && cosine <= kRimCosineHigh);
        const float distance = Dot3(gap, gap);
        if (candidate && (best < 0 || distance > bestDistance)) {
            best = j;
            bestDistance = distance;
            bestFace = onRim;
            bestEdge = onEdge;
        }
        // Edge 1 takes over from edge 0 only when steeper; later edges on ties.
        if (j == 0 || (j == 1 ? cosine > steepestCosine : cosine >= steepestCosine)) {
            steepest = j;
            steepestCosine = cosine;
            steepestFace = onRim;
            steepestEdge = onEdge;
        }
    }

    if (deepest < 0 || (best >= 0 && bestDistance >= depth * depth)) {
        const int j = best >= 0 ? best : steepest;
        const Vector4 onRim = best >= 0 ? bestFace : steepestFace;
        const Vector4 onEdge = best >= 0 ? bestEdge : steepestEdge;
        WritePoints(entry, reference, onRim, onEdge);
        WriteFeatures(entry, reference, EdgeFeature(codes[j], codes[(j + 1) % 4]),
                      EdgeFeature(edgeCodes[0], edgeCodes[1]));
        return;
    }
    const Vector4 e = Math::WithW(edge[deepest], 0.0f);
    WritePoints(entry, reference, Math::WithW(e - deepestNormal * depth, 0.0f), e);
    WriteFeatures(entry, reference, MakeFeature(kFeatureFace, faceBit), MakeFeature(kFeatureVertex, edgeCodes[deepest]));
}

void CBoxPairTest::EdgeEdgeContact(S_CONTACT* entry, int axisA, int axisB, const Vector4& d)
{
    Vector4 n = Normalized3(Cross3(boxA->axes[axisA], boxB->axes[axisB]));
    n.w = 0.0f;
    axisNormal = n;
    if (Dot3(n, d) < 0.0f)
        n = -n;
    entry->normal = -n;
    Vector4 pointsA[4];
    uint32_t codesA[4] = {};
    Vector4 pointsB[4];
    uint32_t codesB[4] = {};
    int countA = boxA->GetSupportFeature(pointsA, codesA, n);
    int countB = boxB->GetSupportFeature(pointsB, codesB, -n);
    if (countA == 0) {
        pointsA[0] = boxA->SupportPoint(n);
        countA = 1;
    }
    if (countB == 0) {
        pointsB[0] = boxB->SupportPoint(-n);
        countB = 1;
    }
    if (countA == 4 && countB == 4) {
        const uint32_t faceBit = FaceBitOf(codesA);
        FaceFaceContact(entry, 0, FaceAxis(faceBit), FaceNormal(*boxA, faceBit), faceBit);
        return;
    }
    if (countA == 4 || countB == 4) {
        const int reference = countA == 4 ? 0 : 1;
        const CCollisionBox& r = reference == 0 ? *boxA : *boxB;
        const uint32_t faceBit = FaceBitOf(reference == 0 ? codesA : codesB);
        Vector4 corners[4];
        uint32_t codes[4];
        FaceCorners(r, faceBit, corners, codes);
        const Vector4 faceNormal = FaceNormal(r, faceBit);
        const Vector4* other = reference == 0 ? pointsB : pointsA;
        const uint32_t* otherCodes = reference == 0 ? codesB : codesA;
        if ((reference == 0 ? countB : countA) == 2)
            FaceEdgeContact(entry, corners, codes, reference, faceNormal, other, otherCodes);
        else
            FaceVertexContact(entry, corners, reference, faceNormal, faceBit, Math::WithW(other[0], 0.0f),
                              otherCodes[0]);
        return;
    }
    // Edges (a corner counts as an edge of length 0).
    const CCollisionSegment sa{Math::WithW(pointsA[0], 0.0f), Math::WithW(pointsA[countA == 2 ? 1 : 0], 0.0f)};
    const CCollisionSegment sb{Math::WithW(pointsB[0], 0.0f), Math::WithW(pointsB[countB == 2 ? 1 : 0], 0.0f)};
    Vector4 onA;
    Vector4 onB;
    CSegmentPairTest{&sa, &sb}.ClosestPoints(&onA, &onB, nullptr);
    entry->pointOnFirst = Math::WithW(onA, 1.0f);
    entry->pointOnSecond = Math::WithW(onB, 1.0f);
    entry->firstFeature = countA == 2 ? EdgeFeature(codesA[0], codesA[1]) : MakeFeature(kFeatureVertex, codesA[0]);
    entry->secondFeature = countB == 2 ? EdgeFeature(codesB[0], codesB[1]) : MakeFeature(kFeatureVertex, codesB[0]);
}

int BoxBoxManifold(S_CONTACT_RESULT* result, const CCollisionBox& a, const CCollisionBox& b)
{
    CBoxPairTest test;
    test.boxA = &a;
    test.boxB = &b;
    const Vector4 d = Math::WithW(b.centre - a.centre, 0.0f);
    if (!test.TestAxes(d))
        return 0;
    test.GenerateContact(&result->contacts[0], d);
    return 1;
}

bool BoxBoxContact(Vector4* onA, Vector4* onB, const CCollisionBox& a, const CCollisionBox& b, Vector4* normal)
{
    return BoxBoxPenetration(onA, onB, a, b, normal);
}

}  // namespace qmgl::collision

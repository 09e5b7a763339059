// The arithmetic of binding mesh cloth nodes to skeleton segments: joint
// lookup in a variant's id table, a node's squared distance to a segment,
// the blend weights of its two nearest segments and the radius profile
// along a segment. Pure functions; the solver part's segment pass uses them.
#pragma once
#include <cstdint>

namespace qmgl {

constexpr uint32_t kClothSegmentSecondaryBit = 0x80000000u;  // the id names the secondary model's table
// A segment shorter than this has no direction: nothing is divided by its length.
constexpr float kClothShortSegment = 1e-6f;
// Two segments closer in distance than this relative difference share a node.
constexpr float kClothSegmentShareLimit = 0.45f;

// The index of `id` (its low 31 bits) in `table` searched from `start`, or
// `count` when it is absent; bit 31 of id carries over to the result.
uint32_t ClothFindSegmentJoint(const int16_t* table, uint32_t count, uint32_t id, uint32_t start);
// Whether an index from ClothFindSegmentJoint names a joint (not the
// table-length marker of a missing one).
inline bool ClothSegmentJointFound(uint32_t index, uint32_t count)
{
    return (index & ~kClothSegmentSecondaryBit) < count;
}

// A point (axis along the segment, a and c across it) against a segment of
// `length`: the distance beyond the nearer end along the axis (0 inside),
// and the squared distance.
float ClothSegmentOverhang(float axis, float length);
float ClothSegmentDistanceSq(float axis, float a, float c, float length);

// The entries and weights of a node from the squared distances of its
// nearest segment (d0) and of the nearest other one of its chain (d1):
// 2 entries with weight[0] = r / 0.45 x 0.5 + 0.5 when r = |d1 / d0 - 1|
// (in lengths) is below 0.45, else 1 entry with weights (1, 0).
uint32_t ClothSegmentWeights(float d0Sq, float d1Sq, float* weight0, float* weight1);

// The radius at f = clamp(axisPosition, 0, 1) of the profile {start, end,
// middle, middle position}: linear from start to middle, then to end.
float ClothSegmentLocalRadius(const float* profile, float axisPosition);

}  // namespace qmgl

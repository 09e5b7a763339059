// The wearer's hair strands, her braid and the back panel of her skirt,
// beside the vertex sheet of its front (template_characters.cpp): two locks
// of hair at the sides of her head, each a hair strand of four nodes hanging
// from her head joint whose three lower nodes drive joints of their own, on
// which the lock's boxes hang (so that the ordinary skinning draws the
// strand where it swings); a braid at the back of her head, a rod chain of
// three segments, each a joint of its own that the chain's nodes move; and a
// spring sheet three nodes wide and three tall behind her hips, whose top
// row follows her trunk and whose free rows lie against the sphere about
// her hips, drawn by a cloth-bound part of her main set.
//
// Thread rules: none; pure functions of their inputs.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "support/content/characters/template_models.h"

namespace testsupport {

class G1MWriter;

namespace template_wearer {

// The joints the strands drive, after the person's own joints.
constexpr int kHairJointCount = 6;

// Where a driven joint rests in the bind space (z 0).
struct HairJointPlace {
    int32_t joint;
    float x, y;
};
// The driven joints from `firstJoint` on, each where its node rests.
std::vector<HairJointPlace> HairJointPlaces(int32_t firstJoint);

// The locks' boxes, one on each driven joint from `firstJoint` on.
std::vector<template_models::MeshBox> HairLockBoxes(int32_t firstJoint);

// The joints her braid's rod chain moves, after `firstJoint` - 1: each with
// its parent (the first hangs on `headJoint`, which stands at `headY`), its
// place from the parent in the parent's turn, and its own turn.
constexpr int kBraidJointCount = 3;
struct BraidJoint {
    int32_t joint;
    std::array<float, 3> local;
    int32_t parent;
    std::array<float, 4> turn;
};
std::vector<BraidJoint> BraidJoints(int32_t headJoint, float headY, int32_t firstJoint);
// The braid's boxes, one a segment below each of its joints.
std::vector<template_models::MeshBox> BraidBoxes(int32_t firstJoint);

// The part of her main set that shows the back panel: the spring sheet's
// nodes as its vertices, where they rest, on `trunkJoint`.
template_models::ClothMeshPart BackPanelPart(const char* shader, int32_t trunkJoint);

// The NUNO chunk of the strand section (hanging from `headJoint`, driving
// joints from `firstJoint` on), of the braid (from `headJoint`, moving the
// joints from `firstBraidJoint` on) and of the spring sheet (on
// `trunkJoint`, listing collision group 0).
void AddHairAndBackPanel(G1MWriter& writer, int32_t headJoint, int32_t firstJoint, int32_t trunkJoint,
                         int32_t firstBraidJoint);

}  // namespace template_wearer
}  // namespace testsupport

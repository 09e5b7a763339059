// The wearer's pouch flap at her left hip, beside her skirt and cape
// (template_wearers_hair.h, template_wearers_cape.h): a joint sheet two
// nodes wide and three tall whose every node moves a joint of its own, on
// which the flap's squares hang (so that the ordinary skinning draws it
// where it swings); its top row is held at two joints of hers that nothing
// moves but her root.
//
// Thread rules: none; pure functions of their inputs.
#pragma once
#include <cstdint>
#include <vector>

#include "support/content/characters/template_models.h"

namespace testsupport {

class G1MWriter;

namespace template_wearer {

// The joints the flap's nodes move, then the two its top row is held at.
constexpr int kFlapJointCount = 8;

// Where a joint of the flap rests in the bind space, on the root.
struct FlapJointPlace {
    int32_t joint;
    float x, y, z;
};
// The flap's joints from `firstJoint` on.
std::vector<FlapJointPlace> FlapJointPlaces(int32_t firstJoint);

// The flap's squares, one on each joint its nodes move.
std::vector<template_models::MeshBox> FlapBoxes(int32_t firstJoint);

// The NUNS chunk of the flap, whose nodes move the joints from `firstJoint` on.
void AddFlap(G1MWriter& writer, int32_t firstJoint);

}  // namespace template_wearer
}  // namespace testsupport

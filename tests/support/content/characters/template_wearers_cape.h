// The wearer's cape and sash ribbon, beside her hair and skirt
// (template_wearers_hair.h): a grid cloth three nodes wide and three tall
// hanging behind her shoulders, whose top row follows her trunk and whose
// bottom row drives joints of their own, on which the cape's boxes hang (so
// that the ordinary skinning draws the cloth where it swings); and a ribbon
// at her right hip, a mesh cloth group of two variants (four nodes, and a
// coarser one of three that the group keeps as its lower detail), whose top
// node follows her trunk.
//
// Thread rules: none; pure functions of their inputs.
#pragma once
#include <cstdint>
#include <vector>

#include "support/content/characters/template_models.h"

namespace testsupport {

class G1MWriter;

namespace template_wearer {

// The joints the cape's bottom row drives, after the strands' joints.
constexpr int kCapeJointCount = 3;

// Where a driven joint of the cape rests in the bind space.
struct CapeJointPlace {
    int32_t joint;
    float x, y, z;
};
// The driven joints from `firstJoint` on, each where its node rests.
std::vector<CapeJointPlace> CapeJointPlaces(int32_t firstJoint);

// The cape's boxes, one on each driven joint from `firstJoint` on.
std::vector<template_models::MeshBox> CapeBoxes(int32_t firstJoint);

// The NUNO chunk of the version whose grid and mesh cloth keep their
// parameters in a sized block: the cape (top row on `trunkJoint`, driving
// joints from `firstJoint` on) and the ribbon (its top on `trunkJoint`).
void AddCapeAndRibbon(G1MWriter& writer, int32_t trunkJoint, int32_t firstJoint);

}  // namespace template_wearer
}  // namespace testsupport

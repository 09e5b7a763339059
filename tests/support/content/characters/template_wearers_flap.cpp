#include "support/content/characters/template_wearers_flap.h"

#include <array>
#include <cstring>

#include "qmgl/cloth/part/cloth_parameters.h"
#include "support/model/g1m_writer.h"

namespace testsupport::template_wearer {
namespace {

// The flap: two columns 10 apart across her left side (from behind to the
// front) and three rows 12 down, just outside the sphere about her hips.
constexpr uint32_t kFlapColumns = 2;
constexpr uint32_t kFlapRows = 3;
constexpr uint32_t kFlapNodes = kFlapColumns * kFlapRows;
constexpr float kFlapSide = -23.0f;
constexpr float kFlapTop = 112.0f;
constexpr float kFlapColumnSpacing = 10.0f;
constexpr float kFlapRowSpacing = 12.0f;
// A node's square, thin across the flap's face.
constexpr float kFlapHalf[3] = {1.0f, 6.0f, 5.0f};
// Its nodes stand in the model's own space: their root is its root joint.
constexpr int32_t kFlapRoot = 0;
// It lists her body's collision group (the first of her model's).
constexpr int32_t kFlapBodyGroup = 0;

// The flap's parameters: gravity in the file's scale, some drag, stiff rows
// and columns, a softer shear, and the step rate of the fixed-step driver.
constexpr float kFlapGravity = 1.0f;
constexpr float kFlapTotalDrag = 0.02f;
constexpr float kFlapTangentialDrag = 0.01f;
constexpr float kFlapDamping = 0.02f;
constexpr float kFlapStiffness = 1.0f;
constexpr float kFlapShear = 0.5f;
constexpr float kFlapStepsPerSecond = 60.0f;
constexpr uint8_t kFlapIterations = 4;

std::array<float, 4> FlapNode(uint32_t i)
{
    const float z = kFlapColumnSpacing * (static_cast<float>(i % kFlapColumns) - 0.5f);
    const float y = kFlapTop - kFlapRowSpacing * static_cast<float>(i / kFlapColumns);
    return {kFlapSide, y, z, 1.0f};
}

G1MJointSheetSpec Flap(int32_t firstJoint)
{
    G1MJointSheetSpec s;
    s.rootJoint = kFlapRoot;
    qmgl::ClothParameters p;
    p.gravityScale = kFlapGravity;
    p.totalDrag = kFlapTotalDrag;
    p.tangentialDrag = kFlapTangentialDrag;
    p.damping = kFlapDamping;
    p.rowStiffness = p.columnStiffness = kFlapStiffness;
    p.shearStiffness = kFlapShear;
    p.stepsPerSecond = kFlapStepsPerSecond;
    p.constraintIterations = kFlapIterations;
    std::memcpy(s.parameters.data(), &p, sizeof(p));
    const uint32_t w = kFlapColumns;
    for (uint32_t i = 0; i < kFlapNodes; ++i) {
        const uint32_t c = i % w;
        const uint32_t r = i / w;
        s.rest.push_back(FlapNode(i));
        G1MJointSheetLinkSpec l;
        l.links.left = c > 0 ? static_cast<int32_t>(i - 1) : -1;
        l.links.right = c + 1 < w ? static_cast<int32_t>(i + 1) : -1;
        l.links.up = r > 0 ? static_cast<int32_t>(i - w) : -1;
        l.links.down = r + 1 < kFlapRows ? static_cast<int32_t>(i + w) : -1;
        l.links.rightLength = c + 1 < w ? kFlapColumnSpacing : 0.0f;
        l.links.downLength = r + 1 < kFlapRows ? kFlapRowSpacing : 0.0f;
        l.fixed = r == 0;
        s.links.push_back(l);
        s.joints.push_back(static_cast<uint32_t>(firstJoint) + i);
    }
    // The top row stands at the two joints after those the nodes move.
    const int32_t firstHold = firstJoint + static_cast<int32_t>(kFlapNodes);
    for (uint32_t c = 0; c < kFlapColumns; ++c)
        s.fixed.push_back({c, {{firstHold + static_cast<int32_t>(c), 1.0f}}});
    s.ranges = {{kFlapColumns, kFlapNodes - 1}};
    s.groups = {kFlapBodyGroup};
    return s;
}

}  // namespace

std::vector<FlapJointPlace> FlapJointPlaces(int32_t firstJoint)
{
    std::vector<FlapJointPlace> places;
    for (uint32_t i = 0; i < kFlapNodes; ++i) {
        const std::array<float, 4> node = FlapNode(i);
        places.push_back({firstJoint + static_cast<int32_t>(i), node[0], node[1], node[2]});
    }
    for (uint32_t c = 0; c < kFlapColumns; ++c) {
        const std::array<float, 4> node = FlapNode(c);
        places.push_back({firstJoint + static_cast<int32_t>(kFlapNodes + c), node[0], node[1], node[2]});
    }
    return places;
}

std::vector<template_models::MeshBox> FlapBoxes(int32_t firstJoint)
{
    std::vector<template_models::MeshBox> boxes;
    for (uint32_t i = 0; i < kFlapNodes; ++i) {
        const std::array<float, 4> node = FlapNode(i);
        boxes.push_back({firstJoint + static_cast<int32_t>(i), {node[0], node[1], node[2]},
                         {kFlapHalf[0], kFlapHalf[1], kFlapHalf[2]}});
    }
    return boxes;
}

void AddFlap(G1MWriter& writer, int32_t firstJoint)
{
    writer.Chunk("NUNS", "0100", G1MEntryList({G1MJointSheetEntry({Flap(firstJoint)})}));
}

}  // namespace testsupport::template_wearer

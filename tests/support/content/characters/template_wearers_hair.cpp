#include "support/content/characters/template_wearers_hair.h"

#include <array>
#include <cstring>

#include "support/model/g1m_writer.h"

namespace testsupport::template_wearer {
namespace {

// The locks hang at the sides of her head (its box is 10 to either side),
// from its top down to her chin: four nodes 10 apart.
constexpr float kLockSide = 13.0f;
constexpr float kLockTop = 170.0f;
constexpr float kLockNodeSpacing = 10.0f;
constexpr uint32_t kLockNodes = 4;
constexpr uint32_t kLockCount = 2;
// A lock's box on each driven joint: a strand's segment of hair.
constexpr float kLockHalf[3] = {2.0f, 5.0f, 2.0f};
// The strands' parameters as the section stores them inline: gravity in
// the file's scale, and how much of a node's velocity a step keeps.
constexpr float kHairGravity = 1.0f;
constexpr float kHairDamping = 0.95f;
constexpr size_t kHairGravityAt = 0;
constexpr size_t kHairDampingAt = 8;

// The braid: a rod chain of three segments 10 long hanging from the back
// of her head (its box ends 10 behind her), from its top down to her
// shoulders. Its first joint hangs on her head joint (which stands at her
// waist) turned a quarter about z, so that each segment's length runs down;
// the next joints stand a segment further along their parent's.
constexpr float kBraidTop = 165.0f;
constexpr float kBraidBack = -11.0f;
constexpr float kBraidSegment = 10.0f;
constexpr uint32_t kBraidNodes = 3;
constexpr float kQuarterTurnDown[4] = {0.0f, 0.0f, -0.70710678f, 0.70710678f};
// A braid segment's box, along its length below its joint.
constexpr float kBraidHalf[3] = {2.0f, 5.0f, 2.0f};

// The back panel: three columns 10 apart and three rows 15 down, behind
// her hips from the trunk's height, just off the sphere about them.
constexpr uint32_t kPanelColumns = 3;
constexpr uint32_t kPanelRows = 3;
constexpr float kPanelColumnSpacing = 10.0f;
constexpr float kPanelRowSpacing = 15.0f;
constexpr float kPanelTop = 100.0f;
constexpr float kPanelBack = -21.0f;

float LockX(uint32_t lock)
{
    return lock == 0 ? -kLockSide : kLockSide;
}

float LockNodeY(uint32_t node)
{
    return kLockTop - kLockNodeSpacing * static_cast<float>(node);
}

G1MStrandSectionSpec HairStrands(int32_t headJoint, int32_t firstJoint)
{
    G1MStrandSectionSpec section;
    section.parentJoint = static_cast<uint32_t>(headJoint);
    int32_t joint = firstJoint;
    for (uint32_t lock = 0; lock < kLockCount; ++lock) {
        const uint32_t first = lock * kLockNodes;
        section.starts.push_back(first);
        for (uint32_t i = 0; i < kLockNodes; ++i) {
            section.nodes.push_back({LockX(lock), LockNodeY(i), 0.0f, lock,
                                     static_cast<float>(i) / static_cast<float>(kLockNodes - 1),
                                     i == 0 ? 0.0f : kLockNodeSpacing});
            // Every node below the root drives a joint of its own.
            if (i != 0) {
                section.bindings.push_back(first + i);
                section.bindings.push_back(static_cast<uint32_t>(joint++));
            }
        }
    }
    std::memcpy(section.fixed.data() + kHairGravityAt, &kHairGravity, sizeof(float));
    std::memcpy(section.fixed.data() + kHairDampingAt, &kHairDamping, sizeof(float));
    return section;
}

std::array<float, 4> PanelNode(uint32_t i)
{
    const float x = kPanelColumnSpacing * (static_cast<float>(i % kPanelColumns) - 1.0f);
    const float y = kPanelTop - kPanelRowSpacing * static_cast<float>(i / kPanelColumns);
    return {x, y, kPanelBack, 1.0f};
}

G1MRodChainSpec Braid(int32_t headJoint, int32_t firstJoint)
{
    G1MRodChainSpec chain;
    chain.rootJoint = headJoint;
    for (uint32_t i = 0; i < kBraidNodes; ++i)
        chain.nodes.push_back({firstJoint + static_cast<int32_t>(i), kBraidSegment, 1.0f, 1.0f});
    return chain;
}

G1MSpringSheetSpec BackPanel(int32_t trunkJoint)
{
    G1MSpringSheetSpec s;
    s.rootJoint = trunkJoint;
    s.fixedCount = kPanelColumns;
    const uint32_t w = kPanelColumns;
    for (uint32_t i = 0; i < kPanelColumns * kPanelRows; ++i) {
        const uint32_t c = i % w;
        const uint32_t r = i / w;
        s.rest.push_back(PanelNode(i));
        G1MSheetLinkSpec l;
        l.left = c > 0 ? static_cast<int32_t>(i - 1) : -1;
        l.right = c + 1 < w ? static_cast<int32_t>(i + 1) : -1;
        l.up = r > 0 ? static_cast<int32_t>(i - w) : -1;
        l.down = r + 1 < kPanelRows ? static_cast<int32_t>(i + w) : -1;
        l.rightLength = c + 1 < w ? kPanelColumnSpacing : 0.0f;
        l.downLength = r + 1 < kPanelRows ? kPanelRowSpacing : 0.0f;
        s.links.push_back(l);
    }
    // The top row is skinned to the trunk (its palette entry).
    s.skin.resize(kPanelColumns);
    for (G1MSheetSkinSpec& skin : s.skin)
        skin.slots = {static_cast<uint8_t>(trunkJoint), 0, 0, 0};
    for (uint32_t c = 0; c < kPanelColumns; ++c)
        s.columnStarts.push_back(c);
    for (uint32_t r = 0; r < kPanelRows; ++r)
        s.rowStarts.push_back(r * w);
    s.groups = {0};
    return s;
}

}  // namespace

std::vector<HairJointPlace> HairJointPlaces(int32_t firstJoint)
{
    std::vector<HairJointPlace> places;
    int32_t joint = firstJoint;
    for (uint32_t lock = 0; lock < kLockCount; ++lock)
        for (uint32_t i = 1; i < kLockNodes; ++i)
            places.push_back({joint++, LockX(lock), LockNodeY(i)});
    return places;
}

std::vector<template_models::MeshBox> HairLockBoxes(int32_t firstJoint)
{
    std::vector<template_models::MeshBox> boxes;
    for (const HairJointPlace& place : HairJointPlaces(firstJoint))
        boxes.push_back({place.joint, {place.x, place.y, 0.0f}, {kLockHalf[0], kLockHalf[1], kLockHalf[2]}});
    return boxes;
}

std::vector<BraidJoint> BraidJoints(int32_t headJoint, float headY, int32_t firstJoint)
{
    std::vector<BraidJoint> joints;
    for (uint32_t i = 0; i < kBraidNodes; ++i) {
        BraidJoint j{firstJoint + static_cast<int32_t>(i), {kBraidSegment, 0.0f, 0.0f}, firstJoint + static_cast<int32_t>(i) - 1,
                     {0.0f, 0.0f, 0.0f, 1.0f}};
        if (i == 0) {
            j.parent = headJoint;
            j.local = {0.0f, kBraidTop - headY, kBraidBack};
            std::memcpy(j.turn.data(), kQuarterTurnDown, sizeof(kQuarterTurnDown));
        }
        joints.push_back(j);
    }
    return joints;
}

std::vector<template_models::MeshBox> BraidBoxes(int32_t firstJoint)
{
    std::vector<template_models::MeshBox> boxes;
    for (uint32_t i = 0; i < kBraidNodes; ++i) {
        const float top = kBraidTop - kBraidSegment * static_cast<float>(i);
        boxes.push_back({firstJoint + static_cast<int32_t>(i), {0.0f, top - kBraidSegment / 2.0f, kBraidBack},
                         {kBraidHalf[0], kBraidHalf[1], kBraidHalf[2]}});
    }
    return boxes;
}

template_models::ClothMeshPart BackPanelPart(const char* shader, int32_t trunkJoint)
{
    // The spring sheets are the first list of her cloth: the panel is entry 0.
    template_models::ClothMeshPart part{shader, 0, trunkJoint, kPanelColumns, {}};
    for (uint32_t i = 0; i < kPanelColumns * kPanelRows; ++i) {
        const std::array<float, 4> node = PanelNode(i);
        part.nodes.push_back({node[0], node[1], node[2]});
    }
    return part;
}

void AddHairAndBackPanel(G1MWriter& writer, int32_t headJoint, int32_t firstJoint, int32_t trunkJoint,
                         int32_t firstBraidJoint)
{
    // One chunk of the version whose spring sheets have the 116-byte header,
    // whose rod chains the 80-byte one and whose strand sections keep their
    // parameters inline.
    constexpr const char* kVersion = "6200";
    writer.Chunk("NUNO", kVersion,
                 G1MEntryList({G1MSpringSheetEntry({BackPanel(trunkJoint)}),
                               G1MRodChainEntry({Braid(headJoint, firstBraidJoint)}),
                               G1MStrandSectionEntry({HairStrands(headJoint, firstJoint)}, kVersion)}));
}

}  // namespace testsupport::template_wearer

#include "support/content/characters/template_wearers_cape.h"

#include <array>
#include <cstring>

#include "qmgl/cloth/solver/cloth_solver_parameters.h"
#include "support/model/g1m_writer.h"

namespace testsupport::template_wearer {
namespace {

// The cape: three columns 10 apart and three rows 12 down, behind her
// shoulders (her trunk's box ends 12 behind her), from her shoulders' height.
constexpr uint32_t kCapeColumns = 3;
constexpr uint32_t kCapeRows = 3;
constexpr float kCapeColumnSpacing = 10.0f;
constexpr float kCapeRowSpacing = 12.0f;
constexpr float kCapeTop = 140.0f;
constexpr float kCapeBack = -16.0f;
// A driven joint's box: a square of the cape, thin across its face.
constexpr float kCapeHalf[3] = {5.0f, 6.0f, 1.0f};

// The ribbon: four nodes 10 apart down her right hip, just outside the
// sphere about her hips; its coarser variant three nodes 15 apart.
constexpr float kRibbonSide = 22.0f;
constexpr float kRibbonTop = 110.0f;
constexpr float kRibbonSpacing = 10.0f;
constexpr uint32_t kRibbonNodes = 4;
constexpr float kCoarseRibbonSpacing = 15.0f;
constexpr uint32_t kCoarseRibbonNodes = 3;

// The cloth's parameters, as the block stores the head of the solver's
// record: gravity in the file's scale, stiff distance groups, a few
// iterations, some damping, and the inertia that makes it lag behind her
// moves.
constexpr float kClothGravity = 1.0f;
constexpr float kClothDamping = 0.05f;
constexpr float kClothGroupStiffness = 1.0f;
constexpr float kClothRootInertia = 1.0f;
constexpr uint8_t kClothIterations = 4;
constexpr uint8_t kClothDistanceIterations = 4;
constexpr size_t kParameterBytes = 176;

// Both kinds are placed in the model's own space: their root is its root
// joint, and their fixed nodes follow the trunk through its palette entry
// (the model's palette list 0 is the whole skeleton).
constexpr int32_t kModelRoot = 0;
constexpr int32_t kPaletteList = 0;
// Both list her body's collision group (the first of her model's).
constexpr int32_t kBodyGroup = 0;

std::vector<uint8_t> ClothParameters()
{
    qmgl::ClothSolverParameters p{};
    p.gravityScale = kClothGravity;
    p.velocityDamping = kClothDamping;
    p.reserved16[0] = p.reserved16[1] = p.reserved16[2] = kClothGroupStiffness;
    p.ConstraintIter = kClothIterations;
    p.DistConstraintCount = kClothDistanceIterations;
    p.BendConstraintCount = 1;
    p.CollConstraintCount = 1;
    p.rootLinearInertia = p.rootAngularInertia = kClothRootInertia;
    std::vector<uint8_t> bytes(kParameterBytes, 0);
    std::memcpy(bytes.data(), &p, kParameterBytes);
    return bytes;
}

std::array<float, 4> CapeNode(uint32_t i)
{
    const float x = kCapeColumnSpacing * (static_cast<float>(i % kCapeColumns) - 1.0f);
    const float y = kCapeTop - kCapeRowSpacing * static_cast<float>(i / kCapeColumns);
    return {x, y, kCapeBack, 1.0f};
}

G1MGridClothSpec Cape(int32_t trunkJoint, int32_t firstJoint)
{
    G1MGridClothSpec s;
    s.rootJoint = kModelRoot;
    s.linkList = kPaletteList;
    s.fixedCount = kCapeColumns;
    const std::vector<uint8_t> parameters = ClothParameters();
    std::memcpy(s.parameters.data(), parameters.data(), parameters.size());
    const uint32_t w = kCapeColumns;
    for (uint32_t i = 0; i < kCapeColumns * kCapeRows; ++i) {
        const uint32_t c = i % w;
        const uint32_t r = i / w;
        s.rest.push_back(CapeNode(i));
        G1MSheetLinkSpec l;
        l.left = c > 0 ? static_cast<int32_t>(i - 1) : -1;
        l.right = c + 1 < w ? static_cast<int32_t>(i + 1) : -1;
        l.up = r > 0 ? static_cast<int32_t>(i - w) : -1;
        l.down = r + 1 < kCapeRows ? static_cast<int32_t>(i + w) : -1;
        l.rightLength = c + 1 < w ? kCapeColumnSpacing : 0.0f;
        l.downLength = r + 1 < kCapeRows ? kCapeRowSpacing : 0.0f;
        s.links.push_back(l);
    }
    s.skin.resize(kCapeColumns);
    for (G1MSheetSkinSpec& skin : s.skin)
        skin.slots = {static_cast<uint8_t>(trunkJoint), 0, 0, 0};
    s.ranges = {{kCapeColumns, kCapeColumns * kCapeRows - 1}};
    s.groups = {kBodyGroup};
    // The bottom row drives the cape's joints.
    int32_t joint = firstJoint;
    for (uint32_t c = 0; c < kCapeColumns; ++c)
        s.pairs.push_back({static_cast<int32_t>((kCapeRows - 1) * w + c), joint++});
    return s;
}

G1MMeshVariantSpec Ribbon(uint32_t nodes, float spacing, int32_t trunkJoint)
{
    G1MMeshVariantSpec v;
    v.parameters = ClothParameters();
    v.groups = {kBodyGroup};
    for (uint32_t i = 0; i < nodes; ++i) {
        G1MMeshNodeSpec node;
        node.x = kRibbonSide;
        node.y = kRibbonTop - spacing * static_cast<float>(i);
        node.parent = i == 0 ? -1 : static_cast<int32_t>(i) - 1;
        node.flags = i == 0 ? 1u : 0u;  // the top node is fixed
        v.nodes.push_back(node);
        G1MMeshVariantSpec::Influence influence;
        influence.joints = {static_cast<uint8_t>(trunkJoint), 0, 0, 0};
        v.influences.push_back(influence);
        if (i != 0) {
            v.distance.push_back({static_cast<int32_t>(i) - 1, static_cast<int32_t>(i), 1});
            v.weights.push_back({static_cast<int32_t>(i), 0, spacing * static_cast<float>(i)});
        }
    }
    G1MMeshVariantSpec::Chain chain;
    for (uint32_t i = 0; i < nodes; ++i)
        chain.nodes.push_back(i);
    v.chains.push_back(chain);
    return v;
}

}  // namespace

std::vector<CapeJointPlace> CapeJointPlaces(int32_t firstJoint)
{
    std::vector<CapeJointPlace> places;
    int32_t joint = firstJoint;
    for (uint32_t c = 0; c < kCapeColumns; ++c) {
        const std::array<float, 4> node = CapeNode((kCapeRows - 1) * kCapeColumns + c);
        places.push_back({joint++, node[0], node[1], node[2]});
    }
    return places;
}

std::vector<template_models::MeshBox> CapeBoxes(int32_t firstJoint)
{
    std::vector<template_models::MeshBox> boxes;
    for (const CapeJointPlace& place : CapeJointPlaces(firstJoint))
        boxes.push_back({place.joint, {place.x, place.y, place.z}, {kCapeHalf[0], kCapeHalf[1], kCapeHalf[2]}});
    return boxes;
}

void AddCapeAndRibbon(G1MWriter& writer, int32_t trunkJoint, int32_t firstJoint)
{
    G1MMeshGroupSpec ribbon;
    ribbon.rootJoint = kModelRoot;
    ribbon.linkList = kPaletteList;
    ribbon.variants = {Ribbon(kRibbonNodes, kRibbonSpacing, trunkJoint),
                       Ribbon(kCoarseRibbonNodes, kCoarseRibbonSpacing, trunkJoint)};
    writer.Chunk("NUNO", "3300",
                 G1MEntryList({G1MGridClothEntry({Cape(trunkJoint, firstJoint)}), G1MMeshClothEntry({ribbon})}));
}

}  // namespace testsupport::template_wearer

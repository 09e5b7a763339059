#include "qmgl/cloth/part/cloth_nuns_part.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "../cloth_kind_rig.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "support/model/g1m_writer.h"

namespace {

using qmgl::CClothNunsPart;
using qmgl::ClothParameters;
using testsupport::G1MJointSheetSpec;

constexpr float kClothNunsPartDt = 1.0f / 60.0f;
constexpr int32_t kLeftDriver = 100;   // attachment joints placing the fixed corners
constexpr int32_t kRightDriver = 101;

ClothParameters Parameters()
{
    ClothParameters p;
    p.gravityScale = 1.0f;
    p.totalDrag = 0.02f;
    p.tangentialDrag = 0.01f;
    p.damping = 0.02f;
    p.rowStiffness = 1.0f;
    p.columnStiffness = 1.0f;
    p.shearStiffness = 0.5f;
    p.stepsPerSecond = 60.0f;
    p.constraintIterations = 4;
    return p;
}

// Three columns and three rows, 10 apart, lying flat (rows run along -z)
// so that gravity swings them down. The top row is fixed: node 0 at the
// left driver, node 2 at the right one, node 1 at 0.25 x node 0 + 0.75 x
// node 2. Node i drives joint i.
G1MJointSheetSpec ClothNunsPartSheet()
{
    G1MJointSheetSpec s;
    const ClothParameters p = Parameters();
    std::memcpy(s.parameters.data(), &p, sizeof(p));
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const int i = r * 3 + c;
            s.rest.push_back({10.0f * static_cast<float>(c), 0.0f, -10.0f * static_cast<float>(r), 1.0f});
            testsupport::G1MJointSheetLinkSpec l;
            l.links.left = c > 0 ? i - 1 : -1;
            l.links.right = c < 2 ? i + 1 : -1;
            l.links.up = r > 0 ? i - 3 : -1;
            l.links.down = r < 2 ? i + 3 : -1;
            l.links.rightLength = c < 2 ? 10.0f : 0.0f;
            l.links.downLength = r < 2 ? 10.0f : 0.0f;
            l.fixed = r == 0;
            s.links.push_back(l);
            s.joints.push_back(static_cast<uint32_t>(i));
        }
    }
    s.fixed = {{0, {{kLeftDriver, 1.0f}}}, {2, {{kRightDriver, 1.0f}}}, {1, {{0, -0.25f}, {2, -0.75f}}}};
    s.ranges = {{3, 8}};
    return s;
}

std::vector<uint8_t> ClothNunsPartSheetModel(const std::vector<G1MJointSheetSpec>& sheets)
{
    testsupport::G1MWriter writer;
    writer.FileVersion("3300");
    testsupport::G1MSkeletonSpec skeleton;
    // Joint 3 is missing from the variant; ids past the table are too.
    skeleton.ids = {0, 1, 2, -1, 3, 4, 5, 6, 7};
    skeleton.joints.resize(8);
    writer.Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(skeleton));
    writer.Chunk("NUNS", "0100", testsupport::G1MEntryList({testsupport::G1MJointSheetEntry(sheets)}));
    return writer.Build();
}

struct JointSheetRig : clothtest::KindRig {
    explicit JointSheetRig(const std::vector<uint8_t>& file) : KindRig(file)
    {
        Math::Matrix44 left = Math::IdentityMatrix();
        Math::Matrix44 right = Math::IdentityMatrix();
        right.r[3].x = 20.0f;
        attachment.joints[kLeftDriver] = left;
        attachment.joints[kRightDriver] = right;
    }
    const uint8_t* Entry(uint32_t i = 0) const
    {
        return model->GetClothSets() + 8 + uint64_t{i} * CClothNunsPart::kEntryBytes;
    }
    CClothNunsPart* Create(uint32_t i = 0)
    {
        return static_cast<CClothNunsPart*>(
            CClothNunsPart::Create(set, Entry(i), model, &attachment, nullptr, 0, false));
    }
};

bool ClothNunsPartFinite(const Math::Vector4& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

using Math::Dot3;

TEST(ClothNunsPart, FixedNodesFollowTheirDriversAndNodeMatricesStayOrthonormal)
{
    JointSheetRig rig(ClothNunsPartSheetModel({ClothNunsPartSheet()}));
    ASSERT_NE(rig.model, nullptr);
    CClothNunsPart* part = rig.Create();
    ASSERT_NE(part, nullptr);
    rig.attachment.joints[kRightDriver].r[3] = Math::Vector4{24.0f, 4.0f, 0.0f, 1.0f};
    const int32_t allocations = rig.allocator.LiveCount() + rig.allocator.FreeCount();
    for (int i = 0; i < 300; ++i)
        part->Update(kClothNunsPartDt);
    EXPECT_EQ(rig.allocator.LiveCount() + rig.allocator.FreeCount(), allocations);
    const Math::Vector4* p = part->GetPositions();
    // Node 1 is placed from nodes 0 and 2, placed before it in the records.
    EXPECT_FLOAT_EQ(p[1].x, 0.25f * p[0].x + 0.75f * p[2].x);
    EXPECT_FLOAT_EQ(p[1].y, 0.75f * 4.0f);
    EXPECT_FLOAT_EQ(p[2].x, 24.0f);
    // The free rows swung down under gravity.
    EXPECT_LT(p[4].y, -5.0f);
    for (uint32_t i = 0; i < part->GetNodeCount(); ++i) {
        const Math::Matrix44& m = part->GetNodeMatrices()[i];
        for (int a = 0; a < 3; ++a) {
            ASSERT_TRUE(ClothNunsPartFinite(m.r[a])) << i;
            EXPECT_NEAR(Dot3(m.r[a], m.r[a]), 1.0f, 1e-4f) << i;
            for (int b = a + 1; b < 3; ++b)
                EXPECT_NEAR(Dot3(m.r[a], m.r[b]), 0.0f, 1e-4f) << i;
        }
        EXPECT_EQ(m.r[3].x, p[i].x);
        EXPECT_EQ(m.r[3].w, 1.0f);
    }
    part->ReleaseReference();
}

TEST(ClothNunsPart, MotionWeightsBlendAndTheLastTaggedExtensionWins)
{
    G1MJointSheetSpec s = ClothNunsPartSheet();
    std::vector<float> first(9, 0.5f);
    std::vector<float> second(9, 1.0f);
    second[3] = 0.0f;  // node 3 keeps its previous position
    s.extensionData.resize(2 * 9 * sizeof(float));
    std::memcpy(s.extensionData.data(), first.data(), 9 * sizeof(float));
    std::memcpy(s.extensionData.data() + 9 * sizeof(float), second.data(), 9 * sizeof(float));
    s.extensions = {{CClothNunsPart::kMotionWeightTag, 0}, {0x12345678u, 4}, {CClothNunsPart::kMotionWeightTag, 36}};
    JointSheetRig rig(ClothNunsPartSheetModel({s}));
    CClothNunsPart* part = rig.Create();
    ASSERT_NE(part, nullptr);
    ASSERT_NE(part->GetMotionWeights(), nullptr);
    EXPECT_EQ(part->GetMotionWeights()[3], 0.0f);
    EXPECT_EQ(part->GetMotionWeights()[4], 1.0f);
    for (int i = 0; i < 60; ++i)
        part->Update(kClothNunsPartDt);
    const Math::Vector4* p = part->GetPositions();
    EXPECT_EQ(p[3].x, 0.0f);
    EXPECT_EQ(p[3].y, 0.0f);
    EXPECT_EQ(p[3].z, -10.0f);
    EXPECT_LT(p[4].y, -5.0f);
    part->ReleaseReference();
}

TEST(ClothNunsPart, WithoutRangesTheDefaultEndBoundsTheSimulatedNodes)
{
    G1MJointSheetSpec s = ClothNunsPartSheet();
    s.ranges.clear();
    s.defaultEnd = 6;  // nodes 0-5: the last row never moves
    JointSheetRig rig(ClothNunsPartSheetModel({s}));
    CClothNunsPart* part = rig.Create();
    ASSERT_NE(part, nullptr);
    ASSERT_EQ(part->GetRangeCount(), 1u);
    EXPECT_EQ(part->GetRanges()[0], 0u);
    EXPECT_EQ(part->GetRanges()[1], 5u);
    part->Update(kClothNunsPartDt);  // the reset
    const std::vector<Math::Vector4> reset(part->GetPreviousPositions(), part->GetPreviousPositions() + 9);
    for (int i = 0; i < 60; ++i)
        part->Update(kClothNunsPartDt);
    EXPECT_LT(part->GetPositions()[4].y, -1.0f);
    // Constraints may pull the last row along, but it is never integrated:
    // its previous positions are still those the reset left.
    for (uint32_t i = 6; i < 9; ++i)
        EXPECT_EQ(std::memcmp(&part->GetPreviousPositions()[i], &reset[i], sizeof(Math::Vector4)), 0) << i;
    EXPECT_NE(part->GetPreviousPositions()[4].y, reset[4].y);
    part->ReleaseReference();
}

TEST(ClothNunsPart, WritesMappedJointsOnlyAndSurvivesDegenerateNeighbours)
{
    G1MJointSheetSpec s = ClothNunsPartSheet();
    s.joints[8] = 50;  // past the variant's table
    G1MJointSheetSpec line;  // one row: no node has an up or down link
    std::memcpy(line.parameters.data(), s.parameters.data(), s.parameters.size());
    line.rest = {{0, 0, 0, 1}, {10, 0, 0, 1}, {10, 0, 0, 1}};
    line.links.resize(3);
    for (int i = 0; i < 3; ++i) {
        line.links[static_cast<size_t>(i)].links.left = i > 0 ? i - 1 : -1;
        line.links[static_cast<size_t>(i)].links.right = i < 2 ? i + 1 : -1;
        line.links[static_cast<size_t>(i)].links.rightLength = 10.0f;
    }
    line.links[0].fixed = true;
    line.joints = {0, 1, 2};
    line.fixed = {{0, {{kLeftDriver, 1.0f}}}};
    line.ranges = {{1, 2}};
    JointSheetRig rig(ClothNunsPartSheetModel({s, line}));
    CClothNunsPart* part = rig.Create(0);
    ASSERT_NE(part, nullptr);
    part->Update(kClothNunsPartDt);
    std::vector<Math::Matrix44> joints(8, Math::Matrix44{});
    part->WriteJoints(joints.data(), 0);
    // Node i drives joint i: nodes 0-2 reach local joints 0-2, node 3's
    // joint is missing, nodes 4-7 reach 3-6 and node 8's id lies past the table.
    EXPECT_EQ(joints[0].r[3].x, part->GetNodeMatrices()[0].r[3].x);
    EXPECT_EQ(joints[3].r[3].z, part->GetNodeMatrices()[4].r[3].z);
    EXPECT_EQ(joints[6].r[3].x, part->GetNodeMatrices()[7].r[3].x);
    EXPECT_EQ(joints[7].r[3].w, 0.0f);  // nothing wrote the last local joint
    part->ReleaseReference();

    CClothNunsPart* row = rig.Create(1);
    ASSERT_NE(row, nullptr);
    for (int i = 0; i < 10; ++i)
        row->Update(kClothNunsPartDt);
    for (uint32_t i = 0; i < 3; ++i) {
        for (int a = 0; a < 4; ++a)
            EXPECT_TRUE(ClothNunsPartFinite(row->GetNodeMatrices()[i].r[a])) << i;
    }
    row->ReleaseReference();
}

TEST(ClothNunsPart, BuildRefusesEntriesThatPointOutsideTheirArrays)
{
    std::vector<G1MJointSheetSpec> sheets;
    auto add = [&sheets](auto change) {
        G1MJointSheetSpec s = ClothNunsPartSheet();
        change(s);
        sheets.push_back(s);
    };
    add([](G1MJointSheetSpec& s) { s.links[4].links.down = 9; });
    add([](G1MJointSheetSpec& s) { s.links[0].links.up = 6; });  // 0 -> 6 -> 3 -> 0
    add([](G1MJointSheetSpec& s) { s.fixed[0].node = 9; });
    add([](G1MJointSheetSpec& s) { s.fixed[2].influences = {{0, -0.2f}, {2, -0.2f}, {0, -0.2f}, {2, -0.2f}, {0, -0.2f}}; });
    add([](G1MJointSheetSpec& s) { s.fixed[2].influences[1].first = 12; });  // a node past n
    add([](G1MJointSheetSpec& s) { s.ranges = {{3, 9}}; });
    add([](G1MJointSheetSpec& s) { s.ranges = {{5, 4}}; });
    add([](G1MJointSheetSpec& s) {
        s.ranges.clear();
        s.defaultEnd = 0;  // the reader's range then ends at -1
    });
    add([](G1MJointSheetSpec& s) {
        s.extensionData.resize(32);
        s.extensions = {{CClothNunsPart::kMotionWeightTag, 0}};  // 9 weights need 36 bytes
    });
    add([](G1MJointSheetSpec& s) {
        ClothParameters p = Parameters();
        p.stepsPerSecond = 0.0f;
        std::memcpy(s.parameters.data(), &p, sizeof(p));
    });
    JointSheetRig rig(ClothNunsPartSheetModel(sheets));
    ASSERT_NE(rig.model, nullptr);
    for (uint32_t i = 0; i < sheets.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rig.Create(i), nullptr);
        EXPECT_EQ(rig.allocator.LiveCount(), 0);
    }
}

}  // namespace

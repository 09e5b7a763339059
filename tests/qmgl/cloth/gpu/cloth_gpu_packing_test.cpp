#include "qmgl/cloth/gpu/cloth_gpu_packing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "qmgl/cloth/solver/cloth_solver_mesh.h"
#include "qmgl/cloth/solver/cloth_solver_records.h"

namespace {

qmgl::ClothDistanceConstraint Distance(uint16_t a, uint16_t b, float rest)
{
    qmgl::ClothDistanceConstraint c{};
    c.a = a;
    c.b = b;
    c.wa = -0.5f;
    c.wb = 0.5f;
    c.rest = rest;
    return c;
}

qmgl::ClothBendConstraint Bend(uint16_t a, uint16_t b, uint16_t c, float rest)
{
    qmgl::ClothBendConstraint out{};
    out.a = a;
    out.b = b;
    out.c = c;
    out.wa = 0.25f;
    out.wb = 0.5f;
    out.wc = 0.75f;
    out.rest = rest;
    return out;
}

// Every slot named by a constraint lies inside its node's range, and the
// ranges cover the slots exactly once.
template <typename Constraint>
void ExpectSlotsPartitioned(const std::vector<Constraint>& packed, const std::vector<qmgl::ClothGpuSlotRange>& ranges,
                            uint32_t slotCount)
{
    std::vector<int> used(slotCount, 0);
    auto check = [&](uint32_t node, uint32_t slot) {
        ASSERT_LT(slot, slotCount);
        EXPECT_GE(slot, ranges[node].startIndex);
        EXPECT_LT(slot, ranges[node].startIndex + ranges[node].indexNum);
        ++used[slot];
    };
    for (const Constraint& c : packed) {
        check(c.id1, c.outId1);
        check(c.id2, c.outId2);
        if constexpr (sizeof(Constraint) == sizeof(qmgl::ClothGpuBend)) {
            check(c.id3, c.outId3);
        }
    }
    for (uint32_t s = 0; s < slotCount; ++s) {
        EXPECT_EQ(used[s], 1) << "slot " << s;
    }
}

TEST(ClothGpuPacking, DistanceSlotsArePrefixSumsWithConsecutiveSlotsPerNode)
{
    // Node 1 carries three constraints, node 3 none.
    const std::vector<qmgl::ClothDistanceConstraint> in = {Distance(0, 1, 1.0f), Distance(1, 2, 2.0f),
                                                           Distance(4, 1, 3.0f)};
    const uint32_t nodes = 5;
    std::vector<qmgl::ClothGpuDistance> out(in.size());
    std::vector<qmgl::ClothGpuSlotRange> ranges(nodes);
    ASSERT_TRUE(qmgl::ClothGpuPackDistance(in.data(), 3, nodes, out.data(), ranges.data()));

    const uint32_t expectedNum[] = {1, 3, 1, 0, 1};
    const uint32_t expectedStart[] = {0, 1, 4, 5, 5};
    for (uint32_t i = 0; i < nodes; ++i) {
        EXPECT_EQ(ranges[i].indexNum, expectedNum[i]) << i;
        EXPECT_EQ(ranges[i].startIndex, expectedStart[i]) << i;
        EXPECT_EQ(ranges[i].invNum, expectedNum[i] != 0 ? 1.0f / static_cast<float>(expectedNum[i]) : 0.0f) << i;
        EXPECT_FALSE(std::isnan(ranges[i].invNum));
    }
    // Node 1's three constraints take its slots 1, 2, 3 in constraint order.
    EXPECT_EQ(out[0].outId2, 1u);
    EXPECT_EQ(out[1].outId1, 2u);
    EXPECT_EQ(out[2].outId2, 3u);
    EXPECT_EQ(out[2].id1, 4u);
    EXPECT_EQ(out[2].weight1, -0.5f);
    EXPECT_EQ(out[2].weight2, 0.5f);
    EXPECT_EQ(out[2].length, 3.0f);
    ExpectSlotsPartitioned(out, ranges, 6);
}

TEST(ClothGpuPacking, BendSlotsCoverThreePerConstraintAndCopyTheCurvature)
{
    const std::vector<qmgl::ClothBendConstraint> in = {Bend(0, 2, 1, 0.5f), Bend(1, 3, 2, 0.25f)};
    std::vector<qmgl::ClothGpuBend> out(in.size());
    std::vector<qmgl::ClothGpuSlotRange> ranges(4);
    ASSERT_TRUE(qmgl::ClothGpuPackBend(in.data(), 2, 4, out.data(), ranges.data()));
    EXPECT_EQ(ranges[1].indexNum, 2u);
    EXPECT_EQ(ranges[2].indexNum, 2u);
    EXPECT_EQ(ranges[1].invNum, 0.5f);
    EXPECT_EQ(out[0].carvature, 0.5f);
    EXPECT_EQ(out[1].id3, 2u);
    EXPECT_EQ(out[1].weight3, 0.75f);
    ExpectSlotsPartitioned(out, ranges, 6);
}

TEST(ClothGpuPacking, ResultSlotsHoldEitherPass)
{
    EXPECT_EQ(qmgl::ClothGpuResultSlots(10, 2), 30u);
    EXPECT_EQ(qmgl::ClothGpuResultSlots(1, 4), 12u);
    EXPECT_EQ(qmgl::ClothGpuResultSlots(0, 0), 0u);
    // Both passes fit: 2 per distance and 3 per bending constraint.
    for (uint32_t d : {0u, 3u, 10u}) {
        for (uint32_t b : {0u, 2u, 9u}) {
            EXPECT_GE(qmgl::ClothGpuResultSlots(d, b), 2ull * d);
            EXPECT_GE(qmgl::ClothGpuResultSlots(d, b), 3ull * b);
        }
    }
}

TEST(ClothGpuPacking, NoConstraintsLeaveEveryRangeEmptyAndFinite)
{
    std::vector<qmgl::ClothGpuSlotRange> ranges(3, qmgl::ClothGpuSlotRange{7, 7, 7.0f});
    ASSERT_TRUE(qmgl::ClothGpuPackDistance(nullptr, 0, 3, nullptr, ranges.data()));
    for (const auto& r : ranges) {
        EXPECT_EQ(r.startIndex, 0u);
        EXPECT_EQ(r.indexNum, 0u);
        EXPECT_EQ(r.invNum, 0.0f);
    }
}

TEST(ClothGpuPacking, ANodeOutsideThePartIsRefused)
{
    const std::vector<qmgl::ClothDistanceConstraint> d = {Distance(0, 1, 1.0f), Distance(1, 3, 1.0f)};
    std::vector<qmgl::ClothGpuDistance> out(2, qmgl::ClothGpuDistance{9, 9, 0, 0, 0, 9, 9});
    std::vector<qmgl::ClothGpuSlotRange> ranges(3, qmgl::ClothGpuSlotRange{9, 9, 9.0f});
    EXPECT_FALSE(qmgl::ClothGpuPackDistance(d.data(), 2, 3, out.data(), ranges.data()));
    EXPECT_EQ(out[0].id1, 9u);
    EXPECT_EQ(ranges[0].indexNum, 9u);

    const std::vector<qmgl::ClothBendConstraint> b = {Bend(0, 1, 3, 0.0f)};
    std::vector<qmgl::ClothGpuBend> bendOut(1);
    EXPECT_FALSE(qmgl::ClothGpuPackBend(b.data(), 1, 3, bendOut.data(), ranges.data()));
}

TEST(ClothGpuPacking, TethersWidenTheirNodes)
{
    qmgl::ClothLongRangeConstraint in[2] = {{5, 0, 4.0f}, {65535, 2, 0.25f}};
    qmgl::ClothGpuTether out[2];
    qmgl::ClothGpuPackTethers(in, 2, out);
    EXPECT_EQ(out[0].targetID, 5u);
    EXPECT_EQ(out[0].fixID, 0u);
    EXPECT_EQ(out[0].distance0_2, 4.0f);
    EXPECT_EQ(out[1].targetID, 65535u);
    EXPECT_EQ(out[1].distance0_2, 0.25f);
}

qmgl::ClothNodeRecord Record(int32_t base, float weight)
{
    qmgl::ClothNodeRecord r{};
    r.word0 = base;
    r.right = base + 1;
    r.up = -1;
    r.parent = base + 3;
    r.weight = weight;
    r.jointWeight[0] = 0.5f;
    r.jointWeight[1] = 0.5f;
    r.influenceCount = 2;
    r.joint[0] = 3;
    r.joint[1] = 200;
    return r;
}

TEST(ClothGpuPacking, NeighboursComeFromTheLayoutRecordsWhenPresent)
{
    const qmgl::ClothNodeRecord records[2] = {Record(10, 3.0f), Record(20, 0.5f)};
    qmgl::ClothGpuNeighbour out[2];
    qmgl::ClothGpuPackNeighbours(records, nullptr, 2, out);
    EXPECT_EQ(out[0].x1, 10);
    EXPECT_EQ(out[0].x2, 11);
    EXPECT_EQ(out[0].z1, -1);
    EXPECT_EQ(out[0].z2, 13);
    EXPECT_EQ(out[0].fixDistScale, 9.0f);
    EXPECT_EQ(out[1].fixDistScale, 0.25f);

    const qmgl::ClothGpuNeighbourSource sources[2] = {{{1, 2, 3, 4}, {0, 0}}, {{-1, -2, -3, -4}, {0, 0}}};
    qmgl::ClothGpuPackNeighbours(records, sources, 2, out);
    EXPECT_EQ(out[1].x1, -1);
    EXPECT_EQ(out[1].z2, -4);
    EXPECT_EQ(out[0].z1, 3);
    EXPECT_EQ(out[0].fixDistScale, 1.0f);
}

TEST(ClothGpuPacking, ControlPointsFromNodeRecordsFixTheUnmovableNodes)
{
    const qmgl::ClothNodeRecord records[2] = {Record(0, 1.0f), Record(0, 1.0f)};
    const uint8_t movable[2] = {0, 1};
    qmgl::ClothGpuControlPoint out[2];
    std::memset(out, 0xAB, sizeof(out));
    qmgl::ClothGpuPackControlPointsFromNodes(records, movable, 2, out);
    EXPECT_EQ(out[0].isFix, 1u);
    EXPECT_EQ(out[1].isFix, 0u);
    EXPECT_EQ(out[0].weightNum, 2u);
    EXPECT_EQ(out[0].weight[1], 0.5f);
    EXPECT_EQ(out[0].matIndex[1], 200u);
    EXPECT_EQ(out[0].matIndex[2], 0u);
    EXPECT_EQ(out[0].reserved[0], 0u);
    EXPECT_EQ(qmgl::ClothGpuFirstMovable(movable, 2), 1u);
    const uint8_t none[3] = {0, 0, 0};
    EXPECT_EQ(qmgl::ClothGpuFirstMovable(none, 3), 0u);
}

TEST(ClothGpuPacking, FewerSkinRecordsThanNodesLeaveTheRestFree)
{
    qmgl::ClothGpuSkinRecord skin[2]{};
    skin[0].weight[0] = 0.25f;  // one weight: taken as 1
    skin[0].count = 1;
    skin[0].matIndex[0] = 7;
    skin[1].weight[0] = 0.6f;
    skin[1].weight[1] = 0.4f;
    skin[1].count = 2;
    skin[1].matIndex[1] = 9;
    qmgl::ClothGpuControlPoint out[4];
    std::memset(out, 0xCD, sizeof(out));
    qmgl::ClothGpuPackControlPointsFromSkin(skin, 2, 4, out);
    EXPECT_EQ(out[0].weight[0], 1.0f);
    EXPECT_EQ(out[0].matIndex[0], 7u);
    EXPECT_EQ(out[0].isFix, 1u);
    EXPECT_EQ(out[1].weight[0], 0.6f);
    EXPECT_EQ(out[1].matIndex[1], 9u);
    EXPECT_EQ(out[1].weightNum, 2u);
    for (int i = 2; i < 4; ++i) {
        const qmgl::ClothGpuControlPoint zero{};
        EXPECT_EQ(std::memcmp(&out[i], &zero, sizeof(zero)), 0) << i;
    }
}

}  // namespace

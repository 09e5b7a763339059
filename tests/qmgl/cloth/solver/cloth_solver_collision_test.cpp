#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <vector>

#include "../cloth_grid_rig.h"
#include "qmgl/cloth/collision/cloth_collider_contacts.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/math/matrix_ops.h"
#include "support/collision/cloth_collision_reference.h"

namespace {

using clothtest::ColliderAt;
using clothtest::Grid;
using clothtest::OnePart;
using Math::Vector4;
using qmgl::ClothCollider;
namespace Type = qmgl::ClothSolverShapeType;

// A 10 x 10 grid with every node simulated, its nodes placed by `place`.
template <typename Placer>
void Place(qmgl::CClothNuno3Part* part, Placer place)
{
    for (uint32_t i = 0; i < part->GetNodeCount(); ++i)
        part->GetPositions()[i] = place(i);
    part->UpdateCellGrid();
}

TEST(ClothSolverCollision, NodeMasksHoldOneCellPerAxis)
{
    OnePart one(Grid(10, 10, 0));
    ASSERT_NE(one.part, nullptr);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> coordinate(0.0f, 10.0f);
    Place(one.part, [&](uint32_t i) {
        if (i == 0)
            return Vector4{0, 0, 0, 1};
        if (i == 1)
            return Vector4{10, 10, 10, 1};
        return Vector4{coordinate(random), coordinate(random), coordinate(random), 1};
    });
    const int32_t* masks = one.part->GetNodeCellMasks();
    for (uint32_t i = 0; i < 100; ++i) {
        const auto mask = static_cast<uint32_t>(masks[i]);
        EXPECT_EQ(std::popcount(mask & 0x3FFu), 1) << i;
        EXPECT_EQ(std::popcount(mask & (0x3FFu << 10)), 1) << i;
        EXPECT_EQ(std::popcount(mask & (0x3FFu << 20)), 1) << i;
    }
    EXPECT_EQ(static_cast<uint32_t>(masks[0]), 1u | 1u << 10 | 1u << 20);
    EXPECT_EQ(static_cast<uint32_t>(masks[1]), 1u << 9 | 1u << 19 | 1u << 29);
}

TEST(ClothSolverCollision, OnlyNodesInsideTheColliderCellsAreTested)
{
    OnePart one(Grid(10, 10, 0));
    ASSERT_NE(one.part, nullptr);
    // The nodes on a line along x from 0 to 99.
    Place(one.part, [](uint32_t i) { return Vector4{static_cast<float>(i), 0, 0, 1}; });
    ClothCollider sphere = ColliderAt(Type::kSphere, {5, 0, 0, 1}, 2.0f);
    sphere.cellMask = static_cast<int32_t>(one.part->ComputeShapeCellMask(sphere));
    uint32_t candidates = 0;
    for (uint32_t i = 0; i < 100; ++i) {
        const auto mask = static_cast<uint32_t>(one.part->GetNodeCellMasks()[i]);
        candidates += (mask & static_cast<uint32_t>(sphere.cellMask)) == mask ? 1 : 0;
    }
    one.part->CollideCollider(sphere, false);
    EXPECT_EQ(one.part->GetNodeTestCount(), candidates);
    EXPECT_LT(candidates, 20u);
    // Nodes 4 to 6 were inside; they now lie on the surface, marked.
    EXPECT_FLOAT_EQ(one.part->GetPositions()[4].x, 3.0f);
    EXPECT_FLOAT_EQ(one.part->GetPositions()[6].x, 7.0f);
    EXPECT_EQ(one.part->GetContactFlags()[4] & 1u, 1u);
    EXPECT_EQ(one.part->GetContactFlags()[8] & 1u, 0u);
    // A collider whose box misses the nodes on one axis has no bit there.
    const ClothCollider away = ColliderAt(Type::kSphere, {50, 0, 30, 1}, 2.0f);
    EXPECT_EQ(one.part->ComputeShapeCellMask(away) >> 20, 0u);
}

TEST(ClothSolverCollision, BoxEdgesOutsideTheBoxCellsAreSkipped)
{
    OnePart one(Grid(2, 1, 0));
    ASSERT_NE(one.part, nullptr);
    ASSERT_EQ(one.part->GetDistanceCount(), 1u);
    // One long edge across a thin box: its ends lie in cells the box misses.
    Place(one.part, [](uint32_t i) { return Vector4{i == 0 ? -10.0f : 10.0f, 0, 0, 1}; });
    ClothCollider box = ColliderAt(Type::kBox, {0, 0, 0, 1}, 0.5f, 1.0f, 1.0f);
    box.cellMask = static_cast<int32_t>(one.part->ComputeShapeCellMask(box));
    one.part->CollideCollider(box, true);
    EXPECT_EQ(one.part->GetPositions()[0].x, -10.0f);
    EXPECT_EQ(one.part->GetPositions()[1].x, 10.0f);
    // The same edge against a sphere is tested without the filter.
    ClothCollider sphere = ColliderAt(Type::kSphere, {0, -0.5f, 0, 1}, 1.0f);
    sphere.cellMask = static_cast<int32_t>(one.part->ComputeShapeCellMask(sphere));
    one.part->CollideCollider(sphere, true);
    EXPECT_GT(one.part->GetPositions()[0].y, 0.0f);
}

TEST(ClothSolverCollision, GridPassEqualsTheAllPairsReference)
{
    std::mt19937 random(63);
    std::uniform_real_distribution<float> coordinate(0.0f, 50.0f);
    std::uniform_real_distribution<float> size(1.0f, 6.0f);
    std::uniform_int_distribution<int> kind(0, 4);
    const int32_t kinds[] = {Type::kBox, Type::kCapsule, Type::kSphere, Type::kCylinder, 7};
    for (int scene = 0; scene < 40; ++scene) {
        const bool withEdges = scene % 2 == 1;
        OnePart one(Grid(10, 10, 0));
        ASSERT_NE(one.part, nullptr);
        Place(one.part, [&](uint32_t) { return Vector4{coordinate(random), coordinate(random), coordinate(random), 1}; });
        std::vector<ClothCollider> colliders;
        for (int k = 0; k < 8; ++k) {
            // Box edges follow the cell filter, which the reference has not:
            // the scenes with edges use the other kinds.
            int32_t type = kinds[kind(random)];
            if (withEdges && type == Type::kBox)
                type = Type::kSphere;
            const Vector4 at{coordinate(random), coordinate(random), coordinate(random), 1};
            colliders.push_back(ColliderAt(type, at, size(random), size(random), size(random)));
            if (k == 7)
                colliders.back().flags = 0;
            colliders.back().cellMask = static_cast<int32_t>(one.part->ComputeShapeCellMask(colliders.back()));
        }
        std::vector<Vector4> expected(one.part->GetPositions(), one.part->GetPositions() + 100);
        const uint64_t allPairs = testsupport::ClothCollideAllPairs(
            expected.data(), {{0, 99}}, one.part->GetDistanceConstraints(), one.part->GetDistanceCount(), colliders,
            withEdges, false);
        one.part->CollideAllColliders(static_cast<uint32_t>(colliders.size()), colliders.data(), withEdges);
        for (uint32_t i = 0; i < 100; ++i) {
            ASSERT_EQ(one.part->GetPositions()[i].x, expected[i].x) << "scene " << scene << " node " << i;
            ASSERT_EQ(one.part->GetPositions()[i].y, expected[i].y) << "scene " << scene << " node " << i;
            ASSERT_EQ(one.part->GetPositions()[i].z, expected[i].z) << "scene " << scene << " node " << i;
        }
        EXPECT_LE(one.part->GetNodeTestCount(), allPairs);
    }
}

}  // namespace

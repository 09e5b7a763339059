// The tree broad phase: node layout, pairs against brute force, the queued
// rule, ignore masks and regions.
#include "qmgl/collision/world/collision_world_st.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "../collision_rig.h"
#include "../collision_test_util.h"
#include "qmgl/collision/world/collision_world_mt.h"
#include "thread_pool_executor.h"

namespace {

using collisiontest::ShapeRandom;
using Math::Vector4;
using qmgl::CCollisionObject;
using qmgl::CCollisionWorldST;

class TreeWorldTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        delete tree;
        for (CCollisionObject* object : objects) {
            object->worldIndex = -1;
            object->queued = 1;
            collisiontest::Drop(object);
        }
    }
    // An object in registry slot n, queued as asked.
    CCollisionObject* Add(CCollisionObject* object, bool queued = true)
    {
        EXPECT_NE(object, nullptr);
        object->worldIndex = static_cast<int64_t>(objects.size());
        object->queued = queued ? 1 : 0;
        objects.push_back(object);
        registry.objects = objects.data();
        registry.count = objects.size();
        registry.capacity = objects.size();
        return object;
    }
    CCollisionWorldST& Tree()
    {
        if (tree == nullptr)
            tree = new CCollisionWorldST(&rig.arena, nullptr, &registry, 4);
        return *tree;
    }
    // Sorted pair keys of the last step.
    std::vector<uint32_t> Pairs() const
    {
        std::vector<uint32_t> keys(tree->GetPairs(), tree->GetPairs() + tree->GetPairCount());
        std::sort(keys.begin(), keys.end());
        return keys;
    }
    // Every pair of overlapping (touching) boxes with a queued object and no
    // ignore-mask veto.
    std::vector<uint32_t> BrutePairs() const
    {
        std::vector<uint32_t> keys;
        for (size_t i = 0; i < objects.size(); ++i) {
            for (size_t j = i + 1; j < objects.size(); ++j) {
                CCollisionObject* a = objects[i];
                CCollisionObject* b = objects[j];
                qmgl::CCollisionAabb ba, bb;
                a->GetWorldBounds(&ba);
                b->GetWorldBounds(&bb);
                if ((a->queued | b->queued) == 0 || (a->ignoreMask & b->categoryBits) != 0 ||
                    (b->ignoreMask & a->categoryBits) != 0 || !ba.Overlaps(bb))
                    continue;
                keys.push_back(static_cast<uint32_t>((i << 16) | j));
            }
        }
        std::sort(keys.begin(), keys.end());
        return keys;
    }
    void Row(int count, float spacing)
    {
        for (int i = 0; i < count; ++i)
            Add(rig.system->CreateSphere(Vector4{spacing * i, 0, 0, 0}, 0.4f));
    }

    collisiontest::CollisionRig rig{512};
    qmgl::S_COLLISION_OBJECT_VECTOR registry;
    std::vector<CCollisionObject*> objects;
    CCollisionWorldST* tree = nullptr;
};

TEST_F(TreeWorldTest, TwentyObjectsSplitBreadthFirst)
{
    Row(20, 1.0f);
    ASSERT_TRUE(Tree().Step(nullptr, 0, false));
    struct Expected {
        uint64_t node;
        uint64_t first;
        uint64_t last;
        bool leaf;
    };
    const Expected layout[] = {{0, 0, 19, false}, {1, 0, 9, false}, {2, 10, 19, false}, {3, 0, 4, true},
                               {4, 5, 9, true},   {5, 10, 14, true}, {6, 15, 19, true}};
    for (const Expected& e : layout) {
        SCOPED_TRACE(testing::Message() << "node " << e.node);
        const qmgl::S_COLLISION_TREE_NODE& node = tree->GetNode(e.node);
        EXPECT_EQ(node.first, e.first);
        EXPECT_EQ(node.last, e.last);
        EXPECT_EQ(node.left == 0, e.leaf);
    }
    EXPECT_EQ(tree->GetNode(0).parent, CCollisionWorldST::kNoIndex);
    // The lower half along x holds the lower half of the row.
    for (uint64_t r = 0; r < 10; ++r)
        EXPECT_LT(tree->GetRecord(r).bounds.max.x, 10.0f);
    EXPECT_EQ(CCollisionWorldST::CountNodes(20), 39u);
}

TEST_F(TreeWorldTest, LeafSizesAtTheBoundary)
{
    struct Case {
        int count;
        bool rootIsLeaf;
        uint64_t leftLast;
    };
    const Case cases[] = {{1, true, 0}, {8, true, 0}, {9, false, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " objects");
        TearDown();
        objects.clear();
        tree = nullptr;
        Row(c.count, 1.0f);
        ASSERT_TRUE(Tree().Step(nullptr, 0, false));
        EXPECT_TRUE(tree->HasRoot());
        EXPECT_EQ(tree->GetNode(0).left == 0, c.rootIsLeaf);
        if (!c.rootIsLeaf) {
            EXPECT_EQ(tree->GetNode(1).last, c.leftLast);
            EXPECT_EQ(tree->GetNode(2).first, c.leftLast + 1);
        }
        if (c.count == 1) {
            EXPECT_EQ(tree->GetPairCount(), 0u);
        }
    }
}

TEST_F(TreeWorldTest, PairsEqualBruteForce)
{
    ShapeRandom random(7);
    for (int i = 0; i < 400; ++i) {
        const Vector4 at{random.Uniform(-20, 20), random.Uniform(-3, 3), random.Uniform(-20, 20), 0};
        CCollisionObject* object = i % 2 == 0 ? rig.system->CreateSphere(at, random.Uniform(0.2f, 1.5f))
                                              : rig.system->CreateCapsule(at, random.UnitVector(),
                                                                          random.Uniform(0.2f, 2), random.Uniform(0.2f, 1));
        Add(object, i % 3 != 0);
        object->categoryBits = uint64_t{1} << (i % 5);
        if (i % 7 == 0)
            object->ignoreMask = uint64_t{1} << 2;
    }
    // Touching boxes count: two unit boxes face to face.
    Add(rig.system->CreateBox(collisiontest::UnitAxesBox(Vector4{1, 1, 1, 0})));
    qmgl::CCollisionBox box = collisiontest::UnitAxesBox(Vector4{1, 1, 1, 0});
    box.centre = Vector4{2, 0, 0, 0};
    Add(rig.system->CreateBox(box), false);
    ASSERT_TRUE(Tree().Step(nullptr, 0, false));
    const std::vector<uint32_t> pairs = Pairs();
    EXPECT_EQ(pairs, BrutePairs());
    EXPECT_EQ(std::adjacent_find(pairs.begin(), pairs.end()), pairs.end()) << "no pair twice";
    EXPECT_TRUE(std::binary_search(pairs.begin(), pairs.end(), uint32_t{(400u << 16) | 401u}));
    EXPECT_GT(pairs.size(), 50u);

    // A second step with nothing queued: the reused boxes list no pair.
    for (CCollisionObject* object : objects)
        object->queued = 0;
    ASSERT_TRUE(tree->Step(nullptr, 0, false));
    EXPECT_EQ(tree->GetPairCount(), 0u) << "resting objects make no pairs";
    // One moved object brings back exactly its own pairs.
    objects[400]->queued = 1;
    ASSERT_TRUE(tree->Step(nullptr, 0, false));
    EXPECT_EQ(Pairs(), BrutePairs());
}

TEST_F(TreeWorldTest, SplitStepListsTheSamePairsAsTheSerialStep)
{
    ShapeRandom random(19);
    // Dense enough that tasks fill and flush their key buffers more than once.
    for (int i = 0; i < 1500; ++i) {
        const Vector4 at{random.Uniform(-12, 12), random.Uniform(-2, 2), random.Uniform(-12, 12), 0};
        CCollisionObject* object = rig.system->CreateSphere(at, random.Uniform(0.5f, 2.0f));
        Add(object, i % 4 != 0);
    }
    ASSERT_TRUE(Tree().Step(nullptr, 0, false));
    const std::vector<uint32_t> raw(tree->GetPairs(), tree->GetPairs() + tree->GetPairCount());
    const std::vector<uint32_t> serial = Pairs();
    ASSERT_EQ(serial, BrutePairs());
    // More keys than 32 full buffers: every task flushes during its search.
    ASSERT_GT(serial.size(), 32u * 1024u);
    collisiontest::ThreadPoolExecutor executor(4);
    for (int round = 0; round < 3; ++round) {
        tree->SetParallel(true);
        ASSERT_TRUE(tree->Step(nullptr, 0, false, &executor));
        EXPECT_EQ(Pairs(), serial) << "round " << round;
    }
    // Without the parallel flag the executor is left alone: the serial order.
    tree->SetParallel(false);
    ASSERT_TRUE(tree->Step(nullptr, 0, false, &executor));
    EXPECT_EQ(std::vector<uint32_t>(tree->GetPairs(), tree->GetPairs() + tree->GetPairCount()), raw);
}

// Walks both trees from the root and compares every node they reach and
// every record: the split build must give the one-thread build's tree.
void ExpectSameTree(const CCollisionWorldST& serial, const CCollisionWorldST& split)
{
    ASSERT_EQ(serial.GetTreeCount(), split.GetTreeCount());
    ASSERT_EQ(serial.HasRoot(), split.HasRoot());
    if (serial.GetTreeCount() == 0)
        return;
    std::vector<uint64_t> stack{0};
    uint64_t covered = 0;  // records under the leaves reached
    while (!stack.empty()) {
        const uint64_t b = stack.back();
        stack.pop_back();
        const qmgl::S_COLLISION_TREE_NODE& a = serial.GetNode(b);
        const qmgl::S_COLLISION_TREE_NODE& c = split.GetNode(b);
        SCOPED_TRACE(testing::Message() << "node " << b);
        ASSERT_EQ(a.parent, c.parent);
        ASSERT_EQ(a.left, c.left);
        ASSERT_EQ(a.right, c.right);
        ASSERT_EQ(a.first, c.first);
        ASSERT_EQ(a.last, c.last);
        ASSERT_EQ(a.moved, c.moved);
        ASSERT_EQ(std::memcmp(&a.bounds, &c.bounds, sizeof(a.bounds)), 0);
        if (a.left != 0) {
            stack.push_back(a.left);
            stack.push_back(a.right);
        } else {
            covered += a.last - a.first + 1;
        }
    }
    EXPECT_EQ(covered, serial.GetTreeCount());
    for (uint64_t r = 0; r < serial.GetTreeCount(); ++r) {
        ASSERT_EQ(serial.GetRecord(r).object, split.GetRecord(r).object) << "record " << r;
        ASSERT_EQ(serial.GetRecord(r).leaf, split.GetRecord(r).leaf) << "record " << r;
    }
}

TEST_F(TreeWorldTest, SplitBuildGivesTheOneThreadTree)
{
    ShapeRandom random(23);
    for (int i = 0; i < 2000; ++i) {
        const Vector4 at{random.Uniform(-40, 40), random.Uniform(-4, 4), random.Uniform(-40, 40), 0};
        Add(rig.system->CreateSphere(at, random.Uniform(0.3f, 1.5f)), i % 5 != 0);
    }
    CCollisionWorldST& serial = Tree();
    CCollisionWorldST split(&rig.arena, nullptr, &registry, 4);
    split.SetParallel(true);
    collisiontest::ThreadPoolExecutor executor(4);
    // Each region set keeps a tree of another size: large first, so the
    // smaller trees after it sit over the nodes of the larger one (the split
    // build must never descend below a leaf into them), then back up.
    struct Case {
        const char* name;
        float halfWidth;  // of a region centred on the origin; 0: no region
        bool regionsOnly;
    };
    const Case cases[] = {
        {"all", 0, false},        {"a few", 2.5f, true},  {"under nine", 0.9f, true}, {"about a hundred", 9, true},
        {"none", -1, true},       {"half", 28, true},     {"all again", 0, false},    {"regions, not only", 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qmgl::CCollisionAabb region{Vector4{c.halfWidth, 50, c.halfWidth, 0}, Vector4{-c.halfWidth, -50, -c.halfWidth, 0}};
        if (c.halfWidth < 0)
            region = qmgl::CCollisionAabb{Vector4{1000, 1000, 1000, 0}, Vector4{999, 999, 999, 0}};
        const qmgl::CCollisionAabb* regions = c.halfWidth != 0 ? &region : nullptr;
        const uint32_t regionCount = regions != nullptr ? 1 : 0;
        ASSERT_TRUE(serial.Step(regions, regionCount, c.regionsOnly));
        const size_t batchesBefore = executor.Begun().size();
        ASSERT_TRUE(split.Step(regions, regionCount, c.regionsOnly, &executor));
        ExpectSameTree(serial, split);
        std::vector<uint32_t> splitPairs(split.GetPairs(), split.GetPairs() + split.GetPairCount());
        std::sort(splitPairs.begin(), splitPairs.end());
        EXPECT_EQ(splitPairs, Pairs());
        // The refresh, the four levels below the root, then the pair search.
        const std::vector<uint32_t> begun = executor.Begun();
        const std::vector<uint32_t> batches(begun.begin() + static_cast<std::ptrdiff_t>(batchesBefore), begun.end());
        std::vector<uint32_t> expected{32, 2, 4, 8, 16, 32};
        if (split.GetTreeCount() == 0)
            expected = {32};
        else if (split.GetTreeCount() < 2)
            expected = {32, 2, 4, 8, 16};
        EXPECT_EQ(batches, expected);
    }
}

TEST_F(TreeWorldTest, IgnoreMaskVetoesTheirPairInEitherOrder)
{
    CCollisionObject* a = Add(rig.system->CreateSphere(Vector4{0, 0, 0, 0}, 1.0f));
    CCollisionObject* b = Add(rig.system->CreateSphere(Vector4{1, 0, 0, 0}, 1.0f));
    a->categoryBits = 1;
    b->categoryBits = 2;
    for (int order = 0; order < 2; ++order) {
        a->ignoreMask = order == 0 ? 2 : 0;
        b->ignoreMask = order == 0 ? 0 : 1;
        ASSERT_TRUE(Tree().Step(nullptr, 0, false));
        EXPECT_EQ(tree->GetPairCount(), 0u);
    }
    a->ignoreMask = b->ignoreMask = 0;
    ASSERT_TRUE(tree->Step(nullptr, 0, false));
    EXPECT_EQ(tree->GetPairCount(), 1u);
}

TEST_F(TreeWorldTest, RegionsKeepOnlyTheirObjects)
{
    Row(12, 0.5f);
    const qmgl::CCollisionAabb nowhere{Vector4{101, 101, 101, 0}, Vector4{100, 100, 100, 0}};
    ASSERT_TRUE(Tree().Step(&nowhere, 1, true));
    EXPECT_FALSE(tree->HasRoot()) << "a region over nothing leaves the tree empty";
    EXPECT_EQ(tree->GetPairCount(), 0u);
    // A region over the first three spheres (x 0 to 1) keeps only their pairs.
    const qmgl::CCollisionAabb start{Vector4{1.05f, 1, 1, 0}, Vector4{-1, -1, -1, 0}};
    ASSERT_TRUE(tree->Step(&start, 1, true));
    EXPECT_EQ(tree->GetTreeCount(), 3u) << "the fourth sphere's box starts at x = 1.1";
    for (uint64_t i = 0; i < tree->GetPairCount(); ++i)
        EXPECT_LT(tree->GetPairs()[i] & 0xFFFFu, 3u);
    EXPECT_GT(tree->GetPairCount(), 0u);
}

TEST_F(TreeWorldTest, RemovedSlotClearsItsRecordAndReserveKeepsTheTree)
{
    Row(10, 1.0f);
    ASSERT_TRUE(Tree().Step(nullptr, 0, false));
    const uint64_t before = tree->GetBuiltCount();
    CCollisionObject* removed = objects[3];
    tree->RemoveSlot(3, 9);
    bool cleared = false;
    for (uint64_t r = 0; r < before; ++r) {
        EXPECT_NE(tree->GetRecord(r).object, removed);
        cleared = cleared || tree->GetRecord(r).object == nullptr;
    }
    EXPECT_TRUE(cleared);
    ASSERT_TRUE(tree->Reserve(64));
    EXPECT_EQ(tree->GetBuiltCount(), before);
    EXPECT_EQ(tree->GetNode(0).last, 9u) << "the last tree survives a reservation";
}

}  // namespace

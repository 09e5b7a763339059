// The world front over the tree broad phase: the same pair jobs as the
// threaded broad phase on scenes without exact touches, touching boxes
// paired only by the tree, resting objects unpaired, removal and growth.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "../collision_rig.h"
#include "../collision_test_util.h"
#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/collision/world/collision_world_st.h"

namespace {

using collisiontest::CollisionRig;
using collisiontest::Drop;
using Math::Vector4;
using qmgl::CCollisionObject;
using qmgl::CCollisionWorld;

using PairSet = std::set<std::pair<const CCollisionObject*, const CCollisionObject*>>;

// The pairs the last update queued as pair jobs, unordered.
PairSet QueuedPairs(CCollisionWorld* world)
{
    PairSet out;
    const uint64_t n = world->GetJobCount(0);
    world->BeginJobIteration(0);
    for (uint64_t i = 0; i < n; ++i) {
        void* data = nullptr;
        void* record = nullptr;
        if (!world->NextUnclaimedPairJob(&data, &record))
            break;
        const auto* job = static_cast<const qmgl::S_COLLISION_PAIR_JOB*>(record);
        out.emplace(std::min<const CCollisionObject*>(job->a, job->b), std::max<const CCollisionObject*>(job->a, job->b));
    }
    return out;
}

class TreeWorldFront : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (CCollisionWorld* w : {tree, threaded}) {
            if (w != nullptr) {
                w->Clear();
                w->ReleaseReference();
            }
        }
        for (CCollisionObject* o : objects)
            Drop(o);
    }
    void MakeWorlds(uint64_t capacity = 4)
    {
        qmgl::S_COLLISION_WORLD_DESC desc;
        desc.capacity = capacity;
        desc.useTree = 1;
        tree = rig.system->CreateWorld(0, &desc);
        desc.useTree = 0;
        threaded = rig.system->CreateWorld(0, &desc);
        ASSERT_NE(tree, nullptr);
        ASSERT_NE(threaded, nullptr);
    }
    CCollisionObject* AddSphere(const Vector4& centre, float radius)
    {
        CCollisionObject* o = rig.system->CreateSphere(centre, radius);
        objects.push_back(o);
        EXPECT_TRUE(tree->AddObject(o));
        EXPECT_TRUE(threaded->AddObject(o));
        return o;
    }
    bool Step(CCollisionWorld* w) { return w->Update(false, false, false, true, false, nullptr, nullptr, 0, false); }

    CollisionRig rig{1024};
    CCollisionWorld* tree = nullptr;
    CCollisionWorld* threaded = nullptr;
    std::vector<CCollisionObject*> objects;
};

TEST_F(TreeWorldFront, QueuesTheSamePairsAsTheThreadedWorldAndBruteForce)
{
    MakeWorlds();  // small capacity: both grow while objects are added
    collisiontest::ShapeRandom random(69);
    for (int i = 0; i < 300; ++i)
        AddSphere(random.Point(20.0f), random.Uniform(0.3f, 1.5f));
    ASSERT_TRUE(Step(tree));
    ASSERT_TRUE(Step(threaded));
    const PairSet fromTree = QueuedPairs(tree);
    EXPECT_EQ(fromTree, QueuedPairs(threaded));
    PairSet brute;
    std::vector<qmgl::CCollisionAabb> bounds(objects.size());
    for (size_t i = 0; i < objects.size(); ++i)
        objects[i]->GetWorldBounds(&bounds[i]);
    for (size_t i = 0; i < objects.size(); ++i)
        for (size_t j = i + 1; j < objects.size(); ++j)
            if (bounds[i].Overlaps(bounds[j]))
                brute.emplace(std::min<const CCollisionObject*>(objects[i], objects[j]),
                              std::max<const CCollisionObject*>(objects[i], objects[j]));
    EXPECT_EQ(fromTree, brute);
    EXPECT_GT(fromTree.size(), 20u);
    EXPECT_EQ(tree->GetCandidatePairCount(), brute.size());

    // Nothing moved: no pair at the next step. One moved: only its pairs.
    ASSERT_TRUE(Step(tree));
    EXPECT_EQ(tree->GetCandidatePairCount(), 0u);
    Vector4 there;
    objects[0]->SetPosition(*objects[1]->GetPosition(&there));
    ASSERT_TRUE(Step(tree));
    const PairSet moved = QueuedPairs(tree);
    EXPECT_FALSE(moved.empty());
    for (const auto& p : moved)
        EXPECT_TRUE(p.first == objects[0] || p.second == objects[0]);
}

TEST_F(TreeWorldFront, TouchingBoxesPairOnlyInTheTreeAndRemovalForgetsTheObject)
{
    MakeWorlds();
    CCollisionObject* a = AddSphere(Vector4{0, 0, 0, 0}, 1.0f);
    CCollisionObject* b = AddSphere(Vector4{2, 0, 0, 0}, 1.0f);  // boxes touch at x = 1
    CCollisionObject* c = AddSphere(Vector4{0, 1.5f, 0, 0}, 1.0f);
    ASSERT_TRUE(Step(tree));
    const PairSet pairs = QueuedPairs(tree);
    EXPECT_EQ(pairs.count({std::min<const CCollisionObject*>(a, b), std::max<const CCollisionObject*>(a, b)}), 1u);
    EXPECT_EQ(pairs.size(), 3u);  // a-b touching, a-c, b-c
    tree->RemoveObject(c);
    c->SetPosition(Vector4{0.5f, 0, 0, 0});
    a->SetPosition(Vector4{0, 0, 0.1f, 0});
    ASSERT_TRUE(Step(tree));
    const PairSet after = QueuedPairs(tree);
    EXPECT_EQ(after.size(), 1u);
    for (const auto& p : after)
        EXPECT_TRUE(p.first != c && p.second != c);
    EXPECT_EQ(tree->GetTree()->GetBuiltCount(), 2u);
}

TEST_F(TreeWorldFront, ClearEmptiesTheTree)
{
    MakeWorlds();
    AddSphere(Vector4{0, 0, 0, 0}, 1.0f);
    AddSphere(Vector4{1, 0, 0, 0}, 1.0f);
    ASSERT_TRUE(Step(tree));
    EXPECT_EQ(tree->GetCandidatePairCount(), 1u);
    tree->Clear();
    EXPECT_EQ(tree->GetObjectCount(), 0u);
    EXPECT_FALSE(tree->GetTree()->HasRoot());
    ASSERT_TRUE(Step(tree));
    EXPECT_EQ(tree->GetCandidatePairCount(), 0u);
}

}  // namespace

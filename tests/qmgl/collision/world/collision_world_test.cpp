// The collision world front: settings, the object registry, listeners and
// how Update turns candidate pairs into tests.
#include "qmgl/collision/world/collision_world.h"

#include <gtest/gtest.h>

#include <vector>

#include "../collision_rig.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/shape/collision_sphere.h"
#include "qmgl/collision/world/collision_task.h"
#include "thread_pool_executor.h"

namespace {

using collisiontest::CollisionRig;
using collisiontest::Drop;
using Math::Vector4;
using qmgl::CCollisionObject;
using qmgl::CCollisionWorld;

// A pair listener that records what it saw and answers a fixed verdict,
// optionally writing a kind into the query.
class RecordingListener final : public qmgl::CCollisionCallback {
public:
    struct Log {
        std::vector<std::pair<CCollisionObject*, CCollisionObject*>> pairs;
        uint64_t answer = 1;
        int64_t kind = qmgl::kPairKindUndecided;
    };
    explicit RecordingListener(Log* log) : m_log(log) {}
    uint64_t Invoke(void*, void*, void*) override
    {
        auto* query = static_cast<qmgl::S_COLLISION_PAIR_QUERY*>(m_query);
        m_log->pairs.emplace_back(query->a, query->b);
        if (m_log->kind != qmgl::kPairKindUndecided)
            query->kind = m_log->kind;
        return m_log->answer;
    }
    void* GetArgumentSlot(uint32_t which, uint64_t* size) override
    {
        *size = which == 0 ? sizeof(m_query) : 0;
        return which == 0 ? &m_query : nullptr;
    }
    qmgl::CCollisionCallback* CopyTo(void* storage) const override { return ::new (storage) RecordingListener(*this); }

private:
    Log* m_log;
    void* m_query = nullptr;
};

class WorldTest : public ::testing::Test {
protected:
    explicit WorldTest(uint8_t parallel = 0) : rig(64, parallel) {}
    void TearDown() override
    {
        if (world != nullptr) {
            world->Clear();
            EXPECT_EQ(world->GetObjectCount(), 0u);
            world->ReleaseReference();
        }
        for (CCollisionObject* object : objects)
            Drop(object);
    }
    CCollisionObject* Sphere(const Vector4& centre, float radius = 1.0f)
    {
        CCollisionObject* object = rig.system->CreateSphere(centre, radius);
        objects.push_back(object);
        EXPECT_TRUE(world->AddObject(object));
        return object;
    }
    bool Step() { return world->Update(true, true, true, true, false, nullptr, nullptr, 0, false); }
    uint64_t JobsOfKind(int64_t kind)
    {
        uint64_t count = 0;
        qmgl::CCollisionJobRunner& runner = world->GetRunner(0);
        for (uint64_t i = 0; i < runner.GetCount(); ++i)
            count += static_cast<const qmgl::S_COLLISION_PAIR_JOB*>(runner.GetRecord(i))->kind == kind;
        return count;
    }

    CollisionRig rig;
    CCollisionWorld* world = nullptr;
    std::vector<CCollisionObject*> objects;
};

TEST_F(WorldTest, SettingsAreNormalisedAndNeverZero)
{
    world = rig.system->CreateWorld(20, nullptr);
    ASSERT_NE(world, nullptr);
    const qmgl::S_COLLISION_WORLD_DESC& s = world->GetSettings();
    EXPECT_EQ(s.capacity, 32u);
    EXPECT_EQ(s.growth, 32u);
    EXPECT_EQ(s.jobCapacity, 32u);
    EXPECT_EQ(s.jobGrowth, 32u);
    EXPECT_EQ(s.implementationAllocator, &rig.arena);

    qmgl::S_COLLISION_WORLD_DESC zero;
    zero.capacity = 0;
    CCollisionWorld* tiny = rig.system->CreateWorld(0, &zero);
    ASSERT_NE(tiny, nullptr);
    EXPECT_EQ(tiny->GetSettings().capacity, 1u);
    EXPECT_EQ(tiny->GetSettings().growth, 1u);
    EXPECT_EQ(tiny->GetSettings().jobGrowth, 1u);
    CCollisionObject* a = rig.system->CreateSphere(Vector4{}, 1.0f);
    CCollisionObject* b = rig.system->CreateSphere(Vector4{}, 1.0f);
    EXPECT_TRUE(tiny->AddObject(a));
    EXPECT_TRUE(tiny->AddObject(b)) << "a world of capacity 0 still grows";
    EXPECT_TRUE(tiny->Update(true, true, true, true, false, nullptr, nullptr, 0, false));
    EXPECT_EQ(tiny->GetJobCount(0), 1u);
    tiny->ReleaseReference();
    Drop(a);
    Drop(b);

    qmgl::S_COLLISION_WORLD_DESC tree;
    tree.useTree = 1;
    CCollisionWorld* treeWorld = rig.system->CreateWorld(0, &tree);
    ASSERT_NE(treeWorld, nullptr);
    EXPECT_TRUE(treeWorld->IsTree());
    EXPECT_FALSE(treeWorld->IsThreaded());
    EXPECT_EQ(rig.system->GetWorldCount(), 2u);
    treeWorld->ReleaseReference();
    EXPECT_EQ(rig.system->GetWorldCount(), 1u);
}

TEST_F(WorldTest, RegistryAddsOnceAndRemovalMovesTheLastObjectIntoTheGap)
{
    world = rig.system->CreateWorld(0, nullptr);
    CCollisionObject* a = Sphere(Vector4{0, 0, 0, 0});
    CCollisionObject* b = Sphere(Vector4{10, 0, 0, 0});
    CCollisionObject* c = Sphere(Vector4{20, 0, 0, 0});
    EXPECT_FALSE(world->AddObject(b));
    EXPECT_FALSE(world->AddObject(nullptr));
    EXPECT_EQ(world->GetObjectCount(), 3u);
    EXPECT_EQ(b->GetReferenceCount(), 2);
    EXPECT_TRUE(world->IsDirty());
    ASSERT_TRUE(Step());
    EXPECT_FALSE(world->IsDirty());

    world->RemoveObject(b);
    EXPECT_EQ(world->GetObjectCount(), 2u);
    EXPECT_EQ(world->GetObject(1), c);
    EXPECT_EQ(c->worldIndex, 1);
    EXPECT_EQ(a->worldIndex, 0);
    EXPECT_EQ(b->world, nullptr);
    EXPECT_EQ(b->worldIndex, -1);
    EXPECT_EQ(b->GetReferenceCount(), 1);
    EXPECT_FALSE(world->ContainsObject(b));
    EXPECT_TRUE(world->ContainsObject(c));
    world->RemoveObject(b);  // absent: nothing happens
    EXPECT_EQ(world->GetObjectCount(), 2u);
}

TEST_F(WorldTest, ListenerModesFilterByTheIdsBit)
{
    world = rig.system->CreateWorld(0, nullptr);
    CCollisionObject* a = Sphere(Vector4{0, 0, 0, 0});
    CCollisionObject* b = Sphere(Vector4{1, 0, 0, 0});
    struct Case {
        uint32_t mode;
        uint16_t bitsA;
        uint16_t bitsB;
        bool applies;
    };
    // Id 33 uses bit 1 (33 mod 32).
    const Case cases[] = {
        {0, 2, 2, true},  {0, 2, 1, false}, {1, 2, 1, true},  {1, 1, 1, false},
        {2, 2, 1, true},  {2, 2, 2, false}, {2, 1, 1, false}, {7, 2, 2, false},
    };
    for (const Case& c : cases) {
        RecordingListener::Log log;
        RecordingListener listener(&log);
        ASSERT_TRUE(world->AddListener(33, 0, c.mode, &listener));
        a->listenerMask = c.bitsA;
        b->listenerMask = c.bitsB;
        a->SetPosition(Vector4{0, 0, 0, 0});
        ASSERT_TRUE(Step());
        EXPECT_EQ(log.pairs.size(), c.applies ? 1u : 0u) << "mode " << c.mode << " bits " << c.bitsA << "/" << c.bitsB;
        ASSERT_TRUE(world->AddListener(33, 0, 99, &listener));  // replaced in place: never applies
    }
}

TEST_F(WorldTest, ListenerVerdictsChooseTheTest)
{
    world = rig.system->CreateWorld(0, nullptr);
    Sphere(Vector4{0, 0, 0, 0});
    Sphere(Vector4{1, 0, 0, 0});
    Sphere(Vector4{20, 0, 0, 0});
    Sphere(Vector4{21, 0, 0, 0});
    RecordingListener::Log log;
    RecordingListener listener(&log);
    ASSERT_TRUE(world->AddListener(32, 0, 1, &listener));  // bit 0, which every object carries

    ASSERT_TRUE(Step());
    EXPECT_EQ(JobsOfKind(qmgl::kPairKindContact), 2u) << "accepted pairs get the contact test";

    log.answer = 0;
    world->QueueAllObjects(1);
    ASSERT_TRUE(Step());
    EXPECT_EQ(world->GetJobCount(0), 0u) << "refused without a kind: no test";

    log.kind = qmgl::kPairKindOverlap;
    world->QueueAllObjects(1);
    ASSERT_TRUE(Step());
    EXPECT_EQ(JobsOfKind(qmgl::kPairKindOverlap), 2u);
    EXPECT_EQ(world->GetJobCount(0), 2u) << "refused with kind 0: the overlap test only";

    log.kind = 2;
    world->QueueAllObjects(1);
    EXPECT_FALSE(Step()) << "an unknown kind fails the step";
    EXPECT_EQ(log.pairs.size(), 8u) << "but every pair was still offered";

    // With no applicable listener at all the pair gets the contact test.
    ASSERT_TRUE(world->AddListener(0, 0, 99, qmgl::CCollisionFunctionCallable::AcceptAll()));
    ASSERT_TRUE(world->AddListener(32, 0, 99, &listener));
    world->QueueAllObjects(1);
    ASSERT_TRUE(Step());
    EXPECT_EQ(JobsOfKind(qmgl::kPairKindContact), 2u);
}

TEST_F(WorldTest, JobFunctionsAreInjectableAndRecordsAreWalkedInOrder)
{
    world = rig.system->CreateWorld(0, nullptr);
    // Radius 1, centres 1.5 apart: 0.5 deep.
    CCollisionObject* a = Sphere(Vector4{0, 0, 0, 0});
    CCollisionObject* b = Sphere(Vector4{1.5f, 0, 0, 0});
    ASSERT_TRUE(Step());
    void* data = nullptr;
    void* record = nullptr;
    ASSERT_TRUE(world->DispatchEvents(false, nullptr));
    ASSERT_TRUE(world->NextUnclaimedPairJob(&data, &record));
    const auto* job = static_cast<const qmgl::S_COLLISION_PAIR_JOB*>(record);
    EXPECT_EQ(job->result, 1) << "the default contact job runs the shape-pair dispatch";
    EXPECT_TRUE((job->a == a && job->b == b) || (job->a == b && job->b == a));
    // The normal points from the record's A towards its B.
    const float towardB = job->b->ShapeAs<qmgl::CCollisionSphere>().centre.x - job->a->ShapeAs<qmgl::CCollisionSphere>().centre.x;
    EXPECT_NEAR(job->normal[0], towardB > 0 ? 1.0f : -1.0f, 1e-5f);
    EXPECT_NEAR(job->pointB.x - job->pointA.x, towardB > 0 ? -0.5f : 0.5f, 1e-4f);
    EXPECT_EQ(data, &job->pointA);
    EXPECT_FALSE(world->NextUnclaimedPairJob(&data, &record));

    // Apart: the default job reports no contact.
    a->SetPosition(Vector4{-1.5f, 0, 0, 0});
    b->SetPosition(Vector4{1.5f, 0, 0, 0});
    ASSERT_TRUE(Step());
    EXPECT_EQ(world->GetJobCount(0), 0u) << "boxes apart: no pair to test";

    qmgl::SetCollisionPairJobFunctions(nullptr, [](void* r) { static_cast<qmgl::S_COLLISION_PAIR_JOB*>(r)->result = 7; });
    a->SetPosition(Vector4{0.5f, 0, 0, 0});
    ASSERT_TRUE(Step());
    ASSERT_TRUE(world->NextUnclaimedPairJob(&data, &record));
    EXPECT_EQ(static_cast<const qmgl::S_COLLISION_PAIR_JOB*>(record)->result, 7);
    qmgl::SetCollisionPairJobFunctions(nullptr, nullptr);
}

TEST_F(WorldTest, WithTheParallelSwitchOffEveryRunnerRunsHere)
{
    world = rig.system->CreateWorld(0, nullptr);
    Sphere(Vector4{0, 0, 0, 0});
    Sphere(Vector4{1, 0, 0, 0});
    collisiontest::ThreadPoolExecutor executor(2);
    ASSERT_TRUE(world->Update(true, true, true, true, false, &executor, nullptr, 0, false));
    EXPECT_TRUE(executor.Begun().empty()) << "the executor is never used";
    EXPECT_TRUE(world->AreJobsDone(0));
    EXPECT_EQ(world->GetJobCount(0), 1u);
}

TEST_F(WorldTest, SlotKeysLimitAWorldTo65536Objects)
{
    qmgl::S_COLLISION_WORLD_DESC desc;
    desc.capacity = 65536;
    desc.growth = 16;
    world = rig.system->CreateWorld(0, &desc);
    ASSERT_NE(world, nullptr);
    for (uint32_t i = 0; i < 65536; ++i) {
        CCollisionObject* object = rig.system->CreateSphere(Vector4{float(i % 256) * 3, 0, float(i / 256) * 3, 0}, 1);
        ASSERT_NE(object, nullptr);
        objects.push_back(object);
        ASSERT_TRUE(world->AddObject(object)) << i;
    }
    CCollisionObject* extra = rig.system->CreateSphere(Vector4{}, 1);
    EXPECT_FALSE(world->AddObject(extra)) << "object 65,537 would alias slot 0";
    Drop(extra);
}

}  // namespace

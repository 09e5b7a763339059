// The threaded broad phase against the all-pairs oracle: the candidate pairs
// a pair listener sees are the strictly overlapping pairs with at least one
// moved object, each once, whichever way the step runs.
#include "qmgl/collision/world/collision_world_mt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <random>
#include <limits>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

#include "../collision_rig.h"
#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/world/collision_job_runner.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/world/collision_task.h"
#include "qmgl/collision/world/collision_world.h"
#include "support/collision/shape_oracles.h"
#include "thread_pool_executor.h"

namespace {

using collisiontest::CollisionRig;
using collisiontest::Drop;
using Math::Vector4;
using qmgl::CCollisionObject;
using qmgl::CCollisionWorld;
using CollisionBroadPhasePair = std::pair<uint32_t, uint32_t>;

// Records every candidate pair (by the objects' user numbers) and refuses it.
class PairRecorder final : public qmgl::CCollisionCallback {
public:
    explicit PairRecorder(std::vector<CollisionBroadPhasePair>* out) : m_out(out) {}
    uint64_t Invoke(void*, void*, void*) override
    {
        auto* q = static_cast<qmgl::S_COLLISION_PAIR_QUERY*>(m_query);
        const auto a = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(q->a->userData));
        const auto b = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(q->b->userData));
        m_out->emplace_back(std::min(a, b), std::max(a, b));
        return 0;
    }
    void* GetArgumentSlot(uint32_t which, uint64_t* size) override
    {
        *size = which == 0 ? sizeof(m_query) : 0;
        return which == 0 ? &m_query : nullptr;
    }
    qmgl::CCollisionCallback* CopyTo(void* storage) const override { return ::new (storage) PairRecorder(*this); }

private:
    std::vector<CollisionBroadPhasePair>* m_out;
    void* m_query = nullptr;
};

enum class Way { Serial, Executor, OpenMp };

class BroadPhaseTest : public ::testing::Test {
protected:
    BroadPhaseTest() : rig(512, 1) {}
    void TearDown() override
    {
        for (CCollisionWorld* w : worlds) {
            w->Clear();
            w->ReleaseReference();
        }
        for (CCollisionObject* object : objects)
            Drop(object);
    }

    CCollisionWorld* NewWorld()
    {
        qmgl::S_COLLISION_WORLD_DESC desc;
        desc.capacity = 256;
        CCollisionWorld* world = rig.system->CreateWorld(0, &desc);
        EXPECT_NE(world, nullptr);
        EXPECT_TRUE(world->AddListener(0, 0, 1, &recorder));
        worlds.push_back(world);
        return world;
    }
    CCollisionObject* Box(const Vector4& centre, const Vector4& half)
    {
        qmgl::CCollisionBox box;
        box.Set(centre, Vector4{1, 0, 0, 0}, Vector4{0, 1, 0, 0}, Vector4{0, 0, 1, 0}, half);
        CCollisionObject* object = rig.system->CreateBox(box);
        object->userData = reinterpret_cast<void*>(uintptr_t{objects.size()});
        objects.push_back(object);
        return object;
    }
    bool Step(CCollisionWorld* world, Way way)
    {
        seen.clear();
        return world->Update(true, true, way != Way::Serial, true, false, way == Way::Executor ? &executor : nullptr,
                             nullptr, 0, false);
    }
    std::vector<CollisionBroadPhasePair> Expected(const std::set<uint32_t>& moved) const
    {
        std::vector<qmgl::CCollisionAabb> boxes(objects.size());
        for (size_t i = 0; i < objects.size(); ++i)
            objects[i]->GetWorldBounds(&boxes[i]);
        std::vector<CollisionBroadPhasePair> out;
        for (const CollisionBroadPhasePair& p : shapeoracle::StrictOverlapPairs(boxes)) {
            const CCollisionObject* a = objects[p.first];
            const CCollisionObject* b = objects[p.second];
            if ((a->categoryBits & b->ignoreMask) != 0 || (b->categoryBits & a->ignoreMask) != 0)
                continue;
            if (moved.count(p.first) != 0 || moved.count(p.second) != 0)
                out.push_back(p);
        }
        return out;
    }
    static std::vector<CollisionBroadPhasePair> Sorted(std::vector<CollisionBroadPhasePair> pairs)
    {
        std::sort(pairs.begin(), pairs.end());
        return pairs;
    }

    CollisionRig rig;
    collisiontest::ThreadPoolExecutor executor{4};
    std::vector<CollisionBroadPhasePair> seen;
    PairRecorder recorder{&seen};
    std::vector<CCollisionWorld*> worlds;
    std::vector<CCollisionObject*> objects;
};

TEST_F(BroadPhaseTest, TwoThousandBoxesMatchTheOracleInEveryWay)
{
    std::mt19937 random(2024);
    std::uniform_real_distribution<float> position(-100.0f, 100.0f);
    std::uniform_real_distribution<float> size(0.5f, 4.0f);
    for (int i = 0; i < 2000; ++i) {
        CCollisionObject* object = Box(Vector4{position(random), position(random) * 0.1f, position(random), 0},
                                       Vector4{size(random), size(random), size(random), 0});
        if (i % 7 == 0) {
            object->categoryBits = 1;
            object->ignoreMask = i % 14 == 0 ? 2 : 0;
        } else if (i % 11 == 0) {
            object->categoryBits = 2;
        }
    }
    std::vector<Way> ways = {Way::Serial, Way::Executor};
    if (qmgl::CollisionHasOpenMp())
        ways.push_back(Way::OpenMp);
    for (Way way : ways) {
        CCollisionWorld* world = NewWorld();
        for (CCollisionObject* object : objects)
            ASSERT_TRUE(world->AddObject(object));
        std::set<uint32_t> all;
        for (uint32_t i = 0; i < objects.size(); ++i)
            all.insert(i);
        ASSERT_TRUE(Step(world, way));
        EXPECT_EQ(Sorted(seen), Expected(all)) << "first step, way " << int(way);

        ASSERT_TRUE(Step(world, way));
        EXPECT_TRUE(seen.empty()) << "nothing queued, nothing paired";

        std::set<uint32_t> moved;
        std::uniform_int_distribution<uint32_t> pick(0, 1999);
        while (moved.size() < 200)
            moved.insert(pick(random));
        for (uint32_t i : moved)
            objects[i]->SetPosition(Vector4{position(random), position(random) * 0.1f, position(random), 0});
        ASSERT_TRUE(Step(world, way));
        const std::vector<CollisionBroadPhasePair> expected = Expected(moved);
        EXPECT_GT(expected.size(), 20u);
        EXPECT_EQ(seen.size(), expected.size()) << "each pair once, way " << int(way);
        EXPECT_EQ(Sorted(seen), expected) << "way " << int(way);
        world->Clear();
    }
}

TEST_F(BroadPhaseTest, OpenMpTeamsOfOneAndSixteenGiveTheSameLists)
{
    if (!qmgl::CollisionHasOpenMp())
        GTEST_SKIP() << "built without OpenMP";
    std::mt19937 random(5);
    std::uniform_real_distribution<float> position(-30.0f, 30.0f);
    for (int i = 0; i < 600; ++i)
        Box(Vector4{position(random), 0, position(random), 0}, Vector4{1.5f, 1, 1.5f, 0});
    std::vector<std::vector<uint32_t>> lists[2];
    for (int team = 0; team < 2; ++team) {
        CCollisionWorld* world = NewWorld();
        world->GetThreaded()->SetTeamSize(team == 0 ? 1 : 16);
        for (CCollisionObject* object : objects)
            ASSERT_TRUE(world->AddObject(object));
        ASSERT_TRUE(Step(world, Way::OpenMp));
        for (uint32_t f = 0; f < qmgl::kZoneCombinations; ++f) {
            const auto& list = world->GetThreaded()->GetPairList(f);
            lists[team].emplace_back(list.storage, list.storage + list.count);
        }
        world->Clear();
    }
    EXPECT_EQ(lists[0], lists[1]);
}

TEST_F(BroadPhaseTest, TouchingBoxesDoNotPairAndNonFiniteBoundsStopNothing)
{
    CCollisionWorld* world = NewWorld();
    Box(Vector4{0, 0, 0, 0}, Vector4{1, 1, 1, 0});
    Box(Vector4{2, 0, 0, 0}, Vector4{1, 1, 1, 0});  // shares a face with the first
    Box(Vector4{10, 0, 0, 0}, Vector4{1, 1, 1, 0});
    Box(Vector4{11, 0.5f, 0.5f, 0}, Vector4{1, 1, 1, 0});
    CCollisionObject* broken = Box(Vector4{0, 0, 50, 0}, Vector4{1, 1, 1, 0});
    broken->SetPosition(Vector4{std::numeric_limits<float>::infinity(), 0, 0, 0});
    for (CCollisionObject* object : objects)
        ASSERT_TRUE(world->AddObject(object));
    ASSERT_TRUE(Step(world, Way::Serial));
    EXPECT_EQ(Sorted(seen), (std::vector<CollisionBroadPhasePair>{{2, 3}}));
    const qmgl::S_COLLISION_BOUNDS& record = world->GetThreaded()->GetBounds()[broken->worldIndex];
    EXPECT_EQ(record.max[0], FLT_MAX);
    EXPECT_EQ(record.min[2], FLT_MAX);
}

TEST_F(BroadPhaseTest, RemovingAnObjectAtTheEdgeShrinksTheWorldBox)
{
    CCollisionWorld* world = NewWorld();
    Box(Vector4{0, 0, 0, 0}, Vector4{1, 1, 1, 0});
    Box(Vector4{5, 0, 0, 0}, Vector4{1, 1, 1, 0});
    CCollisionObject* far = Box(Vector4{100, 0, 0, 0}, Vector4{1, 1, 1, 0});
    for (CCollisionObject* object : objects)
        ASSERT_TRUE(world->AddObject(object));
    ASSERT_TRUE(Step(world, Way::Serial));
    EXPECT_FLOAT_EQ(world->GetThreaded()->GetWorldBox().max.x, 101.0f);
    world->RemoveObject(far);
    ASSERT_TRUE(Step(world, Way::Serial));
    EXPECT_TRUE(world->GetThreaded()->WasWorldBoxRebuilt());
    EXPECT_FLOAT_EQ(world->GetThreaded()->GetWorldBox().max.x, 6.0f);
}

TEST_F(BroadPhaseTest, AFullPairListIsCountedAndFailsTheUpdate)
{
    CCollisionWorld* world = NewWorld();
    // 91 boxes around one point: 4,095 pairs in one list; one more gives 4,186.
    for (int i = 0; i < 92; ++i)
        Box(Vector4{0.001f * i, 0, 0.001f * i, 0}, Vector4{1, 1, 1, 0});
    for (CCollisionObject* object : objects)
        ASSERT_TRUE(world->AddObject(object));
    const bool answer = Step(world, Way::Serial);
    const uint64_t recorded = world->GetThreaded()->CountPairs();
    EXPECT_EQ(recorded + world->GetDroppedPairs(), 92u * 91u / 2u);
    if (world->GetDroppedPairs() != 0) {
        EXPECT_FALSE(answer) << "lost pairs are not reported as success";
        bool full = false;
        for (uint32_t f = 0; f < qmgl::kZoneCombinations; ++f)
            full = full || world->GetThreaded()->GetPairList(f).count == qmgl::kMaxPairsPerList;
        EXPECT_TRUE(full);
    } else {
        EXPECT_TRUE(answer);
    }
    EXPECT_EQ(objects[0]->queued, 0) << "the queue is reset all the same";
}

TEST_F(BroadPhaseTest, FourThreadsChangeObjectsBetweenExecutorSteps)
{
    CCollisionWorld* world = NewWorld();
    for (int i = 0; i < 400; ++i)
        Box(Vector4{float(i % 20) * 2.5f, 0, float(i / 20) * 2.5f, 0}, Vector4{1.5f, 1, 1.5f, 0});
    for (CCollisionObject* object : objects)
        ASSERT_TRUE(world->AddObject(object));
    for (int round = 0; round < 20; ++round) {
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&, t] {
                for (size_t i = t; i < objects.size(); i += 4 + size_t(round % 3)) {
                    Vector4 p;
                    objects[i]->GetPosition(&p);
                    objects[i]->SetPosition(Vector4{p.x + 0.25f * float((round + t) % 3 - 1), p.y, p.z, 0});
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        ASSERT_TRUE(Step(world, Way::Executor));
        EXPECT_EQ(world->GetThreaded()->GetQueueCount(), 0u);
    }
    std::set<uint32_t> none;
    EXPECT_TRUE(Expected(none).empty());
}

// Every strip holds exactly the slots whose boxes reach strictly into it,
// after first steps, incremental steps and removals, in every way.
TEST_F(BroadPhaseTest, StripsHoldTheSlotsThatReachIntoThem)
{
    std::mt19937 random(77);
    std::uniform_real_distribution<float> position(-60.0f, 60.0f);
    for (int i = 0; i < 500; ++i)
        Box(Vector4{position(random), 0, position(random) * 0.5f, 0}, Vector4{1.5f, 1, 1.5f, 0});
    auto check = [&](CCollisionWorld* world, const char* when) {
        const qmgl::CCollisionWorldMT* mt = world->GetThreaded();
        const qmgl::S_COLLISION_BOUNDS* records = mt->GetBounds();
        EXPECT_EQ(mt->GetStripAxis(0), 0) << "x is the longer extent";
        for (uint32_t which = 0; which < 2; ++which) {
            const int a = mt->GetStripAxis(which);
            for (uint64_t k = 0; k < mt->GetStripCount(which); ++k) {
                const qmgl::S_COLLISION_INTERVAL strip = mt->GetStripInterval(which, k);
                const uint32_t* bits = mt->GetStrip(which, k);
                for (uint64_t s = 0; s < world->GetObjectCount(); ++s) {
                    const bool expected = records[s].max[a] > strip.low && records[s].min[a] < strip.high;
                    ASSERT_EQ(((bits[s / 32] >> (s % 32)) & 1u) != 0, expected)
                        << when << ": axis " << which << " strip " << k << " slot " << s;
                }
            }
        }
    };
    std::vector<Way> ways = {Way::Serial, Way::Executor};
    if (qmgl::CollisionHasOpenMp())
        ways.push_back(Way::OpenMp);
    for (Way way : ways) {
        SCOPED_TRACE(int(way));
        CCollisionWorld* world = NewWorld();
        for (CCollisionObject* object : objects)
            ASSERT_TRUE(world->AddObject(object));
        ASSERT_TRUE(Step(world, way));
        EXPECT_EQ(world->GetThreaded()->GetStripCount(0), 8u);
        EXPECT_EQ(world->GetThreaded()->GetStripCount(1), 4u);
        check(world, "first step");
        for (size_t i = 0; i < objects.size(); i += 9)
            objects[i]->SetPosition(Vector4{position(random) * 0.5f, 0, position(random) * 0.25f, 0});
        ASSERT_TRUE(Step(world, way));
        check(world, "moved inside the world box");
        // Removals swap the last slot's bits into the gap.
        for (size_t i = 3; i < objects.size(); i += 50)
            world->RemoveObject(objects[i]);
        objects[1]->SetPosition(Vector4{1, 0, 1, 0});
        ASSERT_TRUE(Step(world, way));
        check(world, "after removals");

        const float rect[4] = {-10.0f, 12.0f, -5.0f, 3.0f};
        std::vector<uint32_t> a(world->GetThreaded()->GetStripWordCount());
        std::vector<uint32_t> b(a.size());
        EXPECT_EQ(world->GetThreaded()->GatherStripCandidates(rect, a.data(), b.data()), world->GetObjectCount());
        uint64_t inside = 0;
        for (uint64_t s = 0; s < world->GetObjectCount(); ++s) {
            const qmgl::S_COLLISION_BOUNDS& r = world->GetThreaded()->GetBounds()[s];
            if (r.max[0] > rect[0] && r.min[0] < rect[1] && r.max[2] > rect[2] && r.min[2] < rect[3]) {
                ++inside;
                EXPECT_NE((a[s / 32] >> (s % 32)) & 1u, 0u) << "slot " << s << " is in the rectangle";
            }
        }
        EXPECT_GT(inside, 0u);
        world->Clear();
    }
}

TEST_F(BroadPhaseTest, StripCountsFollowTheSettings)
{
    struct Case {
        uint64_t first;
        uint64_t second;
        uint64_t axis1;
        uint64_t axis2;
    } cases[] = {{8, 4, 8, 4}, {0, 0, 1, 1}, {100, 100, 64, 64}, {3, 10, 3, 3}};
    for (const Case& c : cases) {
        qmgl::S_COLLISION_WORLD_DESC desc;
        desc.stripCount = c.first;
        desc.stripCount2 = c.second;
        CCollisionWorld* world = rig.system->CreateWorld(0, &desc);
        ASSERT_NE(world, nullptr);
        EXPECT_EQ(world->GetThreaded()->GetStripCount(0), c.axis1) << c.first << "/" << c.second;
        EXPECT_EQ(world->GetThreaded()->GetStripCount(1), c.axis2) << c.first << "/" << c.second;
        world->ReleaseReference();
    }
}

TEST_F(BroadPhaseTest, RegionsLimitThePairsToTheBoxesTheyTouch)
{
    CCollisionWorld* world = NewWorld();
    Box(Vector4{0, 0, 0, 0}, Vector4{1, 1, 1, 0});
    Box(Vector4{1, 0, 0, 0}, Vector4{1, 1, 1, 0});
    Box(Vector4{40, 0, 10, 0}, Vector4{1, 1, 1, 0});
    Box(Vector4{41, 0, 10, 0}, Vector4{1, 1, 1, 0});
    for (CCollisionObject* object : objects)
        ASSERT_TRUE(world->AddObject(object));
    qmgl::CCollisionAabb region;
    region.max = Vector4{45, 5, 15, 0};
    region.min = Vector4{35, -5, 5, 0};
    seen.clear();
    ASSERT_TRUE(world->Update(false, false, false, true, false, nullptr, &region, 1, false));
    EXPECT_EQ(Sorted(seen), (std::vector<CollisionBroadPhasePair>{{2, 3}}));
}

// CollisionBroadPhasePair listeners that refuse by parity of the objects' numbers: id 0 asks
// for the overlap test, id 3 (objects carrying bit 3) refuses outright.
uint64_t RefuseEvenWithOverlap(void*, void* a, void*, void*)
{
    auto* q = *static_cast<qmgl::S_COLLISION_PAIR_QUERY**>(a);
    if (reinterpret_cast<uintptr_t>(q->a->userData) % 2 == 0) {
        q->kind = qmgl::kPairKindOverlap;
        return 0;
    }
    return 1;
}

uint64_t RefuseThirds(void*, void* a, void*, void*)
{
    auto* q = *static_cast<qmgl::S_COLLISION_PAIR_QUERY**>(a);
    return reinterpret_cast<uintptr_t>(q->b->userData) % 3 == 0 ? 0 : 1;
}

TEST_F(BroadPhaseTest, ListenerPrePassOnTasksQueuesTheSameTests)
{
    std::mt19937 random(9);
    std::uniform_real_distribution<float> position(-20.0f, 20.0f);
    for (int i = 0; i < 300; ++i) {
        CCollisionObject* object = Box(Vector4{position(random), 0, position(random), 0}, Vector4{1.5f, 1, 1.5f, 0});
        if (i % 2 == 0)
            object->listenerMask |= 1u << 3;
    }
    // The callables take the query through their argument slot.
    class Callable final : public qmgl::CCollisionCallback {
    public:
        using Function = uint64_t (*)(void*, void*, void*, void*);
        explicit Callable(Function f) : m_f(f) {}
        uint64_t Invoke(void*, void*, void*) override { return m_f(nullptr, &m_query, nullptr, nullptr); }
        void* GetArgumentSlot(uint32_t which, uint64_t* size) override
        {
            *size = which == 0 ? sizeof(m_query) : 0;
            return which == 0 ? &m_query : nullptr;
        }
        qmgl::CCollisionCallback* CopyTo(void* storage) const override { return ::new (storage) Callable(*this); }

    private:
        Function m_f;
        void* m_query = nullptr;
    };
    Callable first(&RefuseEvenWithOverlap);
    Callable third(&RefuseThirds);
    using Test = std::tuple<uint32_t, uint32_t, int64_t>;
    std::vector<Test> tests[2];
    for (int filter = 0; filter < 2; ++filter) {
        qmgl::S_COLLISION_WORLD_DESC desc;
        desc.capacity = 512;
        CCollisionWorld* world = rig.system->CreateWorld(0, &desc);
        ASSERT_NE(world, nullptr);
        worlds.push_back(world);
        ASSERT_TRUE(world->AddListener(0, 0, 1, &first));
        ASSERT_TRUE(world->AddListener(3, 0, 1, &third));
        for (CCollisionObject* object : objects)
            ASSERT_TRUE(world->AddObject(object));
        ASSERT_TRUE(world->Update(true, true, true, true, filter == 1, &executor, nullptr, 0, false));
        void* data;
        void* record;
        world->BeginJobIteration(0);
        while (world->NextUnclaimedPairJob(&data, &record)) {
            const auto* job = static_cast<const qmgl::S_COLLISION_PAIR_JOB*>(record);
            tests[filter].emplace_back(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(job->a->userData)),
                                       static_cast<uint32_t>(reinterpret_cast<uintptr_t>(job->b->userData)),
                                       job->kind);
        }
        world->Clear();
    }
    EXPECT_GT(tests[0].size(), 50u);
    bool overlapSeen = false;
    for (const Test& t : tests[0])
        overlapSeen = overlapSeen || std::get<2>(t) == qmgl::kPairKindOverlap;
    EXPECT_TRUE(overlapSeen);
    EXPECT_EQ(tests[1], tests[0]) << "same tests in the same order";
}

TEST_F(BroadPhaseTest, AScratchStepLeavesTheWorldsBroadPhaseAlone)
{
    CCollisionWorld* world = NewWorld();
    for (int i = 0; i < 40; ++i)
        Box(Vector4{float(i), 0, 0, 0}, Vector4{1, 1, 1, 0});
    for (CCollisionObject* object : objects)
        ASSERT_TRUE(world->AddObject(object));
    const uint64_t queued = world->GetThreaded()->GetQueueCount();
    ASSERT_TRUE(world->RunScratchStep(false, 7));
    ASSERT_TRUE(world->RunScratchStep(true, 0));
    EXPECT_EQ(world->GetThreaded()->GetQueueCount(), queued);
    EXPECT_EQ(objects[0]->queued, 1);
    ASSERT_TRUE(Step(world, Way::Serial));
    EXPECT_EQ(seen.size(), 39u) << "the world's own step still sees every object queued";
}

TEST_F(BroadPhaseTest, AQueueFilledToTheCapacityStillPlacesTheZones)
{
    qmgl::S_COLLISION_WORLD_DESC desc;
    desc.capacity = 64;
    desc.growth = 64;
    CCollisionWorld* world = rig.system->CreateWorld(0, &desc);
    ASSERT_NE(world, nullptr);
    worlds.push_back(world);
    ASSERT_TRUE(world->AddListener(0, 0, 1, &recorder));
    std::mt19937 random(64);
    std::uniform_real_distribution<float> position(0.0f, 12.0f);
    for (int i = 0; i < 64; ++i)
        ASSERT_TRUE(world->AddObject(Box(Vector4{position(random), 0, position(random), 0}, Vector4{1, 1, 1, 0})));
    ASSERT_EQ(world->GetThreaded()->GetQueueCount(), 64u);
    std::set<uint32_t> all;
    for (uint32_t i = 0; i < 64; ++i)
        all.insert(i);
    ASSERT_TRUE(Step(world, Way::Serial));
    const std::vector<CollisionBroadPhasePair> expected = Expected(all);
    EXPECT_GT(expected.size(), 10u);
    EXPECT_EQ(Sorted(seen), expected);
    for (uint32_t f = 0; f < qmgl::kZoneCombinations; ++f)
        EXPECT_LT(world->GetThreaded()->GetPairList(f).count, expected.size()) << "pairs spread over the zones";
}

}  // namespace

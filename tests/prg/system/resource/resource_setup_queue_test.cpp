#include "system/resource/resource_setup_queue.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/arena_scope.h"
#include "support/expect_debug_checks.h"

namespace {

using System::GraphicsResource;
using System::NonGraphicsResource;
using System::ResourceSetupQueue;

// What happened to one resource, kept outside it (its memory goes at
// destruction). Passes are counted by the test: 0 = never.
struct ResourceSetupQueueRecord {
    int parsePass = 0;
    int destroyPass = 0;
    int parses = 0;
    int destroys = 0;
    int destroyOrder = 0;  // 1 for the first destruction of the test, ...
};

int g_pass = 0;          // the pass the test is running
int g_destructions = 0;  // destructions so far in the test

class TestData final : public NonGraphicsResource {
public:
    TestData(ResourceSetupQueueRecord* record, qmgl::CSafeResource* child = nullptr)
        : NonGraphicsResource(System::get_game_allocator()), m_record(record), m_child(child)
    {
    }
    ~TestData() override
    {
        m_record->destroyPass = g_pass;
        m_record->destroyOrder = ++g_destructions;
        ++m_record->destroys;
        if (m_child != nullptr)
            qmgl::CSafeResource::Release(m_child);
    }
    void Parse() override
    {
        m_record->parsePass = g_pass;
        ++m_record->parses;
        if (onParse != nullptr)
            onParse(this);
    }
    void (*onParse)(TestData*) = nullptr;

private:
    ResourceSetupQueueRecord* m_record;
    qmgl::CSafeResource* m_child;
};

class TestGraphics final : public GraphicsResource {
public:
    TestGraphics(ResourceSetupQueueRecord* record, qmgl::CSafeResource* child = nullptr, bool derived = false)
        : GraphicsResource(System::get_graphics_allocator()),
          m_record(record),
          m_child(child),
          m_derived(derived)
    {
    }
    ~TestGraphics() override
    {
        m_record->destroyPass = g_pass;
        m_record->destroyOrder = ++g_destructions;
        ++m_record->destroys;
        if (m_child != nullptr)
            qmgl::CSafeResource::Release(m_child);
    }
    void Parse(System::GraphicsSetupContext*) override
    {
        m_record->parsePass = g_pass;
        ++m_record->parses;
    }
    GraphicsResource* AsDerived() override { return m_derived ? this : nullptr; }

private:
    ResourceSetupQueueRecord* m_record;
    qmgl::CSafeResource* m_child;
    bool m_derived;
};

class ResourceSetupQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_pass = 0;
        g_destructions = 0;
        m_queue = ResourceSetupQueue::Create(m_arenas.Context());
        ASSERT_NE(m_queue, nullptr);
        m_baseline = System::get_file_handle_allocator()->GetAllocationCount();
    }
    void TearDown() override
    {
        if (ResourceSetupQueue::GetInstance() != nullptr)
            m_queue->Flush();
        // Every resource went back into the arena it was made in.
        EXPECT_EQ(System::get_file_handle_allocator()->GetAllocationCount(), m_baseline);
    }

    // Runs `count` passes of both sides, numbering them from 1.
    void Passes(int count)
    {
        for (int i = 0; i < count; ++i) {
            ++g_pass;
            m_queue->ProcessData();
            m_queue->ProcessGraphics(nullptr);
        }
    }

    testsupport::ArenaScope m_arenas;
    ResourceSetupQueue* m_queue = nullptr;
    int32_t m_baseline = 0;
};

TEST_F(ResourceSetupQueueTest, SetUpsRunOneAtATimeAfterTheirSidesCountdown)
{
    struct Case {
        const char* name;
        void (*push)(qmgl::CSafeResource* resource);
        bool graphics;
        int firstPass;   // the first of two pushed together
        int secondPass;  // the second starts counting once the first is done
    };
    const Case cases[] = {
        {"graphics",
         [](qmgl::CSafeResource* r) {
             ResourceSetupQueue::PushGraphicsSetup(static_cast<GraphicsResource*>(r));
         },
         true, 4, 8},
        {"data",
         [](qmgl::CSafeResource* r) {
             ResourceSetupQueue::PushDataSetup(static_cast<NonGraphicsResource*>(r));
         },
         false, 1, 2},
        {"delayed data",
         [](qmgl::CSafeResource* r) {
             ResourceSetupQueue::PushDelayedDataSetup(static_cast<NonGraphicsResource*>(r));
         },
         false, 4, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_pass = 0;
        ResourceSetupQueueRecord records[2];
        qmgl::CSafeResource* resources[2];
        for (int i = 0; i < 2; ++i) {
            if (c.graphics)
                resources[i] = System::NewResource<TestGraphics>(&records[i]);
            else
                resources[i] = System::NewResource<TestData>(&records[i]);
            ASSERT_NE(resources[i], nullptr);
            c.push(resources[i]);
            EXPECT_EQ(resources[i]->GetReferenceCount(), 2);  // the push holds one
        }
        Passes(c.secondPass);
        EXPECT_EQ(records[0].parsePass, c.firstPass);
        EXPECT_EQ(records[1].parsePass, c.secondPass);
        for (qmgl::CSafeResource* resource : resources) {
            EXPECT_EQ(resource->GetReferenceCount(), 1);  // the push's reference is gone
            const bool setUp = c.graphics ? static_cast<GraphicsResource*>(resource)->IsSetUp()
                                          : static_cast<NonGraphicsResource*>(resource)->IsSetUp();
            EXPECT_TRUE(setUp);
            qmgl::CSafeResource::Release(resource);
        }
        Passes(4);
        EXPECT_EQ(records[0].destroys + records[1].destroys, 2);
    }
}

TEST_F(ResourceSetupQueueTest, ReleasedResourcesWaitTheirSidesPassesInOrder)
{
    // Graphics: destroyed on the fourth render pass that finds them queued,
    // even alone; data: on the first update pass. Order is kept.
    ResourceSetupQueueRecord graphics[3];
    ResourceSetupQueueRecord data[2];
    GraphicsResource* g0 = System::NewResource<TestGraphics>(&graphics[0]);
    GraphicsResource* g1 = System::NewResource<TestGraphics>(&graphics[1]);
    GraphicsResource* g2 = System::NewResource<TestGraphics>(&graphics[2]);
    NonGraphicsResource* d0 = System::NewResource<TestData>(&data[0]);
    NonGraphicsResource* d1 = System::NewResource<TestData>(&data[1]);

    qmgl::CSafeResource::Release(g0);
    qmgl::CSafeResource::Release(d0);  // before the step's data pass: goes in it
    Passes(1);
    EXPECT_EQ(data[0].destroyPass, 1);
    qmgl::CSafeResource::Release(g1);
    qmgl::CSafeResource::Release(d1);  // after it: goes in the next
    EXPECT_EQ(m_queue->CountDataDestroys(), 1);
    Passes(1);
    EXPECT_EQ(data[1].destroyPass, 2);
    Passes(1);
    g2->SetCancelled();  // a cancelled resource goes on its first pass
    qmgl::CSafeResource::Release(g2);
    EXPECT_EQ(m_queue->CountGraphicsDestroys(), 3);
    Passes(1);
    EXPECT_EQ(graphics[0].destroyPass, 4);
    EXPECT_EQ(graphics[2].destroyPass, 4);
    EXPECT_LT(graphics[0].destroyOrder, graphics[2].destroyOrder);
    EXPECT_EQ(graphics[1].destroys, 0);
    Passes(1);
    EXPECT_EQ(graphics[1].destroyPass, 5);
    EXPECT_EQ(m_queue->CountGraphicsDestroys(), 0);
}

TEST_F(ResourceSetupQueueTest, CancelledSetUpIsDroppedWithoutParsing)
{
    ResourceSetupQueueRecord waiting;
    ResourceSetupQueueRecord behind;
    GraphicsResource* first = System::NewResource<TestGraphics>(&waiting);
    GraphicsResource* second = System::NewResource<TestGraphics>(&behind);
    ResourceSetupQueue::PushGraphicsSetup(first);
    ResourceSetupQueue::PushGraphicsSetup(second);
    Passes(2);
    first->SetCancelled();
    Passes(1);  // popped on its next pass
    EXPECT_EQ(waiting.parses, 0);
    EXPECT_EQ(first->GetState(), 0);
    EXPECT_EQ(first->GetReferenceCount(), 1);
    EXPECT_EQ(m_queue->CountGraphicsSetups(), 1);
    Passes(4);  // the next one only starts counting now
    EXPECT_EQ(behind.parsePass, 7);
    qmgl::CSafeResource::Release(first);
    qmgl::CSafeResource::Release(second);
    Passes(4);
    EXPECT_EQ(waiting.destroyPass, 8);  // cancelled: gone on its first pass
    EXPECT_EQ(behind.destroyPass, 11);
}

TEST_F(ResourceSetupQueueTest, SetUpDroppingTheLastReferenceQueuesTheDestruction)
{
    // The loader and the load set have let go: the set-up pass holds the
    // last reference.
    ResourceSetupQueueRecord data;
    ResourceSetupQueueRecord graphics;
    NonGraphicsResource* d = System::NewResource<TestData>(&data);
    GraphicsResource* g = System::NewResource<TestGraphics>(&graphics);
    ResourceSetupQueue::PushDataSetup(d);
    ResourceSetupQueue::PushGraphicsSetup(g);
    qmgl::CSafeResource::Release(d);
    qmgl::CSafeResource::Release(g);
    Passes(1);
    EXPECT_EQ(data.parsePass, 1);
    EXPECT_EQ(data.destroys, 0);
    EXPECT_EQ(m_queue->CountDataDestroys(), 1);
    Passes(3);
    EXPECT_EQ(data.destroyPass, 2);
    EXPECT_EQ(graphics.parsePass, 4);
    EXPECT_EQ(m_queue->CountGraphicsDestroys(), 1);
    Passes(4);
    EXPECT_EQ(graphics.destroyPass, 8);
}

TEST_F(ResourceSetupQueueTest, ParseStepMayPushAndReleaseWithoutDeadlock)
{
    ResourceSetupQueueRecord parent;
    ResourceSetupQueueRecord child;
    auto* d = System::NewResource<TestData>(&parent);
    static NonGraphicsResource* s_child;
    s_child = System::NewResource<TestData>(&child);
    d->onParse = [](TestData*) {
        ResourceSetupQueue::PushDataSetup(s_child);
        qmgl::CSafeResource::Release(s_child);
    };
    ResourceSetupQueue::PushDataSetup(d);
    qmgl::CSafeResource::Release(d);
    Passes(3);
    EXPECT_EQ(parent.parsePass, 1);
    EXPECT_EQ(child.parsePass, 2);
    EXPECT_EQ(parent.destroyPass, 2);
    EXPECT_EQ(child.destroyPass, 3);
}

TEST_F(ResourceSetupQueueTest, DestroyDerivedNowTakesOnlyTheDerivedEntries)
{
    ResourceSetupQueueRecord plain[2];
    ResourceSetupQueueRecord derived;
    GraphicsResource* a = System::NewResource<TestGraphics>(&plain[0]);
    GraphicsResource* b = System::NewResource<TestGraphics>(&derived, nullptr, true);
    GraphicsResource* c = System::NewResource<TestGraphics>(&plain[1]);
    for (GraphicsResource* r : {a, b, c})
        qmgl::CSafeResource::Release(r);
    Passes(1);
    m_queue->DestroyDerivedNow();
    EXPECT_EQ(derived.destroyPass, 1);
    EXPECT_EQ(plain[0].destroys + plain[1].destroys, 0);
    EXPECT_EQ(m_queue->CountGraphicsDestroys(), 2);
    Passes(3);  // the others kept their countdown
    EXPECT_EQ(plain[0].destroyPass, 4);
    EXPECT_EQ(plain[1].destroyPass, 4);
    EXPECT_LT(plain[0].destroyOrder, plain[1].destroyOrder);
}

TEST_F(ResourceSetupQueueTest, PruneDropsCancelledDataSetUpsAndTheirChildren)
{
    ResourceSetupQueueRecord kept;
    ResourceSetupQueueRecord pruned;
    ResourceSetupQueueRecord child;
    NonGraphicsResource* leaf = System::NewResource<TestData>(&child);
    NonGraphicsResource* cancelled = System::NewResource<TestData>(&pruned, leaf);
    NonGraphicsResource* waiting = System::NewResource<TestData>(&kept);
    ResourceSetupQueue::PushDataSetup(cancelled);
    ResourceSetupQueue::PushDataSetup(waiting);
    qmgl::CSafeResource::Release(cancelled);
    cancelled->SetCancelled();
    m_queue->PruneData();
    EXPECT_EQ(m_queue->CountDataSetups(), 1);
    Passes(2);
    EXPECT_EQ(pruned.parses, 0);
    EXPECT_EQ(pruned.destroyPass, 1);
    EXPECT_EQ(child.destroyPass, 2);  // released by its parent's destructor
    EXPECT_EQ(kept.parsePass, 1);
    qmgl::CSafeResource::Release(waiting);
    Passes(1);
    EXPECT_EQ(kept.destroys, 1);
}

TEST_F(ResourceSetupQueueTest, FlushDrainsNestedResourcesAcrossBothSides)
{
    // data -> graphics -> data -> graphics, each holding the next; plus set-ups
    // still waiting, which the flush drops without parsing.
    ResourceSetupQueueRecord chain[4];
    ResourceSetupQueueRecord waiting[2];
    auto* g3 = System::NewResource<TestGraphics>(&chain[3]);
    auto* d2 = System::NewResource<TestData>(&chain[2], g3);
    auto* g1 = System::NewResource<TestGraphics>(&chain[1], d2);
    auto* d0 = System::NewResource<TestData>(&chain[0], g1);
    auto* wd = System::NewResource<TestData>(&waiting[0]);
    auto* wg = System::NewResource<TestGraphics>(&waiting[1]);
    ResourceSetupQueue::PushDataSetup(wd);
    ResourceSetupQueue::PushGraphicsSetup(wg);
    qmgl::CSafeResource::Release(wd);
    qmgl::CSafeResource::Release(wg);
    qmgl::CSafeResource::Release(d0);

    m_queue->Flush();
    for (const ResourceSetupQueueRecord& r : chain)
        EXPECT_EQ(r.destroys, 1);
    for (const ResourceSetupQueueRecord& r : waiting) {
        EXPECT_EQ(r.parses, 0);
        EXPECT_EQ(r.destroys, 1);
    }
    EXPECT_EQ(ResourceSetupQueue::GetInstance(), nullptr);
}

TEST_F(ResourceSetupQueueTest, PushesAfterTheFinalFlushAreHandledAtOnce)
{
    // Shutdown order: the render thread flushes the queue, then banks and
    // load sets release what they still hold.
    ResourceSetupQueueRecord held[3];
    auto* g = System::NewResource<TestGraphics>(&held[0]);
    auto* child = System::NewResource<TestData>(&held[2]);
    auto* d = System::NewResource<TestData>(&held[1], child);
    m_queue->Flush();

    ResourceSetupQueue::PushGraphicsSetup(g);  // nothing sets up any more
    EXPECT_EQ(g->GetReferenceCount(), 1);
    qmgl::CSafeResource::Release(g);
    EXPECT_EQ(held[0].destroys, 1);
    EXPECT_EQ(held[0].parses, 0);
    qmgl::CSafeResource::Release(d);
    EXPECT_EQ(held[1].destroys, 1);
    EXPECT_EQ(held[2].destroys, 1);
}

TEST_F(ResourceSetupQueueTest, CreateFlushesAnEarlierQueue)
{
    ResourceSetupQueueRecord record;
    qmgl::CSafeResource::Release(System::NewResource<TestGraphics>(&record));
    m_queue = ResourceSetupQueue::Create(m_arenas.Context());
    ASSERT_NE(m_queue, nullptr);
    EXPECT_EQ(record.destroys, 1);
    EXPECT_EQ(m_queue->CountGraphicsDestroys(), 0);
}

TEST_F(ResourceSetupQueueTest, SecondSetUpPushWhileQueuedIsRefused)
{
#if !defined(QM_CHECKED)
    GTEST_SKIP() << "reported through the checked build's debug failures";
#else
    ResourceSetupQueueRecord record;
    NonGraphicsResource* d = System::NewResource<TestData>(&record);
    ResourceSetupQueue::PushDataSetup(d);
    testsupport::ExpectDebugChecks checks;
    ResourceSetupQueue::PushDataSetup(d);
    EXPECT_EQ(checks.Count(), 1u);
    EXPECT_EQ(d->GetReferenceCount(), 2);
    EXPECT_EQ(m_queue->CountDataSetups(), 1);
    Passes(1);
    EXPECT_EQ(record.parses, 1);
    ResourceSetupQueue::PushDataSetup(d);  // set up once more after it left the queue
    Passes(1);
    EXPECT_EQ(record.parses, 2);
    qmgl::CSafeResource::Release(d);
    Passes(1);
    EXPECT_EQ(record.destroys, 1);
#endif
}

}  // namespace

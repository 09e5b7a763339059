#include "system/loadset/load_set_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/allocation_failure_counter.h"
#include "support/arena_exhaustion.h"
#include "support/loadset/test_load_set.h"
#include "system/memory/arenas.h"

namespace {

using testsupport::g_loadSetLog;
using testsupport::g_readyIndices;
using Log = std::vector<std::string>;

// Passes a finaliser needs on an empty render queue: four waiting for its
// set-up, four waiting for its destruction.
constexpr int kFinalizerPasses = 8;
// Further passes for each finaliser queued behind another: set-ups run one
// at a time.
constexpr int kSetupPasses = 4;

using testsupport::ArenaExhaustion;

int LoadSetManagerCount(const Log& log, const std::string& entry)
{
    return static_cast<int>(std::count(log.begin(), log.end(), entry));
}

// LoadSetManagerPosition of an entry in the log, -1 when absent.
int LoadSetManagerPosition(const Log& log, const std::string& entry)
{
    const auto found = std::find(log.begin(), log.end(), entry);
    return found == log.end() ? -1 : static_cast<int>(found - log.begin());
}

class LoadSetManagerTest : public testsupport::LoadSetFixture {
};

TEST_F(LoadSetManagerTest, ASetIsSharedAndItsParentCountedPerLoad)
{
    LoadSet* first = Load(593);
    LoadSet* second = Load(593);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->GetReferenceCount(), 2);
    LoadSet* parent = m_manager->FindLoadSet(592, 0);
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->GetReferenceCount(), 2);
    EXPECT_EQ(LoadSetManagerCount(g_loadSetLog, "create 592/0"), 1);
    EXPECT_LT(LoadSetManagerPosition(g_loadSetLog, "create 592/0"), LoadSetManagerPosition(g_loadSetLog, "create 593/0"));
    EXPECT_EQ(first->FindParent(), parent);

    m_manager->Release(593, 0);
    EXPECT_EQ(first->GetReferenceCount(), 1);
    EXPECT_EQ(parent->GetReferenceCount(), 1);
    EXPECT_EQ(m_manager->GetLiveCount(), 2);

    g_loadSetLog.clear();
    m_manager->Release(593, 0);
    EXPECT_EQ(m_manager->GetLiveCount(), 0);
    EXPECT_EQ(m_manager->GetFinalizingCount(), 2);
    // Child first, then parent; each cancelled (not ready) before it let go.
    EXPECT_EQ(g_loadSetLog, (Log{"cancel 593/0", "release 593/0", "cancel 592/0", "release 592/0"}));
    EXPECT_FALSE(m_manager->IsReleased(593, 0));
    EXPECT_FALSE(m_manager->IsReleased(592, 0));
}

TEST_F(LoadSetManagerTest, ChildrenShareOneParent)
{
    LoadSet* a = Load(593);
    LoadSet* b = Load(594);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(LoadSetManagerCount(g_loadSetLog, "create 592/0"), 1);
    EXPECT_EQ(m_manager->FindLoadSet(592, 0)->GetReferenceCount(), 2);
    m_manager->Release(593, 0);
    EXPECT_EQ(m_manager->FindLoadSet(592, 0)->GetReferenceCount(), 1);
    EXPECT_EQ(m_manager->FindLoadSet(594, 0), b);
}

TEST_F(LoadSetManagerTest, InstancesAreIndependentSets)
{
    LoadSet* zero = Load(5, 0);
    LoadSet* one = Load(5, 1);
    ASSERT_NE(zero, nullptr);
    ASSERT_NE(one, nullptr);
    EXPECT_NE(zero, one);
    EXPECT_EQ(zero->GetReferenceCount(), 1);
    EXPECT_EQ(one->GetInstance(), 1);
    EXPECT_EQ(m_manager->FindLoadSet(5, 1), one);
    EXPECT_EQ(m_manager->FindLoadSet(5, 2), nullptr);
    m_manager->Release(5, 0);
    EXPECT_EQ(m_manager->FindLoadSet(5, 0), nullptr);
    EXPECT_EQ(m_manager->FindLoadSet(5, 1), one);
    EXPECT_TRUE(m_manager->IsReleased(6, 0));
}

TEST_F(LoadSetManagerTest, IndicesOutsideTheTableChangeNothing)
{
    for (int32_t index : {-1, 944, 0xFFFF, 70000}) {
        EXPECT_EQ(Load(index), nullptr) << index;
        m_manager->Release(index, 0);
        EXPECT_EQ(m_manager->FindLoadSet(static_cast<uint32_t>(index), 0), nullptr) << index;
        EXPECT_TRUE(m_manager->IsReleased(static_cast<uint32_t>(index), 0)) << index;
    }
    EXPECT_NE(Load(943), nullptr);
    EXPECT_EQ(m_manager->GetLiveCount(), 1);
    EXPECT_TRUE(g_loadSetLog == Log{"create 943/0"});
    // A release of a key that is not live does nothing.
    m_manager->Release(5, 0);
    EXPECT_EQ(m_manager->GetLiveCount(), 1);
}

TEST_F(LoadSetManagerTest, ASetGoesOnlyAfterTheRenderSideLetGo)
{
    g_readyIndices = {6};
    Load(5);
    Load(6);
    m_manager->Update();
    ASSERT_FALSE(m_manager->FindLoadSet(5, 0)->IsReady());
    ASSERT_TRUE(m_manager->FindLoadSet(6, 0)->IsReady());

    g_loadSetLog.clear();
    m_manager->Release(5, 0);
    m_manager->Release(6, 0);
    // A ready set is not cancelled.
    EXPECT_EQ(g_loadSetLog, (Log{"cancel 5/0", "release 5/0", "release 6/0"}));

    for (int pass = 1; pass < kFinalizerPasses; ++pass) {
        RenderPasses(1);
        m_manager->Update();
        EXPECT_FALSE(m_manager->IsReleased(5, 0)) << "after pass " << pass;
    }
    EXPECT_EQ(LoadSetManagerCount(g_loadSetLog, "destroy 5/0"), 0);
    RenderPasses(1);
    m_manager->Update();
    EXPECT_TRUE(m_manager->IsReleased(5, 0));
    EXPECT_FALSE(m_manager->IsReleased(6, 0));
    RenderPasses(kSetupPasses);
    m_manager->Update();
    EXPECT_TRUE(m_manager->IsReleased(6, 0));
    EXPECT_EQ(LoadSetManagerCount(g_loadSetLog, "destroy 5/0") + LoadSetManagerCount(g_loadSetLog, "destroy 6/0"), 2);
}

TEST_F(LoadSetManagerTest, TheFinalizerWaitsBehindEarlierGraphicsSetups)
{
    // Something already waiting for its render-side set-up.
    class Pending final : public System::GraphicsResource {
    public:
        Pending() : GraphicsResource(nullptr) {}
        void Parse(System::GraphicsSetupContext*) override {}
    };
    Pending* pending = System::NewResource<Pending>();
    ASSERT_NE(pending, nullptr);
    System::ResourceSetupQueue::PushGraphicsSetup(pending);
    qmgl::CSafeResource::Release(pending);

    Load(5);
    m_manager->Release(5, 0);
    RenderPasses(kFinalizerPasses);
    m_manager->Update();
    EXPECT_FALSE(m_manager->IsReleased(5, 0));
    RenderPasses(kSetupPasses);  // the earlier set-up's own passes
    m_manager->Update();
    EXPECT_TRUE(m_manager->IsReleased(5, 0));
}

TEST_F(LoadSetManagerTest, OneSetIsDestroyedPerUpdate)
{
    Load(5);
    Load(6);
    Load(7);
    m_manager->Release(5, 0);
    m_manager->Release(6, 0);
    m_manager->Release(7, 0);
    RenderPasses(kFinalizerPasses + 2 * kSetupPasses);
    for (int expected : {2, 1, 0}) {
        m_manager->Update();
        EXPECT_EQ(m_manager->GetFinalizingCount(), expected);
    }
    // Oldest first.
    EXPECT_LT(LoadSetManagerPosition(g_loadSetLog, "destroy 5/0"), LoadSetManagerPosition(g_loadSetLog, "destroy 6/0"));
    EXPECT_LT(LoadSetManagerPosition(g_loadSetLog, "destroy 6/0"), LoadSetManagerPosition(g_loadSetLog, "destroy 7/0"));
}

TEST_F(LoadSetManagerTest, ALoadDuringFinalisationMakesAFreshSet)
{
    LoadSet* old = Load(5);
    m_manager->Release(5, 0);
    LoadSet* fresh = Load(5);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old);
    EXPECT_EQ(fresh->GetReferenceCount(), 1);
    EXPECT_EQ(LoadSetManagerCount(g_loadSetLog, "create 5/0"), 2);

    m_manager->Release(5, 0);
    EXPECT_FALSE(m_manager->IsReleased(5, 0)) << "both still finalising";
    RenderPasses(kFinalizerPasses);
    m_manager->Update();
    EXPECT_FALSE(m_manager->IsReleased(5, 0)) << "the second one is still queued";
    RenderPasses(kSetupPasses);
    m_manager->Update();
    EXPECT_TRUE(m_manager->IsReleased(5, 0));
}

TEST_F(LoadSetManagerTest, UpdateAdvancesLiveSetsInKeyOrder)
{
    g_readyIndices = {5};
    Load(7, 0);
    Load(5, 1);
    Load(5, 0);
    g_loadSetLog.clear();
    m_manager->Update();
    EXPECT_EQ(g_loadSetLog, (Log{"update 5/0", "update 7/0", "update 5/1"}));
    EXPECT_TRUE(m_manager->FindLoadSet(5, 1)->IsReady());
    EXPECT_FALSE(m_manager->FindLoadSet(7, 0)->IsReady());
}

TEST_F(LoadSetManagerTest, AbortingKeepsReadySetsAndDropsOneReferenceOfTheOthers)
{
    g_readyIndices = {5};
    Load(5);
    Load(6);
    Load(7);
    Load(7);
    m_manager->Update();
    g_loadSetLog.clear();
    m_manager->AbortPendingLoads();

    EXPECT_EQ(g_loadSetLog, (Log{"cancel 6/0", "cancel 7/0", "release 6/0"}));
    EXPECT_EQ(m_manager->FindLoadSet(5, 0)->GetReferenceCount(), 1);
    EXPECT_EQ(m_manager->FindLoadSet(6, 0), nullptr);
    EXPECT_EQ(m_manager->FindLoadSet(7, 0)->GetReferenceCount(), 1);
    EXPECT_EQ(m_manager->GetFinalizingCount(), 1);
}

TEST_F(LoadSetManagerTest, ReleaseAllDestroysTheLiveSetsAtOnce)
{
    Load(5);
    Load(6);
    Load(7);
    m_manager->Release(7, 0);
    ASSERT_EQ(System::LoadSetIdHelper::GetInstance()->FindZoneLoadSet(1, 0), 862);
    g_loadSetLog.clear();
    m_manager->ReleaseAll();
    // Sets still loading are cancelled first: their jobs name their resources.
    EXPECT_EQ(g_loadSetLog,
              (Log{"cancel 5/0", "release 5/0", "destroy 5/0", "cancel 6/0", "release 6/0", "destroy 6/0"}));
    EXPECT_EQ(m_manager->GetLiveCount(), 0);
    EXPECT_EQ(m_manager->GetFinalizingCount(), 1) << "the queue is not touched";
    EXPECT_EQ(System::LoadSetIdHelper::GetInstance()->FindZoneLoadSet(1, 0), 0xFFFF);
}

TEST_F(LoadSetManagerTest, ASetThatCannotBeMadeIsNotFiled)
{
    m_factories[593] = &testsupport::MakeNoLoadSet;
    EXPECT_EQ(Load(593), nullptr);
    EXPECT_EQ(m_manager->FindLoadSet(593, 0), nullptr);
    EXPECT_TRUE(m_manager->IsReleased(593, 0));
    // The parent keeps its reference until the caller releases the child.
    ASSERT_NE(m_manager->FindLoadSet(592, 0), nullptr);
    m_manager->Release(593, 0);
    EXPECT_EQ(m_manager->FindLoadSet(592, 0), nullptr);

    // A factory that makes another index's set: refused and unwound.
    m_factories[7] = &testsupport::MakeTestLoadSet<6>;
    g_loadSetLog.clear();
    EXPECT_EQ(Load(7), nullptr);
    EXPECT_EQ(g_loadSetLog, (Log{"create 6/0", "cancel 6/0", "release 6/0"}));
    EXPECT_EQ(m_manager->GetLiveCount(), 0);
    EXPECT_EQ(m_manager->GetFinalizingCount(), 2);

    // An exhausted load-set arena: the factory answers null.
    testsupport::AllocationFailureCounter failures;
    ArenaExhaustion full(System::get_loadset_allocator());
    EXPECT_EQ(Load(5), nullptr);
    EXPECT_EQ(m_manager->GetLiveCount(), 0);
}

TEST_F(LoadSetManagerTest, ASetTheMapCannotTakeIsUnwoundAndFinalised)
{
    testsupport::AllocationFailureCounter failures;
    ArenaExhaustion full(System::get_game_allocator());
    EXPECT_EQ(Load(5), nullptr);
    EXPECT_EQ(g_loadSetLog, (Log{"create 5/0", "cancel 5/0", "release 5/0"}));
    EXPECT_EQ(m_manager->GetLiveCount(), 0);
    EXPECT_FALSE(m_manager->IsReleased(5, 0));
    RenderPasses(kFinalizerPasses);
    m_manager->Update();
    EXPECT_TRUE(m_manager->IsReleased(5, 0));
    EXPECT_EQ(LoadSetManagerCount(g_loadSetLog, "destroy 5/0"), 1);
}

TEST_F(LoadSetManagerTest, AMissingFinalizerIsMadeOnALaterUpdate)
{
    Load(5);
    {
        testsupport::AllocationFailureCounter failures;
        ArenaExhaustion full(System::get_file_handle_allocator());
        m_manager->Release(5, 0);
        RenderPasses(kFinalizerPasses);
        m_manager->Update();
        EXPECT_FALSE(m_manager->IsReleased(5, 0)) << "no finaliser: the render side may still hold it";
    }
    m_manager->Update();  // the finaliser is made now
    RenderPasses(kFinalizerPasses - 1);
    m_manager->Update();
    EXPECT_FALSE(m_manager->IsReleased(5, 0));
    RenderPasses(1);
    m_manager->Update();
    EXPECT_TRUE(m_manager->IsReleased(5, 0));
}

TEST_F(LoadSetManagerTest, WithoutASetupQueueTheSetGoesOnTheNextUpdate)
{
    m_queue->Flush();
    Load(5);
    m_manager->Release(5, 0);
    EXPECT_FALSE(m_manager->IsReleased(5, 0));
    m_manager->Update();
    EXPECT_TRUE(m_manager->IsReleased(5, 0));
}

}  // namespace

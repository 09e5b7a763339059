#include "system/bank/bank_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/loadset/bank_rig.h"

namespace {

using Game::BankManager;
using Game::BankSlot;
using testsupport::g_loadSetLog;
using testsupport::g_readyIndices;

constexpr uint64_t kSlotBytes = 0x10000;

int CountLog(const std::string& entry)
{
    return static_cast<int>(std::count(g_loadSetLog.begin(), g_loadSetLog.end(), entry));
}

std::vector<int32_t> Ids(const BankSlot* slot)
{
    return slot != nullptr ? std::vector<int32_t>(slot->ids.begin(), slot->ids.end()) : std::vector<int32_t>{};
}

class BankManagerTest : public testsupport::BankRig {
protected:
    void SetUp() override
    {
        BankRig::SetUp();
        m_bank.Initialize(kSlotBytes, 0x1234, 4);
    }
    void TearDown() override
    {
        m_bank.Reset();
        BankRig::TearDown();
    }

    BankManager m_bank;
};

TEST_F(BankManagerTest, RequestsShowAtOnceWhileTheUpdateCarriesOutOneCommandPerStep)
{
    ASSERT_EQ(m_bank.GetState(), BankManager::kActive);
    EXPECT_EQ(m_bank.GetBudget(), 0x1234u);
    const uint32_t first = m_bank.LoadLoadsetToSlot(5, -1, 1, 0);
    const uint32_t second = m_bank.LoadLoadsetListToSlot(List({6, 7}), -1, 2, 0);
    EXPECT_EQ(first, 2u);  // the shared counter starts at 1
    EXPECT_EQ(second, 3u);

    // Requested at once, current untouched.
    EXPECT_EQ(Ids(m_bank.GetRequestedSlot(0)), (std::vector<int32_t>{5}));
    EXPECT_EQ(m_bank.GetRequestedSlot(0)->state, BankSlot::kLoaded);
    EXPECT_EQ(Ids(m_bank.GetRequestedSlot(1)), (std::vector<int32_t>{6, 7}));
    EXPECT_EQ(m_bank.GetRequestedSlot(1)->count, 2);
    EXPECT_EQ(m_bank.CountFreeSlots(), 1);
    EXPECT_EQ(m_bank.FindFreeSlotRun(1), 3);
    EXPECT_EQ(m_bank.FindFreeSlotRun(2), -1);
    EXPECT_TRUE(m_bank.IsLoadsetRequested(5, 0));
    EXPECT_FALSE(m_bank.IsLoadsetRequested(5, 1));
    EXPECT_FALSE(m_bank.IsLoadsetLoaded(5, 0));
    EXPECT_TRUE(m_bank.AreAllSlotsFree());
    System::LoadsetList copied = List({99});
    m_bank.CopySlotIds(1, copied);
    EXPECT_EQ(Ids(m_bank.GetRequestedSlot(1)), std::vector<int32_t>(copied.begin(), copied.end()));
    m_bank.CopySlotIds(4, copied);  // outside: untouched
    EXPECT_EQ(copied.size(), 2u);

    // The first update starts the first load only.
    Step(m_bank);
    EXPECT_EQ(m_bank.GetCurrentSlot(0)->state, BankSlot::kLoading);
    EXPECT_NE(m_manager->FindLoadSet(5, 0), nullptr);
    EXPECT_EQ(m_manager->FindLoadSet(6, 0), nullptr);
    // A set that is not ready holds the queue.
    Step(m_bank);
    Step(m_bank);
    EXPECT_FALSE(m_bank.IsCommandDone(first));
    EXPECT_EQ(m_manager->FindLoadSet(6, 0), nullptr);

    g_readyIndices = {5, 6, 7};
    ASSERT_TRUE(StepUntil(m_bank, [&] { return m_bank.IsCommandDone(first); }));
    EXPECT_TRUE(m_bank.IsLoadsetLoaded(5, 0));
    ASSERT_TRUE(StepUntil(m_bank, [&] { return m_bank.IsCommandDone(second); }));
    EXPECT_FALSE(m_bank.HasQueuedCommands());
    EXPECT_TRUE(m_bank.IsLoadsetListLoaded(List({7, 6}), 0));  // any order
    EXPECT_EQ(m_bank.GetCurrentSlot(1)->count, 2);
    EXPECT_FALSE(m_bank.IsGroupBoundary(2));  // covered by the group at 1
    EXPECT_TRUE(m_bank.IsGroupBoundary(3));

    // The group's sets allocate from its region, which spans its slots.
    System::QuickAllocator* region = m_bank.GetMemory().FindSlot(1);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->GetCapacity(), 2 * kSlotBytes);
}

TEST_F(BankManagerTest, ASecondRequestOfAHeldListQueuesNothing)
{
    EXPECT_NE(m_bank.LoadLoadsetToSlot(5, -1, 1, 0), 0u);
    EXPECT_EQ(m_bank.LoadLoadsetToSlot(5, -1, 1, 0), 0u);
    // Another instance is another list.
    EXPECT_NE(m_bank.LoadLoadsetToSlot(5, -1, 1, 1), 0u);
    EXPECT_EQ(m_bank.ReleaseLoadset(6, 0), 0u);  // never requested
}

TEST_F(BankManagerTest, CommandNumbersSkipZeroAndNumbersStillQueued)
{
    BankManager::SetCommandCounter(UINT32_MAX - 1);
    EXPECT_EQ(m_bank.LoadLoadsetToSlot(5, -1, 1, 0), UINT32_MAX);
    EXPECT_EQ(m_bank.LoadLoadsetToSlot(6, -1, 1, 0), 1u);  // 0 is skipped
    BankManager::SetCommandCounter(UINT32_MAX - 1);
    // UINT32_MAX and 1 are still queued here, 0 is never handed out.
    EXPECT_EQ(m_bank.LoadLoadsetToSlot(7, -1, 1, 0), 2u);
    EXPECT_TRUE(m_bank.IsCommandDone(0));
}

TEST_F(BankManagerTest, AReleaseBeforeTheLoadStartsCancelsIt)
{
    const uint32_t load = m_bank.LoadLoadsetToSlot(5, -1, 1, 0);
    EXPECT_EQ(m_bank.ReleaseLoadset(5, 0), 0u);
    EXPECT_TRUE(m_bank.GetRequestedSlot(0)->IsFree());
    EXPECT_FALSE(m_bank.IsLoadsetRequested(5, 0));
    EXPECT_FALSE(m_bank.IsCommandDone(load));  // discarded, removed at the update
    Step(m_bank);
    EXPECT_TRUE(m_bank.IsCommandDone(load));
    EXPECT_FALSE(m_bank.HasQueuedCommands());
    EXPECT_EQ(CountLog("create 5/0"), 0);
}

TEST_F(BankManagerTest, AReleaseAfterTheLoadStartedRunsBehindIt)
{
    const uint32_t load = m_bank.LoadLoadsetToSlot(5, -1, 1, 0);
    Step(m_bank);
    const uint32_t release = m_bank.ReleaseLoadset(5, 0);
    ASSERT_NE(release, 0u);
    EXPECT_NE(release, load);
    EXPECT_TRUE(m_bank.GetRequestedSlot(0)->IsFree());
    // The load blocks the release until its set is ready.
    Step(m_bank);
    Step(m_bank);
    EXPECT_FALSE(m_bank.IsCommandDone(load));
    EXPECT_EQ(m_bank.GetCurrentSlot(0)->state, BankSlot::kLoading);

    g_readyIndices = {5};
    ASSERT_TRUE(StepUntil(m_bank, [&] { return m_bank.IsCommandDone(load); }));
    ASSERT_TRUE(StepUntil(m_bank, [&] { return m_bank.IsCommandDone(release); }));
    EXPECT_TRUE(m_bank.GetCurrentSlot(0)->IsFree());
    EXPECT_EQ(m_bank.GetMemory().FindSlot(0), nullptr);
    EXPECT_TRUE(m_manager->IsReleased(5, 0));
    // One load, one release as the load-set manager sees them.
    EXPECT_EQ(CountLog("create 5/0"), 1);
    EXPECT_EQ(CountLog("destroy 5/0"), 1);
}

TEST_F(BankManagerTest, ReleaseOfEverySlotQueuesOneCommandPerIndex)
{
    g_readyIndices = {5};
    const uint32_t load = m_bank.LoadLoadsetToSlot(5, 0, 2, 0);
    ASSERT_TRUE(StepUntil(m_bank, [&] { return m_bank.IsCommandDone(load); }));
    const uint32_t counter = BankManager::GetCommandCounter();
    const uint32_t last = m_bank.ReleaseSlot(-1);
    EXPECT_EQ(last, counter + 4);
    EXPECT_EQ(m_bank.ReleaseSlot(4), 0u);
    EXPECT_EQ(m_bank.ReleaseSlot(-2), 0u);
    // The commands of covered and free slots are discarded on the way.
    ASSERT_TRUE(StepUntil(m_bank, [&] { return m_bank.IsCommandDone(last); }));
    EXPECT_TRUE(m_bank.AreAllSlotsFree());
    EXPECT_TRUE(m_manager->IsReleased(5, 0));
}

TEST_F(BankManagerTest, ReleaseAllEndsUninitialisedWithNoSlots)
{
    g_readyIndices = {5, 6};
    const auto textureBlocks = System::get_texture_allocator()->GetAllocationCount();
    m_bank.LoadLoadsetToSlot(5, -1, 1, 0);
    const uint32_t second = m_bank.LoadLoadsetToSlot(6, -1, 2, 0);
    ASSERT_TRUE(StepUntil(m_bank, [&] { return m_bank.IsCommandDone(second); }));
    const uint32_t pending = m_bank.LoadLoadsetToSlot(7, -1, 1, 0);

    m_bank.ReleaseAll();
    EXPECT_EQ(m_bank.GetState(), BankManager::kReleasingAll);
    ASSERT_TRUE(StepUntil(m_bank, [&] { return m_bank.GetState() == BankManager::kUninitialized; }));
    EXPECT_EQ(m_bank.GetSlotCount(), 0);
    EXPECT_FALSE(m_bank.HasQueuedCommands());
    EXPECT_TRUE(m_bank.IsCommandDone(pending));
    EXPECT_EQ(CountLog("create 7/0"), 0);
    EXPECT_TRUE(m_manager->IsReleased(5, 0));
    EXPECT_TRUE(m_manager->IsReleased(6, 0));
    // The bank block went back to the texture arena.
    EXPECT_EQ(System::get_texture_allocator()->GetAllocationCount(), textureBlocks - 1);
    // And it takes requests again only once initialised again.
    EXPECT_EQ(m_bank.LoadLoadsetToSlot(5, -1, 1, 0), 0u);
    m_bank.Initialize(kSlotBytes, 0, 2);
    EXPECT_EQ(m_bank.GetSlotCount(), 2);
}

TEST_F(BankManagerTest, AGroupLengthOutsideTheBankIsRefusedOrPlacedInside)
{
    struct Case {
        const char* name;
        int32_t slot;
        int32_t count;
        bool queued;
        int32_t requestedAt;  // -1: the requested slots stay free
    };
    const Case cases[] = {
        {"count 0", -1, 0, false, -1},
        {"negative count", 0, -3, false, -1},
        {"longer than the bank", -1, 5, true, -1},
        {"named slot beyond the bank", 7, 1, true, -1},
        {"run past the last slot", 3, 2, true, 0},
        {"fits where named", 2, 2, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BankManager bank;
        bank.Initialize(kSlotBytes, 0, 4);
        const uint32_t number = bank.LoadLoadsetToSlot(5, c.slot, c.count, 0);
        EXPECT_EQ(number != 0, c.queued);
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_EQ(bank.GetRequestedSlot(i)->IsFree(), i != c.requestedAt) << i;
        // Every walk still ends inside the array.
        EXPECT_EQ(bank.CountFreeSlots(), c.requestedAt < 0 ? 4 : 4 - std::max(c.count, 1));
        bank.Update();
        bank.Reset();
    }
}

TEST_F(BankManagerTest, ANewGroupNeverLiesOverAnotherGroupsSlots)
{
    g_readyIndices = {5, 6};
    const uint32_t first = m_bank.LoadLoadsetToSlot(5, 1, 1, 0);
    ASSERT_TRUE(StepUntil(m_bank, [&] { return m_bank.IsCommandDone(first); }));
    // Slot 0 is free, but a group of two there would cover slot 1.
    const uint32_t second = m_bank.LoadLoadsetToSlot(6, 0, 2, 0);
    EXPECT_EQ(Ids(m_bank.GetRequestedSlot(2)), (std::vector<int32_t>{6}));
    ASSERT_TRUE(StepUntil(m_bank, [&] { return m_bank.IsCommandDone(second); }));
    EXPECT_EQ(Ids(m_bank.GetCurrentSlot(1)), (std::vector<int32_t>{5}));
    EXPECT_EQ(Ids(m_bank.GetCurrentSlot(2)), (std::vector<int32_t>{6}));
    EXPECT_TRUE(m_bank.GetCurrentSlot(0)->IsFree());
}

TEST_F(BankManagerTest, ALoadIntoAHeldGroupJoinsIt)
{
    g_readyIndices = {5, 6};
    m_bank.LoadLoadsetToSlot(5, 0, 2, 0);
    const uint32_t joined = m_bank.LoadLoadsetToSlot(6, 0, 2, 0);
    EXPECT_EQ(Ids(m_bank.GetRequestedSlot(0)), (std::vector<int32_t>{5, 6}));
    ASSERT_TRUE(StepUntil(m_bank, [&] { return m_bank.IsCommandDone(joined); }));
    EXPECT_EQ(Ids(m_bank.GetCurrentSlot(0)), (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(m_bank.GetCurrentSlot(0)->state, BankSlot::kLoaded);
    EXPECT_TRUE(m_bank.IsLoadsetListLoaded(List({6, 5}), 0));
}

TEST_F(BankManagerTest, AListIsNotLoadedWhileAReleaseOfItsGroupIsQueued)
{
    g_readyIndices = {5, 6};
    const uint32_t load = m_bank.LoadLoadsetToSlot(5, -1, 1, 0);
    ASSERT_TRUE(StepUntil(m_bank, [&] { return m_bank.IsCommandDone(load); }));
    // Keep the queue busy so that the release stays queued.
    m_bank.LoadLoadsetToSlot(6, -1, 1, 0);
    m_bank.ReleaseSlot(0);
    m_bank.LoadLoadsetToSlot(5, -1, 1, 0);  // asked for again: requested once more
    EXPECT_TRUE(m_bank.IsLoadsetRequested(5, 0));
    EXPECT_TRUE(m_bank.IsReleaseQueued(List({5}), 0));
    EXPECT_FALSE(m_bank.IsLoadsetLoaded(5, 0));
}

TEST_F(BankManagerTest, ASetTheManagerDoesNotHoldCountsAsLoaded)
{
    // Index 100 has no factory: nothing to wait for.
    const uint32_t load = m_bank.LoadLoadsetToSlot(100, -1, 1, 0);
    Step(m_bank);
    Step(m_bank);
    EXPECT_TRUE(m_bank.IsCommandDone(load));
    EXPECT_TRUE(m_bank.IsLoadsetLoaded(100, 0));
}

TEST_F(BankManagerTest, ListMatchingDependsOnTheKind)
{
    struct Case {
        const char* name;
        bool subsetMatch;
        bool groupReleased;
    };
    const Case cases[] = {{"exact lists", false, false}, {"subset lists", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game::StageBankManager subsetBank;  // matches subsets
        BankManager exactBank;
        BankManager& bank = c.subsetMatch ? static_cast<BankManager&>(subsetBank) : exactBank;
        bank.Initialize(kSlotBytes, 0, 3);
        g_readyIndices = {5, 6};
        const uint32_t load = bank.LoadLoadsetListToSlot(List({5, 6}), -1, 1, 0);
        ASSERT_TRUE(StepUntil(bank, [&] { return bank.IsCommandDone(load); }));
        // The requested group holds 6, so the release is queued either way.
        const uint32_t release = bank.ReleaseLoadset(6, 0);
        ASSERT_NE(release, 0u);
        ASSERT_TRUE(StepUntil(bank, [&] { return bank.IsCommandDone(release); }));
        EXPECT_EQ(bank.GetCurrentSlot(0)->IsFree(), c.groupReleased);
        EXPECT_EQ(m_manager->IsReleased(5, 0), c.groupReleased);
        bank.ReleaseAllNow();
        bank.Reset();
        for (int i = 0; i < 8; ++i)
            Step(m_bank);
    }
}

TEST_F(BankManagerTest, RequestsAreExpandedByItemSetsAndCostumes)
{
    CostumeData::GetInstance()->BuildSubstitutionMap();
    CostumeData::GetInstance()->SetCharacterCostume(3, 1);  // 506 -> 507
    m_bank.LoadLoadsetListToSlot(List({testsupport::kRigItemOwner, 506}), -1, 1, 0);
    EXPECT_EQ(Ids(m_bank.GetRequestedSlot(0)),
              (std::vector<int32_t>{testsupport::kRigItemOwner, 507, testsupport::kRigItemSet}));
    EXPECT_TRUE(m_bank.IsLoadsetRequested(506, 0));
    EXPECT_TRUE(m_bank.IsLoadsetRequested(507, 0));
}

TEST_F(BankManagerTest, ReleasingASetTakesItsCharactersWithIt)
{
    g_readyIndices = {10, 20};
    const uint32_t load = m_bank.LoadLoadsetToSlot(10, -1, 1, 0);
    ASSERT_TRUE(StepUntil(m_bank, [&] { return m_bank.IsCommandDone(load); }));
    // Type 7 is set 10's; one of another instance and one of another type stay.
    Character::CharacterManager::CreateCharacter(7, 1, 0);
    Character::CharacterManager::CreateCharacter(7, 2, 1);
    Character::CharacterManager::CreateCharacter(8, 1, 0);
    m_bank.ReleaseAllNow();
    EXPECT_EQ(m_bank.GetState(), BankManager::kUninitialized);
    EXPECT_EQ(Character::CharacterManager::Find(7, 1), nullptr);
    EXPECT_NE(Character::CharacterManager::Find(7, 2), nullptr);
    EXPECT_NE(Character::CharacterManager::Find(8, 1), nullptr);
    EXPECT_EQ(m_manager->FindLoadSet(10, 0), nullptr);
    EXPECT_EQ(m_manager->FindLoadSet(20, 0), nullptr);
}

TEST_F(BankManagerTest, WithoutTheGameListsKeepTheirCostumesAndCharactersStay)
{
    const testsupport::NoBankGameServicesScope noGame;
    CostumeData::GetInstance()->BuildSubstitutionMap();
    CostumeData::GetInstance()->SetCharacterCostume(3, 1);
    g_readyIndices = {10, 20, 506};
    const uint32_t load = m_bank.LoadLoadsetListToSlot(List({10, 506}), -1, 1, 0);
    // The item sets are the system's own: they are still added.
    EXPECT_EQ(Ids(m_bank.GetRequestedSlot(0)), (std::vector<int32_t>{10, 506, testsupport::kRigItemSet}));
    ASSERT_TRUE(StepUntil(m_bank, [&] { return m_bank.IsCommandDone(load); }));
    Character::CharacterManager::CreateCharacter(7, 1, 0);
    m_bank.ReleaseAllNow();
    EXPECT_EQ(m_manager->FindLoadSet(10, 0), nullptr);
    EXPECT_NE(Character::CharacterManager::Find(7, 1), nullptr) << "no character manager to tell";
}

}  // namespace

namespace {

// Group lengths as restored data may carry them: the walks must still end
// and stay inside the arrays whatever a slot's count says.
class BankWithRestoredCounts : public Game::BankManager {
public:
    void SetCounts(int32_t slot, int32_t count)
    {
        m_requestedSlots[static_cast<size_t>(slot)].count = count;
        m_currentSlots[static_cast<size_t>(slot)].count = count;
    }
};

TEST_F(BankManagerTest, WalksSurviveAnyGroupLength)
{
    const int32_t counts[] = {0, -1, -100, 4, 5, INT32_MAX, INT32_MIN};
    for (const int32_t count : counts) {
        SCOPED_TRACE(count);
        BankWithRestoredCounts bank;
        bank.Initialize(kSlotBytes, 0, 4);
        bank.SetCounts(1, count);
        // A count that does not fit is walked as one slot.
        EXPECT_EQ(bank.CountFreeSlots(), 4);
        EXPECT_EQ(bank.FindFreeSlotRun(4), 0);
        EXPECT_TRUE(bank.IsGroupBoundary(3));
        EXPECT_TRUE(bank.AreAllSlotsFree());
        EXPECT_FALSE(bank.IsLoadsetRequested(5, 0));
        bank.ReleaseAll();
        bank.Update();
        EXPECT_EQ(bank.GetState(), Game::BankManager::kUninitialized);
    }
}

}  // namespace

namespace {

TEST_F(BankManagerTest, SlotRecordsHoldTheRequestedSlots)
{
    m_bank.LoadLoadsetListToSlot(List({1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14}), 1, 1, 0);
    m_bank.LoadLoadsetToSlot(30, 2, 2, 0);
    struct Case {
        const char* name;
        int32_t records;
        int32_t written;  // records that get the slots
    };
    const Case cases[] = {{"room for one", 1, 1}, {"room for three", 3, 3}, {"room for four", 4, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One record more than offered, to see that it stays untouched.
        std::vector<Game::BankSlotRecord> records(static_cast<size_t>(c.records) + 1);
        for (Game::BankSlotRecord& record : records) {
            std::fill(std::begin(record.ids), std::end(record.ids), 77);
            record.firstSlot = 77;
            record.slotCount = 77;
        }
        m_bank.WriteSlotRecords(records.data(), c.records);
        // Slot 0 holds nothing: its record is new.
        EXPECT_EQ(records[0].firstSlot, -1);
        EXPECT_EQ(records[0].slotCount, 0);
        EXPECT_EQ(records[0].ids[0], 0xFFFF);
        if (c.written >= 2) {
            EXPECT_EQ(records[1].firstSlot, 1);
            EXPECT_EQ(records[1].slotCount, 1);
            EXPECT_EQ(records[1].ids[0], 1);
            EXPECT_EQ(records[1].ids[11], 13);  // twelve ids at most
        }
        if (c.written >= 3) {
            EXPECT_EQ(records[2].firstSlot, 2);
            EXPECT_EQ(records[2].slotCount, 2);
            EXPECT_EQ(records[2].ids[0], 30);
            EXPECT_EQ(records[2].ids[1], 0xFFFF);
        }
        EXPECT_EQ(records[static_cast<size_t>(c.records)].firstSlot, 77);
    }
}

}  // namespace

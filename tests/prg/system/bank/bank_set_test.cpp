#include "system/bank/bank_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/ghost/ghost_encounter.h"
#include "support/loadset/bank_rig.h"

namespace {

using Game::BankSetItem;
using Game::CharacterBankManager;
using testsupport::g_loadSetLog;
using testsupport::g_readyIndices;

constexpr int32_t kNone = 0xFFFF;

// Load groups: 1 = set 10 (which brings item set 20), 2 = set 11 over three
// slots, 3 = set 12 over two, 4 = set 14.
const System::LoadGroupRow kGroups[] = {
    {0, 4, {480, kNone, kNone, kNone, kNone, kNone}},
    {1, 1, {10, kNone, kNone, kNone, kNone, kNone}},
    {2, 3, {11, kNone, kNone, kNone, kNone, kNone}},
    {3, 2, {12, kNone, kNone, kNone, kNone, kNone}},
    {4, 1, {14, kNone, kNone, kNone, kNone, kNone}},
};
constexpr int32_t kGroupCount = 5;

const BankSetItem kSetA[] = {
    {BankSetItem::kLoadGroup, 0, 0, 0, 1},
    {BankSetItem::kLoadGroup, 1, 3, 0, 2},
    {BankSetItem::kGhostSlot, 6, 6, 0, 0},
    {BankSetItem::kGhostSet, 8, 8, 0, 3},
};
// A with group 2 swapped for group 3.
const BankSetItem kSetB[] = {
    {BankSetItem::kLoadGroup, 0, 0, 0, 1},
    {BankSetItem::kLoadGroup, 4, 5, 0, 3},
    {BankSetItem::kGhostSlot, 6, 6, 0, 0},
    {BankSetItem::kGhostSet, 8, 8, 0, 3},
};
// B with another ghost-set number.
const BankSetItem kSetC[] = {
    {BankSetItem::kLoadGroup, 0, 0, 0, 1},
    {BankSetItem::kLoadGroup, 4, 5, 0, 3},
    {BankSetItem::kGhostSlot, 6, 6, 0, 0},
    {BankSetItem::kGhostSet, 8, 8, 0, 5},
};
// A second set: group 4 in slot 9, slot 10 lent to events; and one that
// repeats A's first entry.
const BankSetItem kSetD[] = {
    {BankSetItem::kLoadGroup, 9, 9, 0, 4},
    {BankSetItem::kEventSlot, 10, 10, 0, 0},
};
const BankSetItem kSetE[] = {
    {BankSetItem::kLoadGroup, 0, 0, 0, 1},
};
constexpr uint16_t kA = 1;
constexpr uint16_t kB = 2;
constexpr uint16_t kC = 3;
constexpr uint16_t kNoItems = 4;
constexpr uint16_t kD = 5;
constexpr uint16_t kE = 6;
constexpr uint16_t kBeyondTable = 9;

const Game::BankSetDescription kDescriptions[] = {
    {nullptr, 0, nullptr, 0, "NONE"},
    {kSetA, 4, nullptr, 0, "SET_A"},
    {kSetB, 4, nullptr, 0, "SET_B"},
    {kSetC, 4, nullptr, 0, "SET_C"},
    {nullptr, 0, nullptr, 0, "NO_ITEMS"},
    {kSetD, 2, nullptr, 0, "SET_D"},
    {kSetE, 1, nullptr, 0, "SET_E"},
};
constexpr uint32_t kDescriptionCount = 7;
constexpr int32_t kTableIndex = 5;

class BankSetTest : public testsupport::BankRig {
protected:
    void SetUp() override
    {
        BankRig::SetUp();
        for (Game::BankSetTable& table : m_tables32)
            table = {nullptr, 0};
        m_tables32[kTableIndex] = {kDescriptions, kDescriptionCount};
        Game::SetBankSetTables(m_tables32);
        System::SetLoadGroupTable(kGroups, kGroupCount);
        m_bank = CharacterBankManager::GetInstance();
        m_bank->Initialize();
        Game::SetCharacterBankSetTable(kTableIndex);
        g_readyIndices = {10, 11, 12, 13, 14, 20};
    }
    void TearDown() override
    {
        m_bank->ReleaseAllNow();
        BankRig::TearDown();
    }

    // One update step: the switch first, then the bank and the sets.
    void SwitchStep()
    {
        Game::UpdateCharacterBankSet();
        Step(*m_bank);
    }
    // Steps until the set is ready; the number of steps, -1 when never.
    int SwitchTo(uint16_t id)
    {
        Game::RequestCharacterBankSet(id);
        for (int steps = 0; steps < 64; ++steps) {
            if (Game::IsCharacterBankSetReady(id))
                return steps;
            SwitchStep();
        }
        return -1;
    }
    // Steps until the set is ready, without asking for it; -1 when never.
    int Settle(uint16_t id)
    {
        for (int steps = 0; steps < 64; ++steps) {
            if (Game::IsCharacterBankSetReady(id))
                return steps;
            SwitchStep();
        }
        return -1;
    }
    int Created(int32_t index, int32_t instance)
    {
        const std::string entry = "create " + std::to_string(index) + "/" + std::to_string(instance);
        return static_cast<int>(std::count(g_loadSetLog.begin(), g_loadSetLog.end(), entry));
    }

    Game::BankSetTable m_tables32[Game::kBankSetTableCount];
    CharacterBankManager* m_bank = nullptr;
};

TEST_F(BankSetTest, ASwitchReleasesOnlyWhatTheNewSetLacks)
{
    EXPECT_GE(SwitchTo(kA), 2);
    EXPECT_NE(m_manager->FindLoadSet(10, 0), nullptr);
    EXPECT_NE(m_manager->FindLoadSet(20, 0), nullptr);  // the item set of 10
    EXPECT_NE(m_manager->FindLoadSet(11, 0), nullptr);
    EXPECT_TRUE(m_bank->IsGhostSlot(6));
    EXPECT_EQ(m_bank->GetGhostSet(8), 3);
    EXPECT_EQ(Game::Ghost::GhostManager::GetInstance()->GetEncounter()->tableIndex, 3);
    EXPECT_EQ(m_bank->CountGhostSlots(), 1);
    EXPECT_EQ(m_bank->CountGhostSetSlots(), 1);
    // A ghost-set load that the switch must not touch.
    m_bank->LoadGhostSetCharacter(6);
    ASSERT_TRUE(StepUntil(*m_bank, [&] { return m_bank->IsGhostSetLoadDone(); }));
    const LoadSet* kept = m_manager->FindLoadSet(10, 0);

    // A live character of set 11 would be left outside set B.
    Character::CharacterManager::CreateCharacter(8, 1, 0);
    EXPECT_TRUE(Game::HasLiveCharactersOutsideBankSet(kB));
    EXPECT_FALSE(Game::HasLiveCharactersOutsideBankSet(kA));
    Character::CharacterManager::ReleaseAll();
    EXPECT_FALSE(Game::HasLiveCharactersOutsideBankSet(kB));

    // First step: only the release of group 2 is queued; no load yet.
    Game::RequestCharacterBankSet(kB);
    EXPECT_EQ(Game::GetCharacterBankSetId(), kB);
    Game::UpdateCharacterBankSet();
    EXPECT_FALSE(Game::IsCharacterBankSetReady(kB));
    EXPECT_TRUE(m_bank->GetRequestedSlot(1)->IsFree());
    EXPECT_TRUE(m_bank->GetRequestedSlot(4)->IsFree());
    EXPECT_FALSE(m_bank->GetRequestedSlot(0)->IsFree());
    Step(*m_bank);
    // Second step: the loads.
    Game::UpdateCharacterBankSet();
    EXPECT_FALSE(m_bank->GetRequestedSlot(4)->IsFree());
    Step(*m_bank);
    ASSERT_GE(SwitchTo(kB), 0);

    EXPECT_TRUE(m_manager->IsReleased(11, 0));
    EXPECT_NE(m_manager->FindLoadSet(12, 0), nullptr);
    EXPECT_EQ(m_manager->FindLoadSet(10, 0), kept);
    EXPECT_EQ(Created(10, 0), 1);
    EXPECT_NE(m_manager->FindLoadSet(13, 2), nullptr);  // same ghost set: kept
}

TEST_F(BankSetTest, ANewGhostSetNumberReleasesOnlyTheGhostSetSlots)
{
    ASSERT_GE(SwitchTo(kB), 0);
    m_bank->LoadGhostSetCharacter(6);
    ASSERT_TRUE(StepUntil(*m_bank, [&] { return m_bank->IsGhostSetLoadDone(); }));
    Character::CharacterManager::CreateCharacter(6, 1, 2);  // an encounter ghost
    const LoadSet* fixed10 = m_manager->FindLoadSet(10, 0);
    const LoadSet* fixed12 = m_manager->FindLoadSet(12, 0);

    ASSERT_GE(SwitchTo(kC), 0);
    ASSERT_TRUE(StepUntil(*m_bank, [&] { return !m_bank->HasQueuedCommands(); }));
    EXPECT_TRUE(m_manager->IsReleased(13, 2));
    EXPECT_EQ(Character::CharacterManager::Find(6, 1), nullptr);
    EXPECT_EQ(m_manager->FindLoadSet(10, 0), fixed10);
    EXPECT_EQ(m_manager->FindLoadSet(12, 0), fixed12);
    EXPECT_EQ(Created(10, 0), 1);
    EXPECT_EQ(Created(12, 0), 1);
    EXPECT_EQ(m_bank->GetGhostSet(8), 5);
    EXPECT_EQ(Game::Ghost::GhostManager::GetInstance()->GetEncounter()->tableIndex, 5);
}

TEST_F(BankSetTest, WithoutTheGameTheMarksAreKeptButNoEncounterTableIsSet)
{
    const testsupport::NoBankGameServicesScope noGame;
    ASSERT_GE(SwitchTo(kA), 0);
    EXPECT_EQ(m_bank->GetGhostSet(8), 3);
    EXPECT_TRUE(m_bank->IsGhostSlot(6));
    EXPECT_EQ(Game::Ghost::GhostManager::GetInstance()->GetEncounter()->tableIndex, 0);
    // A live character is nobody's to report.
    Character::CharacterManager::CreateCharacter(8, 1, 0);
    EXPECT_FALSE(Game::HasLiveCharactersOutsideBankSet(kB));
}

TEST_F(BankSetTest, ASetWithoutDescriptionStillRunsThroughTheSwitch)
{
    for (const uint16_t id : {kNoItems, kBeyondTable}) {
        SCOPED_TRACE(id);
        EXPECT_GE(SwitchTo(id), 2);
        EXPECT_FALSE(m_bank->HasQueuedCommands());
        EXPECT_EQ(Game::GetCharacterBankSetId(), id);
    }
    // No table at all: the same.
    Game::SetCharacterBankSetTable(32);
    EXPECT_GE(SwitchTo(kA), 2);
    EXPECT_FALSE(m_bank->HasQueuedCommands());
}

TEST_F(BankSetTest, RequestsFollowTheEnabledFlagAndTheCurrentId)
{
    Game::RequestCharacterBankSet(kA);
    Game::RequestCharacterBankSet(0);  // 0 is the current id: clears the request
    EXPECT_EQ(Game::GetCharacterBankSetId(), 0);
    EXPECT_TRUE(Game::IsCharacterBankSetReady(0));

    Game::GetCharacterBankSet().m_enabled = false;
    Game::RequestCharacterBankSet(kA);
    EXPECT_EQ(Game::GetCharacterBankSetId(), 0);

    Game::ResetCharacterBankSet();
    Game::SetCharacterBankSetTable(kTableIndex);
    ASSERT_GE(SwitchTo(kA), 0);
    Game::RequestCharacterBankSet(kB);
    Game::RequestCharacterBankSet(kA);
    EXPECT_EQ(Game::GetCharacterBankSetId(), kA);
    SwitchStep();
    EXPECT_TRUE(Game::IsCharacterBankSetReady(kA));
}

// A start point's second set: its content loads with the requested set's,
// counts as part of it, and stays through the next switch.
TEST_F(BankSetTest, ASecondSetLoadsWithTheRequestedOneAndStaysThroughTheNextSwitch)
{
    Game::RequestCharacterBankSet(kA);
    Game::AddCharacterBankSet(kD);
    EXPECT_EQ(Game::GetCharacterBankSetId(), kA) << "the second set is no request of its own";
    ASSERT_GE(Settle(kA), 2);
    EXPECT_NE(m_manager->FindLoadSet(11, 0), nullptr) << "the requested set's";
    EXPECT_NE(m_manager->FindLoadSet(14, 0), nullptr) << "the second set's";
    EXPECT_TRUE(m_bank->IsGhostSlot(6));
    EXPECT_TRUE(m_bank->IsEventSlot(10));
    EXPECT_TRUE(Game::IsBankSetLoaded(kA));
    const LoadSet* second = m_manager->FindLoadSet(14, 0);

    ASSERT_GE(SwitchTo(kB), 0);
    ASSERT_TRUE(StepUntil(*m_bank, [&] { return !m_bank->HasQueuedCommands(); }));
    EXPECT_TRUE(m_manager->IsReleased(11, 0));
    EXPECT_NE(m_manager->FindLoadSet(12, 0), nullptr);
    EXPECT_EQ(m_manager->FindLoadSet(14, 0), second);
    EXPECT_EQ(Created(14, 0), 1);
    EXPECT_TRUE(m_bank->IsEventSlot(10));
    EXPECT_TRUE(Game::IsBankSetLoaded(kB));
}

// Added to a set already held, the second asks for that set again (its own
// part loads, nothing of the first twice); dropped (0), it is released at
// that switch; a second that repeats an entry of the first loads it once.
TEST_F(BankSetTest, ASecondSetAddedOrDroppedLaterReachesTheBankAtItsOwnSwitch)
{
    ASSERT_GE(SwitchTo(kA), 0);
    Game::AddCharacterBankSet(kD);
    EXPECT_FALSE(Game::IsCharacterBankSetReady(kA)) << "until its switch has run";
    ASSERT_GE(Settle(kA), 2);
    EXPECT_NE(m_manager->FindLoadSet(14, 0), nullptr);
    EXPECT_EQ(Created(10, 0), 1);
    EXPECT_EQ(Created(11, 0), 1);

    Game::AddCharacterBankSet(0);
    ASSERT_GE(Settle(kA), 2);
    ASSERT_TRUE(StepUntil(*m_bank, [&] { return !m_bank->HasQueuedCommands(); }));
    EXPECT_TRUE(m_manager->IsReleased(14, 0));
    EXPECT_FALSE(m_bank->IsEventSlot(10));
    EXPECT_NE(m_manager->FindLoadSet(11, 0), nullptr);

    Game::AddCharacterBankSet(kE);
    ASSERT_GE(Settle(kA), 2);
    EXPECT_EQ(Created(10, 0), 1);
    EXPECT_TRUE(Game::IsBankSetLoaded(kA)) << "no entry twice";

    // Disabled, and after a reset, there is no second set.
    Game::GetCharacterBankSet().m_enabled = false;
    Game::AddCharacterBankSet(kD);
    EXPECT_EQ(Game::GetCharacterBankSet().m_secondId, kE);
    Game::ResetCharacterBankSet();
    EXPECT_EQ(Game::GetCharacterBankSet().m_secondId, 0);
}

}  // namespace

#include "system/bank/character_bank_manager.h"

#include <gtest/gtest.h>

#include "game/ghost/ghost_manager.h"
#include "game/ghost/zone_ghost.h"
#include "support/loadset/bank_rig.h"

namespace {

using Game::CharacterBankManager;
using testsupport::g_readyIndices;

// Character types of the rig's sets: 9 needs two slots, 8 three, 6 one.
constexpr int32_t kTwoSlotType = 9;
constexpr int32_t kThreeSlotType = 8;
constexpr int32_t kOneSlotType = 6;
constexpr int32_t kOneSlotSet = 13;

class CharacterBankTest : public testsupport::BankRig {
protected:
    void SetUp() override
    {
        BankRig::SetUp();
        m_bank = CharacterBankManager::GetInstance();
        m_bank->Initialize();
    }
    void TearDown() override
    {
        m_bank->ReleaseAllNow();
        BankRig::TearDown();
    }
    void MarkGhostSlots(std::initializer_list<int32_t> slots)
    {
        for (const int32_t slot : slots)
            m_bank->SetGhostSlot(slot, true);
    }

    CharacterBankManager* m_bank = nullptr;
};

TEST_F(CharacterBankTest, TwelveSlotsWithBlankRecords)
{
    EXPECT_EQ(m_bank->GetSlotCount(), 12);
    EXPECT_EQ(m_bank->GetRecordCount(), 12);
    for (int32_t slot = 0; slot < 12; ++slot) {
        EXPECT_EQ(m_bank->GetGhostSet(slot), 0);
        EXPECT_FALSE(m_bank->IsGhostSlot(slot));
        EXPECT_FALSE(m_bank->IsEventSlot(slot));
    }
    EXPECT_FALSE(m_bank->IsGhostLoadDone());
    EXPECT_FALSE(m_bank->IsGhostSetLoadDone());
    // Slots outside the records read blank and take no writes.
    m_bank->SetGhostSet(12, 4);
    m_bank->SetEventSlot(-1, true);
    EXPECT_EQ(m_bank->GetGhostSet(12), 0);
    EXPECT_FALSE(m_bank->IsEventSlot(-1));
}

TEST_F(CharacterBankTest, GhostLoadsTakeTheFirstRunOfUsableSlots)
{
    struct Case {
        const char* name;
        std::vector<int32_t> ghostSlots;
        int32_t type;
        int32_t placedAt;  // -1: no place
    };
    const Case cases[] = {
        {"runs of two hold no set of three", {0, 1, 3, 4}, kThreeSlotType, -1},
        {"a set of two takes the first run", {0, 1, 3, 4}, kTwoSlotType, 0},
        {"a run reaching the end is cut there", {10, 11}, kThreeSlotType, -1},
        {"a run of three", {2, 5, 6, 7}, kThreeSlotType, 5},
        {"no ghost slots", {}, kOneSlotType, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_bank->ReleaseAll();
        for (int i = 0; i < 4; ++i)
            Step(*m_bank);
        m_bank->Initialize();
        for (const int32_t slot : c.ghostSlots)
            m_bank->SetGhostSlot(slot, true);
        const uint32_t number = m_bank->LoadGhostCharacter(c.type);
        EXPECT_EQ(number != 0, c.placedAt >= 0);
        for (int32_t slot = 0; slot < 12; ++slot) {
            const Game::BankSlot* requested = m_bank->GetRequestedSlot(slot);
            EXPECT_EQ(!requested->IsFree(), slot == c.placedAt) << slot;
            if (slot == c.placedAt) {
                EXPECT_EQ(requested->instance, CharacterBankManager::kGhostInstance);
            }
        }
        if (c.placedAt < 0) {
            EXPECT_FALSE(m_bank->IsGhostLoadDone());
        }
    }
}

TEST_F(CharacterBankTest, OneSetIsHeldUnderThreeInstances)
{
    g_readyIndices = {kOneSlotSet};
    MarkGhostSlots({6});
    m_bank->SetGhostSet(9, 2);
    m_bank->LoadLoadsetToSlot(kOneSlotSet, 0, 1, CharacterBankManager::kFixedInstance);
    const uint32_t ghost = m_bank->LoadGhostCharacter(kOneSlotType);
    const uint32_t ghostSet = m_bank->LoadGhostSetCharacter(kOneSlotType);
    ASSERT_NE(ghost, 0u);
    ASSERT_NE(ghostSet, 0u);
    ASSERT_TRUE(StepUntil(*m_bank, [&] { return m_bank->IsGhostSetLoadDone(); }));
    EXPECT_TRUE(m_bank->IsGhostLoadDone());
    for (uint32_t instance = 0; instance < 3; ++instance)
        EXPECT_NE(m_manager->FindLoadSet(kOneSlotSet, instance), nullptr) << instance;
    EXPECT_EQ(m_bank->GetCurrentSlot(6)->instance, CharacterBankManager::kGhostInstance);
    EXPECT_EQ(m_bank->GetCurrentSlot(9)->instance, CharacterBankManager::kGhostSetInstance);
}

TEST_F(CharacterBankTest, ReleasingGhostSlotsRemovesTheirGhostsFirst)
{
    g_readyIndices = {kOneSlotSet};
    MarkGhostSlots({6});
    m_bank->SetGhostSet(9, 2);
    m_bank->LoadLoadsetToSlot(kOneSlotSet, 0, 1, 0);
    m_bank->LoadGhostCharacter(kOneSlotType);
    m_bank->LoadGhostSetCharacter(kOneSlotType);
    ASSERT_TRUE(StepUntil(*m_bank, [&] { return !m_bank->HasQueuedCommands(); }));
    Character::CharacterManager::CreateCharacter(kOneSlotType, 1, 0);
    Character::CharacterManager::CreateCharacter(kOneSlotType, 2, 1);
    Character::CharacterManager::CreateCharacter(kOneSlotType, 3, 2);

    const uint32_t ghost = m_bank->ReleaseGhostSlots();
    EXPECT_NE(ghost, 0u);
    EXPECT_FALSE(m_bank->IsGhostLoadDone());
    EXPECT_EQ(Character::CharacterManager::Find(kOneSlotType, 2), nullptr);
    EXPECT_NE(Character::CharacterManager::Find(kOneSlotType, 3), nullptr);
    EXPECT_TRUE(m_bank->GetRequestedSlot(6)->IsFree());
    EXPECT_FALSE(m_bank->GetRequestedSlot(9)->IsFree());

    const uint32_t ghostSet = m_bank->ReleaseGhostSetSlots();
    EXPECT_NE(ghostSet, 0u);
    EXPECT_EQ(Character::CharacterManager::Find(kOneSlotType, 3), nullptr);
    EXPECT_NE(Character::CharacterManager::Find(kOneSlotType, 1), nullptr);
    ASSERT_TRUE(StepUntil(*m_bank, [&] { return m_bank->IsCommandDone(ghostSet); }));
    EXPECT_TRUE(m_manager->IsReleased(kOneSlotSet, 1));
    EXPECT_TRUE(m_manager->IsReleased(kOneSlotSet, 2));
    EXPECT_NE(m_manager->FindLoadSet(kOneSlotSet, 0), nullptr);

    // Nothing left to release: 0, but the ghosts still go.
    Character::CharacterManager::CreateCharacter(kOneSlotType, 4, 1);
    EXPECT_EQ(m_bank->ReleaseGhostSlots(), 0u);
    EXPECT_EQ(Character::CharacterManager::Find(kOneSlotType, 4), nullptr);
}

// A release of the ghost slots by the bank set takes the zone ghost away but
// leaves the zone part as it was: the row it found and its ready state stay,
// and its spawned mark keeps it from being put again from slots that are gone.
TEST_F(CharacterBankTest, ReleasingGhostSlotsLeavesTheZonePartItsRowAndState)
{
    Game::Ghost::ZoneGhost* zone = Game::Ghost::GhostManager::GetInstance()->GetZoneGhost();
    ASSERT_NE(zone, nullptr);
    const Game::Ghost::ZoneGhost saved = *zone;
    g_readyIndices = {kOneSlotSet};
    MarkGhostSlots({6});
    m_bank->LoadGhostCharacter(kOneSlotType);
    ASSERT_TRUE(StepUntil(*m_bank, [&] { return !m_bank->HasQueuedCommands(); }));
    Character::CharacterManager::CreateCharacter(kOneSlotType, 2, 1);
    zone->row = 0;
    zone->state = 3;
    zone->spawned = 1;
    zone->loadSet = kOneSlotSet;

    EXPECT_NE(m_bank->ReleaseGhostSlots(), 0u);
    EXPECT_EQ(Character::CharacterManager::Find(kOneSlotType, 2), nullptr);
    EXPECT_EQ(zone->row, 0);
    EXPECT_EQ(zone->state, 3);
    EXPECT_EQ(zone->spawned, 1);
    EXPECT_EQ(zone->loadSet, kOneSlotSet);
    *zone = saved;
}

TEST_F(CharacterBankTest, WithoutTheGameGhostSlotsAreReleasedAndTheGhostsLeftToTheirOwners)
{
    const testsupport::NoBankGameServicesScope noGame;
    g_readyIndices = {kOneSlotSet};
    MarkGhostSlots({6});
    m_bank->SetGhostSet(9, 2);
    m_bank->LoadGhostCharacter(kOneSlotType);
    m_bank->LoadGhostSetCharacter(kOneSlotType);
    ASSERT_TRUE(StepUntil(*m_bank, [&] { return !m_bank->HasQueuedCommands(); }));
    Character::CharacterManager::CreateCharacter(kOneSlotType, 2, 1);
    Character::CharacterManager::CreateCharacter(kOneSlotType, 3, 2);

    EXPECT_NE(m_bank->ReleaseGhostSlots(), 0u);
    EXPECT_NE(m_bank->ReleaseGhostSetSlots(), 0u);
    EXPECT_TRUE(m_bank->GetRequestedSlot(6)->IsFree());
    EXPECT_TRUE(m_bank->GetRequestedSlot(9)->IsFree());
    ASSERT_TRUE(StepUntil(*m_bank, [&] { return !m_bank->HasQueuedCommands(); }));
    EXPECT_TRUE(m_manager->IsReleased(kOneSlotSet, 1));
    EXPECT_TRUE(m_manager->IsReleased(kOneSlotSet, 2));
    EXPECT_NE(Character::CharacterManager::Find(kOneSlotType, 2), nullptr);
    EXPECT_NE(Character::CharacterManager::Find(kOneSlotType, 3), nullptr);
}

TEST_F(CharacterBankTest, GhostGroupsUseTheGroupsSlotCount)
{
    const System::LoadGroupRow groups[] = {
        {0, 4, {480, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}},
        {1, 2, {5, 0xFFFF, 6, 0xFFFF, 0xFFFF, 0xFFFF}},
        {2, 0, {7, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}},
    };
    System::SetLoadGroupTable(groups, 3);
    m_bank->SetGhostSet(3, 1);
    m_bank->SetGhostSet(4, 1);
    EXPECT_EQ(m_bank->LoadGhostSetGroup(0), 0u);  // needs four
    EXPECT_NE(m_bank->LoadGhostSetGroup(1), 0u);
    EXPECT_EQ(m_bank->GetRequestedSlot(3)->count, 2);
    EXPECT_EQ(std::vector<int32_t>(m_bank->GetRequestedSlot(3)->ids.begin(), m_bank->GetRequestedSlot(3)->ids.end()),
              (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(m_bank->LoadGhostSetGroup(2), 0u);   // a group of no slots
    EXPECT_EQ(m_bank->LoadGhostSetGroup(-1), 0u);  // no such group
    EXPECT_EQ(m_bank->LoadGhostSetGroup(3), 0u);
}

TEST_F(CharacterBankTest, ReleaseAllDropsTheRecords)
{
    m_bank->SetGhostSet(0, 3);
    m_bank->ReleaseAll();
    EXPECT_EQ(m_bank->GetRecordCount(), 0);
    EXPECT_EQ(m_bank->GetGhostSet(0), 0);
    ASSERT_TRUE(StepUntil(*m_bank, [&] { return m_bank->GetState() == Game::BankManager::kUninitialized; }));
    m_bank->Initialize();
    EXPECT_EQ(m_bank->GetRecordCount(), 12);
    EXPECT_EQ(m_bank->GetGhostSet(0), 0);
}

}  // namespace

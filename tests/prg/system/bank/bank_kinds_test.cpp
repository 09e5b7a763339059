#include "system/bank/bank_kinds.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/loadset/bank_rig.h"

namespace {

using Game::BankManager;
using testsupport::g_loadSetLog;
using testsupport::g_readyIndices;

std::vector<int32_t> ToVector(const System::LoadsetList& list)
{
    return std::vector<int32_t>(list.begin(), list.end());
}

class BankKindsTest : public testsupport::BankRig {
protected:
    static void InitializeAll()
    {
        Game::InitializeRunBanks();
        Game::CommonBankManager::GetInstance()->Initialize();
        Game::CommonEffectBankManager::GetInstance()->Initialize();
    }
};

TEST_F(BankKindsTest, EachKindHasItsOwnLayout)
{
    struct Case {
        const char* name;
        BankManager* bank;
        uint64_t slotSize;
        uint64_t budget;
        int32_t slots;
    };
    InitializeAll();
    const Case cases[] = {
        {"background", Game::BgBankManager::GetInstance(), 0x300000, 0x600000, 1},
        {"stage", Game::StageBankManager::GetInstance(), 0x300000, 0x2800000, 3},
        {"character", Game::CharacterBankManager::GetInstance(), 0x400000, 0x700000, 12},
        {"player", Game::PlayerBankManager::GetInstance(), 0x1000000, 0x1C00000, 1},
        {"mission", Game::MissionBankManager::GetInstance(), 0x200000, 0x200000, 1},
        {"events", Game::RtmBankManager::GetInstance(), 0x100000, 0, 1},
        {"zone", Game::ZoneBankManager::GetInstance(), 0x1100000, 0, 1},
        {"photo mode", Game::PhotoModeBankManager::GetInstance(), 0x380000, 0x700000, 15},
        {"common", Game::CommonBankManager::GetInstance(), 0x200000, 0xA00000, 1},
        {"common effect", Game::CommonEffectBankManager::GetInstance(), 0, 0xC00000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.bank->GetState(), BankManager::kActive);
        EXPECT_EQ(c.bank->GetSlotCount(), c.slots);
        EXPECT_EQ(c.bank->GetBudget(), c.budget);
        EXPECT_EQ(c.bank->GetMemory().GetStride(), c.slotSize);
    }
}

TEST_F(BankKindsTest, UpdateAllBanksRunsTheBanksInItsOrder)
{
    InitializeAll();
    // One load per bank, each of its own set: the creation order is the
    // update order.
    BankManager* const order[] = {
        Game::BgBankManager::GetInstance(),      Game::StageBankManager::GetInstance(),
        Game::CharacterBankManager::GetInstance(), Game::CommonBankManager::GetInstance(),
        Game::CommonEffectBankManager::GetInstance(), Game::PlayerBankManager::GetInstance(),
        Game::MissionBankManager::GetInstance(), Game::RtmBankManager::GetInstance(),
        Game::ZoneBankManager::GetInstance(),    Game::PhotoModeBankManager::GetInstance(),
    };
    // Loaded in reverse, so that the queue order cannot explain the result.
    for (int32_t i = 9; i >= 0; --i)
        ASSERT_NE(order[i]->LoadLoadsetToSlot(30 + i, -1, 1, 0), 0u);
    g_loadSetLog.clear();
    Game::UpdateAllBanks();
    std::vector<std::string> expected;
    for (int32_t i = 0; i < 10; ++i)
        expected.push_back("create " + std::to_string(30 + i) + "/0");
    EXPECT_EQ(g_loadSetLog, expected);
    Game::ReleaseAllBanksNow();
}

TEST_F(BankKindsTest, RunBanksReleaseWhileTheCommonBanksStay)
{
    InitializeAll();
    Game::CommonBankManager* common = Game::CommonBankManager::GetInstance();
    Game::CommonEffectBankManager* effect = Game::CommonEffectBankManager::GetInstance();
    std::set<int32_t> ready(Game::kCommonSets, Game::kCommonSets + Game::kCommonSetCount);
    ready.insert({Game::kCommonEffectSet, 40, 41});
    g_readyIndices = ready;

    EXPECT_FALSE(common->IsLoaded());  // nothing queued yet
    common->LoadCommonSets();
    effect->LoadCommonEffectSet();
    const BankManager& bank = *common;
    EXPECT_EQ(ToVector(bank.GetRequestedSlot(0)->ids),
              std::vector<int32_t>(Game::kCommonSets, Game::kCommonSets + Game::kCommonSetCount));
    EXPECT_FALSE(Game::AreCommonBanksLoaded());
    Game::StageBankManager::GetInstance()->LoadLoadsetToSlot(40, -1, 1, 0);
    Game::PhotoModeBankManager::GetInstance()->LoadLoadsetToSlot(41, -1, 1, 0);
    for (int i = 0; i < 8 && !Game::AreCommonBanksLoaded(); ++i) {
        Game::UpdateAllBanks();
        m_manager->Update();
    }
    ASSERT_TRUE(Game::AreCommonBanksLoaded());
    EXPECT_NE(Game::CommonEffectBankManager::FindCommonEffectLoadSet(), nullptr);
    // Asking again keeps the first load's number.
    common->LoadCommonSets();
    EXPECT_TRUE(common->IsLoaded());

    Game::ReleaseRunBanks();
    EXPECT_TRUE(Game::IsAnyRunBankReleasing());
    for (int i = 0; i < 32 && Game::IsAnyRunBankReleasing(); ++i) {
        Game::UpdateAllBanks();
        RenderPasses(8);
        m_manager->Update();
    }
    EXPECT_FALSE(Game::IsAnyRunBankReleasing());
    EXPECT_EQ(Game::StageBankManager::GetInstance()->GetState(), BankManager::kUninitialized);
    EXPECT_EQ(Game::PhotoModeBankManager::GetInstance()->GetSlotCount(), 0);
    EXPECT_TRUE(m_manager->IsReleased(40, 0));
    EXPECT_TRUE(Game::AreCommonBanksLoaded());
    EXPECT_EQ(common->GetState(), BankManager::kActive);
    Game::ReleaseAllBanksNow();
}

TEST_F(BankKindsTest, MissionListsTakeTheExtraSetsOfTheirRow)
{
    struct Case {
        const char* name;
        int32_t row;
        std::vector<int32_t> list;
    };
    const Case cases[] = {
        {"row 0 has no extras", 0, {600}},
        {"row 2", 2, {600, 672, 685, 686, 684, 689}},
        {"none between ids is skipped", 7, {600, 683, 689}},
        {"row 17", 17, {600, 693}},
        {"row 19", 19, {600, 672}},
        {"last row", 26, {600}},
        {"row past the table", 27, {600}},
        {"negative row", -1, {600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        System::LoadsetList list;
        Game::MissionBankManager::BuildMissionList(600, c.row, list);
        EXPECT_EQ(ToVector(list), c.list);
    }

    // Extras the common bank holds are not listed again.
    Game::CommonBankManager* common = Game::CommonBankManager::GetInstance();
    common->Initialize();
    common->LoadLoadsetToSlot(672, 0, 1, 0);
    System::LoadsetList list;
    Game::MissionBankManager::BuildMissionList(600, 4, list);
    EXPECT_EQ(ToVector(list), (std::vector<int32_t>{600, 689}));
}

TEST_F(BankKindsTest, AMissionIsLoadedWithItsExtras)
{
    Game::MissionBankManager* mission = Game::MissionBankManager::GetInstance();
    mission->Initialize();
    g_readyIndices = {600, 683, 689};
    mission->LoadMission(600, 7);
    EXPECT_FALSE(mission->IsMissionLoaded(600, 7));
    for (int i = 0; i < 4; ++i)
        Step(*mission);
    EXPECT_TRUE(mission->IsMissionLoaded(600, 7));
    EXPECT_TRUE(mission->IsLoadsetLoaded(689, 0));
    mission->ReleaseAllNow();
}

}  // namespace

#include "game/environment/light/accentuate_light_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/character_manager.h"
#include "game/touch/touchmode_manager.h"
#include "item/accentuate_light.h"
#include "item/item_manager.h"
#include "support/item/item_manager_scope.h"
#include "support/arena_exhaustion.h"
#include "support/arena_scope.h"
#include "support/game/touch_rig.h"
#include "system/memory/arenas.h"

namespace {

using Character::CharacterManager;
using Character::CharacterObject;
using Game::AccentuateLight::AccentuateLightManager;
using Game::Touchmode::TouchmodeManager;

Item::AccentuateLightRecord AccentRecord(int32_t touchPoint)
{
    Item::AccentuateLightRecord record;
    record.active = 7;
    record.touchPoint = touchPoint;
    record.position[0] = 1.0f;
    record.levels[3] = 100.0f;  // full near level: the nearness check shows as near = 1, level 1
    return record;
}

class AccentuateLightManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CharacterManager::Initialize();
        m_player = CharacterManager::CreateCharacter(1, 1, 0);
        ASSERT_NE(m_player, nullptr);
        Math::Matrix44 world{};
        world.r[3] = Math::Vector4{10.0f, 20.0f, 30.0f, 1.0f};
        m_player->SetWorldMatrix(world);
        Character::SetPlayerCharacter(m_player);
    }
    void TearDown() override
    {
        m_manager.Terminate();
        TouchmodeManager* touch = TouchmodeManager::GetInstance();
        touch->DestroyRunner();
        touch->SetTableSource(nullptr);
        Character::SetPlayerCharacter(nullptr);
        CharacterManager::Shutdown();
    }

    // The lights filed under the manager's owner, in filing order.
    std::vector<Item::AccentuateLight*> Lights() const
    {
        const Item::ItemRange items = Item::CollectItemsOfOwner(m_manager.GetOwner());
        std::vector<Item::AccentuateLight*> lights;
        for (auto it = items.first; it != items.end; ++it) {
            Item::AccentuateLight* light = Item::GetTypedWork<Item::AccentuateLight>(it->second);
            EXPECT_NE(light, nullptr);
            if (light == nullptr)
                continue;
            EXPECT_EQ(it->second->key.kind, 1);
            EXPECT_EQ(it->second->key.category, 4);
            EXPECT_EQ(it->second->key.id, 0);
            lights.push_back(light);
        }
        return lights;
    }

    testsupport::ArenaScope m_arenas;
    testsupport::ItemManagerScope m_items;
    CharacterObject* m_player = nullptr;
    AccentuateLightManager m_manager;
};

TEST_F(AccentuateLightManagerTest, UpdateNeedsTheOwnerNoTouchFlowAndThePlayer)
{
    m_manager.Update();  // before Initialize: no owner, nothing to do
    m_manager.Initialize();
    ASSERT_NE(m_manager.GetOwner(), nullptr);
    m_manager.AddLight(AccentRecord(-1));
    ASSERT_EQ(Lights().size(), 1u);
    Item::AccentuateLight* light = Lights()[0];
    EXPECT_EQ(light->active, 7);

    {
        testsupport::RunningTouchScope touch;
        m_manager.Update();
        EXPECT_EQ(light->active, 7) << "during a touch flow";
        EXPECT_EQ(light->near, 0) << "no checks ran";
    }
    Character::SetPlayerCharacter(nullptr);
    m_manager.Update();
    EXPECT_EQ(light->active, 7) << "without a player";
    EXPECT_EQ(light->near, 0);

    Character::SetPlayerCharacter(m_player);
    m_manager.Update();
    EXPECT_EQ(light->active, 1);
    EXPECT_EQ(light->near, 1) << "the checks ran";
    EXPECT_FLOAT_EQ(light->nearLevel, 1.0f) << "from the player's position, 37 units away";
}

TEST_F(AccentuateLightManagerTest, DisabledSwitchesEveryLightOffAndStillRunsThem)
{
    m_manager.Initialize();
    m_manager.AddLight(AccentRecord(-1));
    m_manager.AddLight(AccentRecord(-1));
    m_manager.disabled = 1;
    m_manager.Update();
    for (const Item::AccentuateLight* light : Lights()) {
        EXPECT_EQ(light->active, 0);
        EXPECT_EQ(light->near, 1);
    }
    m_manager.Initialize();
    EXPECT_EQ(m_manager.disabled, 0) << "a new set-up enables again";
}

TEST_F(AccentuateLightManagerTest, ALightTiedToAnEntryOffOrInState3KeepsItsState)
{
    m_manager.Initialize();
    struct Case {
        const char* name;
        int32_t touchPoint;
        uint8_t checked;
    };
    const Case cases[] = {
        {"no entry", -1, 1},       {"entry on", 0, 1},         {"entry in state 3", 1, 0},
        {"entry in state 0", 2, 0},  {"entry past the table", 5, 0},
    };
    for (const Case& c : cases)
        m_manager.AddLight(AccentRecord(c.touchPoint));
    // Entries 0-2 in states 1, 3 and 0: entry 1 is done by a touch that
    // succeeded.
    testsupport::TouchTableFixture tables;
    tables.Write(std::vector<testsupport::TouchTableFixture::Row>(3, {1, 99}));
    tables.Install();
    TouchmodeManager* touch = TouchmodeManager::GetInstance();
    ASSERT_TRUE(touch->CreateRunner(&tables));
    ASSERT_TRUE(touch->LoadStageEntries(1));
    ASSERT_TRUE(touch->SetEntryEnabled(0, true));
    ASSERT_TRUE(touch->SetEntryEnabled(1, true));
    {
        testsupport::ScriptedControlScope control;
        control.script.immediateSuccess = true;
        ASSERT_TRUE(touch->GetRunner()->StartTouch(Game::Touchmode::TouchRequest{}));
        touch->GetRunner()->SetEntry(1);
        for (int i = 0; i < 10 && touch->IsActive(); ++i)
            touch->Update(1.0f / 60.0f);
    }
    ASSERT_FALSE(touch->IsActive());
    ASSERT_TRUE(touch->IsEntryState3(1));
    m_manager.Update();
    const std::vector<Item::AccentuateLight*> lights = Lights();
    ASSERT_EQ(lights.size(), std::size(cases));
    for (size_t i = 0; i < lights.size(); ++i) {
        EXPECT_EQ(lights[i]->near, cases[i].checked) << cases[i].name;
        EXPECT_EQ(lights[i]->active, 1) << cases[i].name << ": switched all the same";
    }

    // Without a touch table every tied light keeps its state.
    // The player steps back to 375 units: only lights checked again see it.
    touch->DestroyRunner();
    Math::Matrix44 world{};
    world.r[3] = Math::Vector4{376.0f, 0.0f, 0.0f, 1.0f};
    m_player->SetWorldMatrix(world);
    m_manager.Update();
    EXPECT_FLOAT_EQ(lights[1]->nearLevel, 1.0f) << "the entry that was on";
    EXPECT_FLOAT_EQ(lights[0]->nearLevel, 0.5f);
}

TEST_F(AccentuateLightManagerTest, ALightWithoutRoomAddsNothing)
{
    m_manager.Initialize();
    qmgl::IMemoryAllocator* game = System::get_game_allocator();
    const int32_t before = game->GetAllocationCount();
    {
        testsupport::ArenaExhaustion full(game);
        m_manager.AddLight(AccentRecord(-1));
    }
    EXPECT_TRUE(Lights().empty());
    EXPECT_EQ(game->GetAllocationCount(), before) << "nothing left in the arena";
    m_manager.AddLight(AccentRecord(-1));
    EXPECT_EQ(Lights().size(), 1u);
}

TEST_F(AccentuateLightManagerTest, TerminateReleasesTheOwnersItemsAndTheOwner)
{
    qmgl::IMemoryAllocator* game = System::get_game_allocator();
    qmgl::IMemoryAllocator* characters = System::get_character_allocator();
    const int32_t gameBefore = game->GetAllocationCount();
    const int32_t charactersBefore = characters->GetAllocationCount();
    m_manager.Initialize();
    m_manager.Initialize();  // a second set-up replaces the owner
    const CharacterObject* owner = m_manager.GetOwner();
    m_manager.AddLight(AccentRecord(-1));
    m_manager.AddLight(AccentRecord(3));
    ASSERT_EQ(Item::CollectItemsOfOwner(owner).count, 2u);
    m_manager.Terminate();
    EXPECT_EQ(m_manager.GetOwner(), nullptr);
    EXPECT_EQ(Item::CollectItemsOfOwner(owner).count, 0u);
    EXPECT_EQ(game->GetAllocationCount(), gameBefore) << "lights and entries freed";
    EXPECT_EQ(characters->GetAllocationCount(), charactersBefore) << "the owner freed";
    m_manager.Update();  // after Terminate: nothing
}

}  // namespace

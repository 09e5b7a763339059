// The load sets and the scene of placing objects: character sets of the
// short types, the reduced-step type and player kind 2 beside the bank
// rig's owner and item sets, the character and item managers and an owner
// character for placed items. On leaving, the companion, the player and
// the put scene context are forgotten.
//
// Header-only, for the game's test program.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "character/character_manager.h"
#include "game/buddy/buddy_character.h"
#include "game/player/player_object.h"
#include "item/put/put_scene_context.h"
#include "support/item/item_manager_scope.h"
#include "support/loadset/bank_rig.h"
#include "support/loadset/test_load_set.h"

namespace puttest {

// Character sets of the rig: set 10 holds type 7 and owns item set 20.
constexpr int32_t kOwnerType = 7;
constexpr int32_t kShortSet18 = 70;
constexpr int32_t kShortSet14 = 71;
constexpr int32_t kSimpleSet = 72;
constexpr int32_t kPlayerSet = 73;
constexpr int32_t kDollSet = 74;

template <int32_t Index>
LoadSet* MakePutTestSet(qmgl::IMemoryAllocator*, uint32_t instance)
{
    return NewLoadSet<testsupport::TestLoadSet>(Index, static_cast<int32_t>(instance));
}

class PutObjectsRig : public testsupport::LoadSetFixture {
protected:
    void SetUp() override
    {
        testsupport::LoadSetFixture::SetUp();
        m_tables.character[kShortSet18].characterId = 18;
        m_tables.character[kShortSet14].characterId = 14;
        m_tables.character[kSimpleSet].characterId = 75;
        m_tables.character[kPlayerSet].characterId = 3;  // player kind 2
        m_tables.character[kDollSet].characterId = 65;   // hostile, not spectral
        System::LoadSetIdHelper::GetInstance()->SetTables(&m_tables.view);
        System::LoadSetIdHelper::GetInstance()->BuildMaps();
        m_factories[testsupport::kRigItemOwner] = &MakePutTestSet<testsupport::kRigItemOwner>;
        m_factories[testsupport::kRigItemSet] = &MakePutTestSet<testsupport::kRigItemSet>;
        m_factories[kShortSet18] = &MakePutTestSet<kShortSet18>;
        m_factories[kShortSet14] = &MakePutTestSet<kShortSet14>;
        m_factories[kSimpleSet] = &MakePutTestSet<kSimpleSet>;
        m_factories[kPlayerSet] = &MakePutTestSet<kPlayerSet>;
        m_factories[kDollSet] = &MakePutTestSet<kDollSet>;
        m_manager->SetFactoryTable(m_factories);
        for (const int32_t set : {testsupport::kRigItemOwner, testsupport::kRigItemSet, kShortSet18, kShortSet14, kSimpleSet, kPlayerSet,
                                  kDollSet})
            ASSERT_NE(Load(set), nullptr);
        Character::CharacterManager::Initialize();
        m_items = std::make_unique<testsupport::ItemManagerScope>();
        owner = Character::CharacterManager::CreateCharacter(2, 1, 0);
        ASSERT_NE(owner, nullptr);
    }
    void TearDown() override
    {
        Game::Buddy::ClearBuddyCharacter();
        Game::Player::ClearPlayerCharacter();
        Item::SetPutSceneContext(nullptr, nullptr);
        m_items.reset();
        Character::CharacterManager::Shutdown();
        testsupport::LoadSetFixture::TearDown();
    }
    void Ready(std::initializer_list<int32_t> sets)
    {
        for (int32_t set : sets)
            testsupport::g_readyIndices.insert(set);
        m_manager->Update();
    }

    testsupport::RigTables m_tables;
    std::unique_ptr<testsupport::ItemManagerScope> m_items;
    Character::CharacterObject* owner = nullptr;
};

}  // namespace puttest

// A rig for bank tests: the load-set fixture (arenas, setup queue, a fresh
// load-set manager) plus test-double factories for load sets 0-63 and
// 470-711, synthetic id tables with a few character and item sets, the
// character manager, the game's bank services, and fresh bank, costume and
// ghost singletons. Every singleton the rig touched is dropped before the
// load-set arena is checked.
//
// Header-only, for the game's test program.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>

#include "system/singleton_ptr.h"
#include "character/character_manager.h"
#include "item/equipment/costume_data.h"
#include "game/ghost/ghost_manager.h"
#include "support/loadset/bank_singletons.h"
#include "support/loadset/game_services_scope.h"
#include "support/loadset/test_load_set.h"
#include "system/bank/bank_content.h"
#include "system/bank/bank_kinds.h"
#include "system/bank/bank_set.h"
#include "system/bank/character_bank_manager.h"
#include "system/bank/load_groups.h"

namespace testsupport {

// Character sets of the synthetic tables: {set, character type, slots}.
struct RigCharacter {
    int32_t set;
    int32_t type;
    int32_t slots;
};
inline constexpr RigCharacter kRigCharacters[] = {
    {10, 7, 1},  // owns item set 20
    {11, 8, 3},
    {12, 9, 2},
    {13, 6, 1},
};
// Item set 20 (item id 5) belongs to character set 10.
inline constexpr int32_t kRigItemSet = 20;
inline constexpr int32_t kRigItemOwner = 10;

// Synthetic id tables: neutral rows, then the rig's characters and item.
struct RigTables {
    System::LoadSetStageRow stage[System::kLoadSetCount];
    System::LoadSetCharacterRow character[System::kLoadSetCount];
    System::LoadSetItemRow item[System::kLoadSetCount];
    System::LoadSetZoneRow zone[System::kLoadSetCount];
    System::LoadSetCutsceneRow cutscene[System::kLoadSetCount];
    System::LoadSetObjectRow object[System::kLoadSetCount];
    System::LoadSetIdTables view;

    RigTables()
    {
        for (int32_t i = 0; i < System::kLoadSetCount; ++i) {
            stage[i] = {i, 0, 0, 0};
            character[i] = {i, 0, System::kNoLoadSet, 1};
            item[i] = {i, System::kNoItemId, System::kNoLoadSet};
            zone[i] = {i, 0, 0, System::kNoLoadSet};
            cutscene[i] = {i, System::kNoLoadSet, System::kNoLoadSet};
            object[i] = {i, 0, nullptr};
        }
        for (const RigCharacter& c : kRigCharacters) {
            character[c.set].characterId = c.type;
            character[c.set].slotCount = c.slots;
        }
        item[kRigItemSet] = {kRigItemSet, 5, kRigItemOwner};
        view = {stage, character, item, zone, cutscene, object};
    }
};

template <int32_t First, int32_t... Offsets>
void InstallTestFactories(System::LoadSetFactory* table, std::integer_sequence<int32_t, Offsets...>)
{
    ((table[First + Offsets] = &MakeTestLoadSet<First + Offsets>), ...);
}

class BankRig : public LoadSetFixture {
protected:
    void SetUp() override
    {
        LoadSetFixture::SetUp();
        InstallTestFactories<0>(m_factories, std::make_integer_sequence<int32_t, 64>{});
        InstallTestFactories<470>(m_factories, std::make_integer_sequence<int32_t, 242>{});
        System::LoadSetIdHelper::GetInstance()->SetTables(&m_tables.view);
        System::LoadSetIdHelper::GetInstance()->BuildMaps();
        Character::CharacterManager::Initialize();
        Game::BankManager::SetCommandCounter(1);
        Game::ResetCharacterBankSet();
    }

    void TearDown() override
    {
        DropBanks();
        System::SetLoadGroupTable(nullptr, 0);
        // The character bank set points into the tables a test installed
        // (a fixture's member): it goes with them, or a later test of the
        // program reads the freed fixture through it.
        Game::ResetCharacterBankSet();
        Game::SetBankSetTables(nullptr);
        Character::CharacterManager::Shutdown();
        LoadSetFixture::TearDown();
    }

    template <class T>
    static void Drop()
    {
        System::SingletonPtr<T>::Holder().Handle(System::SingletonInvalidateEvent{});
    }
    static void DropBanks() { DropBankSingletons(); }

    // One update step as the game runs it for a bank: the bank, the render
    // passes that let released sets be finalised, then the load-set manager.
    void Step(Game::BankManager& bank)
    {
        bank.Update();
        RenderPasses(8);
        m_manager->Update();
    }
    // Steps until `done` holds; false when it never did within `limit`.
    bool StepUntil(Game::BankManager& bank, const std::function<bool()>& done, int limit = 64)
    {
        for (int i = 0; i < limit; ++i) {
            if (done())
                return true;
            Step(bank);
        }
        return done();
    }

    static System::LoadsetList List(std::initializer_list<int32_t> ids) { return System::LoadsetList(ids); }

    RigTables m_tables;
    // The banks reach costumes, ghosts and characters as the game installs them.
    GameBankServicesScope m_bankServices;
};

}  // namespace testsupport

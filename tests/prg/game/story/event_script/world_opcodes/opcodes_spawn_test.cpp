// The spawn rows over real load sets and the put scene: script puts that
// wait through the load waiter, ghosts turned into the player's frame, the
// companion, and the persistent character slots.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "system/pause_manager.h"
#include "character/character_manager.h"
#include "game/buddy/buddy_character.h"
#include "game/story/character_slot/character_slots.h"
#include "game/story/story_data/data_manage.h"
#include "game/story/event_script/handler_table.h"
#include "game/story/event_script/world_opcodes/opcodes_spawn.h"
#include "game/story/event_script/script_operands.h"
#include "game/story/load_waiter.h"
#include "item/put/put_scene_context.h"
#include "support/game/ghost_rig.h"
#include "support/game/selection_rig.h"
#include "support/game/spd_writer.h"
#include "system/bank/bank_set.h"

namespace {

namespace es = Game::Story::EventScript;
using Character::CharacterObject;
using Game::Story::LoadWaiter;

// A type whose load set the rig readies, and the set.
constexpr int32_t kSpawnType = 30;
constexpr int32_t kSpawnSet = 40;
// The slot the rig's sets publish in: one nothing reads by class (the
// effects a spawned ghost starts look its set's effect data up).
constexpr int32_t kSpawnUnreadSlot = 7;
// The bank set whose request keeps loading running.
constexpr uint16_t kPendingBankSet = 3;

class OpcodesSpawnTest : public testsupport::SelectionRigOver<testsupport::GhostRig> {
protected:
    void SetUp() override
    {
        SelectionRigOver::SetUp();
        testsupport::g_publishedSlot = kSpawnUnreadSlot;
        LoadWaiter::GetInstance()->Init();
        testsupport::SpdWriter file;
        file.Header();
        testsupport::SpdPosition p;
        p.position[2] = 10.0f;
        file.Positions({p});
        const std::vector<uint8_t>& bytes = file.Bytes();
        ASSERT_TRUE(Game::Story::DataManage::GetInstance()->Parse(bytes.data(), bytes.size()));
    }
    void TearDown() override
    {
        for (int32_t n = 0; n < Game::Story::kCharacterSlotCount; ++n) {
            Game::Story::CharacterSlot* slot = Game::Story::GetCharacterSlot(n);
            Game::Story::AssignCharacter(slot, Item::PutObject{});
            slot->characterType = 0;
            slot->hitPoints = 0;
        }
        LoadWaiter::GetInstance()->CancelAll();
        Game::ResetCharacterBankSet();
        Game::Story::DataManage::GetInstance()->Reset();
        Drop<LoadWaiter>();
        Drop<Game::PauseManager>();
        SelectionRigOver::TearDown();
    }
    static CharacterObject* Only(const std::vector<es::ObjectKey>& keys)
    {
        if (keys.size() != 1 || keys[0].category != 1)
            return nullptr;
        return Character::CharacterManager::Find(keys[0].typeOrValue, static_cast<uint16_t>(keys[0].id));
    }
    // A character the manager made outside the put (no load set needed).
    static CharacterObject* Make(int32_t type, uint16_t id)
    {
        CharacterObject* c = Character::CharacterManager::CreateCharacter(type, id, 0);
        EXPECT_NE(c, nullptr) << type << "/" << id;
        return c;
    }
};

// 57 of a character that cannot be put yet waits while loading runs and
// keeps the selection; once the set is ready the same instruction puts it
// and selects it alone. Without loading it goes on without one.
TEST_F(OpcodesSpawnTest, PutObjectWaitsForTheCharacterThenSelectsIt)
{
    CharacterObject* other = Make(kSpawnType + 1, 3);
    EXPECT_EQ(RunOne(es::kOpPutObject, {1, kSpawnType, 10001, 0}, {Key(other)}), es::kResultAdvance)
        << "nothing loads: nothing to wait for";
    EXPECT_EQ(Only(LastSelection()), other);

    Game::RequestCharacterBankSet(kPendingBankSet);
    ASSERT_TRUE(LoadWaiter::IsLoadingRunning());
    EXPECT_EQ(RunOne(es::kOpPutObject, {1, kSpawnType, 10001, 0}, {Key(other)}), es::kResultRetryLoad);
    EXPECT_NE(LoadWaiter::GetInstance()->GetWaitBits() & LoadWaiter::kWaitCharacter, 0u);
    EXPECT_EQ(Only(LastSelection()), other) << "a wait keeps the selection";

    ReadyGhostType(kSpawnType, kSpawnSet, 0);
    EXPECT_EQ(RunOne(es::kOpPutObject, {1, kSpawnType, 10001, 0}, {Key(other)}), es::kResultAdvance);
    CharacterObject* put = Only(LastSelection());
    ASSERT_NE(put, nullptr);
    EXPECT_EQ(put->GetKey().id, 10001);
    EXPECT_EQ(put->GetWorldMatrix().r[3].z, 10.0f);
    EXPECT_EQ(RunOne(es::kOpPutObject, {1, kSpawnType, 10002, 7}, {}), es::kResultRetryLoad) << "no record 7";
}

// A placed object that cannot be made (no put scene) empties the selection.
TEST_F(OpcodesSpawnTest, PutObjectOfAPlacedObjectThatIsNotMadeEmptiesTheSelection)
{
    CharacterObject* other = Make(kSpawnType + 1, 3);
    Item::SetPutSceneContext(nullptr, nullptr);
    EXPECT_EQ(RunOne(es::kOpPutObject, {4, 31, 1, 0}, {Key(other)}), es::kResultAdvance);
    EXPECT_TRUE(LastSelection().empty());
}

// 94 puts the ghost in the player's frame: the position through her world
// matrix, the yaw turned with her; the ghost is marked, selected, and asked
// for the named act.
TEST_F(OpcodesSpawnTest, SpawnGhostFollowsThePlayersFrame)
{
    ReadyGhostType(kSpawnType, kSpawnSet, 0);
    ASSERT_NE(MakePlayer(Math::Vector4{100.0f, 0.0f, 0.0f, 1.0f}, 0), nullptr);
    CharacterObject* player = Game::Player::GetPlayerCharacter();
    player->SetWorldMatrix(Math::Matrix44{{{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {100, 0, 0, 1}}});
    const Character::ActNameView act = Character::ActMacroNameTable::GetName(5);
    testsupport::EventScriptAssembler code;
    code.StringOp(es::kOpSpawnGhost, {kSpawnType, 0}, "0123456789" + std::string(act.name, act.length));
    EXPECT_EQ(RunCode(code, {}), es::kResultAdvance);
    CharacterObject* ghost = Only(LastSelection());
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->GetKey().id, es::kSpawnGhostFirstId);
    EXPECT_NEAR(ghost->GetWorldMatrix().r[3].x, 110.0f, 1e-4f);
    EXPECT_NEAR(ghost->GetWorldMatrix().r[3].z, 0.0f, 1e-4f);
    EXPECT_NEAR(ghost->GetWorldMatrix().r[2].x, 1.0f, 1e-5f) << "facing +x with the player";
    EXPECT_NE(ghost->flags & es::kCharacterSpawnedGhostBit, 0u);
    EXPECT_EQ(RequestedAct(ghost), 5);
}

// With every ghost id of the type taken 94 does nothing and goes on.
TEST_F(OpcodesSpawnTest, SpawnGhostWithoutAFreeIdGoesOn)
{
    ReadyGhostType(kSpawnType, kSpawnSet, 0);
    for (uint16_t id = es::kSpawnGhostFirstId; id < es::kSpawnGhostEndId; ++id)
        ASSERT_NE(Make(kSpawnType, id), nullptr);
    const int64_t before = Character::CharacterManager::GetCount();
    CharacterObject* other = Make(kSpawnType + 1, 3);
    testsupport::EventScriptAssembler code;
    code.StringOp(es::kOpSpawnGhost, {kSpawnType, 0}, "0123456789WALK");
    EXPECT_EQ(RunCode(code, {Key(other)}), es::kResultAdvance);
    EXPECT_EQ(Character::CharacterManager::GetCount(), before + 1);
    EXPECT_EQ(Only(LastSelection()), other);
}

// 296 releases the slot's character first; type 0 places nothing. A slot
// character gets id slot + 9990 (slot with the flag); 297 empties the slot.
TEST_F(OpcodesSpawnTest, SlotCharactersArePlacedAndReleased)
{
    ReadyGhostType(kSpawnType, kSpawnSet, 0);
    Game::Story::CharacterSlot* slot = Game::Story::GetCharacterSlot(1);
    CharacterObject* old = Make(kSpawnType, 9991);
    Game::Story::AssignCharacter(slot, Item::PutObject{old, nullptr});
    EXPECT_EQ(RunOne(es::kOpPlaceSlotCharacter, {1, 0, 0}, {}), es::kResultAdvance);
    EXPECT_EQ(Character::CharacterManager::Find(kSpawnType, 9991), nullptr) << "released";
    EXPECT_EQ(slot->link.character, nullptr);
    EXPECT_TRUE(LastSelection().empty()) << "type 0 places nothing";

    slot->characterType = kSpawnType;
    EXPECT_EQ(RunOne(es::kOpPlaceSlotCharacter, {1, 0, 0}, {}), es::kResultAdvance);
    CharacterObject* placed = Only(LastSelection());
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetKey().id, 9991);
    EXPECT_EQ(slot->link.character, placed);
    EXPECT_EQ(RunOne(es::kOpPlaceSlotCharacter, {1, 1, 0}, {}), es::kResultAdvance);
    ASSERT_NE(Only(LastSelection()), nullptr);
    EXPECT_EQ(Only(LastSelection())->GetKey().id, 1) << "the flag takes the slot number";
    EXPECT_EQ(Character::CharacterManager::Find(kSpawnType, 9991), nullptr);

    EXPECT_EQ(RunOne(es::kOpReleaseSlotCharacter, {1}, {}), es::kResultAdvance);
    EXPECT_EQ(slot->link.character, nullptr);
    EXPECT_EQ(Character::CharacterManager::Find(kSpawnType, 1), nullptr);
    EXPECT_EQ(RunOne(es::kOpPlaceSlotCharacter, {6, 0, 0}, {}), es::kResultAdvance) << "no slot 6";
}

// 298 keeps slot characters of id 9990 and above, releases slot links
// below and every character of id 10000 .. 19998.
TEST_F(OpcodesSpawnTest, ReleaseScriptCharactersKeepsSlotCharacters)
{
    CharacterObject* kept = Make(kSpawnType, 9990);
    CharacterObject* low = Make(kSpawnType, 2);
    Game::Story::AssignCharacter(Game::Story::GetCharacterSlot(0), Item::PutObject{kept, nullptr});
    Game::Story::AssignCharacter(Game::Story::GetCharacterSlot(2), Item::PutObject{low, nullptr});
    struct Case {
        uint16_t id;
        bool stays;
    };
    const Case cases[] = {{9999, true}, {10000, false}, {15000, false}, {19998, false}, {19999, true}};
    for (const Case& c : cases)
        Make(kSpawnType + 1, c.id);
    EXPECT_EQ(RunOne(es::kOpReleaseScriptCharacters, {}, {}), es::kResultAdvance);
    EXPECT_EQ(Character::CharacterManager::Find(kSpawnType, 9990), kept);
    EXPECT_EQ(Game::Story::GetCharacterSlot(0)->link.character, kept);
    EXPECT_EQ(Character::CharacterManager::Find(kSpawnType, 2), nullptr);
    EXPECT_EQ(Game::Story::GetCharacterSlot(2)->link.character, nullptr);
    for (const Case& c : cases)
        EXPECT_EQ(Character::CharacterManager::Find(kSpawnType + 1, c.id) != nullptr, c.stays) << c.id;
}

// 118 selects the new companion alone, 119 dismisses her; 318 makes a
// character the companion only while there is none.
TEST_F(OpcodesSpawnTest, CompanionRows)
{
    ReadyGhostType(kSpawnType, kSpawnSet, 0);
    EXPECT_EQ(RunOne(es::kOpSelectCompanion, {kSpawnType}, {}), es::kResultAdvance);
    EXPECT_TRUE(LastSelection().empty()) << "no player: no companion";
    ASSERT_NE(MakePlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f}, 0), nullptr);
    RunOne(es::kOpSelectCompanion, {kSpawnType}, {});
    CharacterObject* companion = Only(LastSelection());
    ASSERT_NE(companion, nullptr);
    EXPECT_EQ(Game::Buddy::GetBuddyCharacter(), companion);
    RunOne(es::kOpDismissCompanion, {}, {});
    EXPECT_EQ(Game::Buddy::GetBuddyCharacter(), nullptr);
    EXPECT_EQ(Character::CharacterManager::Find(kSpawnType, 1), nullptr);

    CharacterObject* a = Make(kSpawnType + 1, 10005);
    CharacterObject* b = Make(kSpawnType + 1, 10006);
    RunOne(es::kOpMakeCompanion, {kSpawnType + 1, 10005}, {});
    EXPECT_EQ(Game::Buddy::GetBuddyCharacter(), a);
    RunOne(es::kOpMakeCompanion, {kSpawnType + 1, 10006}, {});
    EXPECT_EQ(Game::Buddy::GetBuddyCharacter(), a) << "one companion at a time";
    // A script character that is the companion leaves through her release.
    RunOne(es::kOpReleaseScriptCharacters, {}, {});
    EXPECT_EQ(Game::Buddy::GetBuddyCharacter(), nullptr);
    EXPECT_EQ(Character::CharacterManager::Find(kSpawnType + 1, 10006), nullptr);
    (void)b;
}

}  // namespace

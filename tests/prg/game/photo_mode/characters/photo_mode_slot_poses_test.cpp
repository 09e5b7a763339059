// A slot's poses, expressions, props and wet look: the live player and
// companion as the extra pose of their types, single-pose types, stepping
// through expressions, which props a pose shows, the prop-free types, and
// the wet look a copy of the player or the companion takes.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "character/character_manager.h"
#include "game/buddy/buddy_character.h"
#include "game/photo_mode/characters/photo_mode_character_slot.h"
#include "game/photo_mode/pose_table.h"
#include "item/item_manager.h"
#include "item/item_object.h"
#include "item/equipment/player_items.h"
#include "prg/game/photo_mode/photo_mode_characters_rig.h"
#include "support/effect/effect_manager_rig.h"
#include "support/item/item_manager_scope.h"

namespace {

using Character::CharacterObject;
namespace PM = Game::PhotoMode;

constexpr int32_t kLivePoseName = 19026;
constexpr uint32_t kSlotDripEffect = 11;
// The companion's type (folds to itself).
constexpr int32_t kCompanionType = 3;

class PhotoModeSlotPosesTest : public phototest::PhotoModeCharactersRig {
protected:
    void SetUp() override
    {
        PhotoModeCharactersRig::SetUp();
        items = std::make_unique<testsupport::ItemManagerScope>();
    }
    void TearDown() override
    {
        for (CharacterObject* copy : ownCopies)
            Character::CharacterManager::ReleaseCharacter(copy);
        PhotoModeCharactersRig::TearDown();
        items.reset();
    }
    // A slot of `type` set up by hand around a fresh copy, at pose 0.
    PM::PhotoModeCharacterSlot MakeSlot(int32_t type)
    {
        PM::PhotoModeCharacterSlot slot;
        slot.characterType = type;
        slot.shown = 1;
        slot.CollectPosesAndExpressions(type);
        slot.character = Character::CharacterManager::CreateCharacterEx(type, ++nextCopyId, 0, true);
        EXPECT_NE(slot.character, nullptr);
        if (slot.character != nullptr)
            ownCopies.push_back(slot.character);
        return slot;
    }
    static int32_t IndexOfPose(const PM::PhotoModeCharacterSlot& slot, int32_t name)
    {
        for (size_t i = 0; i < slot.poses.size(); ++i)
            if (slot.poses[i]->poseName() == name)
                return static_cast<int32_t>(i);
        return -1;
    }
    // The player with the companion (type 3), both sets loaded, until
    // every slot runs.
    void EnterWithCompanion()
    {
        PlacePlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        companion = Place(kCompanionType, 2, Math::Vector4{80.0f, 0.0f, 0.0f, 1.0f});
        ASSERT_NE(Game::Buddy::SetBuddyCharacter(companion), nullptr);
        loader.MakeReady(kCompanionType);
        characters.SetUp();
        for (int32_t i = 0; i < 4 && characters.GetNpcSlot(0)->loadState != PM::Running; ++i)
            Frame(1.0f / 30.0f);
        ASSERT_EQ(characters.GetPlayerSlot()->loadState, PM::Running);
        ASSERT_EQ(characters.GetNpcSlot(0)->loadState, PM::Running);
    }

    testsupport::EffectManagerRig effects;
    std::unique_ptr<testsupport::ItemManagerScope> items;
    std::vector<CharacterObject*> ownCopies;
    CharacterObject* companion = nullptr;
    uint16_t nextCopyId = 7000;
};

TEST_F(PhotoModeSlotPosesTest, ThePlayersTypeOffersItsSixteenRowsAndTheLivePlayer)
{
    CharacterObject* player = PlacePlayer(Math::Vector4{30.0f, 0.0f, 40.0f, 1.0f});
    characters.SetUp();
    PM::PhotoModeCharacterSlot* slot = characters.GetPlayerSlot();
    ASSERT_EQ(slot->loadState, PM::Running);
    ASSERT_NE(slot->character, nullptr);
    EXPECT_EQ(slot->poseCount, 15);
    EXPECT_EQ(slot->GetPoseName(), kLivePoseName) << "slot 0 starts on the live player";
    EXPECT_FALSE(slot->CanChangeExpression());

    const PM::PoseList rows = PM::GetPoseList(1);
    std::vector<int32_t> expected;
    for (int32_t i = 0; i < rows.count; ++i)
        expected.push_back(rows.entries[i].nameMessageId);
    expected.push_back(kLivePoseName);
    std::vector<int32_t> forward;
    for (size_t i = 0; i < expected.size(); ++i) {
        slot->NextPose();
        forward.push_back(slot->GetPoseName());
        if (slot->usesPlayer == 0) {
            EXPECT_EQ(slot->character->figureOpacity, 1.0f) << i;
            EXPECT_EQ(slot->character->photoSubstituteFlag, 0) << i;
            EXPECT_TRUE(slot->CanChangeExpression()) << i;
        }
    }
    EXPECT_EQ(forward, expected) << "17 entries, then round again";
    ASSERT_EQ(slot->usesPlayer, 1);
    EXPECT_EQ(slot->character->figureOpacity, 0.0f);
    EXPECT_EQ(slot->character->photoSubstituteFlag, 1);
    EXPECT_EQ(player->figureOpacity, 1.0f);
    EXPECT_EQ(player->GetWorldMatrix().r[3].x, slot->placement.r[3].x);
    EXPECT_EQ(player->GetWorldMatrix().r[3].z, slot->placement.r[3].z);

    // Backwards: the live player, then the last row, ..., row 0, the live player.
    slot->PreviousPose();
    EXPECT_EQ(slot->GetPoseName(), expected[15]);
    EXPECT_EQ(slot->poseIndex, 15);
    EXPECT_EQ(player->figureOpacity, 0.0f) << "the player steps out";
    for (int32_t i = 0; i < 15; ++i)
        slot->PreviousPose();
    EXPECT_EQ(slot->poseIndex, 0);
    slot->PreviousPose();
    EXPECT_EQ(slot->GetPoseName(), kLivePoseName);

    // Hidden by the user: the live player comes back at opacity 0.
    slot->NextPose();
    slot->SetShown(false);
    EXPECT_FALSE(slot->IsShown());
    for (int32_t i = 0; i < 16; ++i)
        slot->NextPose();
    EXPECT_EQ(slot->usesPlayer, 1);
    EXPECT_EQ(player->figureOpacity, 0.0f);
}

TEST_F(PhotoModeSlotPosesTest, SinglePoseTypesNeverChangePose)
{
    for (const int32_t type : {12, 13, 71}) {
        PM::PhotoModeCharacterSlot slot = MakeSlot(type);
        slot.ApplyPose(0);
        ASSERT_EQ(slot.poseCount, 0) << type;
        for (int32_t step = 0; step < 3; ++step) {
            slot.NextPose();
            EXPECT_EQ(slot.poseIndex, 0) << type;
            slot.PreviousPose();
            EXPECT_EQ(slot.poseIndex, 0) << type;
            EXPECT_EQ(slot.GetPoseName(), PM::kFirstPoseNameId) << type;
        }
    }
    // A type that is neither the player's nor the companion's wraps round.
    PM::PhotoModeCharacterSlot slot = MakeSlot(2);
    slot.ApplyPose(0);
    slot.PreviousPose();
    EXPECT_EQ(slot.poseIndex, slot.poseCount);
    slot.NextPose();
    EXPECT_EQ(slot.poseIndex, 0);
    // Without a copy, or before any pose, nothing steps.
    PM::PhotoModeCharacterSlot bare;
    bare.CollectPosesAndExpressions(2);
    bare.NextPose();
    bare.ApplyPose(1);
    EXPECT_EQ(bare.poseIndex, -1);
    EXPECT_EQ(bare.GetPoseName(), -1);
    PM::PhotoModeCharacterSlot unposed = MakeSlot(2);
    unposed.NextPose();
    EXPECT_EQ(unposed.poseIndex, -1);
}

TEST_F(PhotoModeSlotPosesTest, PastTheCompanionsLastPoseTheLiveCompanionStandsThere)
{
    EnterWithCompanion();
    PM::PhotoModeCharacterSlot* slot = characters.GetNpcSlot(0);
    ASSERT_EQ(slot->isCompanionType, 1);
    EXPECT_EQ(slot->GetPoseName(), kLivePoseName) << "the companion starts as herself";
    slot->NextPose();
    ASSERT_EQ(slot->usesCompanion, 0);
    EXPECT_EQ(slot->poseIndex, 0);
    EXPECT_EQ(companion->figureOpacity, 0.0f);
    for (int32_t i = 0; i < slot->poseCount; ++i)
        slot->NextPose();
    EXPECT_EQ(slot->poseIndex, 12) << "type 3 has 13 rows";
    EXPECT_TRUE(slot->CanChangeExpression());
    slot->NextExpression();
    EXPECT_EQ(slot->expressionIndex, 1);

    slot->NextPose();
    EXPECT_EQ(slot->usesCompanion, 1);
    EXPECT_EQ(slot->GetPoseName(), kLivePoseName);
    EXPECT_FALSE(slot->CanChangeExpression());
    slot->NextExpression();
    EXPECT_EQ(slot->expressionIndex, 1) << "no expression on the live companion";
    EXPECT_EQ(companion->figureOpacity, 1.0f);
    EXPECT_EQ(slot->character->figureOpacity, 0.0f);
    EXPECT_EQ(companion->GetWorldMatrix().r[3].x, slot->placement.r[3].x);
    EXPECT_EQ(slot->character->photoSubstituteFlag, 1);
    // The player's slot never stands in the companion.
    EXPECT_EQ(characters.GetPlayerSlot()->usesCompanion, 0);
}

TEST_F(PhotoModeSlotPosesTest, ExpressionsStepRoundTheirRowsAndSetTheFace)
{
    PM::PhotoModeCharacterSlot slot = MakeSlot(1);
    slot.ApplyPose(0);
    ASSERT_EQ(slot.expressionCount, 5);
    const int32_t names[] = {19155, 19158, 19159, 19161, 19162, 19163};
    const int32_t faces[] = {1, 2, 3, 5, 6, 7};
    for (int32_t i = 1; i <= 6; ++i) {
        slot.NextExpression();
        const int32_t at = i % 6;
        EXPECT_EQ(slot.expressionIndex, at);
        EXPECT_EQ(slot.GetExpressionName(), names[at]);
        EXPECT_EQ(slot.character->faceState.defaultExpression, faces[at]) << at;
    }
    slot.PreviousExpression();
    EXPECT_EQ(slot.expressionIndex, 5);
    slot.ApplyExpression(6);
    slot.ApplyExpression(-1);
    EXPECT_EQ(slot.expressionIndex, 5) << "outside the rows: nothing";
    slot.expressionAllowed = 0;
    slot.ApplyExpression(2);
    EXPECT_EQ(slot.expressionIndex, 5) << "a pose without expressions";
    EXPECT_FALSE(slot.CanChangeExpression());

    // A pose re-applies the current expression.
    slot.ApplyPose(3);
    EXPECT_EQ(slot.expressionAllowed, 1);
    EXPECT_EQ(slot.character->faceState.defaultExpression, 7);

    PM::PhotoModeCharacterSlot none;
    none.CollectPosesAndExpressions(61);
    EXPECT_EQ(none.expressionCount, -1);
    EXPECT_EQ(none.GetExpressionName(), -1);
}

TEST_F(PhotoModeSlotPosesTest, APoseStartsItsMotionAndShowsOnlyItsOwnProps)
{
    PM::PhotoModeCharacterSlot slot = MakeSlot(1);
    ::CostumePart hat{61, 4, "_P_hat"};
    slot.costumeParts.push_back(hat);
    slot.costumeParts.push_back(::CostumePart{75, 0, ""});
    slot.CreateHeldItems();
    slot.CreateHeldItems();
    ASSERT_EQ(slot.heldItems.size(), 3u) << "flashlight, Finder camera, the hat; each once";
    Item::ItemObject* light = nullptr;
    Item::ItemObject* camera = nullptr;
    Item::ItemObject* part = nullptr;
    for (Item::ItemObject* item : slot.heldItems) {
        (item->key.kind == 3 ? light : item->key.kind == 33 ? camera : part) = item;
        EXPECT_EQ(item->key.id, 0);
        EXPECT_EQ(item->owner, slot.character);
    }
    ASSERT_NE(light, nullptr);
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->key.kind, 61);
    auto shown = [](const Item::ItemObject* item) { return item->mainPass != 0 && item->shadow != 0; };

    struct Case {
        int32_t pose;
        PM::PoseItems items;
        bool light, camera;
    };
    for (const Case& c : {Case{19105, {1, 3, 0}, true, false}, Case{19110, {1, 33, 0}, false, true},
                          Case{19104, {0, 0, 0}, false, false}}) {
        const int32_t index = IndexOfPose(slot, c.pose);
        ASSERT_GE(index, 0) << c.pose;
        slot.ApplyPose(index);
        EXPECT_EQ(slot.poseIndex, index);
        EXPECT_EQ(slot.poseItems.active, c.items.active) << c.pose;
        EXPECT_EQ(slot.poseItems.type1, c.items.type1) << c.pose;
        EXPECT_EQ(shown(light), c.light) << c.pose;
        EXPECT_EQ(Item::GetTypedWork<Item::FlashLight>(light)->IsEnabled(), c.light) << c.pose;
        EXPECT_EQ(shown(camera), c.camera) << c.pose;
        EXPECT_TRUE(shown(part)) << c.pose << ": costume parts stay on";
    }
    // Motion 336 from frame 80, without blending.
    slot.ApplyPose(IndexOfPose(slot, 19129));
    const auto& animation = slot.character->animation;
    EXPECT_TRUE(animation.GetPendingMotionId() == 336 || animation.GetMotionId() == 336);
    EXPECT_FLOAT_EQ(animation.GetPendingStartPosition(), 80.0f / 30.0f);

    // A second copy of the type numbers its props after the first one's.
    PM::PhotoModeCharacterSlot second = MakeSlot(1);
    second.CreateHeldItems();
    ASSERT_EQ(second.heldItems.size(), 2u);
    for (const Item::ItemObject* item : second.heldItems)
        EXPECT_EQ(item->key.id, 1) << item->key.kind;
}

TEST_F(PhotoModeSlotPosesTest, PropFreeTypesGetNoPropsEvenWhereTheirRowsListThem)
{
    for (const int32_t type : {28, 29, 36, 37, 38, 48, 49, 56, 57, 60}) {
        PM::PhotoModeCharacterSlot slot = MakeSlot(type);
        slot.CreateHeldItems();
        EXPECT_TRUE(slot.heldItems.empty()) << type;
        EXPECT_EQ(Item::CollectItemsOfOwner(slot.character).count, 0u) << type;
    }
    // Type 5 is not prop-free: its one row with the spiritual light gives it one.
    PM::PhotoModeCharacterSlot five = MakeSlot(5);
    five.CreateHeldItems();
    ASSERT_EQ(five.heldItems.size(), 1u);
    EXPECT_NE(Item::GetTypedWork<Item::SpiritualLight>(five.heldItems[0]), nullptr);
}

TEST_F(PhotoModeSlotPosesTest, OnlyCopiesOfThePlayerAndTheCompanionTakeTheWetLook)
{
    EnterWithCompanion();
    PM::PhotoWetLook wet;
    wet.wetness = 0.5f;
    wet.value = 0.5f;
    PM::PhotoModeCharacterSlot* player = characters.GetPlayerSlot();
    PM::PhotoModeCharacterSlot* buddy = characters.GetNpcSlot(0);
    player->ApplyWetLook(wet);
    buddy->ApplyWetLook(wet);
    EXPECT_TRUE(player->character->effects.Has(kSlotDripEffect));
    EXPECT_TRUE(buddy->character->effects.Has(kSlotDripEffect));

    PM::PhotoModeCharacterSlot other = MakeSlot(12);
    other.owner = &characters;
    other.ApplyWetLook(wet);
    EXPECT_FALSE(other.character->effects.Has(kSlotDripEffect));

    wet.wetness = 0.2f;
    player->ApplyWetLook(wet);
    EXPECT_FALSE(player->character->effects.Has(kSlotDripEffect));
    wet.saturated = true;
    player->ApplyWetLook(wet);
    EXPECT_TRUE(player->character->effects.Has(kSlotDripEffect)) << "saturated: at any wetness";
}

}  // namespace

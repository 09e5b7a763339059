// The posed characters over a scripted loader and pad: taking over the
// player and the companion, the visibility test and the fades, the
// loading state machine with its eviction and shared load sets, moving
// and turning a slot, and giving everything back.
#include "game/photo_mode/characters/photo_mode_characters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "character/character_manager.h"
#include "game/buddy/buddy_character.h"
#include "game/photo_mode/characters/photo_mode_character_fade.h"
#include "game/photo_mode/characters/photo_mode_visibility_table.h"
#include "prg/game/photo_mode/photo_mode_characters_rig.h"

namespace {

using Character::CharacterObject;
using phototest::ScriptedPhotoLoader;
namespace PM = Game::PhotoMode;

constexpr float kPhotoDegree = 0.017453292f;

class PhotoModeCharactersTest : public phototest::PhotoModeCharactersRig {};

TEST_F(PhotoModeCharactersTest, SetUpTakesOverThePlayerTheCompanionAndTheScene)
{
    struct Case {
        const char* name;
        bool companion;
    };
    for (const Case c : {Case{"no companion", false}, Case{"with companion", true}}) {
        SCOPED_TRACE(c.name);
        CharacterObject* player = PlacePlayer(Math::Vector4{10.0f, 0.0f, 20.0f, 1.0f});
        CharacterObject* companion = nullptr;
        if (c.companion) {
            companion = Place(18, 1, Math::Vector4{50.0f, 0.0f, 20.0f, 1.0f});
            loader.MakeReady(3);
            ASSERT_NE(Game::Buddy::SetBuddyCharacter(companion), nullptr);
        }
        CharacterObject* ghost = Place(590, 3, Math::Vector4{0.0f, 0.0f, 500.0f, 1.0f});
        characters.SetUp();

        EXPECT_EQ(characters.GetPlayer(), player);
        EXPECT_EQ(characters.GetCompanion(), companion);
        const PM::PhotoModeCharacterSlot* slot0 = characters.GetPlayerSlot();
        EXPECT_EQ(slot0->characterType, kPlayerType);
        EXPECT_EQ(slot0->usesPlayer, 1);
        EXPECT_EQ(slot0->isPlayerType, 1);
        EXPECT_EQ(slot0->loadState, PM::Running) << "the player's set is loaded: the copy is made at once";
        EXPECT_EQ(slot0->GetShownCharacter(), player);
        EXPECT_EQ(player->figureFlag, 1);
        EXPECT_EQ(player->photoSubstituteFlag, 1);
        EXPECT_EQ(player->clothHold, 1);
        const PM::PhotoModeCharacterSlot* npc0 = characters.GetNpcSlot(0);
        if (c.companion) {
            EXPECT_EQ(npc0->characterType, 3) << "type 18 folds to 3";
            EXPECT_EQ(npc0->GetShownCharacter(), companion);
            EXPECT_EQ(npc0->isCompanionType, 1);
            EXPECT_EQ(npc0->usesCompanion, 1);
            EXPECT_EQ(npc0->placement.r[3].x, 50.0f) << "at the companion";
        } else {
            EXPECT_EQ(npc0->characterType, 0);
            EXPECT_EQ(npc0->loadState, PM::Empty);
            EXPECT_EQ(npc0->placement.r[3].x, 10.0f) << "at the player";
        }
        ASSERT_EQ(characters.GetSceneCharacters().size(), 1u);
        EXPECT_EQ(characters.GetSceneCharacters()[0].character, ghost);
        EXPECT_EQ(ghost->photoSceneFlag, 1);
        EXPECT_EQ(ghost->figureFlag, 1);
        EXPECT_EQ(player->photoSceneFlag, 0);
        EXPECT_FLOAT_EQ(characters.GetTurnSpeed(), 1.0f);
        EXPECT_EQ(characters.GetHeldItemBankState(), PM::PhotoModeCharacters::kHeldItemsReady);

        characters.Restore();
        EXPECT_EQ(player->figureFlag, 0);
        EXPECT_EQ(player->photoSubstituteFlag, 0);
        EXPECT_EQ(ghost->photoSceneFlag, 0);
        EXPECT_EQ(ghost->figureFlag, 0);
        EXPECT_TRUE(loader.copies.empty()) << "every copy released";
        EXPECT_EQ(characters.GetHeldItemBankState(), PM::PhotoModeCharacters::kHeldItemsNotSetUp);
        Game::Buddy::ClearBuddyCharacter();
        for (CharacterObject* p : placed) {
            p->model = nullptr;
            Character::CharacterManager::ReleaseCharacter(p);
        }
        placed.clear();
        Character::SetPlayerCharacter(nullptr);
    }
}

// The scene keeps its time while photo mode runs (the in-game photo step
// updates every character); the taken-over player holds the moment.
TEST_F(PhotoModeCharactersTest, TheTakenOverPlayerStandsStillWhileTheSceneRunsUntilGivenBack)
{
    CharacterObject* player = PlacePlayer(Math::Vector4{0.0f, 0.0f, -5000.0f, 1.0f});
    CharacterObject* ghost = Place(590, 3, Math::Vector4{0.0f, 0.0f, 500.0f, 1.0f});
    Character::CharacterUpdateContext step;
    step.dt = step.realDt = 0.25f;
    auto updateBoth = [&] {
        Character::CharacterObject::Update(player, step);
        Character::CharacterObject::Update(ghost, step);
    };
    for (CharacterObject* c : {player, ghost})
        c->fade0.StartFadeIn(1.0f, 0.0f);
    characters.SetUp();
    updateBoth();
    EXPECT_FLOAT_EQ(player->fade0.GetWeight(), 0.0f) << "the player's fade takes no time";
    const float ghostWeight = ghost->fade0.GetWeight();
    EXPECT_FLOAT_EQ(ghostWeight, 0.25f) << "the scene's does";

    characters.Restore();
    updateBoth();
    EXPECT_FLOAT_EQ(player->fade0.GetWeight(), 0.25f) << "given back, the player's time runs again";
    EXPECT_FLOAT_EQ(ghost->fade0.GetWeight(), 0.5f);
}

TEST_F(PhotoModeCharactersTest, RestoreGivesEachSceneCharacterTheDrawingItHadAtEntry)
{
    constexpr uint32_t kDrawBits = (1u << 0) | (1u << 24) | (1u << 25);
    PlacePlayer(Math::Vector4{0.0f, 0.0f, -5000.0f, 1.0f});
    CharacterObject* shownGhost = Place(590, 3, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    CharacterObject* hiddenGhost = Place(590, 4, Math::Vector4{300.0f, 0.0f, 0.0f, 1.0f});
    shownGhost->flags |= kDrawBits;
    hiddenGhost->flags &= ~kDrawBits;
    characters.SetUp();
    // The eye inside the shown one's box fades it out during photo mode.
    SetCamera(Math::Vector4{0.0f, 80.0f, 5.0f, 1.0f}, Math::Vector4{0.0f, 80.0f, 0.0f, 1.0f});
    for (int32_t i = 0; i < 4; ++i)
        Frame(0.25f);
    EXPECT_EQ(shownGhost->flags & 1u, 0u);

    characters.Restore();
    EXPECT_EQ(shownGhost->flags & kDrawBits, kDrawBits) << "drawn at entry: drawn again";
    EXPECT_EQ(shownGhost->photoEffectState, 1);
    EXPECT_EQ(hiddenGhost->flags & kDrawBits, 0u) << "hidden before photo mode: stays hidden";
    EXPECT_EQ(hiddenGhost->photoEffectState, 0);
    EXPECT_EQ(hiddenGhost->figureFlag, 0);
    EXPECT_EQ(hiddenGhost->photoSceneFlag, 0);
}

TEST_F(PhotoModeCharactersTest, TheVisibilityTableHasItsRows)
{
    struct Case {
        int32_t id;
        float hide;
        float cone;
    };
    const Case cases[] = {{480, 0.34906584f, 1.2653637f}, {492, 0.17453292f, 1.6580628f},
                          {590, 0.34906584f, 0.87266463f}, {619, 0.34906584f, 0.5235988f},
                          {627, 0.34906584f, 1.4835298f}, {634, 0.34906584f, 0.87266463f}};
    for (const Case& c : cases) {
        const PM::VisibilityRow* row = PM::FindVisibilityRow(c.id);
        ASSERT_NE(row, nullptr) << c.id;
        EXPECT_EQ(row->hideAngle, c.hide) << c.id;
        EXPECT_EQ(row->coneAngle, c.cone) << c.id;
    }
    EXPECT_EQ(PM::FindVisibilityRow(481), nullptr);
    EXPECT_EQ(PM::FindVisibilityRow(635), nullptr);
}

TEST_F(PhotoModeCharactersTest, AnEyeInsideTheGrownJointBoxFadesASceneCharacterOut)
{
    PlacePlayer(Math::Vector4{0.0f, 0.0f, -5000.0f, 1.0f});
    CharacterObject* ghost = Place(77, 3, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    characters.SetUp();
    // The box spans x -5..5, y 0..160, z 0..10: 19 units beyond its end is inside.
    SetCamera(Math::Vector4{0.0f, 80.0f, 29.0f, 1.0f}, Math::Vector4{0.0f, 80.0f, 0.0f, 1.0f});
    const float expected[] = {0.6666667f, 0.3333333f, 0.0f};
    for (int32_t i = 0; i < 3; ++i) {
        Frame(0.25f);
        EXPECT_NEAR(ghost->figureOpacity, expected[i], 1e-6f) << i;
        EXPECT_EQ((ghost->flags & 1u) != 0, i < 2) << "bit 0 clears on the third update";
        EXPECT_EQ(ghost->flags & (3u << 24), 0u);
    }
    SetCamera(Math::Vector4{0.0f, 80.0f, 31.0f, 1.0f}, Math::Vector4{0.0f, 80.0f, 0.0f, 1.0f});
    Frame(0.25f);
    EXPECT_NEAR(ghost->figureOpacity, 0.3333333f, 1e-6f) << "outside the margin it fades back in";
    EXPECT_EQ(ghost->flags & (3u << 24), 3u << 24);
    characters.SetSceneCharactersShown(false);
    Frame(0.25f);
    EXPECT_EQ(ghost->figureOpacity, 0.0f) << "a hidden scene fades out";
}

TEST_F(PhotoModeCharactersTest, TheElevationAndConeOfAVisibilityRowHide)
{
    CharacterObject* ghost = Place(590, 3, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    // Joints 5 and 6 below joint 2: the face looks down.
    testsupport::RecordingSkeleton& skeleton = sceneSkeletons.back();
    skeleton.joints[5].r[3] = Math::Vector4{-5.0f, 90.0f, 0.0f, 1.0f};
    skeleton.joints[6].r[3] = Math::Vector4{5.0f, 90.0f, 0.0f, 1.0f};
    const PM::VisibilityRow* row = PM::FindVisibilityRow(590);
    ASSERT_NE(row, nullptr);
    const Math::Vector4 p{0.0f, 100.0f, 0.0f, 1.0f};
    auto eyeBelow = [&p](float degrees) {
        return Math::Vector4{0.0f, p.y - 500.0f * std::tan(degrees * kPhotoDegree), -500.0f, 1.0f};
    };
    EXPECT_FALSE(PM::IsPhotoCharacterVisible(*ghost, p, eyeBelow(21.0f), true, row->hideAngle, row->coneAngle));
    EXPECT_TRUE(PM::IsPhotoCharacterVisible(*ghost, p, eyeBelow(19.0f), true, row->hideAngle, row->coneAngle));
    EXPECT_TRUE(PM::IsPhotoCharacterVisible(*ghost, p, eyeBelow(21.0f), false, row->hideAngle, row->coneAngle))
        << "without a row only the box hides";

    // Straight into the face (joints 5 and 6 ahead along +z) the cone hides.
    skeleton.joints[5].r[3] = Math::Vector4{-5.0f, 100.0f, 10.0f, 1.0f};
    skeleton.joints[6].r[3] = Math::Vector4{5.0f, 100.0f, 10.0f, 1.0f};
    const Math::Vector4 front{0.0f, 100.0f, 500.0f, 1.0f};
    EXPECT_FALSE(PM::IsPhotoCharacterVisible(*ghost, p, front, true, row->hideAngle, row->coneAngle));
    const Math::Vector4 side{500.0f, 100.0f, 7.5f, 1.0f};
    EXPECT_TRUE(PM::IsPhotoCharacterVisible(*ghost, p, side, true, row->hideAngle, row->coneAngle))
        << "90 degrees off the face";

    // The face joints on joint 2: no direction, no NaN, the cone sees 90 degrees.
    skeleton.joints[5].r[3] = Math::Vector4{0.0f, 100.0f, 0.0f, 1.0f};
    skeleton.joints[6].r[3] = Math::Vector4{0.0f, 100.0f, 0.0f, 1.0f};
    EXPECT_TRUE(PM::IsPhotoCharacterVisible(*ghost, p, front, true, row->hideAngle, row->coneAngle));

    // Seen from straight behind a slanted face, the float dot rounds just
    // past -1: the character stays visible rather than hidden by a NaN.
    skeleton.joints[5].r[3] = Math::Vector4{1.0f, 101.0f, 10.0f, 1.0f};
    skeleton.joints[6].r[3] = Math::Vector4{1.0f, 101.0f, 10.0f, 1.0f};
    const Math::Vector4 behind{-49.2573891f, 50.7426071f, -492.573883f, 1.0f};
    EXPECT_TRUE(PM::IsPhotoCharacterVisible(*ghost, p, behind, true, row->hideAngle, row->coneAngle));

    // Without joint 5 the cone is not tested.
    CharacterObject* bare = Place(590, 4, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f}, false);
    EXPECT_TRUE(PM::IsPhotoCharacterVisible(*bare, p, front, true, row->hideAngle, row->coneAngle));
}

TEST_F(PhotoModeCharactersTest, ChangingTheExclusiveSlotEvictsTheOtherGroupSlotWhichReloadsAfterIt)
{
    PlacePlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    characters.SetUp();
    auto loadAll = [this]() {
        for (int32_t i = 0; i < 6; ++i) {
            loader.FinishRequests();
            Frame(0.0f);
        }
    };
    characters.SetNpc(1, 30);
    loadAll();
    ASSERT_EQ(characters.GetNpcSlot(1)->loadState, PM::Running);
    EXPECT_EQ(characters.GetNpcSlot(1)->exclusiveGroup, 1);
    // A second group type loads beside it, and is not exclusive.
    characters.SetNpc(2, 32);
    loadAll();
    ASSERT_EQ(characters.GetNpcSlot(2)->loadState, PM::Running);
    EXPECT_EQ(characters.GetNpcSlot(2)->exclusiveGroup, 0);
    PM::PhotoModeCharacterSlot* a = characters.GetNpcSlot(1);
    PM::PhotoModeCharacterSlot* b = characters.GetNpcSlot(2);
    b->placement.r[3].x = 333.0f;

    loader.photoPending = true;
    characters.SetNpc(1, 31);
    EXPECT_EQ(a->loadState, PM::WaitEviction);
    EXPECT_EQ(b->loadState, PM::Evicting);
    EXPECT_EQ(b->reloadMode, 1);
    EXPECT_EQ(b->characterType, 32) << "the type stays for the reload";
    EXPECT_EQ(b->character, nullptr);
    EXPECT_EQ(b->placement.r[3].x, 333.0f) << "the placement stays";
    Frame(0.0f);
    EXPECT_EQ(b->loadState, PM::Evicting) << "the banks are busy";
    loader.photoPending = false;
    const size_t before = loader.requests.size();
    Frame(0.0f);
    EXPECT_EQ(b->loadState, PM::Evicted);
    EXPECT_EQ(a->loadState, PM::WaitEviction);
    EXPECT_EQ(loader.requests.size(), before) << "in the same frame A still waits for the Evicting slot";
    Frame(0.0f);
    ASSERT_EQ(loader.requests.size(), before + 1) << "A loads first";
    EXPECT_EQ(loader.requests.back().front(), ScriptedPhotoLoader::CharacterSetOf(31));
    EXPECT_EQ(a->characterType, 31);
    EXPECT_EQ(a->exclusiveGroup, 1);
    EXPECT_EQ(b->loadState, PM::Evicted);
    Frame(0.0f);
    EXPECT_EQ(b->loadState, PM::Evicted) << "waits while A's request is pending";
    loader.photoPending = false;
    Frame(0.0f);
    ASSERT_EQ(loader.requests.size(), before + 2);
    EXPECT_EQ(loader.requests.back().front(), ScriptedPhotoLoader::CharacterSetOf(32)) << "then B reloads";
    loadAll();
    EXPECT_EQ(a->loadState, PM::Running);
    EXPECT_EQ(b->loadState, PM::Running);
    EXPECT_EQ(b->reloadMode, 0);
    EXPECT_EQ(b->character->GetWorldMatrix().r[3].x, 333.0f);
}

TEST_F(PhotoModeCharactersTest, SlotsOfOneLoadSetShareOneUseRecordReleasedWithTheLast)
{
    PlacePlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    Place(40, 5, Math::Vector4{0.0f, 0.0f, 900.0f, 1.0f});  // a scene character of type 40
    characters.SetUp();
    characters.SetNpc(1, 45);
    characters.SetNpc(2, 45);
    for (int32_t i = 0; i < 6; ++i) {
        loader.FinishRequests();
        Frame(0.0f);
    }
    ASSERT_EQ(characters.GetLoadSetUses().size(), 1u);
    EXPECT_EQ(characters.GetLoadSetUses()[0].characterId, ScriptedPhotoLoader::CharacterSetOf(45));
    EXPECT_EQ(characters.GetLoadSetUses()[0].count, 2);

    characters.SetNpc(1, 0);
    ASSERT_EQ(characters.GetLoadSetUses().size(), 1u);
    EXPECT_EQ(characters.GetLoadSetUses()[0].count, 1);
    EXPECT_TRUE(loader.releases.empty()) << "still used";
    characters.SetNpc(2, 0);
    EXPECT_TRUE(characters.GetLoadSetUses().empty());
    ASSERT_EQ(loader.releases.size(), 1u);
    EXPECT_EQ(loader.releases[0].front(), ScriptedPhotoLoader::CharacterSetOf(45));

    // A scene character's type is loaded by others: its slot counts no use,
    // and emptying it releases nothing.
    loader.MakeReady(40);
    characters.SetNpc(3, 40);
    for (int32_t i = 0; i < 3; ++i)
        Frame(0.0f);
    EXPECT_EQ(characters.GetNpcSlot(3)->loadState, PM::Running);
    EXPECT_TRUE(characters.GetLoadSetUses().empty());
    characters.SetNpc(3, 0);
    EXPECT_EQ(loader.releases.size(), 1u);
}

TEST_F(PhotoModeCharactersTest, ATypeWithoutACharacterLoadSetLeavesTheSlotEmpty)
{
    PlacePlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    characters.SetUp();
    loader.unloadableTypes.insert(45);
    characters.SetNpc(1, 45);
    for (int32_t i = 0; i < 6; ++i) {
        loader.FinishRequests();
        Frame(0.0f);
    }
    const PM::PhotoModeCharacterSlot* slot = characters.GetNpcSlot(1);
    EXPECT_EQ(slot->loadState, PM::Empty);
    EXPECT_EQ(slot->characterId, PM::kNoCharacterId);
    EXPECT_EQ(slot->GetShownCharacter(), nullptr);
    EXPECT_FALSE(characters.IsAnyNpcLoading());
    EXPECT_TRUE(characters.GetLoadSetUses().empty()) << "nothing counted for the unknown id";
    for (const std::vector<int32_t>& list : loader.requests)
        EXPECT_EQ(std::count(list.begin(), list.end(), PM::kNoCharacterId), 0) << "the unknown id is never requested";
    characters.SetNpc(1, 0);
    EXPECT_TRUE(loader.releases.empty());
}

TEST_F(PhotoModeCharactersTest, ASlotWithoutABankSlotEmptiesTheCopiesForAReload)
{
    PlacePlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    characters.SetUp();
    characters.SetNpc(1, 45);
    for (int32_t i = 0; i < 6; ++i) {
        loader.FinishRequests();
        Frame(0.0f);
    }
    PM::PhotoModeCharacterSlot* first = characters.GetNpcSlot(1);
    PM::PhotoModeCharacterSlot* second = characters.GetNpcSlot(2);
    ASSERT_EQ(first->loadState, PM::Running);
    first->placement.r[3].z = 77.0f;

    loader.freeSlot = false;
    characters.SetNpc(2, 46);
    EXPECT_EQ(second->loadState, PM::WaitBankSlot);
    EXPECT_TRUE(characters.IsAnyNpcLoading());
    Frame(0.0f);
    EXPECT_EQ(first->loadState, PM::Queued) << "emptied to make room";
    EXPECT_EQ(first->character, nullptr);
    EXPECT_EQ(first->characterType, 45);
    EXPECT_EQ(first->placement.r[3].z, 77.0f);
    EXPECT_EQ(second->loadState, PM::WaitBankSlot);

    loader.freeSlot = true;
    for (int32_t i = 0; i < 8; ++i) {
        loader.FinishRequests();
        Frame(0.0f);
    }
    EXPECT_EQ(first->loadState, PM::Running);
    EXPECT_EQ(second->loadState, PM::Running);
    EXPECT_EQ(first->character->GetWorldMatrix().r[3].z, 77.0f) << "back where it stood";
    EXPECT_FALSE(characters.IsAnyNpcLoading());
    EXPECT_EQ(characters.GetHeldItemBankState(), PM::PhotoModeCharacters::kHeldItemsReady)
        << "no held-item list was requested";
}

TEST_F(PhotoModeCharactersTest, IndicesOutsideTheSlotsDoNothing)
{
    PlacePlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    characters.SetUp();
    EXPECT_EQ(characters.GetNpcSlot(5), nullptr);
    EXPECT_EQ(characters.GetNpcSlot(-1), nullptr);
    EXPECT_EQ(characters.GetSlot(1, false), nullptr);
    for (int32_t index : {-1, 5, 100}) {
        characters.SetNpc(index, 45);
        io.pressed = {13};
        characters.MoveSlot(0.033f, index, true);
        io.pressed.clear();
    }
    EXPECT_FALSE(characters.IsSlowMove());
    EXPECT_TRUE(io.sounds.empty());
    for (int32_t i = 0; i < PM::PhotoModeCharacters::kNpcSlotCount; ++i)
        EXPECT_EQ(characters.GetNpcType(i), 0) << i;
    EXPECT_FALSE(characters.IsAnyNpcLoading());
}

class PhotoModeMoveTest : public phototest::PhotoModeCharactersRig {
protected:
    // NPC slot 1 holds a running copy of type 45 at the origin.
    PM::PhotoModeCharacterSlot* SetUpNpc()
    {
        PlacePlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        characters.SetUp();
        characters.SetNpc(1, 45);
        for (int32_t i = 0; i < 6; ++i) {
            loader.FinishRequests();
            Frame(0.0f);
        }
        PM::PhotoModeCharacterSlot* slot = characters.GetNpcSlot(1);
        EXPECT_EQ(slot->loadState, PM::Running);
        return slot;
    }
    void Move(PM::PhotoModeCharacterSlot* slot, bool npc)
    {
        characters.MoveSlot(kStep, npc ? slot->slotIndex : 0, npc);
        io.Clear();
    }
    static constexpr float kStep = 0.033f;
};

TEST_F(PhotoModeMoveTest, TheSticksAndActionsMoveAndTurnTheSlot)
{
    PM::PhotoModeCharacterSlot* slot = SetUpNpc();
    ASSERT_NE(slot, nullptr);
    ASSERT_NE(slot->character, nullptr);
    // The camera looks along +x.
    SetCamera(Math::Vector4{-500.0f, 0.0f, 0.0f, 1.0f}, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    Frame(0.0f);

    const float yaw0 = CharacterObject::GetYaw(slot->character);
    io.right[0] = 1.0f;
    Move(slot, true);
    EXPECT_NEAR(CharacterObject::GetYaw(slot->character) - yaw0, -0.1308997f, 1e-6f);
    EXPECT_EQ(slot->moving, 1);
    EXPECT_EQ(slot->character->clothHold, 0) << "the cloth moves with a turn";

    struct Case {
        const char* name;
        float leftY;
        int32_t held;
        bool slow;
        Math::Vector4 delta;
    };
    const Case cases[] = {
        {"forward", 1.0f, 0, false, {9.9f, 0.0f, 0.0f, 0.0f}},
        {"up", 0.0f, 7, false, {0.0f, 2.475f, 0.0f, 0.0f}},
        {"down", 0.0f, 8, false, {0.0f, -2.475f, 0.0f, 0.0f}},
        {"slow forward", 1.0f, 0, true, {2.475f, 0.0f, 0.0f, 0.0f}},
        {"slow up", 0.0f, 7, true, {0.0f, 0.61875f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        if (characters.IsSlowMove() != c.slow) {
            io.pressed = {13};
            Move(slot, true);
        }
        const Math::Vector4 before = slot->position;
        io.left[1] = c.leftY;
        if (c.held != 0)
            io.held = {c.held};
        Move(slot, true);
        EXPECT_NEAR(slot->position.x - before.x, c.delta.x, 1e-4f) << c.name;
        EXPECT_NEAR(slot->position.y - before.y, c.delta.y, 1e-4f) << c.name;
        EXPECT_NEAR(slot->position.z - before.z, c.delta.z, 1e-4f) << c.name;
        EXPECT_EQ(slot->character->GetWorldMatrix().r[3].x, slot->position.x) << c.name;
    }

    ASSERT_TRUE(characters.IsSlowMove());
    const float yaw1 = CharacterObject::GetYaw(slot->character);
    io.right[0] = 1.0f;
    Move(slot, true);
    EXPECT_NEAR(CharacterObject::GetYaw(slot->character) - yaw1, -0.1308997f * 0.25f, 1e-6f) << "slow turn";

    // At rest nothing moves and the cloth is held again.
    const Math::Matrix44 placement = slot->placement;
    Move(slot, true);
    EXPECT_EQ(slot->moving, 0);
    EXPECT_EQ(slot->character->clothHold, 1);
    for (int32_t r = 0; r < 4; ++r)
        EXPECT_EQ(std::memcmp(&slot->placement.r[r], &placement.r[r], sizeof(Math::Vector4)), 0) << r;

    // Action 3: at the look-at point, lowered by joint 12 over joint 0.
    SetCamera(Math::Vector4{-500.0f, 0.0f, 0.0f, 1.0f}, Math::Vector4{40.0f, 300.0f, 60.0f, 1.0f});
    Frame(0.0f);
    io.pressed = {3};
    Move(slot, true);
    EXPECT_FLOAT_EQ(slot->position.x, 40.0f);
    EXPECT_FLOAT_EQ(slot->position.y, 300.0f - phototest::kFixtureJoint12Height);
    EXPECT_FLOAT_EQ(slot->position.z, 60.0f);
    EXPECT_EQ(slot->character->GetWorldMatrix().r[3].y, slot->position.y);
}

TEST_F(PhotoModeMoveTest, MovingTheLivePlayerSlotMovesThePlayerWhoIsPutBackOnRestore)
{
    CharacterObject* player = PlacePlayer(Math::Vector4{10.0f, 0.0f, 20.0f, 1.0f});
    const Math::Matrix44 entry = player->GetWorldMatrix();
    characters.SetUp();
    PM::PhotoModeCharacterSlot* slot = characters.GetPlayerSlot();
    ASSERT_NE(slot->character, nullptr);
    SetCamera(Math::Vector4{10.0f, 0.0f, -500.0f, 1.0f}, Math::Vector4{10.0f, 0.0f, 20.0f, 1.0f});
    Frame(0.0f);
    io.left[1] = 1.0f;
    Move(slot, false);
    EXPECT_NEAR(player->GetWorldMatrix().r[3].z, 29.9f, 1e-4f) << "the live player walked 9.9 along the view";
    EXPECT_EQ(player->clothHold, 0);

    characters.Restore();
    for (int32_t r = 0; r < 4; ++r)
        EXPECT_EQ(std::memcmp(&player->GetWorldMatrix().r[r], &entry.r[r], sizeof(Math::Vector4)), 0) << r;
    EXPECT_EQ(player->clothHold, 1);
    EXPECT_EQ(player->flags & 1u, 1u);
    EXPECT_EQ(player->figureOpacity, 1.0f);
}

TEST_F(PhotoModeMoveTest, AHiddenSlotOrOneWithoutACopyDoesNotMove)
{
    PM::PhotoModeCharacterSlot* slot = SetUpNpc();
    slot->SetShown(false);
    const Math::Vector4 before = slot->position;
    io.left[1] = 1.0f;
    Move(slot, true);
    EXPECT_EQ(slot->position.z, before.z);
    PM::PhotoModeCharacterSlot* empty = characters.GetNpcSlot(3);
    io.left[1] = 1.0f;
    io.pressed = {13};
    Move(empty, true);
    EXPECT_EQ(empty->position.z, 0.0f);
    EXPECT_TRUE(characters.IsSlowMove()) << "the slow toggle still works";
}

}  // namespace

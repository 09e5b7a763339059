// The character rows: what scripts ask of the selected characters (fades,
// acts, post effects, move targets, ghost entries, move modes) and of one
// character named by (type, id) (look-at, facial requests, marks, hold).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "character/act/blackboard_keys.h"
#include "character/act/act_context.h"
#include "character/character_manager.h"
#include "character/model/character_model_data.h"
#include "character/character_types.h"
#include "character/act/act_macro_data_behavior.h"
#include "game/direction/photo_event_data_manager.h"
#include "game/story/event_script/handler_table.h"
#include "game/story/event_script/world_opcodes/opcodes_character.h"
#include "game/story/event_script/script_operands.h"
#include "item/put/put_item.h"
#include "prg/sound/game_sound_rig.h"
#include "sound/voice/voice_control.h"
#include "support/game/act_request_behavior.h"
#include "support/name_table_writer.h"
#include "support/game/event_script_rig.h"
#include "support/item/put_scene_scope.h"
#include "support/game/selection_rig.h"

namespace {

namespace es = Game::Story::EventScript;
namespace Keys = Act::Keys;
using Character::CharacterObject;

constexpr int32_t kCharTypeA = 20;
constexpr int32_t kCharTypeB = 21;
// An act the photo event table gives an event.
constexpr int32_t kPhotoEventAct = 250;

class OpcodesCharacterTest : public testsupport::SelectionRig {
protected:
    // The story data's position 0 at (1, 2, 3).
    void LoadOnePosition()
    {
        testsupport::SpdWriter file;
        file.Header();
        testsupport::SpdPosition p;
        p.position[0] = 1.0f;
        p.position[1] = 2.0f;
        p.position[2] = 3.0f;
        file.Positions({p});
        LoadStory(file);
    }
};

// Every row goes on with a selection of a gone key and with characters
// that do not exist; the rows with a position wait for a missing record.
TEST_F(OpcodesCharacterTest, MissingObjectsAreSkippedAndMissingRecordsWait)
{
    const es::ObjectKey gone{kCharTypeA, 1, 5};
    const uint32_t rows[] = {70, 71, 72, 76, 79, 80, 82, 83, 86, 87, 88, 92, 95, 96, 98, 99, 100, 101, 141};
    for (uint32_t op : rows)
        EXPECT_EQ(RunOne(op, {1, 1, 1, 1, 1}, {gone}), es::kResultAdvance) << op;
    const std::pair<uint32_t, std::vector<int32_t>> positioned[] = {
        {es::kOpSelectedRequestActAt, {0}}, {es::kOpMoveTo, {0, 1, 1}}, {es::kOpSetMoveModeTo, {1, 1, 0}},
        {es::kOpLookAtPosition, {kCharTypeA, 5, 0}}};
    for (const auto& [op, operands] : positioned)
        EXPECT_EQ(RunOne(op, operands, {gone}), es::kResultRetryLoad) << op << ": no story data";
}

// 70 fades out over ticks / 30 s; 71 fades in, and with its flag marks the
// character fading, keeps the time (one tick for 0) and leaves a running
// fade-in alone.
TEST_F(OpcodesCharacterTest, FadesOfTheSelected)
{
    CharacterObject* c = MakeCharacter(kCharTypeA, 1);
    RunOne(es::kOpFadeOutCharacter, {30}, {Key(c)});
    EXPECT_NEAR(c->fade0.fadeOutRemaining, 1.0f, 1e-5f);
    RunOne(es::kOpFadeInCharacter, {0, 15}, {Key(c)});
    EXPECT_NEAR(c->fade0.fadeInRemaining, 0.5f, 1e-5f);
    EXPECT_EQ(c->flags & es::kCharacterFadingBit, 0u);

    RunOne(es::kOpFadeInCharacter, {1, 60}, {Key(c)});
    EXPECT_NEAR(c->fade0.fadeInRemaining, 0.5f, 1e-5f) << "a running fade-in is kept";
    EXPECT_NE(c->flags & es::kCharacterFadingBit, 0u);
    EXPECT_NEAR(c->fadeTime, 2.0f, 1e-5f);

    c->fade0.fadeInRemaining = 0.0f;
    RunOne(es::kOpFadeInCharacter, {1, 0}, {Key(c)});
    EXPECT_NEAR(c->fadeTime, es::kTicksToSeconds, 1e-7f);
    EXPECT_NEAR(c->fade0.fadeInRemaining, es::kTicksToSeconds, 1e-7f);
}

// 72 requests the named act of each selected character (an act without a
// photo event leaves the character's ghost target entry alone); 73 with a
// target at p.
TEST_F(OpcodesCharacterTest, ActRequestsOfTheSelected)
{
    LoadOnePosition();
    CharacterObject* c = MakeCharacter(kCharTypeA, 1);
    CharacterObject* other = MakeCharacter(kCharTypeB, 2);
    ASSERT_TRUE(testsupport::InstallGhostRigBehavior(0, c));
    ASSERT_TRUE(testsupport::InstallGhostRigBehavior(0, other));
    const Character::ActNameView act = Character::ActMacroNameTable::GetName(5);
    const std::string name = "0123456789" + std::string(act.name, act.length);

    testsupport::EventScriptAssembler request;
    request.StringOp(es::kOpSelectedRequestAct, {}, name);
    EXPECT_EQ(RunCode(request, {Key(c)}), es::kResultAdvance);
    EXPECT_EQ(testsupport::RequestedActOf(c), 5);
    EXPECT_NE(testsupport::RequestedActOf(other), 5) << "not selected";
    EXPECT_EQ(c->photoEventId, -1);
    EXPECT_EQ(c->flags & Character::kCharacterFlagPhotoEventSubject, 0u);

    testsupport::EventScriptAssembler at;
    at.StringOp(es::kOpSelectedRequestActAt, {0}, name);
    EXPECT_EQ(RunCode(at, {Key(other)}), es::kResultAdvance);
    int32_t requested = -1;
    Math::Vector4 target;
    CharacterObject::GetActRequest(other, &requested, &target);
    EXPECT_EQ(requested, 5);
    EXPECT_EQ(target.x, 1.0f);
    EXPECT_EQ(target.z, 3.0f);
}

// 72's act that carries a photo event gives it to a selected character
// that has none (state bit 26, its target set on row 1); a character that
// has one keeps it.
TEST_F(OpcodesCharacterTest, AnActThatCarriesAPhotoEventGivesItToACharacterWithoutOne)
{
    Game::Direction::PhotoEventDataManager::GetInstance()->Build();
    const Game::Direction::PhotoEventRecord* event =
        Game::Direction::PhotoEventDataManager::GetInstance()->FindEntryByAct(kPhotoEventAct);
    ASSERT_NE(event, nullptr);
    CharacterObject* c = MakeCharacter(kCharTypeA, 1);
    CharacterObject* other = MakeCharacter(kCharTypeB, 2);
    RunOne(es::kOpSetGhostEntry, {12}, {Key(other)});
    const Character::ActNameView act = Character::ActMacroNameTable::GetName(kPhotoEventAct);
    testsupport::EventScriptAssembler request;
    request.StringOp(es::kOpSelectedRequestAct, {}, "0123456789" + std::string(act.name, act.length));

    EXPECT_EQ(RunCode(request, {Key(c), Key(other)}), es::kResultAdvance);
    EXPECT_EQ(c->photoEventId, event->eventId);
    EXPECT_NE(c->flags & Character::kCharacterFlagPhotoEventSubject, 0u);
    EXPECT_EQ(c->targetSet.GetLayoutIndex(), es::kScriptTargetRow);
    EXPECT_EQ(other->photoEventId, 12) << "it had an entry";
}

// 84 writes the home area: value A (operand 3) and value B (operand 2)
// fall back to 800 and 1000 at or below 0.0011920929; the think time
// becomes 0.
TEST_F(OpcodesCharacterTest, MoveToStoresTheRadiiAndThinksAtOnce)
{
    LoadOnePosition();
    CharacterObject* c = MakeCharacter(kCharTypeA, 1);
    struct Case {
        int32_t valueB, valueA;
        float leash, home;
    };
    const Case cases[] = {{0, 0, 1000.0f, 800.0f}, {-5, -7, 1000.0f, 800.0f}, {300, 200, 300.0f, 200.0f}};
    for (const Case& k : cases) {
        c->wanderTimer = -1.0f;
        EXPECT_EQ(RunOne(es::kOpMoveTo, {0, k.valueB, k.valueA}, {Key(c)}), es::kResultAdvance);
        EXPECT_EQ(c->blackboard.FindFloat(Keys::HomeRadius), k.home) << k.valueA;
        EXPECT_EQ(c->blackboard.FindFloat(Keys::HomeLeashRadius), k.leash) << k.valueB;
        EXPECT_EQ(c->blackboard.FindVector(Keys::HomePosition).y, 2.0f);
        EXPECT_EQ(c->wanderTimer, 0.0f);
    }
}

// 82 and 83 store the post effect (its value twice the operand) and the
// battle override; 86-88 the ghost target entry with state bit 26.
TEST_F(OpcodesCharacterTest, PostEffectOverrideAndGhostEntries)
{
    CharacterObject* c = MakeCharacter(kCharTypeA, 1);
    RunOne(es::kOpSetCharacterPostEffect, {7, 45}, {Key(c)});
    EXPECT_EQ(c->moveParamMode, 7);
    EXPECT_EQ(c->moveParamValue, 90.0f);
    RunOne(es::kOpSetBattleOverride, {3}, {Key(c)});
    EXPECT_EQ(c->battleOverride, 3);

    RunOne(es::kOpSetGhostEntry, {12}, {Key(c)});
    EXPECT_EQ(c->photoEventId, 12);
    EXPECT_NE(c->flags & Character::kCharacterFlagPhotoEventSubject, 0u);
    RunOne(es::kOpClearGhostEntry, {}, {Key(c)});
    EXPECT_EQ(c->photoEventId, -1);
    EXPECT_EQ(c->flags & Character::kCharacterFlagPhotoEventSubject, 0u);
    RunOne(es::kOpSetGhostEntryRow, {4, 2}, {Key(c)});
    EXPECT_EQ(c->photoEventId, 4);
    EXPECT_NE(c->flags & Character::kCharacterFlagPhotoEventSubject, 0u);
}

// 92 sets the move mode and its request distance; 93 also the target point.
TEST_F(OpcodesCharacterTest, MoveModes)
{
    LoadOnePosition();
    CharacterObject* c = MakeCharacter(kCharTypeA, 1);
    RunOne(es::kOpSetMoveMode, {6, 250}, {Key(c)});
    EXPECT_EQ(c->moveState.mode, 6);
    EXPECT_EQ(c->moveState.requestDistance, 250.0f);
    EXPECT_EQ(RunOne(es::kOpSetMoveModeTo, {9, 40, 0}, {Key(c)}), es::kResultAdvance);
    EXPECT_EQ(c->moveState.mode, 9);
    EXPECT_EQ(c->moveState.requestDistance, 40.0f);
    EXPECT_EQ(c->moveState.targetPoint.x, 1.0f);
    EXPECT_EQ(c->moveState.targetPoint.w, 1.0f);
}

// The rows that name one character: look-at point and clearing, the
// facial request over ticks / 30 s, mark 29 and the motion hold.
TEST_F(OpcodesCharacterTest, RowsOfOneNamedCharacter)
{
    LoadOnePosition();
    CharacterObject* c = MakeCharacter(kCharTypeA, 1);
    EXPECT_EQ(RunOne(es::kOpLookAtPosition, {kCharTypeA, 1, 0}, {}), es::kResultAdvance);
    EXPECT_TRUE(c->lookAt.HasTarget());
    EXPECT_EQ(c->lookAt.GetTargetPoint().z, 3.0f);
    // A joint the target's model lacks (here: no model at all) leaves the
    // look-at as it was.
    CharacterObject* target = MakeCharacter(kCharTypeB, 2);
    for (int32_t joint : {-1, 2, 400}) {
        EXPECT_EQ(RunOne(es::kOpLookAtCharacter, {kCharTypeA, 1, kCharTypeB, 2, joint}, {}), es::kResultAdvance);
        EXPECT_EQ(c->lookAt.GetTarget(), nullptr) << joint;
        EXPECT_EQ(c->lookAt.GetTargetPoint().z, 3.0f) << joint;
    }
    (void)target;
    RunOne(es::kOpClearLookAt, {kCharTypeA, 1}, {});
    EXPECT_FALSE(c->lookAt.HasTarget());

    RunOne(es::kOpParamRequest, {kCharTypeA, 1, 4, 15}, {});
    EXPECT_EQ(c->faceState.requestedExpression, 4);
    EXPECT_NEAR(c->faceState.blendTime, 0.5f, 1e-6f);

    RunOne(es::kOpSetMark29, {kCharTypeA, 1, 1}, {});
    EXPECT_EQ(c->flags, es::kCharacterMark29Bit);
    RunOne(es::kOpSetMark29, {kCharTypeA, 1, 0}, {});
    EXPECT_EQ(c->flags, 0u);
    RunOne(es::kOpSetMotionHold, {kCharTypeA, 1, 1}, {});
    EXPECT_TRUE(c->motion.IsLooping());
    EXPECT_FALSE(c->motion.IsAtEnd(1.0f, 0.0f)) << "a held motion never ends";
    RunOne(es::kOpSetMotionHold, {kCharTypeA, 1, 0}, {});
    EXPECT_FALSE(c->motion.IsLooping());
}

// 79 gives each selected character the override preset; 80 clears it.
TEST_F(OpcodesCharacterTest, LightPresetsOfTheSelected)
{
    CharacterObject* c = MakeCharacter(kCharTypeA, 1);
    testsupport::EventScriptAssembler code;
    code.StringOp(es::kOpSetLightPreset, {}, "NIGHT");
    RunCode(code, {Key(c)});
    EXPECT_EQ(c->overridePresetName, "NIGHT");
    EXPECT_STREQ(CharacterObject::ChooseLightPreset(*c), "NIGHT");
    RunOne(es::kOpClearLightPreset, {}, {Key(c)});
    EXPECT_TRUE(c->overridePresetName.empty());

    // A selected placed object fades its local light to the named set
    // (from the one it had); clearing leaves it no set.
    testsupport::PutSceneScope scene;
    Item::ItemObject* item = Item::PutItem::PutAtPosition(Item::kPutKindItem, Item::kItemKindPutHozuki, 1,
                                                          Math::Vector4{}, 0.0f, 0)
                                 .item;
    ASSERT_NE(item, nullptr);
    const es::ObjectKey placed{item->key.kind, item->key.category, item->key.id};
    const Game::Light::LocalLightEntry* before = item->localLight.GetTo();
    RunCode(code, {placed});
    EXPECT_NE(item->localLight.GetTo(), nullptr);
    EXPECT_EQ(item->localLight.GetFrom(), before);
    EXPECT_EQ(item->localLight.GetWeight(), 0.0f);
    RunOne(es::kOpClearLightPreset, {}, {placed});
    EXPECT_EQ(item->localLight.GetTo(), nullptr);
}

// 141 shows or hides the glasses part (the model name + "_P_megane") of
// every character of type 4; other types and models without it stay.
TEST_F(OpcodesCharacterTest, GlassesOfTheType4Characters)
{
    const char* typeName = Character::GetCharacterTypeName(es::kGlassesCharacterType, nullptr);
    ASSERT_NE(typeName, nullptr);
    testsupport::NameIndexWriter writer("parts", 7, true);
    writer.Add(typeName, es::kGlassesPartSuffix, 2);  // part 1
    const std::vector<uint8_t> bytes = writer.Build();
    const uint64_t strings = writer.StringBlockOffset();
    Character::CharacterModelData data;
    data.partNames = qmx::data::NameIndexTable::FromData(bytes.data(), strings);
    data.partNameStrings = qmx::data::ByteRange{bytes.data() + strings, bytes.size() - strings};
    CharacterObject* wearer = MakeCharacter(es::kGlassesCharacterType, 3);
    CharacterObject* other = MakeCharacter(kCharTypeA, 1);
    CharacterObject* bare = MakeCharacter(es::kGlassesCharacterType, 4);
    for (CharacterObject* c : {wearer, other}) {
        c->modelData = &data;
        c->partVisible.assign(3, 1);
    }
    EXPECT_EQ(RunOne(es::kOpSetGlasses, {0}, {}), es::kResultAdvance);
    EXPECT_EQ(wearer->partVisible[1], 0);
    EXPECT_EQ(other->partVisible[1], 1) << "not of type 4";
    EXPECT_TRUE(bare->partVisible.empty() || bare->partVisible[0] == 1);
    RunOne(es::kOpSetGlasses, {1}, {});
    EXPECT_EQ(wearer->partVisible[1], 1);
    for (CharacterObject* c : {wearer, other})
        c->modelData = nullptr;
}

// 76 plays the voice at each selected character with the keys (1, id).
class CharacterVoiceTest : public soundtest::GameSoundFixture {};

TEST_F(CharacterVoiceTest, PlayVoiceOnTheSelected)
{
    CharacterObject* c = MakeCharacter(kCharTypeA);
    ASSERT_NE(c, nullptr);
    testsupport::EventScriptAssembler code;
    code.OpWords(es::kOpPlayVoiceOn, {12, 50});
    const std::vector<uint8_t> bytes = code.Bytes();
    es::ScriptThread thread(0, bytes.data(), static_cast<uint32_t>(bytes.size()), -1.0);
    thread.Selection() = {es::ObjectKey{c->GetKey().type, 1, static_cast<int16_t>(c->GetKey().id)}};
    EXPECT_EQ(es::FindOpcodeHandler(es::kOpPlayVoiceOn)(&thread), es::kResultAdvance);
    bool found = false;
    for (int32_t n = 0; n < 3; ++n) {
        const Sound::VoiceControl::VoiceChannelEntry& entry = Sound::GameSoundManager::GetVoiceControl().GetEntry(n);
        if (entry.ticket >= 0 && entry.key1 == 1 && entry.key2 == 12) {
            found = true;
            EXPECT_TRUE(entry.hasCharacter);
            uint64_t key = 0;
            std::memcpy(&key, &c->GetKey(), sizeof key);
            EXPECT_EQ(entry.characterKey, key) << "the entry names the character by its key";
        }
    }
    EXPECT_TRUE(found) << "no voice under the keys (1, 12)";
}

}  // namespace

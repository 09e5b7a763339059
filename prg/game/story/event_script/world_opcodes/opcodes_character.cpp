// The character rows: what scripts ask of the selected characters and of
// one character named by its (type, id) pair.
#include "game/story/event_script/world_opcodes/opcodes_character.h"

#include <string>

#include "character/act/act_context.h"
#include "character/character_manager.h"
#include "character/character_types.h"
#include "character/model/model_joints.h"
#include "character/control/param_request.h"
#include "game/direction/photo_event_data_manager.h"
#include "game/environment/light/local_light_data.h"
#include "game/story/event_script/handler_table.h"
#include "game/story/event_script/script_operands.h"
#include "game/story/event_script/script_thread.h"
#include "game/story/event_script/selected_objects.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "sound/game_sound_manager.h"
#include "sound/voice/voice_control.h"

namespace Game::Story::EventScript {
namespace {

using Character::CharacterObject;

// The sound keys every script voice carries: (1, voice id).
constexpr int32_t kCharacterVoiceKey = 1;
// 82's value is sent as twice its operand.
constexpr float kPostEffectValueScale = 2.0f;
// The look-at lock of the script's look-at rows (forced), and the joint a
// negative joint operand names (the neck).
constexpr uint8_t kScriptLookAtLock = 1;
constexpr int32_t kLookAtDefaultJoint = 11;
// The fade time a flagged fade-in keeps for 0 ticks: one tick.
constexpr float kShortestFadeTime = kTicksToSeconds;

// The script transform's position as a point.
Math::Vector4 TransformPoint() { return Math::WithW(GetScriptTransform().position, 1.0f); }

uint32_t FadeOutCharacter(ScriptThread* thread)
{
    const float seconds = ScriptOperands(thread).Seconds(1);
    return EachSelectedCharacter(thread, [&](CharacterObject& c) { c.fade0.StartFadeOut(seconds, 0.0f); });
}

// Flagged: the character keeps the time for its own fades and is marked
// fading; a fade-in already running is left to run.
uint32_t FadeInCharacter(ScriptThread* thread)
{
    const ScriptOperands operands(thread);
    const bool flagged = operands.Flag(1);
    const float seconds = operands.Seconds(2);
    return EachSelectedCharacter(thread, [&](CharacterObject& c) {
        if (!flagged) {
            c.fade0.StartFadeIn(seconds, 0.0f);
            return;
        }
        SetCharacterBit(c, kCharacterFadingBit, true);
        c.fadeTime = seconds > 0.0f ? seconds : kShortestFadeTime;
        if (c.fade0.fadeInRemaining <= 0.0f)
            c.fade0.StartFadeIn(c.fadeTime, 0.0f);
    });
}

// A character without a photo event takes the one of an act that carries
// one: the next photo that locks on to it starts that event.
void TakeActGhostEntry(CharacterObject& c, int32_t act)
{
    if (c.photoEventId != -1)
        return;
    const Direction::PhotoEventRecord* event = Direction::PhotoEventDataManager::GetInstance()->FindEntryByAct(act);
    if (event == nullptr)
        return;
    SetCharacterBit(c, Character::kCharacterFlagPhotoEventSubject, true);
    c.photoEventId = event->eventId;
    c.targetSet.Setup(kScriptTargetRow);
}

uint32_t SelectedRequestAct(ScriptThread* thread)
{
    const int32_t act = ScriptOperands(thread).ActIndex(1);
    return EachSelectedCharacter(thread, [&](CharacterObject& c) {
        CharacterObject::RequestAct(&c, act);
        TakeActGhostEntry(c, act);
    });
}

uint32_t SelectedRequestActAt(ScriptThread* thread)
{
    const ScriptOperands operands(thread);
    if (!LoadScriptTransform(operands.Int(1)))
        return kResultRetryLoad;
    const int32_t act = operands.ActIndex(2);
    const Math::Vector4 target = TransformPoint();
    return EachSelectedCharacter(thread,
                                 [&](CharacterObject& c) { CharacterObject::RequestActWithTarget(&c, act, &target); });
}

uint32_t PlayVoiceOn(ScriptThread* thread)
{
    const ScriptOperands operands(thread);
    const int32_t id = operands.Int(1);
    const float gain = operands.Gain(2);
    Sound::VoiceControl& voice = Sound::GameSoundManager::GetVoiceControl();
    return EachSelectedCharacter(
        thread, [&](CharacterObject& c) { voice.PlayOnCharacter(id, &c, gain, kCharacterVoiceKey, id); });
}

// Characters take the name as their override preset; placed objects fade
// their local light to the named set (none for an empty name).
uint32_t ApplyLightPreset(ScriptThread* thread, const std::string& name)
{
    return EachSelectedObject(
        thread, [&](CharacterObject& c) { c.overridePresetName = name; },
        [&](Item::ItemObject& item) {
            item.localLight.Retarget(name.empty() ? nullptr
                                                  : Game::Light::LocalLightDataResource::FindItemOrDefault(
                                                        static_cast<uint32_t>(item.key.kind), name.c_str()));
        });
}

uint32_t SetLightPreset(ScriptThread* thread)
{
    return ApplyLightPreset(thread, std::string(ScriptOperands(thread).String(1).View()));
}

uint32_t ClearLightPreset(ScriptThread* thread) { return ApplyLightPreset(thread, std::string()); }

// The character update posts the id with its value whenever no other state
// of the character overrides it.
uint32_t SetCharacterPostEffect(ScriptThread* thread)
{
    const ScriptOperands operands(thread);
    const int32_t id = operands.Int(1);
    const float value = kPostEffectValueScale * static_cast<float>(operands.Int(2));
    return EachSelectedCharacter(thread, [&](CharacterObject& c) {
        c.moveParamMode = id;
        c.moveParamValue = value;
    });
}

uint32_t SetBattleOverride(ScriptThread* thread)
{
    const int32_t value = ScriptOperands(thread).Int(1);
    return EachSelectedCharacter(thread, [&](CharacterObject& c) { c.battleOverride = value; });
}

// The home area's radii fall back to 800 and 1000 for values at or below
// the smallest radius (SetHomeArea).
uint32_t MoveTo(ScriptThread* thread)
{
    const ScriptOperands operands(thread);
    if (!LoadScriptTransform(operands.Int(1)))
        return kResultRetryLoad;
    const Math::Vector4 target = TransformPoint();
    const float valueB = static_cast<float>(operands.Int(2));
    const float valueA = static_cast<float>(operands.Int(3));
    return EachSelectedCharacter(thread, [&](CharacterObject& c) {
        CharacterObject::SetHomeArea(&c, target, valueA, valueB);
        CharacterObject::SetThinkTime(&c, true);
    });
}

void SetGhostEntryOn(CharacterObject& c, int32_t entry, int32_t row)
{
    SetCharacterBit(c, Character::kCharacterFlagPhotoEventSubject, true);
    c.photoEventId = entry;
    c.targetSet.Setup(row);
}

uint32_t SetGhostEntry(ScriptThread* thread)
{
    const int32_t entry = ScriptOperands(thread).Int(1);
    return EachSelectedCharacter(thread, [&](CharacterObject& c) { SetGhostEntryOn(c, entry, kScriptTargetRow); });
}

uint32_t SetGhostEntryRow(ScriptThread* thread)
{
    const ScriptOperands operands(thread);
    const int32_t entry = operands.Int(1);
    const int32_t row = operands.Int(2);
    return EachSelectedCharacter(thread, [&](CharacterObject& c) { SetGhostEntryOn(c, entry, row); });
}

uint32_t ClearGhostEntry(ScriptThread* thread)
{
    return EachSelectedCharacter(thread, [](CharacterObject& c) {
        SetCharacterBit(c, Character::kCharacterFlagPhotoEventSubject, false);
        c.photoEventId = -1;
    });
}

// The move parameter is the request distance that ends a move request
// together with the mode.
void SetMove(CharacterObject& c, int32_t mode, int32_t value)
{
    c.moveState.SetMode(mode);
    c.moveState.requestDistance = static_cast<float>(value);
}

uint32_t SetMoveMode(ScriptThread* thread)
{
    const ScriptOperands operands(thread);
    const int32_t mode = operands.Int(1);
    const int32_t value = operands.Int(2);
    return EachSelectedCharacter(thread, [&](CharacterObject& c) { SetMove(c, mode, value); });
}

uint32_t SetMoveModeTo(ScriptThread* thread)
{
    const ScriptOperands operands(thread);
    if (!LoadScriptTransform(operands.Int(3)))
        return kResultRetryLoad;
    const int32_t mode = operands.Int(1);
    const int32_t value = operands.Int(2);
    const Math::Vector4 target = TransformPoint();
    return EachSelectedCharacter(thread, [&](CharacterObject& c) {
        SetMove(c, mode, value);
        c.moveState.SetTargetPoint(target);
    });
}

// A joint the target's model does not have leaves the look-at control
// untouched instead of indexing past the model's joints.
uint32_t LookAtCharacter(ScriptThread* thread)
{
    const ScriptOperands operands(thread);
    CharacterObject* c = operands.FindCharacter(1);
    CharacterObject* target = operands.FindCharacter(3);
    if (c == nullptr || target == nullptr)
        return kResultAdvance;
    const int32_t joint = operands.Int(5) < 0 ? kLookAtDefaultJoint : operands.Int(5);
    if (Character::FindModelJoint(Character::ModelOf(*target), joint) < 0)
        return kResultAdvance;
    c->lookAt.SetTargetCharacter(target, joint, kScriptLookAtLock);
    return kResultAdvance;
}

uint32_t ClearLookAt(ScriptThread* thread)
{
    if (CharacterObject* c = ScriptOperands(thread).FindCharacter(1))
        c->lookAt.ClearTarget(kScriptLookAtLock, false);
    return kResultAdvance;
}

uint32_t LookAtPosition(ScriptThread* thread)
{
    const ScriptOperands operands(thread);
    if (!LoadScriptTransform(operands.Int(3)))
        return kResultRetryLoad;
    if (CharacterObject* c = operands.FindCharacter(1))
        c->lookAt.SetTargetPoint(TransformPoint(), kScriptLookAtLock);
    return kResultAdvance;
}

uint32_t PlayShapeMotion(ScriptThread* thread)
{
    const ScriptOperands operands(thread);
    CharacterObject* c = operands.FindCharacter(1);
    const ScriptString name = operands.String(3);
    if (c != nullptr && !name.IsEmpty())
        c->shapeMotion.SetMotionByName(name.CStr(), name.Size(), 0.0f, 0.0f, 1.0f);
    return kResultAdvance;
}

uint32_t ParamRequestRow(ScriptThread* thread)
{
    const ScriptOperands operands(thread);
    if (CharacterObject* c = operands.FindCharacter(1))
        Character::ParamRequest::Init(&c->faceState, operands.Int(3), operands.Seconds(4), 0.0f);
    return kResultAdvance;
}

uint32_t SetMark29(ScriptThread* thread)
{
    const ScriptOperands operands(thread);
    if (CharacterObject* c = operands.FindCharacter(1))
        SetCharacterBit(*c, kCharacterMark29Bit, operands.Flag(3));
    return kResultAdvance;
}

uint32_t SetMotionHold(ScriptThread* thread)
{
    const ScriptOperands operands(thread);
    if (CharacterObject* c = operands.FindCharacter(1))
        c->motion.SetHold(operands.Flag(3));
    return kResultAdvance;
}

uint32_t SetGlasses(ScriptThread* thread)
{
    const bool visible = ScriptOperands(thread).Flag(1);
    std::vector<CharacterObject*> wearers;
    Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
    for (CharacterObject* c = walk.Next(); c != nullptr; c = walk.Next())
        if (c->GetType() == kGlassesCharacterType)
            wearers.push_back(c);
    for (CharacterObject* c : wearers) {
        const char* typeName = Character::GetCharacterTypeName(static_cast<uint32_t>(c->GetType()), nullptr);
        const std::string part = std::string(typeName != nullptr ? typeName : "") + kGlassesPartSuffix;
        Character::SetPartVisible(c, part.c_str(), visible);
    }
    return kResultAdvance;
}

}  // namespace

void InstallCharacterHandlers(HandlerEntry* table)
{
    static constexpr OpcodeRow kRows[] = {
        {kOpFadeOutCharacter, FadeOutCharacter},
        {kOpFadeInCharacter, FadeInCharacter},
        {kOpSelectedRequestAct, SelectedRequestAct},
        {kOpSelectedRequestActAt, SelectedRequestActAt},
        {kOpPlayVoiceOn, PlayVoiceOn},
        {kOpSetLightPreset, SetLightPreset},
        {kOpClearLightPreset, ClearLightPreset},
        {kOpSetCharacterPostEffect, SetCharacterPostEffect},
        {kOpSetBattleOverride, SetBattleOverride},
        {kOpMoveTo, MoveTo},
        {kOpSetGhostEntry, SetGhostEntry},
        {kOpSetGhostEntryRow, SetGhostEntryRow},
        {kOpClearGhostEntry, ClearGhostEntry},
        {kOpSetMoveMode, SetMoveMode},
        {kOpSetMoveModeTo, SetMoveModeTo},
        {kOpLookAtCharacter, LookAtCharacter},
        {kOpClearLookAt, ClearLookAt},
        {kOpLookAtPosition, LookAtPosition},
        {kOpPlayShapeMotion, PlayShapeMotion},
        {kOpParamRequest, ParamRequestRow},
        {kOpSetMark29, SetMark29},
        {kOpSetMotionHold, SetMotionHold},
        {kOpSetGlasses, SetGlasses},
    };
    InstallOpcodeRows(table, kRows);
}

}  // namespace Game::Story::EventScript

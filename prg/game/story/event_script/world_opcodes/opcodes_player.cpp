// The player rows: gauges, wetness, marks and facing of the player, the
// companion's push, forced motion column and wetness, and the input layer's
// script locks.
#include "game/story/event_script/world_opcodes/opcodes_player.h"

#include <algorithm>
#include <cmath>

#include "character/character_manager.h"
#include "game/buddy/buddy_character.h"
#include "game/buddy/buddy_work.h"
#include "game/player/player_object.h"
#include "game/story/event_script/handler_table.h"
#include "game/story/event_script/script_operands.h"
#include "game/story/event_script/script_thread.h"
#include "system/input/input_actions.h"

namespace Game::Story::EventScript {
namespace {

using Game::Player::PlayerObject;

// The player kind whose HUD carries the two tool gauges.
constexpr int32_t kToolGaugeKind = 3;
// A full tool gauge.
constexpr int32_t kFullToolGauge = 10000;
// The chill decay rate of the display mode whose chill rises.
constexpr float kRisingChillRate = -0.1f;
// A horizontal facing shorter (squared) than this is kept as it is.
constexpr float kMinFacingLengthSquared = 0.000011920929f;

// Runs `apply` on the player object when there is one.
template <class Apply>
uint32_t WithPlayer(Apply apply)
{
    if (PlayerObject* player = Game::Player::GetPlayerObject())
        apply(*player);
    return kResultAdvance;
}
template <class Apply>
uint32_t WithPlayerCharacter(Apply apply)
{
    if (Character::CharacterObject* c = Game::Player::GetPlayerCharacter())
        apply(*c);
    return kResultAdvance;
}
template <class Apply>
uint32_t WithBuddy(Apply apply)
{
    if (Game::Buddy::BuddyWork* buddy = Game::Buddy::GetBuddyWork())
        apply(*buddy);
    return kResultAdvance;
}
// The kind-3 player's object, or null.
PlayerObject* ToolGaugePlayer()
{
    PlayerObject* player = Game::Player::GetPlayerObject();
    return player != nullptr && player->GetCharacterKind() == kToolGaugeKind ? player : nullptr;
}

float ClampUnit(float value) { return std::clamp(value, 0.0f, 1.0f); }

uint32_t PlayerRowNoEffect(ScriptThread*) { return kResultAdvance; }

uint32_t PlayerPlayMotion(ScriptThread* thread)
{
    const int32_t motion = ScriptOperands(thread).Int(1);
    return WithPlayerCharacter(
        [&](Character::CharacterObject& c) { c.animation.PlayMotion(motion, 0, 0.0f, 1.0f, -1.0f); });
}

uint32_t SetPlayerMotionHold(ScriptThread* thread)
{
    const bool hold = ScriptOperands(thread).Flag(1);
    return WithPlayerCharacter([&](Character::CharacterObject& c) { c.motion.SetHold(hold); });
}

uint32_t SetPlayerMarkA(ScriptThread*)
{
    return WithPlayer([](PlayerObject& p) { p.script.markA = true; });
}

uint32_t SetScriptInputLock(ScriptThread* thread)
{
    System::Input::SetScriptInputLock(ScriptOperands(thread).Flag(1));
    return kResultAdvance;
}

uint32_t LockDirectionInput(ScriptThread* thread)
{
    System::Input::SetDirectionInputLock(ScriptOperands(thread).Flag(1));
    return kResultAdvance;
}

uint32_t SetWetState(ScriptThread* thread)
{
    const bool wet = ScriptOperands(thread).Flag(1);
    return WithPlayer([&](PlayerObject& p) { p.ChangeWetState(wet); });
}

uint32_t SetFullWet(ScriptThread* thread)
{
    const bool on = ScriptOperands(thread).Flag(1);
    return WithPlayer([&](PlayerObject& p) { p.script.fullWet = on; });
}

uint32_t AddWetness(ScriptThread* thread)
{
    const float amount = ScriptOperands(thread).Gauge(1);
    return WithPlayer([&](PlayerObject& p) { p.SetWetness(ClampUnit(p.GetWetness() + amount)); });
}

uint32_t SubWetness(ScriptThread* thread)
{
    const float amount = ScriptOperands(thread).Gauge(1);
    return WithPlayer([&](PlayerObject& p) { p.SetWetness(ClampUnit(p.GetWetness() - amount)); });
}

uint32_t SetControlMode(ScriptThread* thread)
{
    const bool on = ScriptOperands(thread).Flag(1);
    return WithPlayer([&](PlayerObject& p) { p.SetControlMode(on); });
}

uint32_t SetPlayerSign(ScriptThread* thread)
{
    const bool positive = ScriptOperands(thread).Flag(1);
    return WithPlayer([&](PlayerObject& p) { p.script.sign = positive ? 1.0f : -1.0f; });
}

uint32_t RefillPsychoGauge(ScriptThread*)
{
    return WithPlayer([](PlayerObject& p) { p.SetPsychoGauge(p.GetMaxPsychoGauge()); });
}

// Gauge 1 first, against the old gauge 2 (a drop is marked when it falls).
uint32_t FillToolGauges(ScriptThread*)
{
    if (PlayerObject* p = ToolGaugePlayer()) {
        p->SetHudGauge1(kFullToolGauge);
        p->SetHudGauge2(kFullToolGauge);
    }
    return kResultAdvance;
}

uint32_t RefillToolGauge(ScriptThread*)
{
    if (PlayerObject* p = ToolGaugePlayer())
        p->SetHudGauge1(p->GetHudGauge2());
    return kResultAdvance;
}

// Gauge 2 stops at its floor.
uint32_t EmptyToolGauges(ScriptThread*)
{
    if (PlayerObject* p = ToolGaugePlayer()) {
        p->SetHudGauge1(0);
        p->SetHudGauge2(0);
    }
    return kResultAdvance;
}

// Mark B is the score switch of a scripted stretch: while it is set the
// Finder's shots score nothing.
uint32_t SetPlayerMarkB(ScriptThread* thread)
{
    const bool on = ScriptOperands(thread).Flag(1);
    return WithPlayer([&](PlayerObject& p) { p.SetScoreSuppressed(on); });
}

// The companion's mark is her push switch: a flag of 1 holds her where the
// collision step left her.
uint32_t SetBuddyMark(ScriptThread* thread)
{
    const bool flag = ScriptOperands(thread).Flag(1);
    return WithBuddy([&](Game::Buddy::BuddyWork& b) { b.pushEnabled = flag ? 0 : 1; });
}

// Her value is the motion column an event forces on her (-1: none).
uint32_t SetBuddyValue(ScriptThread* thread)
{
    const int32_t value = ScriptOperands(thread).Int(1);
    return WithBuddy([&](Game::Buddy::BuddyWork& b) { b.SetForcedMotionColumn(value); });
}

uint32_t ClearBuddyValue(ScriptThread*)
{
    return WithBuddy([](Game::Buddy::BuddyWork& b) { b.SetForcedMotionColumn(-1); });
}

// Her ratio is her wetness.
uint32_t AddBuddyRatio(ScriptThread* thread)
{
    const float amount = ScriptOperands(thread).Gauge(1);
    return WithBuddy([&](Game::Buddy::BuddyWork& b) { b.SetWetness(ClampUnit(b.GetWetness() + amount)); });
}

uint32_t SubBuddyRatio(ScriptThread* thread)
{
    const float amount = ScriptOperands(thread).Gauge(1);
    return WithBuddy([&](Game::Buddy::BuddyWork& b) { b.SetWetness(ClampUnit(b.GetWetness() - amount)); });
}

uint32_t SetPlayerMarkC(ScriptThread* thread)
{
    const bool on = ScriptOperands(thread).Flag(1);
    return WithPlayer([&](PlayerObject& p) { p.script.markC = on; });
}

uint32_t RestorePlayer(ScriptThread*)
{
    PlayerObject* p = Game::Player::GetPlayerObject();
    Character::CharacterObject* c = Game::Player::GetPlayerCharacter();
    if (p == nullptr || c == nullptr)
        return kResultAdvance;
    // A negative maximum gives no life, not a negative one.
    c->hitPoints = std::max(c->maxHitPoints, 0);
    p->SetPsychoGauge(p->GetMaxPsychoGauge());
    p->SetWetness(0.0f);
    p->ChangeWetState(false);
    p->script.fullWet = false;
    return kResultAdvance;
}

uint32_t SetAction39Lock(ScriptThread* thread)
{
    System::Input::SetAction39Lock(ScriptOperands(thread).Flag(1));
    return kResultAdvance;
}

// The display mode is the player's motion style (1 and 3 give style 0)
// with the chill decay rate: operand 1 makes the chill rise, 5 changes the
// style alone, every other operand puts the usual decay back. Nothing
// reads the mode's two other fade rates, so they are not kept.
uint32_t SetDisplayMode(ScriptThread* thread)
{
    const int32_t operand = ScriptOperands(thread).Int(1);
    return WithPlayer([&](PlayerObject& p) {
        constexpr int32_t kStyleOnly = 5;
        constexpr int32_t kRisingChill = 1;
        constexpr int32_t kOtherPlainStyle = 3;
        const bool plain = operand == kRisingChill || operand == kOtherPlainStyle;
        p.SetMotionStyle(plain ? 0 : operand);
        if (operand == kStyleOnly)
            return;
        if (operand == kRisingChill)
            p.SetChillDecayRate(kRisingChillRate);
        else
            p.ResetChillDecayRate();
    });
}

// Mark D is the capsule follow switch: 0 turns it on.
uint32_t SetPlayerMarkD(ScriptThread* thread)
{
    const bool flag = ScriptOperands(thread).Flag(1);
    return WithPlayer([&](PlayerObject& p) { p.SetCapsuleFollow(!flag); });
}

uint32_t TurnPlayer(ScriptThread* thread)
{
    const float angle = ScriptOperands(thread).Degrees(1);
    return WithPlayerCharacter([&](Character::CharacterObject& c) {
        const float cs = std::cos(angle);
        const float sn = std::sin(angle);
        const Math::Vector4 position = c.modelMatrix.r[3];
        const Math::Matrix44 m{{{cs, 0.0f, -sn, 0.0f},
                                {0.0f, 1.0f, 0.0f, 0.0f},
                                {sn, 0.0f, cs, 0.0f},
                                {position.x, position.y, position.z, 1.0f}}};
        Character::CharacterObject::SetModelMatrix(&c, m, true);
    });
}

// Act 393 and the horizontal move direction, normalised unless too short.
void FaceAlong(Character::CharacterObject& c, float dx, float dz)
{
    Character::CharacterObject::RequestAct(&c, kFacingAct);
    const float lengthSquared = dx * dx + dz * dz;
    if (lengthSquared >= kMinFacingLengthSquared) {
        const float length = std::sqrt(lengthSquared);
        dx /= length;
        dz /= length;
    }
    c.moveState.direction = Math::Vector4{dx, 0.0f, dz, 0.0f};
}

uint32_t FacePosition(ScriptThread* thread)
{
    Character::CharacterObject* c = Game::Player::GetPlayerCharacter();
    if (c == nullptr)
        return kResultAdvance;
    if (!LoadScriptTransform(ScriptOperands(thread).Int(1)))
        return kResultRetryLoad;
    const Math::Vector4& target = GetScriptTransform().position;
    const Math::Vector4& from = c->GetWorldMatrix().r[3];
    FaceAlong(*c, target.x - from.x, target.z - from.z);
    return kResultAdvance;
}

uint32_t FaceAngle(ScriptThread* thread)
{
    const float angle = ScriptOperands(thread).Degrees(1);
    return WithPlayerCharacter([&](Character::CharacterObject& c) { FaceAlong(c, std::sin(angle), std::cos(angle)); });
}

uint32_t SetPlayerMarkE(ScriptThread* thread)
{
    const bool on = ScriptOperands(thread).Flag(1);
    return WithPlayer([&](PlayerObject& p) { p.script.markE = on; });
}

uint32_t SetWet(ScriptThread* thread)
{
    const bool wet = ScriptOperands(thread).Flag(1);
    return WithPlayer([&](PlayerObject& p) { p.SetFullyWet(wet); });
}

// An action outside 0 .. 61 is ignored instead of failing the bit-set.
uint32_t SetActionDisabled(ScriptThread* thread)
{
    const ScriptOperands operands(thread);
    System::Input::SetActionDisabled(operands.Int(1), operands.Flag(2));
    return kResultAdvance;
}

uint32_t EnableAllActions(ScriptThread*)
{
    System::Input::ClearDisabledActions();
    return kResultAdvance;
}

// The record's position as stored: no transform.
uint32_t SetPlayerPoint(ScriptThread* thread)
{
    if (!LoadScriptTransform(ScriptOperands(thread).Int(2)))
        return kResultRetryLoad;
    const Math::Vector4 point = GetScriptTransform().position;
    return WithPlayer([&](PlayerObject& p) {
        p.script.point = point;
        p.script.pointValid = true;
    });
}

uint32_t ClearPlayerPoint(ScriptThread*)
{
    return WithPlayer([](PlayerObject& p) { p.script.pointValid = false; });
}

}  // namespace

void InstallPlayerHandlers(HandlerEntry* table)
{
    static constexpr OpcodeRow kRows[] = {
        {kOpPlayerPlayMotion, PlayerPlayMotion}, {kOpSetPlayerMarkA, SetPlayerMarkA},
        {kOpSetScriptInputLock, SetScriptInputLock}, {kOpLockDirectionInput, LockDirectionInput},
        {kOpSetWetState, SetWetState},           {kOpSetFullWet, SetFullWet},
        {kOpAddWetness, AddWetness},             {kOpSubWetness, SubWetness},
        {kOpSetControlMode, SetControlMode},     {kOpSetPlayerSign, SetPlayerSign},
        {kOpRefillPsychoGauge, RefillPsychoGauge}, {kOpFillToolGauges, FillToolGauges},
        {kOpRefillToolGauge, RefillToolGauge},   {kOpEmptyToolGauges, EmptyToolGauges},
        {kOpSetPlayerMarkB, SetPlayerMarkB},     {kOpSetBuddyMark, SetBuddyMark},
        {kOpSetBuddyValue, SetBuddyValue},       {kOpClearBuddyValue, ClearBuddyValue},
        {kOpAddBuddyRatio, AddBuddyRatio},       {kOpSubBuddyRatio, SubBuddyRatio},
        {kOpSetPlayerMarkC, SetPlayerMarkC},     {kOpRestorePlayer, RestorePlayer},
        {kOpSetAction39Lock, SetAction39Lock},   {kOpSetDisplayMode, SetDisplayMode},
        {kOpSetPlayerMarkD, SetPlayerMarkD},     {kOpTurnPlayer, TurnPlayer},
        {kOpFacePosition, FacePosition},         {kOpFaceAngle, FaceAngle},
        {kOpSetPlayerMarkE, SetPlayerMarkE},     {kOpSetWet, SetWet},
        {kOpSetPlayerMotionHold, SetPlayerMotionHold},
        {kOpSetActionDisabled, SetActionDisabled}, {kOpEnableAllActions, EnableAllActions},
        {kOpSetPlayerPoint, SetPlayerPoint},     {kOpClearPlayerPoint, ClearPlayerPoint},
    };
    InstallOpcodeRows(table, kRows);
    for (uint32_t opcode : kOpPlayerNoEffect) {
        const OpcodeRow row{opcode, PlayerRowNoEffect};
        InstallOpcodeRows(table, &row, 1);
    }
}

}  // namespace Game::Story::EventScript

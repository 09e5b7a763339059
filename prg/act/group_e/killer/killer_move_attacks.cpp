// KILLER's attacks, charges and avoids. An attack plays its sounds at
// their frames, switches a two-motion attack to its second motion at the
// switch time (compared in double) and stops turning at its stop frame;
// it is on the attacking row until it ends.
#include "character/act/blackboard.h"
#include "act/group_e/group_e_keys.h"
#include "act/group_e/killer/killer_move_acts.h"
#include "character/character_manager.h"

namespace CharacterAct::KILLER_MoveBehavior {
namespace {

using GroupE::Finish;
using GroupE::Force;
using GroupE::MoveStep;
using GroupE::StandardSetup;
using GroupE::kFaceNone;
using GroupE::kFacePlayer;

// One motion of an attack with its sound (frame; sound 0: none).
struct AttackMotion {
    int32_t motion;
    int32_t sound;
    int32_t soundFrame;
};
// An attack: its first motion, its second (motion -1: none) with the
// switch frame, and the stop-turning frame of its last motion.
struct Attack {
    int32_t act;
    AttackMotion first;
    AttackMotion second;
    int32_t switchFrame;
    int32_t stopTurningFrame;
};
constexpr AttackMotion kNoSecond{-1, 0, 0};
constexpr Attack kAttacks[] = {
    {KillerAct::ATTACK, {32, 101130, 90}, kNoSecond, 0, 80},
    {KillerAct::DOUBLE_ATTACK1, {24, 101130, 90}, kNoSecond, 0, 60},
    {KillerAct::DOUBLE_ATTACK2, {24, 101130, 90}, {25, 101131, 80}, 144, 60},
    {KillerAct::SLASH_ATTACK, {28, 101134, 20}, kNoSecond, 0, 40},
    {KillerAct::SLASH_ATTACK_AFTER, {28, 101134, 20}, {29, 101134, 50}, 60, 40},
    {KillerAct::THRUST_ATTACK, {30, 101133, 30}, kNoSecond, 0, 30},
    {KillerAct::THRUST_ATTACK_AFTER, {30, 101133, 30}, {31, 101134, 50}, 56, 40},
    {KillerAct::TURN_ATTACK, {33, 101135, 130}, kNoSecond, 0, 140},
    {KillerAct::WARP_ATTACK_SLASH, {28, 0, 0}, kNoSecond, 0, 40},
};

// The charges' motions and sound.
constexpr int32_t kChargeMotion = 26;
constexpr int32_t kChargeOnMotion = 27;
constexpr int32_t kSeCharge = 101132;
constexpr int32_t kChargeSoundFrame = 40;
// The avoids' motions, and the frame from which the late flag is set.
constexpr int32_t kAvoidLeftMotion = 20;
constexpr int32_t kAvoidRightMotion = 21;
constexpr int32_t kAvoidLateFrame = 56;

const Attack* FindAttack(int32_t act)
{
    for (const Attack& a : kAttacks)
        if (a.act == act)
            return &a;
    return nullptr;
}

void SoundAt(const MoveStep& f, const AttackMotion& m)
{
    if (m.sound != 0 && PassesFrame(f, m.soundFrame))
        GroupE::PlaySound(f, m.sound);
}

void RunAttack(const MoveStep& f, const Attack& a)
{
    if (f.changed) {
        StandardSetup(f, kFacePlayer);
        Force(f, a.first.motion);
        if (a.act != KillerAct::WARP_ATTACK_SLASH)
            SelectRow(f, kRowAttacking);
        return;
    }
    const bool twoMotions = a.second.motion >= 0;
    if (twoMotions && f.Motion() == a.first.motion) {
        SoundAt(f, a.first);
        if (TimeAtLeastFrames(f, a.switchFrame))
            Force(f, a.second.motion);
        return;
    }
    const AttackMotion& last = twoMotions ? a.second : a.first;
    if (f.Motion() != last.motion)
        return;
    SoundAt(f, last);
    if (f.ended) {
        SelectRow(f, kRowNormal);
        Finish(f);
        Stand(f);
        return;
    }
    if (PassesFrame(f, a.stopTurningFrame))
        GroupE::SetFacing(f, kFaceNone);
}

void RunCharge(const MoveStep& f, bool rowOnEntry, bool rowOnRestart)
{
    if (f.changed) {
        StandardSetup(f, kFacePlayer);
        if (rowOnEntry)
            SelectRow(f, kRowAttacking);
    }
    if (PassesFrame(f, kChargeSoundFrame))
        GroupE::PlaySound(f, kSeCharge);
    if ((f.Motion() == kChargeMotion || f.Motion() == kChargeOnMotion) && !f.ended)
        return;
    Force(f, kChargeMotion);
    if (rowOnRestart)
        SelectRow(f, kRowAttacking);
}

// The charge out of hiding: visible again and back in combat.
void RunHideCharge(const MoveStep& f)
{
    if (f.changed)
        StandardSetup(f, kFacePlayer);
    int32_t& mode = f.blackboard->GetInt(KeysE::kMode);
    if (mode == kHideMode) {
        mode = kCombatMode;
        f.Self().fade0.StartFadeIn(GroupE::kWarpFade, 0.0f);
    }
    KeepOrForce(f, kChargeMotion, kChargeOnMotion);
}

void RunAvoid(const MoveStep& f, int32_t motion)
{
    if (f.changed) {
        StandardSetup(f, kFacePlayer);
        Force(f, motion);
        return;
    }
    if (f.Motion() != motion)
        return;
    if (f.ended) {
        Finish(f);
        Stand(f);
    } else if (TimeAtLeastFrames(f, kAvoidLateFrame)) {
        f.Self().flags |= kFlagAvoidLate;
    }
}

}  // namespace

bool RunAttacksAndCharges(const MoveStep& f)
{
    if (const Attack* a = FindAttack(f.act)) {
        RunAttack(f, *a);
        return true;
    }
    switch (f.act) {
    case KillerAct::SLASH_CHARGE:
    case KillerAct::THRUST_CHARGE: RunCharge(f, true, false); return true;
    case KillerAct::WARP_ATTACK_CHARGE: RunCharge(f, false, true); return true;
    case KillerAct::HIDE_CHARGE: RunHideCharge(f); return true;
    case KillerAct::WARP_ATTACK_RECHARGE:
        if (f.changed) {
            StandardSetup(f, kFacePlayer);
            Force(f, kChargeOnMotion);
        }
        return true;
    case KillerAct::AVOID_LEFT: RunAvoid(f, kAvoidLeftMotion); return true;
    case KillerAct::AVOID_RIGHT: RunAvoid(f, kAvoidRightMotion); return true;
    default: return false;
    }
}

}  // namespace CharacterAct::KILLER_MoveBehavior

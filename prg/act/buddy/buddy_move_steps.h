// What the companion's movement root and its act tables share: the run
// record (context, act, first run, ended motion), the motion keys, and the
// move-record and motion steps every act is written in.
//
// Motion keys resolve per companion type through the motion-key tables;
// motion numbers are played directly (ChangeMotion).
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/act_context.h"

namespace Act {
class Blackboard;
}

namespace CharacterAct::BUDDY_MoveBehavior {

namespace BuddyKey {
enum : int32_t {
    kStand = 241,
    kStandSettled = 242,
    kWaryStand = 243,
    kIdleFirst = 244,  // 244, 245, 246
    kBattleEnd = 247,
    kWalk = 248,
    kWalk2 = 249,
    kWalkStop = 250,
    kBattleWalk = 260,
    kBattleWalk2 = 261,
    kBattleWalkStop = 262,
    kRouteWalk = 266,
    kRouteWalk2 = 267,
    kRouteWalkStop = 268,
    kWalkBack = 269,
    kWalkBack2 = 270,
    kWalkBackStop = 271,
    kRun = 278,
    kRun2 = 279,
    kRunStop = 280,
    kTurnRight = 302,
    kTurnRightAround = 303,
    kTurnLeft = 304,
    kTurnLeftAround = 305,
    kFrontDamage = 307,
};
}  // namespace BuddyKey

// The move record's modes the companion uses.
constexpr int32_t kStandMoveMode = 13;
constexpr int32_t kRestMoveMode = 14;
// The motion's own blend.
constexpr float kOwnBlend = -1.0f;
// The body joint whose position the acts measure from.
constexpr int32_t kBodyJoint = 2;

struct BuddyMoveRun {
    Character::ActContext context;
    Act::Blackboard* blackboard = nullptr;
    int32_t act = -1;
    bool first = false;  // the act begins in this run
    bool ended = false;  // the motion had ended when the run began
    int32_t expression = -1;  // chosen by the act's first run; -1: by column

    bool HasPlayer() const { return context.target != nullptr; }
    Character::MoveState& Moves() const { return *context.moveState; }
    bool Is(int32_t key) const { return Character::ActContext::FindMotionVariant(context, key); }
    bool IsEither(int32_t key, int32_t key2) const { return Is(key) || Is(key2); }
    void PlayKey(int32_t key, float blend = kOwnBlend) const;
    // ChangeMotion with the motion's own blend (forced unless told).
    void Motion(int32_t motion, bool force = true, float blend = kOwnBlend) const;
    void End() const;
};

// Mode and facing rule with speed, minimum and acceleration 0, limit 500.
void EnterMoveMode(Character::MoveState& moveState, int32_t mode, int32_t facingRule);
// The same four values, mode and facing kept.
void StopInPlace(Character::MoveState& moveState);

// The targeted reaction's voice by companion type; 0 for a type without.
int32_t TargetedVoiceOf(int32_t type);

// The per-act work of the movement root: the acts' tables. True when the
// act has a row (the root then treats the run as done).
bool RunStandActs(BuddyMoveRun& run);
bool RunMoveActs(BuddyMoveRun& run);
bool RunReactionActs(BuddyMoveRun& run);
bool RunScriptedActs(BuddyMoveRun& run);

}  // namespace CharacterAct::BUDDY_MoveBehavior

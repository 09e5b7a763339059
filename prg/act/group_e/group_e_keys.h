// CharacterAct::KeysE: the blackboard keys group E's trees and move
// controllers read and write, under the names those trees use. Each name
// is bound to the Act::Keys descriptor of the same meaning (the same name
// hash the other groups' trees use for it), never matched by spelling.
// Beware: kSmallDamage is Act::Keys::Damaged (flag 0x20) and kLargeDamage
// is Act::Keys::ShotHit (flag 0x40).
//
// Immutable data; any thread may read.
#pragma once
#include <cstdint>

#include "character/act/blackboard_keys.h"

namespace CharacterAct::KeysE {

// The act and its clock.
inline const Act::BlackboardKey<int32_t>& kAct = Act::Keys::NextAct;                         // 0x76C72A60
inline const Act::BlackboardKey<int32_t>& kPreviousAct = Act::Keys::ActAtFrameStart;         // 0x6092A856
inline const Act::BlackboardKey<bool>& kActChanged = Act::Keys::ActEnded;                    // 0x7C982575
inline const Act::BlackboardKey<float>& kActTimer = Act::Keys::ActTimer;                     // 0xF1EA50E7
inline const Act::BlackboardKey<bool>& kActTimerExpire = Act::Keys::EndActRequest;           // 0x3000D5B7
inline const Act::BlackboardKey<int32_t>& kMode = Act::Keys::ModeIndex;                      // 0xDBAE942C
inline const Act::BlackboardKey<int32_t>& kMacroRequest = Act::Keys::MacroIndex;             // 0x53CD6B72
inline const Act::BlackboardKey<Math::Vector4>& kActTargetPosition = Act::Keys::MoveDirection;  // 0xBA1FE895
inline const Act::BlackboardKey<float>& kBehaviorClock = Act::Keys::BehaviourTime;           // 0x390A7A9C
inline const Act::BlackboardKey<uint32_t>& kDecideCount = Act::Keys::DecideCount;            // 0x7B08F34C
inline const Act::BlackboardKey<Math::Vector4>& kHomePosition = Act::Keys::HomePosition;     // 0xA238A61F
inline const Act::BlackboardKey<float>& kWanderRadius = Act::Keys::HomeRadius;               // 0x50DF77B1

// The sensor pass: the current target and the player.
inline const Act::BlackboardKey<float>& kTargetDistance = Act::Keys::TargetDistance;                 // 0xEE49C749
inline const Act::BlackboardKey<float>& kTargetFlatDistance = Act::Keys::TargetHorizontalDistance;   // 0x788BA5F8
inline const Act::BlackboardKey<float>& kTargetHeightOffset = Act::Keys::TargetHeightDifference;     // 0x2501A4E6
inline const Act::BlackboardKey<float>& kTargetAngle = Act::Keys::TargetAngle;                       // 0xD3F85C39
inline const Act::BlackboardKey<float>& kTargetAngleSigned = Act::Keys::TargetSignedAngle;           // 0x2CD02A8C
inline const Act::BlackboardKey<float>& kAngleFromTarget = Act::Keys::TargetFacingAngle;             // 0x0A309DF6
inline const Act::BlackboardKey<float>& kAngleFromTargetSigned = Act::Keys::TargetFacingSignedAngle;  // 0x02E12AAD
inline const Act::BlackboardKey<float>& kHeadAngleToTarget = Act::Keys::HeadTargetAngle;             // 0x8B368F97
inline const Act::BlackboardKey<float>& kViewAngleSigned = Act::Keys::CameraSignedAngle;             // 0xAAE27B18
inline const Act::BlackboardKey<float>& kPlayerDistance = Act::Keys::PlayerDistance;                 // 0x77ECCED3
inline const Act::BlackboardKey<float>& kBuddyDistance = Act::Keys::BuddyDistance;                   // 0xDA801790
inline const Act::BlackboardKey<bool>& kTargetDown = Act::Keys::TargetDown;                          // 0x4704B3FF
inline const Act::BlackboardKey<bool>& kTargetOccluded = Act::Keys::PlayerOccluded;                  // 0x320673BA
inline const Act::BlackboardKey<bool>& kSameRoomAsTarget = Act::Keys::SameAreaAsPlayer;              // 0xD786E230
inline const Act::BlackboardKey<bool>& kPlayerRoomFlag = Act::Keys::PlayerAreaFlag;                  // 0x49922D17
inline const Act::BlackboardKey<bool>& kTargetConspicuous = Act::Keys::TargetUnavailable;            // 0x3C6C2412
inline const Act::BlackboardKey<bool>& kGraspRequest = Act::Keys::GrappleHeld;                       // 0x0325F752
inline const Act::BlackboardKey<int32_t>& kBuddyLinkState = Act::Keys::TargetKind;                   // 0x327EACC5
inline const Act::BlackboardKey<bool>& kBuddyLinkChanged = Act::Keys::TargetChanged;                 // 0x99B11DA2

// The sensor pass: the character's own state flags and hit points.
inline const Act::BlackboardKey<bool>& kSmallDamage = Act::Keys::Damaged;           // 0xE8BFF4F5, flag 0x20
inline const Act::BlackboardKey<bool>& kLargeDamage = Act::Keys::ShotHit;           // 0x2C7DC49A, flag 0x40
inline const Act::BlackboardKey<bool>& kMorrowDamage = Act::Keys::SpecialShotHit;   // 0x94FEB4DD, flag 0x80
inline const Act::BlackboardKey<bool>& kKindanDeath = Act::Keys::Defeated;          // 0x1FBEE4D6, flag 0x100
inline const Act::BlackboardKey<bool>& kFullyLocked = Act::Keys::FinderLocked;      // 0x2822C1B3, flag 0x1000
inline const Act::BlackboardKey<bool>& kShown = Act::Keys::Visible;                 // 0xC3257932, flag 0x10000
inline const Act::BlackboardKey<int32_t>& kHitPoints = Act::Keys::HitPoints;        // 0xE93BC1C6
inline const Act::BlackboardKey<int32_t>& kMaxHitPoints = Act::Keys::MaxHitPoints;  // 0xE3C6F7E6
inline const Act::BlackboardKey<float>& kHitPointRatio = Act::Keys::HitPointRatio;  // 0x8115BB2F

// The behaviour pass and the group pass.
inline const Act::BlackboardKey<uint32_t>& kAttackSlotWait = Act::Keys::PlayerAttackerCount;               // 0xEE7A1912
inline const Act::BlackboardKey<uint32_t>& kCountedCount = Act::Keys::EnemyCount;                          // 0xF49CEE1E
inline const Act::BlackboardKey<uint32_t>& kSameTypeCount = Act::Keys::EnemyTypeCount;                     // 0xD82E4262
inline const Act::BlackboardKey<uint32_t>& kSameTypeStoppedCount = Act::Keys::EnemyTypeStoppedCount;       // 0x68AAA876
inline const Act::BlackboardKey<uint32_t>& kSameTypeSlowedCount = Act::Keys::EnemyTypeSlowedCount;         // 0x538681CB
inline const Act::BlackboardKey<uint32_t>& kSameTypeLargeDamageCount = Act::Keys::EnemyTypeShotHitCount;   // 0x66415F01
inline const Act::BlackboardKey<float>& kNearestOtherDistance = Act::Keys::NearestEnemyDistance;           // 0xFBC7B1A1
inline const Act::BlackboardKey<float>& kNearestOtherAngle = Act::Keys::NearestEnemySignedAngle;           // 0xD1720788

// The warp a tree asks for, and the move controllers' report of it.
inline const Act::BlackboardKey<float>& kWarpDistance = Act::Keys::MoveDistance;   // 0x9909ED0E
inline const Act::BlackboardKey<float>& kWarpAngle = Act::Keys::MoveAngle;         // 0xA1B35C8A
inline const Act::BlackboardKey<float>& kWarpHeight = Act::Keys::MoveArcAngle;     // 0x29EDAA6F
inline const Act::BlackboardKey<bool>& kWarpPlaced = Act::Keys::AppearRequest;     // 0x1A7BB600

// The kinds' own counters and values.
inline const Act::BlackboardKey<int32_t>& kAttackUrge = Act::Keys::AttackCounter;          // 0x6CC370C3
inline const Act::BlackboardKey<int32_t>& kApproachUrge = Act::Keys::IdleCounter;          // 0xE2A6ED96
inline const Act::BlackboardKey<int32_t>& kWaitUrge = Act::Keys::StepCounter;              // 0x50E696D2
inline const Act::BlackboardKey<int32_t>& kStrikeUrge = Act::Keys::AttackPattern;          // 0x6CC8F4B9
inline const Act::BlackboardKey<int32_t>& kKindCounter = Act::Keys::EventMotion;           // 0x15F6C60B
inline const Act::BlackboardKey<int32_t>& kKindState = Act::Keys::EventMotionMode;         // 0x546C2CA8
inline const Act::BlackboardKey<int32_t>& kShotVariant = Act::Keys::EventStartFrame;       // 0xE66581D0
inline const Act::BlackboardKey<int32_t>& kSafeWarpSteps = Act::Keys::FrameCounter;        // 0xD679040A
inline const Act::BlackboardKey<int32_t>& kBuddyGrappleSteps = Act::Keys::BuddyGrappleCounter;  // 0xE774884F

// The number of names above.
inline constexpr int32_t kKeyCount = 61;

}  // namespace CharacterAct::KeysE

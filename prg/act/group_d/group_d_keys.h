// CharacterAct::ActKey: the blackboard keys group D's trees read and write,
// under the names those trees use. Each name is bound to the Act::Keys
// descriptor of the same name hash, never matched by spelling. Beware: here
// ShotHit (0xE8BFF4F5) is Act::Keys::Damaged and StrongHit (0x2C7DC49A) is
// Act::Keys::ShotHit; Shown is Visible, WarpHidden AppearRequest and
// WarpDistance MoveDistance.
//
// Immutable data; any thread may read.
#pragma once
#include <cstdint>

#include "character/act/blackboard_keys.h"

namespace CharacterAct::ActKey {
inline const Act::BlackboardKey<int32_t>& Mode = Act::Keys::ModeIndex;  // 0xDBAE942C
inline const Act::BlackboardKey<float>& TargetHeightOffset = Act::Keys::TargetHeightDifference;  // 0x2501A4E6
inline const Act::BlackboardKey<float>& Clock = Act::Keys::BehaviourTime;  // 0x390A7A9C
inline const Act::BlackboardKey<float>& WarpAngle = Act::Keys::MoveAngle;  // 0xA1B35C8A
inline const Act::BlackboardKey<float>& ActTimeLimit = Act::Keys::ActTimer;  // 0xF1EA50E7
inline const Act::BlackboardKey<int32_t>& CounterA = Act::Keys::AttackCounter;  // 0x6CC370C3
inline const Act::BlackboardKey<bool>& PlayerFlag = Act::Keys::PlayerAreaFlag;  // 0x49922D17
inline const Act::BlackboardKey<uint32_t>& SlowedEnemyCount = Act::Keys::EnemySlowedCount;  // 0x4EBFFC4A
inline const Act::BlackboardKey<bool>& MorrowHit = Act::Keys::SpecialShotHit;  // 0x94FEB4DD
inline const Act::BlackboardKey<bool>& Shown = Act::Keys::Visible;  // 0xC3257932
inline const Act::BlackboardKey<bool>& TargetDown = Act::Keys::TargetDown;  // 0x4704B3FF
inline const Act::BlackboardKey<int32_t>& CounterB = Act::Keys::IdleCounter;  // 0xE2A6ED96
inline const Act::BlackboardKey<int32_t>& DownFlag = Act::Keys::AttackPattern;  // 0x6CC8F4B9
inline const Act::BlackboardKey<int32_t>& OtherEnemyCount = Act::Keys::EventStartFrame;  // 0xE66581D0
inline const Act::BlackboardKey<int32_t>& PassesSinceSafeWarp = Act::Keys::FrameCounter;  // 0xD679040A
inline const Act::BlackboardKey<bool>& SameAreaAsPlayer = Act::Keys::SameAreaAsPlayer;  // 0xD786E230
inline const Act::BlackboardKey<bool>& ActLinkActive = Act::Keys::GrappleHeld;  // 0x0325F752
inline const Act::BlackboardKey<float>& NearestEnemyBearing = Act::Keys::NearestEnemySignedAngle;  // 0xD1720788
inline const Act::BlackboardKey<int32_t>& RequestedAct = Act::Keys::NextAct;  // 0x76C72A60
inline const Act::BlackboardKey<bool>& StrongHit = Act::Keys::ShotHit;  // 0x2C7DC49A
inline const Act::BlackboardKey<float>& HeadAngle = Act::Keys::HeadTargetAngle;  // 0x8B368F97
inline const Act::BlackboardKey<float>& NearestEnemyDistance = Act::Keys::NearestEnemyDistance;  // 0xFBC7B1A1
inline const Act::BlackboardKey<float>& TargetAngle = Act::Keys::TargetAngle;  // 0xD3F85C39
inline const Act::BlackboardKey<bool>& EndActRequest = Act::Keys::EndActRequest;  // 0x3000D5B7
inline const Act::BlackboardKey<int32_t>& SummonCount = Act::Keys::EventBlendFrames;  // 0x398465A9
inline const Act::BlackboardKey<int32_t>& RequestedMacro = Act::Keys::MacroIndex;  // 0x53CD6B72
inline const Act::BlackboardKey<float>& HitPointRatio = Act::Keys::HitPointRatio;  // 0x8115BB2F
inline const Act::BlackboardKey<int32_t>& FramesSinceBuddyGrapple = Act::Keys::BuddyGrappleCounter;  // 0xE774884F
inline const Act::BlackboardKey<float>& TargetAngleSigned = Act::Keys::TargetSignedAngle;  // 0x2CD02A8C
inline const Act::BlackboardKey<bool>& ActStarted = Act::Keys::ActEnded;  // 0x7C982575
inline const Act::BlackboardKey<int32_t>& CurrentAct = Act::Keys::CurrentAct;  // 0x656ABB2B
inline const Act::BlackboardKey<int32_t>& CounterC = Act::Keys::EventMotion;  // 0x15F6C60B
inline const Act::BlackboardKey<float>& HeightAboveGround = Act::Keys::HeightAboveGround;  // 0x046A70FB
inline const Act::BlackboardKey<int32_t>& IsameCount = Act::Keys::EventMotionOwnerType;  // 0xAAD84EE1
inline const Act::BlackboardKey<float>& AngleFromTargetFacingSigned = Act::Keys::TargetFacingSignedAngle;  // 0x02E12AAD
inline const Act::BlackboardKey<bool>& SummonSuppressed = Act::Keys::ScriptFlag;  // 0x676B6CCD
inline const Act::BlackboardKey<int32_t>& CounterD = Act::Keys::StepCounter;  // 0x50E696D2
inline const Act::BlackboardKey<int32_t>& TargetKind = Act::Keys::TargetKind;  // 0x327EACC5
inline const Act::BlackboardKey<uint32_t>& OthersAttacking = Act::Keys::PlayerAttackerCount;  // 0xEE7A1912
inline const Act::BlackboardKey<float>& WarpDistance = Act::Keys::MoveDistance;  // 0x9909ED0E
inline const Act::BlackboardKey<bool>& WarpHidden = Act::Keys::AppearRequest;  // 0x1A7BB600
inline const Act::BlackboardKey<uint32_t>& ActiveEnemyCount = Act::Keys::EnemyCount;  // 0xF49CEE1E
inline const Act::BlackboardKey<bool>& PlayerViewBlocked = Act::Keys::PlayerOccluded;  // 0x320673BA
inline const Act::BlackboardKey<uint32_t>& FragmentCount = Act::Keys::FragmentCount;  // 0xE76E7306
inline const Act::BlackboardKey<bool>& ShotHit = Act::Keys::Damaged;  // 0xE8BFF4F5
inline const Act::BlackboardKey<float>& PlayerDistance = Act::Keys::PlayerDistance;  // 0x77ECCED3
inline const Act::BlackboardKey<float>& TargetHorizontalDistance = Act::Keys::TargetHorizontalDistance;  // 0x788BA5F8
inline const Act::BlackboardKey<float>& AngleFromTargetFacing = Act::Keys::TargetFacingAngle;  // 0x0A309DF6
inline const Act::BlackboardKey<uint32_t>& StoppedEnemyCount = Act::Keys::EnemyStoppedCount;  // 0xF815F325
inline const Act::BlackboardKey<uint32_t>& UpdateCounter = Act::Keys::DecideCount;  // 0x7B08F34C
inline const Act::BlackboardKey<int32_t>& PreviousAct = Act::Keys::ActAtFrameStart;  // 0x6092A856
inline const Act::BlackboardKey<int32_t>& HitPoints = Act::Keys::HitPoints;  // 0xE93BC1C6
inline const Act::BlackboardKey<bool>& TargetChanged = Act::Keys::TargetChanged;  // 0x99B11DA2
inline const Act::BlackboardKey<float>& WarpHeightOffset = Act::Keys::MoveArcAngle;  // 0x29EDAA6F
inline const Act::BlackboardKey<Math::Vector4>& MacroPosition = Act::Keys::MoveDirection;  // 0xBA1FE895
inline const Act::BlackboardKey<float>& CompanionDistance = Act::Keys::BuddyDistance;  // 0xDA801790
inline const Act::BlackboardKey<int32_t>& CounterE = Act::Keys::EventMotionMode;  // 0x546C2CA8
inline const Act::BlackboardKey<void*>& Owner = Act::Keys::BehaviourRecord;  // 0x91BE4E60
inline const Act::BlackboardKey<float>& TargetDistance = Act::Keys::TargetDistance;  // 0xEE49C749

}  // namespace CharacterAct::ActKey

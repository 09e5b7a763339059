// CharacterAct::KeysBC: the blackboard keys the behaviour trees of the
// ghost groups read and write, under the names those trees use. Each name
// is bound to the Act::Keys descriptor of the same name hash, never matched
// by spelling. Beware: here ShotHit (0xE8BFF4F5) is Act::Keys::Damaged and
// Stunned (0x2C7DC49A) is Act::Keys::ShotHit.
//
// Immutable data; any thread may read.
#pragma once
#include <cstdint>

#include "character/act/blackboard_keys.h"

namespace CharacterAct::KeysBC {
inline const Act::BlackboardKey<float>& AngleToNearestEnemy = Act::Keys::NearestEnemyAngle;                // 0x521B34D9
inline const Act::BlackboardKey<int32_t>& Mode = Act::Keys::ModeIndex;                                     // 0xDBAE942C
inline const Act::BlackboardKey<float>& HeightToTarget = Act::Keys::TargetHeightDifference;                // 0x2501A4E6
inline const Act::BlackboardKey<float>& BehaviorTime = Act::Keys::BehaviourTime;                           // 0x390A7A9C
inline const Act::BlackboardKey<float>& MoveAngle = Act::Keys::MoveAngle;                                  // 0xA1B35C8A
inline const Act::BlackboardKey<float>& MoveTime = Act::Keys::ActTimer;                                    // 0xF1EA50E7
inline const Act::BlackboardKey<int32_t>& ActionCounter = Act::Keys::AttackCounter;                        // 0x6CC370C3
inline const Act::BlackboardKey<bool>& PlayerZoneFlag = Act::Keys::PlayerAreaFlag;                         // 0x49922D17
inline const Act::BlackboardKey<uint32_t>& SlowedEnemyCount = Act::Keys::EnemySlowedCount;                 // 0x4EBFFC4A
inline const Act::BlackboardKey<bool>& MorrowShot = Act::Keys::SpecialShotHit;                             // 0x94FEB4DD
inline const Act::BlackboardKey<bool>& Visible = Act::Keys::Visible;                                       // 0xC3257932
inline const Act::BlackboardKey<bool>& TargetDown = Act::Keys::TargetDown;                                 // 0x4704B3FF
inline const Act::BlackboardKey<int32_t>& ModeCounter = Act::Keys::IdleCounter;                            // 0xE2A6ED96
inline const Act::BlackboardKey<int32_t>& RepeatCount = Act::Keys::AttackPattern;                          // 0x6CC8F4B9
inline const Act::BlackboardKey<int32_t>& RandomPick = Act::Keys::EventStartFrame;                         // 0xE66581D0
inline const Act::BlackboardKey<int32_t>& FramesSinceWarp = Act::Keys::FrameCounter;                       // 0xD679040A
inline const Act::BlackboardKey<bool>& SameZoneAsPlayer = Act::Keys::SameAreaAsPlayer;                     // 0xD786E230
inline const Act::BlackboardKey<bool>& ActLinked = Act::Keys::GrappleHeld;                                 // 0x0325F752
inline const Act::BlackboardKey<float>& SignedAngleToNearestEnemy = Act::Keys::NearestEnemySignedAngle;    // 0xD1720788
inline const Act::BlackboardKey<int32_t>& MoveState = Act::Keys::NextAct;                                  // 0x76C72A60
inline const Act::BlackboardKey<bool>& Stunned = Act::Keys::ShotHit;                                       // 0x2C7DC49A
inline const Act::BlackboardKey<bool>& CollisionScaled = Act::Keys::BodyContact;                           // 0x252688AE
inline const Act::BlackboardKey<bool>& LockedOn = Act::Keys::FinderLocked;                                 // 0x2822C1B3
inline const Act::BlackboardKey<float>& HeadAngleToTarget = Act::Keys::HeadTargetAngle;                    // 0x8B368F97
inline const Act::BlackboardKey<float>& DistanceToNearestEnemy = Act::Keys::NearestEnemyDistance;          // 0xFBC7B1A1
inline const Act::BlackboardKey<float>& AngleToTarget = Act::Keys::TargetAngle;                            // 0xD3F85C39
inline const Act::BlackboardKey<float>& LastHeight = Act::Keys::LastHeight;                                // 0x466C468F
inline const Act::BlackboardKey<bool>& MoveStateFinished = Act::Keys::EndActRequest;                       // 0x3000D5B7
inline const Act::BlackboardKey<Math::Vector4>& MoveTargetPosition = Act::Keys::MoveTargetPosition;        // 0x0DA2ABAB
inline const Act::BlackboardKey<int32_t>& ActMacro = Act::Keys::MacroIndex;                                // 0x53CD6B72
inline const Act::BlackboardKey<float>& HitPointRatio = Act::Keys::HitPointRatio;                          // 0x8115BB2F
inline const Act::BlackboardKey<int32_t>& ElapsedFrames = Act::Keys::BuddyGrappleCounter;                  // 0xE774884F
inline const Act::BlackboardKey<float>& SignedAngleToTarget = Act::Keys::TargetSignedAngle;                // 0x2CD02A8C
inline const Act::BlackboardKey<float>& HomeRadius = Act::Keys::HomeRadius;                                // 0x50DF77B1
inline const Act::BlackboardKey<bool>& MoveStateEntered = Act::Keys::ActEnded;                             // 0x7C982575
inline const Act::BlackboardKey<int32_t>& LastMoveState = Act::Keys::CurrentAct;                           // 0x656ABB2B
inline const Act::BlackboardKey<int32_t>& PatternIndex = Act::Keys::EventMotion;                           // 0x15F6C60B
inline const Act::BlackboardKey<float>& HeightAboveGround = Act::Keys::HeightAboveGround;                  // 0x046A70FB
inline const Act::BlackboardKey<float>& TargetSignedAngleToSelf = Act::Keys::TargetFacingSignedAngle;      // 0x02E12AAD
inline const Act::BlackboardKey<bool>& FragmentOverride = Act::Keys::ScriptFlag;                           // 0x676B6CCD
inline const Act::BlackboardKey<int32_t>& ActionRepeatCount = Act::Keys::StepCounter;                      // 0x50E696D2
inline const Act::BlackboardKey<int32_t>& TargetKind = Act::Keys::TargetKind;                              // 0x327EACC5
inline const Act::BlackboardKey<uint32_t>& SameTypeCount = Act::Keys::EnemyTypeCount;                      // 0xD82E4262
inline const Act::BlackboardKey<uint32_t>& OtherAttackerCount = Act::Keys::PlayerAttackerCount;            // 0xEE7A1912
inline const Act::BlackboardKey<float>& MoveDistance = Act::Keys::MoveDistance;                            // 0x9909ED0E
inline const Act::BlackboardKey<bool>& WarpPlaced = Act::Keys::AppearRequest;                              // 0x1A7BB600
inline const Act::BlackboardKey<uint32_t>& EnemyCount = Act::Keys::EnemyCount;                             // 0xF49CEE1E
inline const Act::BlackboardKey<bool>& PlayerViewBlocked = Act::Keys::PlayerOccluded;                      // 0x320673BA
inline const Act::BlackboardKey<uint32_t>& FragmentCount = Act::Keys::FragmentCount;                       // 0xE76E7306
inline const Act::BlackboardKey<bool>& ShotHit = Act::Keys::Damaged;                                       // 0xE8BFF4F5
inline const Act::BlackboardKey<float>& DistanceToPlayer = Act::Keys::PlayerDistance;                      // 0x77ECCED3
inline const Act::BlackboardKey<float>& HorizontalDistanceToTarget = Act::Keys::TargetHorizontalDistance;  // 0x788BA5F8
inline const Act::BlackboardKey<Math::Vector4>& HomePosition = Act::Keys::HomePosition;                    // 0xA238A61F
inline const Act::BlackboardKey<float>& TargetAngleToSelf = Act::Keys::TargetFacingAngle;                  // 0x0A309DF6
inline const Act::BlackboardKey<bool>& TargetBusy = Act::Keys::TargetUnavailable;                          // 0x3C6C2412
inline const Act::BlackboardKey<int32_t>& TargetGroundKind = Act::Keys::TargetWaterState;                  // 0x9DD8C788
inline const Act::BlackboardKey<uint32_t>& StoppedEnemyCount = Act::Keys::EnemyStoppedCount;               // 0xF815F325
inline const Act::BlackboardKey<uint32_t>& DecisionCount = Act::Keys::DecideCount;                         // 0x7B08F34C
inline const Act::BlackboardKey<int32_t>& PreviousMoveState = Act::Keys::ActAtFrameStart;                  // 0x6092A856
inline const Act::BlackboardKey<int32_t>& HitPoints = Act::Keys::HitPoints;                                // 0xE93BC1C6
inline const Act::BlackboardKey<bool>& TargetChanged = Act::Keys::TargetChanged;                           // 0x99B11DA2
inline const Act::BlackboardKey<float>& MoveHeight = Act::Keys::MoveArcAngle;                              // 0x29EDAA6F
inline const Act::BlackboardKey<Math::Vector4>& ActTargetPosition = Act::Keys::MoveDirection;              // 0xBA1FE895
inline const Act::BlackboardKey<float>& DistanceToCompanion = Act::Keys::BuddyDistance;                    // 0xDA801790
inline const Act::BlackboardKey<int32_t>& CharacterType = Act::Keys::CharacterType;                        // 0x51A3252D
inline const Act::BlackboardKey<int32_t>& ActionVariant = Act::Keys::EventMotionMode;                      // 0x546C2CA8
inline const Act::BlackboardKey<float>& HomeRange = Act::Keys::HomeRange;                                  // 0xF941FD47
inline const Act::BlackboardKey<void*>& BehaviorOwner = Act::Keys::BehaviourRecord;                        // 0x91BE4E60
inline const Act::BlackboardKey<float>& DistanceToTarget = Act::Keys::TargetDistance;                      // 0xEE49C749

// The number of names above.
inline constexpr int32_t kKeyCount = 69;

}  // namespace CharacterAct::KeysBC

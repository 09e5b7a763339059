// CharacterAct::KeysF: the blackboard keys of group F's trees and movement
// roots under the names those use. Each name is bound to the Act::Keys
// descriptor of the same name hash, never matched by spelling. Beware: here
// CurrentAct (0x76C72A60) is Act::Keys::NextAct, PreviousAct (0x656ABB2B)
// is Act::Keys::CurrentAct, ShotHit (0xE8BFF4F5) is Act::Keys::Damaged,
// DamageHit (0x2C7DC49A) is Act::Keys::ShotHit and HomeRadius (0xF941FD47)
// is Act::Keys::HomeRange, whereas WanderDistance (0x50DF77B1) is
// Act::Keys::HomeRadius. Group F code names keys only through this header.
//
// Immutable data; any thread may read.
#pragma once
#include <cstdint>

#include "character/act/blackboard_keys.h"

namespace CharacterAct::KeysF {
inline const Act::BlackboardKey<int32_t>& BehaviorMode = Act::Keys::ModeIndex;                           // 0xDBAE942C
inline const Act::BlackboardKey<float>& TargetHeightOffset = Act::Keys::TargetHeightDifference;          // 0x2501A4E6
inline const Act::BlackboardKey<int32_t>& StatePercent = Act::Keys::Defence;                             // 0x5D591219
inline const Act::BlackboardKey<float>& BehaviorClock = Act::Keys::BehaviourTime;                        // 0x390A7A9C
inline const Act::BlackboardKey<float>& ActAngle = Act::Keys::MoveAngle;                                 // 0xA1B35C8A
inline const Act::BlackboardKey<float>& ActTimer = Act::Keys::ActTimer;                                  // 0xF1EA50E7
inline const Act::BlackboardKey<int32_t>& AttackPressure = Act::Keys::AttackCounter;                     // 0x6CC370C3
inline const Act::BlackboardKey<bool>& PlayerAreaFlag = Act::Keys::PlayerAreaFlag;                       // 0x49922D17
inline const Act::BlackboardKey<bool>& MorrowHit = Act::Keys::SpecialShotHit;                            // 0x94FEB4DD
inline const Act::BlackboardKey<bool>& Visible = Act::Keys::Visible;                                     // 0xC3257932
inline const Act::BlackboardKey<bool>& TargetDown = Act::Keys::TargetDown;                               // 0x4704B3FF
inline const Act::BlackboardKey<float>& HeadSignedAngle = Act::Keys::HeadTargetSignedAngle;              // 0xC8C71952
inline const Act::BlackboardKey<int32_t>& WarpPressure = Act::Keys::IdleCounter;                         // 0xE2A6ED96
inline const Act::BlackboardKey<bool>& CharacterFlagBit0 = Act::Keys::CharacterFlag0;                    // 0x8D9957FC
inline const Act::BlackboardKey<int32_t>& ResetCounter = Act::Keys::AttackPattern;                       // 0x6CC8F4B9
inline const Act::BlackboardKey<int32_t>& StepsSinceSafeWarp = Act::Keys::FrameCounter;                  // 0xD679040A
inline const Act::BlackboardKey<bool>& SameRoomAsPlayer = Act::Keys::SameAreaAsPlayer;                   // 0xD786E230
inline const Act::BlackboardKey<bool>& ActLinkBusy = Act::Keys::GrappleHeld;                             // 0x0325F752
inline const Act::BlackboardKey<float>& NearestMemberAngle = Act::Keys::NearestEnemySignedAngle;         // 0xD1720788
inline const Act::BlackboardKey<int32_t>& CurrentAct = Act::Keys::NextAct;                               // 0x76C72A60
inline const Act::BlackboardKey<bool>& DamageHit = Act::Keys::ShotHit;                                   // 0x2C7DC49A
inline const Act::BlackboardKey<bool>& FinderCircleFlag = Act::Keys::FinderLocked;                       // 0x2822C1B3
inline const Act::BlackboardKey<int32_t>& GroundAttribute = Act::Keys::WaterState;                       // 0x3C19F8A6
inline const Act::BlackboardKey<float>& HeadAngle = Act::Keys::HeadTargetAngle;                          // 0x8B368F97
inline const Act::BlackboardKey<bool>& CharacterFlagBit15 = Act::Keys::CharacterFlag15;                  // 0x6993AFB5
inline const Act::BlackboardKey<float>& NearestMemberDistance = Act::Keys::NearestEnemyDistance;         // 0xFBC7B1A1
inline const Act::BlackboardKey<float>& TargetAngle = Act::Keys::TargetAngle;                            // 0xD3F85C39
inline const Act::BlackboardKey<float>& OwnHeight = Act::Keys::LastHeight;                               // 0x466C468F
inline const Act::BlackboardKey<bool>& ActEndRequest = Act::Keys::EndActRequest;                         // 0x3000D5B7
inline const Act::BlackboardKey<int32_t>& RequestedMacro = Act::Keys::MacroIndex;                        // 0x53CD6B72
inline const Act::BlackboardKey<float>& HitPointRatio = Act::Keys::HitPointRatio;                        // 0x8115BB2F
inline const Act::BlackboardKey<int32_t>& BuddyGrappleWait = Act::Keys::BuddyGrappleCounter;             // 0xE774884F
inline const Act::BlackboardKey<float>& TargetSignedAngle = Act::Keys::TargetSignedAngle;                // 0x2CD02A8C
inline const Act::BlackboardKey<float>& WanderDistance = Act::Keys::HomeRadius;                          // 0x50DF77B1
inline const Act::BlackboardKey<bool>& ActChanged = Act::Keys::ActEnded;                                 // 0x7C982575
inline const Act::BlackboardKey<int32_t>& PreviousAct = Act::Keys::CurrentAct;                           // 0x656ABB2B
inline const Act::BlackboardKey<int32_t>& KindCounter = Act::Keys::EventMotion;                          // 0x15F6C60B
inline const Act::BlackboardKey<float>& GroundClearance = Act::Keys::HeightAboveGround;                  // 0x046A70FB
inline const Act::BlackboardKey<bool>& Dying = Act::Keys::Defeated;                                      // 0x1FBEE4D6
inline const Act::BlackboardKey<float>& SignedAngleFromTarget = Act::Keys::TargetFacingSignedAngle;      // 0x02E12AAD
inline const Act::BlackboardKey<int32_t>& SecondaryPressure = Act::Keys::StepCounter;                    // 0x50E696D2
inline const Act::BlackboardKey<int32_t>& TargetChoice = Act::Keys::TargetKind;                          // 0x327EACC5
inline const Act::BlackboardKey<uint32_t>& EngagingCount = Act::Keys::PlayerAttackerCount;               // 0xEE7A1912
inline const Act::BlackboardKey<float>& ActDistance = Act::Keys::MoveDistance;                           // 0x9909ED0E
inline const Act::BlackboardKey<bool>& Relocated = Act::Keys::AppearRequest;                             // 0x1A7BB600
inline const Act::BlackboardKey<uint32_t>& GroupSize = Act::Keys::EnemyCount;                            // 0xF49CEE1E
inline const Act::BlackboardKey<bool>& PlayerSightBlocked = Act::Keys::PlayerOccluded;                   // 0x320673BA
inline const Act::BlackboardKey<bool>& ShotHit = Act::Keys::Damaged;                                     // 0xE8BFF4F5
inline const Act::BlackboardKey<float>& PlayerDistance = Act::Keys::PlayerDistance;                      // 0x77ECCED3
inline const Act::BlackboardKey<float>& TargetHorizontalDistance = Act::Keys::TargetHorizontalDistance;  // 0x788BA5F8
inline const Act::BlackboardKey<Math::Vector4>& HomePoint = Act::Keys::HomePosition;                     // 0xA238A61F
inline const Act::BlackboardKey<float>& AngleFromTarget = Act::Keys::TargetFacingAngle;                  // 0x0A309DF6
inline const Act::BlackboardKey<uint32_t>& DecideTick = Act::Keys::DecideCount;                          // 0x7B08F34C
inline const Act::BlackboardKey<int32_t>& ActAtStepStart = Act::Keys::ActAtFrameStart;                   // 0x6092A856
inline const Act::BlackboardKey<int32_t>& HitPoints = Act::Keys::HitPoints;                              // 0xE93BC1C6
inline const Act::BlackboardKey<bool>& TargetChanged = Act::Keys::TargetChanged;                         // 0x99B11DA2
inline const Act::BlackboardKey<float>& ActHeight = Act::Keys::MoveArcAngle;                             // 0x29EDAA6F
inline const Act::BlackboardKey<Math::Vector4>& ActTargetPoint = Act::Keys::MoveDirection;               // 0xBA1FE895
inline const Act::BlackboardKey<float>& BuddyDistance = Act::Keys::BuddyDistance;                        // 0xDA801790
inline const Act::BlackboardKey<int32_t>& CharacterTypeId = Act::Keys::CharacterType;                    // 0x51A3252D
inline const Act::BlackboardKey<int32_t>& BackOffCount = Act::Keys::EventMotionMode;                     // 0x546C2CA8
inline const Act::BlackboardKey<float>& HomeRadius = Act::Keys::HomeRange;                               // 0xF941FD47
inline const Act::BlackboardKey<void*>& OwnerRecord = Act::Keys::BehaviourRecord;                        // 0x91BE4E60
inline const Act::BlackboardKey<float>& TargetDistance = Act::Keys::TargetDistance;                      // 0xEE49C749

// The number of names above.
inline constexpr int32_t kKeyCount = 64;

}  // namespace CharacterAct::KeysF

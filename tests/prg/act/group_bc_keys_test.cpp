#include "act/group_bc_keys.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

struct KeysBCRow {
    const char* name;
    const Act::BlackboardKeyDescriptor* key;
    uint32_t hash;
};

// Every name against its hash, so a rebinding by spelling shows.
const KeysBCRow kKeysBCRows[] = {
    {"AngleToNearestEnemy", &CharacterAct::KeysBC::AngleToNearestEnemy, 0x521B34D9u},
    {"Mode", &CharacterAct::KeysBC::Mode, 0xDBAE942Cu},
    {"HeightToTarget", &CharacterAct::KeysBC::HeightToTarget, 0x2501A4E6u},
    {"BehaviorTime", &CharacterAct::KeysBC::BehaviorTime, 0x390A7A9Cu},
    {"MoveAngle", &CharacterAct::KeysBC::MoveAngle, 0xA1B35C8Au},
    {"MoveTime", &CharacterAct::KeysBC::MoveTime, 0xF1EA50E7u},
    {"ActionCounter", &CharacterAct::KeysBC::ActionCounter, 0x6CC370C3u},
    {"PlayerZoneFlag", &CharacterAct::KeysBC::PlayerZoneFlag, 0x49922D17u},
    {"SlowedEnemyCount", &CharacterAct::KeysBC::SlowedEnemyCount, 0x4EBFFC4Au},
    {"MorrowShot", &CharacterAct::KeysBC::MorrowShot, 0x94FEB4DDu},
    {"Visible", &CharacterAct::KeysBC::Visible, 0xC3257932u},
    {"TargetDown", &CharacterAct::KeysBC::TargetDown, 0x4704B3FFu},
    {"ModeCounter", &CharacterAct::KeysBC::ModeCounter, 0xE2A6ED96u},
    {"RepeatCount", &CharacterAct::KeysBC::RepeatCount, 0x6CC8F4B9u},
    {"RandomPick", &CharacterAct::KeysBC::RandomPick, 0xE66581D0u},
    {"FramesSinceWarp", &CharacterAct::KeysBC::FramesSinceWarp, 0xD679040Au},
    {"SameZoneAsPlayer", &CharacterAct::KeysBC::SameZoneAsPlayer, 0xD786E230u},
    {"ActLinked", &CharacterAct::KeysBC::ActLinked, 0x0325F752u},
    {"SignedAngleToNearestEnemy", &CharacterAct::KeysBC::SignedAngleToNearestEnemy, 0xD1720788u},
    {"MoveState", &CharacterAct::KeysBC::MoveState, 0x76C72A60u},
    {"Stunned", &CharacterAct::KeysBC::Stunned, 0x2C7DC49Au},
    {"CollisionScaled", &CharacterAct::KeysBC::CollisionScaled, 0x252688AEu},
    {"LockedOn", &CharacterAct::KeysBC::LockedOn, 0x2822C1B3u},
    {"HeadAngleToTarget", &CharacterAct::KeysBC::HeadAngleToTarget, 0x8B368F97u},
    {"DistanceToNearestEnemy", &CharacterAct::KeysBC::DistanceToNearestEnemy, 0xFBC7B1A1u},
    {"AngleToTarget", &CharacterAct::KeysBC::AngleToTarget, 0xD3F85C39u},
    {"LastHeight", &CharacterAct::KeysBC::LastHeight, 0x466C468Fu},
    {"MoveStateFinished", &CharacterAct::KeysBC::MoveStateFinished, 0x3000D5B7u},
    {"MoveTargetPosition", &CharacterAct::KeysBC::MoveTargetPosition, 0x0DA2ABABu},
    {"ActMacro", &CharacterAct::KeysBC::ActMacro, 0x53CD6B72u},
    {"HitPointRatio", &CharacterAct::KeysBC::HitPointRatio, 0x8115BB2Fu},
    {"ElapsedFrames", &CharacterAct::KeysBC::ElapsedFrames, 0xE774884Fu},
    {"SignedAngleToTarget", &CharacterAct::KeysBC::SignedAngleToTarget, 0x2CD02A8Cu},
    {"HomeRadius", &CharacterAct::KeysBC::HomeRadius, 0x50DF77B1u},
    {"MoveStateEntered", &CharacterAct::KeysBC::MoveStateEntered, 0x7C982575u},
    {"LastMoveState", &CharacterAct::KeysBC::LastMoveState, 0x656ABB2Bu},
    {"PatternIndex", &CharacterAct::KeysBC::PatternIndex, 0x15F6C60Bu},
    {"HeightAboveGround", &CharacterAct::KeysBC::HeightAboveGround, 0x046A70FBu},
    {"TargetSignedAngleToSelf", &CharacterAct::KeysBC::TargetSignedAngleToSelf, 0x02E12AADu},
    {"FragmentOverride", &CharacterAct::KeysBC::FragmentOverride, 0x676B6CCDu},
    {"ActionRepeatCount", &CharacterAct::KeysBC::ActionRepeatCount, 0x50E696D2u},
    {"TargetKind", &CharacterAct::KeysBC::TargetKind, 0x327EACC5u},
    {"SameTypeCount", &CharacterAct::KeysBC::SameTypeCount, 0xD82E4262u},
    {"OtherAttackerCount", &CharacterAct::KeysBC::OtherAttackerCount, 0xEE7A1912u},
    {"MoveDistance", &CharacterAct::KeysBC::MoveDistance, 0x9909ED0Eu},
    {"WarpPlaced", &CharacterAct::KeysBC::WarpPlaced, 0x1A7BB600u},
    {"EnemyCount", &CharacterAct::KeysBC::EnemyCount, 0xF49CEE1Eu},
    {"PlayerViewBlocked", &CharacterAct::KeysBC::PlayerViewBlocked, 0x320673BAu},
    {"FragmentCount", &CharacterAct::KeysBC::FragmentCount, 0xE76E7306u},
    {"ShotHit", &CharacterAct::KeysBC::ShotHit, 0xE8BFF4F5u},
    {"DistanceToPlayer", &CharacterAct::KeysBC::DistanceToPlayer, 0x77ECCED3u},
    {"HorizontalDistanceToTarget", &CharacterAct::KeysBC::HorizontalDistanceToTarget, 0x788BA5F8u},
    {"HomePosition", &CharacterAct::KeysBC::HomePosition, 0xA238A61Fu},
    {"TargetAngleToSelf", &CharacterAct::KeysBC::TargetAngleToSelf, 0x0A309DF6u},
    {"TargetBusy", &CharacterAct::KeysBC::TargetBusy, 0x3C6C2412u},
    {"TargetGroundKind", &CharacterAct::KeysBC::TargetGroundKind, 0x9DD8C788u},
    {"StoppedEnemyCount", &CharacterAct::KeysBC::StoppedEnemyCount, 0xF815F325u},
    {"DecisionCount", &CharacterAct::KeysBC::DecisionCount, 0x7B08F34Cu},
    {"PreviousMoveState", &CharacterAct::KeysBC::PreviousMoveState, 0x6092A856u},
    {"HitPoints", &CharacterAct::KeysBC::HitPoints, 0xE93BC1C6u},
    {"TargetChanged", &CharacterAct::KeysBC::TargetChanged, 0x99B11DA2u},
    {"MoveHeight", &CharacterAct::KeysBC::MoveHeight, 0x29EDAA6Fu},
    {"ActTargetPosition", &CharacterAct::KeysBC::ActTargetPosition, 0xBA1FE895u},
    {"DistanceToCompanion", &CharacterAct::KeysBC::DistanceToCompanion, 0xDA801790u},
    {"CharacterType", &CharacterAct::KeysBC::CharacterType, 0x51A3252Du},
    {"ActionVariant", &CharacterAct::KeysBC::ActionVariant, 0x546C2CA8u},
    {"HomeRange", &CharacterAct::KeysBC::HomeRange, 0xF941FD47u},
    {"BehaviorOwner", &CharacterAct::KeysBC::BehaviorOwner, 0x91BE4E60u},
    {"DistanceToTarget", &CharacterAct::KeysBC::DistanceToTarget, 0xEE49C749u},
};

TEST(GroupBCKeys, EveryNameIsTheKeyOfItsHash)
{
    ASSERT_EQ(std::size(kKeysBCRows), static_cast<size_t>(CharacterAct::KeysBC::kKeyCount));
    for (const KeysBCRow& row : kKeysBCRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.key->nameHash, row.hash);
        EXPECT_EQ(row.key, Act::BlackboardKeyDescriptor::FindByHash(row.hash));
    }
}

TEST(GroupBCKeys, ShotHitAndStunnedAreTheSwappedSpellings)
{
    EXPECT_EQ(&CharacterAct::KeysBC::ShotHit, &Act::Keys::Damaged);
    EXPECT_EQ(&CharacterAct::KeysBC::Stunned, &Act::Keys::ShotHit);
}

}  // namespace

#include "act/group_f/group_f_keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>

namespace {

using Type = Act::BlackboardType;

struct KeysFRow {
    const char* name;
    const Act::BlackboardKeyDescriptor* key;
    uint32_t hash;
    Type type;
    double fallback;  // the default; bool, vector and pointer defaults as 0 or 1
};

// Every name of group F's key list with its hash, value type and default,
// so that a rebinding by spelling shows.
const KeysFRow kKeysFRows[] = {
    {"BehaviorMode", &CharacterAct::KeysF::BehaviorMode, 0xDBAE942Cu, Type::Int32, -1},
    {"TargetHeightOffset", &CharacterAct::KeysF::TargetHeightOffset, 0x2501A4E6u, Type::Float, -1.0f},
    {"StatePercent", &CharacterAct::KeysF::StatePercent, 0x5D591219u, Type::Int32, 0},
    {"BehaviorClock", &CharacterAct::KeysF::BehaviorClock, 0x390A7A9Cu, Type::Float, 0.0f},
    {"ActAngle", &CharacterAct::KeysF::ActAngle, 0xA1B35C8Au, Type::Float, 0.0f},
    {"ActTimer", &CharacterAct::KeysF::ActTimer, 0xF1EA50E7u, Type::Float, 0.0f},
    {"AttackPressure", &CharacterAct::KeysF::AttackPressure, 0x6CC370C3u, Type::Int32, 0},
    {"PlayerAreaFlag", &CharacterAct::KeysF::PlayerAreaFlag, 0x49922D17u, Type::Bool, 0},
    {"MorrowHit", &CharacterAct::KeysF::MorrowHit, 0x94FEB4DDu, Type::Bool, 0},
    {"Visible", &CharacterAct::KeysF::Visible, 0xC3257932u, Type::Bool, 1},
    {"TargetDown", &CharacterAct::KeysF::TargetDown, 0x4704B3FFu, Type::Bool, 0},
    {"HeadSignedAngle", &CharacterAct::KeysF::HeadSignedAngle, 0xC8C71952u, Type::Float, 0.0f},
    {"WarpPressure", &CharacterAct::KeysF::WarpPressure, 0xE2A6ED96u, Type::Int32, 0},
    {"CharacterFlagBit0", &CharacterAct::KeysF::CharacterFlagBit0, 0x8D9957FCu, Type::Bool, 1},
    {"ResetCounter", &CharacterAct::KeysF::ResetCounter, 0x6CC8F4B9u, Type::Int32, 0},
    {"StepsSinceSafeWarp", &CharacterAct::KeysF::StepsSinceSafeWarp, 0xD679040Au, Type::Int32, 0},
    {"SameRoomAsPlayer", &CharacterAct::KeysF::SameRoomAsPlayer, 0xD786E230u, Type::Bool, 0},
    {"ActLinkBusy", &CharacterAct::KeysF::ActLinkBusy, 0x0325F752u, Type::Bool, 0},
    {"NearestMemberAngle", &CharacterAct::KeysF::NearestMemberAngle, 0xD1720788u, Type::Float, 0.0f},
    {"CurrentAct", &CharacterAct::KeysF::CurrentAct, 0x76C72A60u, Type::Int32, -1},
    {"DamageHit", &CharacterAct::KeysF::DamageHit, 0x2C7DC49Au, Type::Bool, 0},
    {"FinderCircleFlag", &CharacterAct::KeysF::FinderCircleFlag, 0x2822C1B3u, Type::Bool, 0},
    {"GroundAttribute", &CharacterAct::KeysF::GroundAttribute, 0x3C19F8A6u, Type::Int32, 0},
    {"HeadAngle", &CharacterAct::KeysF::HeadAngle, 0x8B368F97u, Type::Float, 0.0f},
    {"CharacterFlagBit15", &CharacterAct::KeysF::CharacterFlagBit15, 0x6993AFB5u, Type::Bool, 1},
    {"NearestMemberDistance", &CharacterAct::KeysF::NearestMemberDistance, 0xFBC7B1A1u, Type::Float, -1.0f},
    {"TargetAngle", &CharacterAct::KeysF::TargetAngle, 0xD3F85C39u, Type::Float, 0.0f},
    {"OwnHeight", &CharacterAct::KeysF::OwnHeight, 0x466C468Fu, Type::Float, 0.0f},
    {"ActEndRequest", &CharacterAct::KeysF::ActEndRequest, 0x3000D5B7u, Type::Bool, 0},
    {"RequestedMacro", &CharacterAct::KeysF::RequestedMacro, 0x53CD6B72u, Type::Int32, -1},
    {"HitPointRatio", &CharacterAct::KeysF::HitPointRatio, 0x8115BB2Fu, Type::Float, 0.0f},
    {"BuddyGrappleWait", &CharacterAct::KeysF::BuddyGrappleWait, 0xE774884Fu, Type::Int32, 0},
    {"TargetSignedAngle", &CharacterAct::KeysF::TargetSignedAngle, 0x2CD02A8Cu, Type::Float, 0.0f},
    {"WanderDistance", &CharacterAct::KeysF::WanderDistance, 0x50DF77B1u, Type::Float, -1.0f},
    {"ActChanged", &CharacterAct::KeysF::ActChanged, 0x7C982575u, Type::Bool, 0},
    {"PreviousAct", &CharacterAct::KeysF::PreviousAct, 0x656ABB2Bu, Type::Int32, -1},
    {"KindCounter", &CharacterAct::KeysF::KindCounter, 0x15F6C60Bu, Type::Int32, 0},
    {"GroundClearance", &CharacterAct::KeysF::GroundClearance, 0x046A70FBu, Type::Float, 0.0f},
    {"Dying", &CharacterAct::KeysF::Dying, 0x1FBEE4D6u, Type::Bool, 0},
    {"SignedAngleFromTarget", &CharacterAct::KeysF::SignedAngleFromTarget, 0x02E12AADu, Type::Float, 0.0f},
    {"SecondaryPressure", &CharacterAct::KeysF::SecondaryPressure, 0x50E696D2u, Type::Int32, 0},
    {"TargetChoice", &CharacterAct::KeysF::TargetChoice, 0x327EACC5u, Type::Int32, 0},
    {"EngagingCount", &CharacterAct::KeysF::EngagingCount, 0xEE7A1912u, Type::UInt32, 0},
    {"ActDistance", &CharacterAct::KeysF::ActDistance, 0x9909ED0Eu, Type::Float, 0.0f},
    {"Relocated", &CharacterAct::KeysF::Relocated, 0x1A7BB600u, Type::Bool, 0},
    {"GroupSize", &CharacterAct::KeysF::GroupSize, 0xF49CEE1Eu, Type::UInt32, 0},
    {"PlayerSightBlocked", &CharacterAct::KeysF::PlayerSightBlocked, 0x320673BAu, Type::Bool, 0},
    {"ShotHit", &CharacterAct::KeysF::ShotHit, 0xE8BFF4F5u, Type::Bool, 0},
    {"PlayerDistance", &CharacterAct::KeysF::PlayerDistance, 0x77ECCED3u, Type::Float, -1.0f},
    {"TargetHorizontalDistance", &CharacterAct::KeysF::TargetHorizontalDistance, 0x788BA5F8u, Type::Float, -1.0f},
    {"HomePoint", &CharacterAct::KeysF::HomePoint, 0xA238A61Fu, Type::Vector4, 0},
    {"AngleFromTarget", &CharacterAct::KeysF::AngleFromTarget, 0x0A309DF6u, Type::Float, 0.0f},
    {"DecideTick", &CharacterAct::KeysF::DecideTick, 0x7B08F34Cu, Type::UInt32, 0},
    {"ActAtStepStart", &CharacterAct::KeysF::ActAtStepStart, 0x6092A856u, Type::Int32, -1},
    {"HitPoints", &CharacterAct::KeysF::HitPoints, 0xE93BC1C6u, Type::Int32, 0},
    {"TargetChanged", &CharacterAct::KeysF::TargetChanged, 0x99B11DA2u, Type::Bool, 0},
    {"ActHeight", &CharacterAct::KeysF::ActHeight, 0x29EDAA6Fu, Type::Float, 0.0f},
    {"ActTargetPoint", &CharacterAct::KeysF::ActTargetPoint, 0xBA1FE895u, Type::Vector4, 0},
    {"BuddyDistance", &CharacterAct::KeysF::BuddyDistance, 0xDA801790u, Type::Float, -1.0f},
    {"CharacterTypeId", &CharacterAct::KeysF::CharacterTypeId, 0x51A3252Du, Type::Int32, 0},
    {"BackOffCount", &CharacterAct::KeysF::BackOffCount, 0x546C2CA8u, Type::Int32, 0},
    {"HomeRadius", &CharacterAct::KeysF::HomeRadius, 0xF941FD47u, Type::Float, -1.0f},
    {"OwnerRecord", &CharacterAct::KeysF::OwnerRecord, 0x91BE4E60u, Type::Pointer, 0},
    {"TargetDistance", &CharacterAct::KeysF::TargetDistance, 0xEE49C749u, Type::Float, -1.0f},
};

double DefaultOf(const Act::BlackboardDefault& fallback)
{
    switch (fallback.type) {
    case Type::Int32:
        return *static_cast<const int32_t*>(fallback.value);
    case Type::Float:
        return *static_cast<const float*>(fallback.value);
    case Type::Bool:
        return *static_cast<const bool*>(fallback.value) ? 1.0 : 0.0;
    case Type::UInt32:
        return *static_cast<const uint32_t*>(fallback.value);
    case Type::Vector4: {
        const auto* v = static_cast<const Math::Vector4*>(fallback.value);
        return v->x == 0.0f && v->y == 0.0f && v->z == 0.0f && v->w == 0.0f ? 0.0 : 1.0;
    }
    case Type::Pointer:
        return *static_cast<void* const*>(fallback.value) == nullptr ? 0.0 : 1.0;
    }
    return -12345.0;
}

TEST(GroupFKeys, EveryNameIsTheKeyOfItsHashWithItsTypeAndDefault)
{
    ASSERT_EQ(std::size(kKeysFRows), static_cast<size_t>(CharacterAct::KeysF::kKeyCount));
    for (const KeysFRow& row : kKeysFRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.key->nameHash, row.hash);
        EXPECT_EQ(row.key, Act::BlackboardKeyDescriptor::FindByHash(row.hash));
        const Act::BlackboardDefault fallback = row.key->getDefault();
        EXPECT_EQ(fallback.type, row.type);
        EXPECT_EQ(DefaultOf(fallback), row.fallback);
    }
}

// The four names that spell another key of the shared table.
TEST(GroupFKeys, NamesThatSpellAnotherKeyAreBoundByHash)
{
    EXPECT_EQ(&CharacterAct::KeysF::CurrentAct, &Act::Keys::NextAct);
    EXPECT_EQ(&CharacterAct::KeysF::PreviousAct, &Act::Keys::CurrentAct);
    EXPECT_EQ(&CharacterAct::KeysF::ShotHit, &Act::Keys::Damaged);
    EXPECT_EQ(&CharacterAct::KeysF::DamageHit, &Act::Keys::ShotHit);
    EXPECT_EQ(&CharacterAct::KeysF::HomeRadius, &Act::Keys::HomeRange);
    EXPECT_EQ(&CharacterAct::KeysF::ActAtStepStart, &Act::Keys::PreviousAct);
}

}  // namespace

#include "act/group_d/group_d_keys.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

namespace ActKey = CharacterAct::ActKey;
using Act::BlackboardKeyDescriptor;
using Act::BlackboardType;

struct AliasRow {
    const BlackboardKeyDescriptor* key;
    const char* name;
    uint32_t hash;
    BlackboardType type;
    double fallback;  // bool as 0/1; vectors and pointers are all zero
};

template <class T>
AliasRow Row(const Act::BlackboardKey<T>& key, const char* name, uint32_t hash, BlackboardType type, double fallback)
{
    return AliasRow{&key, name, hash, type, fallback};
}

// Each tree name with the hash, type and default it stands for.
TEST(GroupDKeysTest, EveryAliasIsTheKeyOfItsHashWithItsTypeAndDefault)
{
    const AliasRow rows[] = {
        Row(ActKey::Mode, "Mode", 0xDBAE942C, BlackboardType::Int32, -1.0),
        Row(ActKey::TargetHeightOffset, "TargetHeightOffset", 0x2501A4E6, BlackboardType::Float, -1.0),
        Row(ActKey::Clock, "Clock", 0x390A7A9C, BlackboardType::Float, 0.0),
        Row(ActKey::WarpAngle, "WarpAngle", 0xA1B35C8A, BlackboardType::Float, 0.0),
        Row(ActKey::ActTimeLimit, "ActTimeLimit", 0xF1EA50E7, BlackboardType::Float, 0.0),
        Row(ActKey::CounterA, "CounterA", 0x6CC370C3, BlackboardType::Int32, 0.0),
        Row(ActKey::PlayerFlag, "PlayerFlag", 0x49922D17, BlackboardType::Bool, 0.0),
        Row(ActKey::SlowedEnemyCount, "SlowedEnemyCount", 0x4EBFFC4A, BlackboardType::UInt32, 0.0),
        Row(ActKey::MorrowHit, "MorrowHit", 0x94FEB4DD, BlackboardType::Bool, 0.0),
        Row(ActKey::Shown, "Shown", 0xC3257932, BlackboardType::Bool, 1.0),
        Row(ActKey::TargetDown, "TargetDown", 0x4704B3FF, BlackboardType::Bool, 0.0),
        Row(ActKey::CounterB, "CounterB", 0xE2A6ED96, BlackboardType::Int32, 0.0),
        Row(ActKey::DownFlag, "DownFlag", 0x6CC8F4B9, BlackboardType::Int32, 0.0),
        Row(ActKey::OtherEnemyCount, "OtherEnemyCount", 0xE66581D0, BlackboardType::Int32, 0.0),
        Row(ActKey::PassesSinceSafeWarp, "PassesSinceSafeWarp", 0xD679040A, BlackboardType::Int32, 0.0),
        Row(ActKey::SameAreaAsPlayer, "SameAreaAsPlayer", 0xD786E230, BlackboardType::Bool, 0.0),
        Row(ActKey::ActLinkActive, "ActLinkActive", 0x0325F752, BlackboardType::Bool, 0.0),
        Row(ActKey::NearestEnemyBearing, "NearestEnemyBearing", 0xD1720788, BlackboardType::Float, 0.0),
        Row(ActKey::RequestedAct, "RequestedAct", 0x76C72A60, BlackboardType::Int32, -1.0),
        Row(ActKey::StrongHit, "StrongHit", 0x2C7DC49A, BlackboardType::Bool, 0.0),
        Row(ActKey::HeadAngle, "HeadAngle", 0x8B368F97, BlackboardType::Float, 0.0),
        Row(ActKey::NearestEnemyDistance, "NearestEnemyDistance", 0xFBC7B1A1, BlackboardType::Float, -1.0),
        Row(ActKey::TargetAngle, "TargetAngle", 0xD3F85C39, BlackboardType::Float, 0.0),
        Row(ActKey::EndActRequest, "EndActRequest", 0x3000D5B7, BlackboardType::Bool, 0.0),
        Row(ActKey::SummonCount, "SummonCount", 0x398465A9, BlackboardType::Int32, 0.0),
        Row(ActKey::RequestedMacro, "RequestedMacro", 0x53CD6B72, BlackboardType::Int32, -1.0),
        Row(ActKey::HitPointRatio, "HitPointRatio", 0x8115BB2F, BlackboardType::Float, 0.0),
        Row(ActKey::FramesSinceBuddyGrapple, "FramesSinceBuddyGrapple", 0xE774884F, BlackboardType::Int32, 0.0),
        Row(ActKey::TargetAngleSigned, "TargetAngleSigned", 0x2CD02A8C, BlackboardType::Float, 0.0),
        Row(ActKey::ActStarted, "ActStarted", 0x7C982575, BlackboardType::Bool, 0.0),
        Row(ActKey::CurrentAct, "CurrentAct", 0x656ABB2B, BlackboardType::Int32, -1.0),
        Row(ActKey::CounterC, "CounterC", 0x15F6C60B, BlackboardType::Int32, 0.0),
        Row(ActKey::HeightAboveGround, "HeightAboveGround", 0x046A70FB, BlackboardType::Float, 0.0),
        Row(ActKey::IsameCount, "IsameCount", 0xAAD84EE1, BlackboardType::Int32, 0.0),
        Row(ActKey::AngleFromTargetFacingSigned, "AngleFromTargetFacingSigned", 0x02E12AAD, BlackboardType::Float, 0.0),
        Row(ActKey::SummonSuppressed, "SummonSuppressed", 0x676B6CCD, BlackboardType::Bool, 0.0),
        Row(ActKey::CounterD, "CounterD", 0x50E696D2, BlackboardType::Int32, 0.0),
        Row(ActKey::TargetKind, "TargetKind", 0x327EACC5, BlackboardType::Int32, 0.0),
        Row(ActKey::OthersAttacking, "OthersAttacking", 0xEE7A1912, BlackboardType::UInt32, 0.0),
        Row(ActKey::WarpDistance, "WarpDistance", 0x9909ED0E, BlackboardType::Float, 0.0),
        Row(ActKey::WarpHidden, "WarpHidden", 0x1A7BB600, BlackboardType::Bool, 0.0),
        Row(ActKey::ActiveEnemyCount, "ActiveEnemyCount", 0xF49CEE1E, BlackboardType::UInt32, 0.0),
        Row(ActKey::PlayerViewBlocked, "PlayerViewBlocked", 0x320673BA, BlackboardType::Bool, 0.0),
        Row(ActKey::FragmentCount, "FragmentCount", 0xE76E7306, BlackboardType::UInt32, 0.0),
        Row(ActKey::ShotHit, "ShotHit", 0xE8BFF4F5, BlackboardType::Bool, 0.0),
        Row(ActKey::PlayerDistance, "PlayerDistance", 0x77ECCED3, BlackboardType::Float, -1.0),
        Row(ActKey::TargetHorizontalDistance, "TargetHorizontalDistance", 0x788BA5F8, BlackboardType::Float, -1.0),
        Row(ActKey::AngleFromTargetFacing, "AngleFromTargetFacing", 0x0A309DF6, BlackboardType::Float, 0.0),
        Row(ActKey::StoppedEnemyCount, "StoppedEnemyCount", 0xF815F325, BlackboardType::UInt32, 0.0),
        Row(ActKey::UpdateCounter, "UpdateCounter", 0x7B08F34C, BlackboardType::UInt32, 0.0),
        Row(ActKey::PreviousAct, "PreviousAct", 0x6092A856, BlackboardType::Int32, -1.0),
        Row(ActKey::HitPoints, "HitPoints", 0xE93BC1C6, BlackboardType::Int32, 0.0),
        Row(ActKey::TargetChanged, "TargetChanged", 0x99B11DA2, BlackboardType::Bool, 0.0),
        Row(ActKey::WarpHeightOffset, "WarpHeightOffset", 0x29EDAA6F, BlackboardType::Float, 0.0),
        Row(ActKey::MacroPosition, "MacroPosition", 0xBA1FE895, BlackboardType::Vector4, 0.0),
        Row(ActKey::CompanionDistance, "CompanionDistance", 0xDA801790, BlackboardType::Float, -1.0),
        Row(ActKey::CounterE, "CounterE", 0x546C2CA8, BlackboardType::Int32, 0.0),
        Row(ActKey::Owner, "Owner", 0x91BE4E60, BlackboardType::Pointer, 0.0),
        Row(ActKey::TargetDistance, "TargetDistance", 0xEE49C749, BlackboardType::Float, -1.0),
    };
    // Group D's trees use 59 names: a name missing here goes unchecked.
    constexpr size_t kGroupDNameCount = 59;
    ASSERT_EQ(std::size(rows), kGroupDNameCount);
    for (const AliasRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.key->nameHash, row.hash);
        EXPECT_EQ(BlackboardKeyDescriptor::FindByHash(row.hash), row.key);
        const Act::BlackboardDefault fallback = row.key->getDefault();
        ASSERT_EQ(fallback.type, row.type);
        switch (row.type) {
        case BlackboardType::Int32: EXPECT_EQ(*static_cast<const int32_t*>(fallback.value), row.fallback); break;
        case BlackboardType::Float: EXPECT_EQ(*static_cast<const float*>(fallback.value), row.fallback); break;
        case BlackboardType::Bool: EXPECT_EQ(*static_cast<const bool*>(fallback.value), row.fallback != 0.0); break;
        case BlackboardType::UInt32: EXPECT_EQ(*static_cast<const uint32_t*>(fallback.value), row.fallback); break;
        case BlackboardType::Pointer: EXPECT_EQ(*static_cast<void* const*>(fallback.value), nullptr); break;
        case BlackboardType::Vector4: {
            const float* v = static_cast<const float*>(fallback.value);
            EXPECT_TRUE(v[0] == 0.0f && v[1] == 0.0f && v[2] == 0.0f && v[3] == 0.0f);
            break;
        }
        }
    }
}

// The names that spell another key elsewhere.
TEST(GroupDKeysTest, HitAndVisibilityNamesAreMatchedByHash)
{
    EXPECT_EQ(&ActKey::ShotHit, &Act::Keys::Damaged);
    EXPECT_EQ(&ActKey::StrongHit, &Act::Keys::ShotHit);
    EXPECT_EQ(&ActKey::Shown, &Act::Keys::Visible);
    EXPECT_EQ(&ActKey::WarpHidden, &Act::Keys::AppearRequest);
    EXPECT_EQ(&ActKey::WarpDistance, &Act::Keys::MoveDistance);
    EXPECT_EQ(&ActKey::RequestedAct, &Act::Keys::NextAct);
    EXPECT_EQ(&ActKey::CurrentAct, &Act::Keys::CurrentAct);
}

}  // namespace

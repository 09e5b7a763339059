#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "character/act/blackboard.h"
#include "character/act/blackboard_keys.h"
#include "qmx/math/murmur_hash.h"
#include "qmgl/core/memory_allocator.h"
#include "support/arena_scope.h"
#include "system/memory/arenas.h"

namespace {

using Act::Blackboard;
using Act::BlackboardKeyDescriptor;
using Act::BlackboardType;
namespace Keys = Act::Keys;

struct KeyRow {
    uint32_t index;
    const char* name;
    uint32_t hash;
    BlackboardType type;
    double fallback;  // bool as 0/1; vectors and pointers are all zero
};

// The key table as the game defines it.
const KeyRow kKeyRows[] = {
        {0, "NearestEnemyAngle", 0x521B34D9, BlackboardType::Float, 0.0},
        {1, "ModeIndex", 0xDBAE942C, BlackboardType::Int32, -1.0},
        {2, "TargetHeightDifference", 0x2501A4E6, BlackboardType::Float, -1.0},
        {3, "Defence", 0x5D591219, BlackboardType::Int32, 0.0},
        {4, "NearestEnemyTargetKind", 0x012A72E1, BlackboardType::Int32, 0.0},
        {5, "MaxHitPoints", 0xE3C6F7E6, BlackboardType::Int32, 0.0},
        {6, "BehaviourTime", 0x390A7A9C, BlackboardType::Float, 0.0},
        {7, "PlayerSignedAngle", 0xAA4E496A, BlackboardType::Float, 0.0},
        {8, "MoveAngle", 0xA1B35C8A, BlackboardType::Float, 0.0},
        {9, "ActTimer", 0xF1EA50E7, BlackboardType::Float, 0.0},
        {10, "AttackCounter", 0x6CC370C3, BlackboardType::Int32, 0.0},
        {11, "PlayerAreaFlag", 0x49922D17, BlackboardType::Bool, 0.0},
        {12, "TargetWetness", 0xCA850F40, BlackboardType::Float, 0.0},
        {13, "EnemySlowedCount", 0x4EBFFC4A, BlackboardType::UInt32, 0.0},
        {14, "SpecialShotHit", 0x94FEB4DD, BlackboardType::Bool, 0.0},
        {15, "BuddySignedAngle", 0x709A8785, BlackboardType::Float, 0.0},
        {16, "Visible", 0xC3257932, BlackboardType::Bool, 1.0},
        {17, "TargetDown", 0x4704B3FF, BlackboardType::Bool, 0.0},
        {18, "HeadTargetSignedAngle", 0xC8C71952, BlackboardType::Float, 0.0},
        {19, "Opacity", 0x53914A5D, BlackboardType::Float, 1.0},
        {20, "IdleCounter", 0xE2A6ED96, BlackboardType::Int32, 0.0},
        {21, "CharacterFlag0", 0x8D9957FC, BlackboardType::Bool, 1.0},
        {22, "PlayerAngle", 0x61F03729, BlackboardType::Float, 0.0},
        {23, "AttackPattern", 0x6CC8F4B9, BlackboardType::Int32, 0.0},
        {24, "EventStartFrame", 0xE66581D0, BlackboardType::Int32, 0.0},
        {25, "FrameCounter", 0xD679040A, BlackboardType::Int32, 0.0},
        {26, "SameAreaAsPlayer", 0xD786E230, BlackboardType::Bool, 0.0},
        {27, "GrappleHeld", 0x0325F752, BlackboardType::Bool, 0.0},
        {28, "NearestEnemySignedAngle", 0xD1720788, BlackboardType::Float, 0.0},
        {29, "NextAct", 0x76C72A60, BlackboardType::Int32, -1.0},
        {30, "ShotHit", 0x2C7DC49A, BlackboardType::Bool, 0.0},
        {31, "BodyContact", 0x252688AE, BlackboardType::Bool, 0.0},
        {32, "FinderLocked", 0x2822C1B3, BlackboardType::Bool, 0.0},
        {33, "WaterState", 0x3C19F8A6, BlackboardType::Int32, 0.0},
        {34, "HeadTargetAngle", 0x8B368F97, BlackboardType::Float, 0.0},
        {35, "CharacterFlag15", 0x6993AFB5, BlackboardType::Bool, 1.0},
        {36, "NearestEnemyDistance", 0xFBC7B1A1, BlackboardType::Float, -1.0},
        {37, "TargetAngle", 0xD3F85C39, BlackboardType::Float, 0.0},
        {38, "LastHeight", 0x466C468F, BlackboardType::Float, 0.0},
        {39, "EndActRequest", 0x3000D5B7, BlackboardType::Bool, 0.0},
        {40, "MoveTargetPosition", 0x0DA2ABAB, BlackboardType::Vector4, 0.0},
        {41, "HeightChange", 0x078DD85B, BlackboardType::Float, 0.0},
        {42, "EventBlendFrames", 0x398465A9, BlackboardType::Int32, 0.0},
        {43, "BuddyAngle", 0x28017676, BlackboardType::Float, 0.0},
        {44, "MacroIndex", 0x53CD6B72, BlackboardType::Int32, -1.0},
        {45, "HitPointRatio", 0x8115BB2F, BlackboardType::Float, 0.0},
        {46, "BuddyGrappleCounter", 0xE774884F, BlackboardType::Int32, 0.0},
        {47, "TargetSignedAngle", 0x2CD02A8C, BlackboardType::Float, 0.0},
        {48, "HomeRadius", 0x50DF77B1, BlackboardType::Float, -1.0},
        {49, "ActEnded", 0x7C982575, BlackboardType::Bool, 0.0},
        {50, "CurrentAct", 0x656ABB2B, BlackboardType::Int32, -1.0},
        {51, "EnemyTypeHitCount", 0x0B03F3BA, BlackboardType::UInt32, 0.0},
        {52, "EnemyIndex", 0xE37A0D86, BlackboardType::Int32, -1.0},
        {53, "EventMotion", 0x15F6C60B, BlackboardType::Int32, 0.0},
        {54, "CameraSignedAngle", 0xAAE27B18, BlackboardType::Float, 0.0},
        {55, "HeightAboveGround", 0x046A70FB, BlackboardType::Float, 0.0},
        {56, "EnemyTypeStoppedCount", 0x68AAA876, BlackboardType::UInt32, 0.0},
        {57, "Defeated", 0x1FBEE4D6, BlackboardType::Bool, 0.0},
        {58, "EventMotionOwnerType", 0xAAD84EE1, BlackboardType::Int32, 0.0},
        {59, "TargetFacingSignedAngle", 0x02E12AAD, BlackboardType::Float, 0.0},
        {60, "ScriptFlag", 0x676B6CCD, BlackboardType::Bool, 0.0},
        {61, "StepCounter", 0x50E696D2, BlackboardType::Int32, 0.0},
        {62, "TargetKind", 0x327EACC5, BlackboardType::Int32, 0.0},
        {63, "EnemyTypeCount", 0xD82E4262, BlackboardType::UInt32, 0.0},
        {64, "PlayerAttackerCount", 0xEE7A1912, BlackboardType::UInt32, 0.0},
        {65, "MoveDistance", 0x9909ED0E, BlackboardType::Float, 0.0},
        {66, "SpareInt66", 0x3ECD51C6, BlackboardType::Int32, 0.0},
        {67, "AppearRequest", 0x1A7BB600, BlackboardType::Bool, 0.0},
        {68, "EnemyCount", 0xF49CEE1E, BlackboardType::UInt32, 0.0},
        {69, "PlayerOccluded", 0x320673BA, BlackboardType::Bool, 0.0},
        {70, "EnemyShotHitCount", 0xC4F91F7A, BlackboardType::UInt32, 0.0},
        {71, "FragmentCount", 0xE76E7306, BlackboardType::UInt32, 0.0},
        {72, "Damaged", 0xE8BFF4F5, BlackboardType::Bool, 0.0},
        {73, "PlayerDistance", 0x77ECCED3, BlackboardType::Float, -1.0},
        {74, "CameraAngle", 0x0F9CECDB, BlackboardType::Float, 0.0},
        {75, "TargetHorizontalDistance", 0x788BA5F8, BlackboardType::Float, -1.0},
        {76, "HomePosition", 0xA238A61F, BlackboardType::Vector4, 0.0},
        {77, "TargetFacingAngle", 0x0A309DF6, BlackboardType::Float, 0.0},
        {78, "TargetUnavailable", 0x3C6C2412, BlackboardType::Bool, 0.0},
        {79, "TargetWaterState", 0x9DD8C788, BlackboardType::Int32, 0.0},
        {80, "EnemyHitCount", 0x8D28B417, BlackboardType::UInt32, 0.0},
        {81, "EnemyTypeSlowedCount", 0x538681CB, BlackboardType::UInt32, 0.0},
        {82, "EnemyStoppedCount", 0xF815F325, BlackboardType::UInt32, 0.0},
        {83, "EnemyTypeShotHitCount", 0x66415F01, BlackboardType::UInt32, 0.0},
        {84, "DecideCount", 0x7B08F34C, BlackboardType::UInt32, 0.0},
        {85, "ActAtFrameStart", 0x6092A856, BlackboardType::Int32, -1.0},
        {86, "HitPoints", 0xE93BC1C6, BlackboardType::Int32, 0.0},
        {87, "TargetChanged", 0x99B11DA2, BlackboardType::Bool, 0.0},
        {88, "MoveArcAngle", 0x29EDAA6F, BlackboardType::Float, 0.0},
        {89, "MoveDirection", 0xBA1FE895, BlackboardType::Vector4, 0.0},
        {90, "BuddyDistance", 0xDA801790, BlackboardType::Float, -1.0},
        {91, "ScriptCommandValue", 0x94F7D5FB, BlackboardType::Int32, -1.0},
        {92, "CharacterType", 0x51A3252D, BlackboardType::Int32, 0.0},
        {93, "SpareInt93", 0x7DBA271F, BlackboardType::Int32, 0.0},
        {94, "EventMotionMode", 0x546C2CA8, BlackboardType::Int32, 0.0},
        {95, "HomeRange", 0xF941FD47, BlackboardType::Float, -1.0},
        {96, "BehaviourRecord", 0x91BE4E60, BlackboardType::Pointer, 0.0},
        {97, "CurrentMotion", 0xEA1F38C4, BlackboardType::Int32, -1.0},
        {98, "TargetDistance", 0xEE49C749, BlackboardType::Float, -1.0},
};

TEST(BlackboardKeysTest, EveryKeyHasItsPositionHashAndDefault)
{
    ASSERT_EQ(std::size(kKeyRows), BlackboardKeyDescriptor::kKeyCount);
    for (const KeyRow& row : kKeyRows) {
        const BlackboardKeyDescriptor* key = BlackboardKeyDescriptor::GetByIndex(row.index);
        ASSERT_NE(key, nullptr) << row.name;
        EXPECT_STREQ(key->name, row.name);
        EXPECT_EQ(key->nameHash, row.hash) << row.name;
        const Act::BlackboardDefault fallback = key->getDefault();
        EXPECT_EQ(fallback.type, row.type) << row.name;
        ASSERT_NE(fallback.value, nullptr) << row.name;
        switch (row.type) {
        case BlackboardType::Int32: EXPECT_EQ(*static_cast<const int32_t*>(fallback.value), row.fallback) << row.name; break;
        case BlackboardType::Float: EXPECT_EQ(*static_cast<const float*>(fallback.value), row.fallback) << row.name; break;
        case BlackboardType::Bool: EXPECT_EQ(*static_cast<const bool*>(fallback.value), row.fallback != 0.0) << row.name; break;
        case BlackboardType::UInt32: EXPECT_EQ(*static_cast<const uint32_t*>(fallback.value), row.fallback) << row.name; break;
        case BlackboardType::Pointer: EXPECT_EQ(*static_cast<void* const*>(fallback.value), nullptr) << row.name; break;
        case BlackboardType::Vector4: {
            const float* v = static_cast<const float*>(fallback.value);
            EXPECT_TRUE(v[0] == 0.0f && v[1] == 0.0f && v[2] == 0.0f && v[3] == 0.0f) << row.name;
            break;
        }
        }
    }
    EXPECT_EQ(BlackboardKeyDescriptor::GetByIndex(99), nullptr);
}

TEST(BlackboardKeysTest, FindByHashReachesEveryKeyThroughChainsThatStayApart)
{
    uint32_t displaced = 0;
    std::set<uint32_t> homes;
    for (uint32_t i = 0; i < BlackboardKeyDescriptor::kKeyCount; ++i) {
        const BlackboardKeyDescriptor* key = BlackboardKeyDescriptor::GetByIndex(i);
        EXPECT_EQ(BlackboardKeyDescriptor::FindByHash(key->nameHash), key) << key->name;
        homes.insert(key->nameHash % BlackboardKeyDescriptor::kKeyCount);
        if (key->nameHash % BlackboardKeyDescriptor::kKeyCount != i)
            ++displaced;
    }
    EXPECT_GT(displaced, 0u);  // some keys live away from their home slot
    // Chain starts are exactly the home slots; a walk from a home slot meets
    // no other home slot and only keys of that home.
    for (uint32_t slot = 0; slot < BlackboardKeyDescriptor::kKeyCount; ++slot) {
        const BlackboardKeyDescriptor* head = BlackboardKeyDescriptor::GetByIndex(slot);
        const bool starts = (head->chain & BlackboardKeyDescriptor::kChainStart) != 0;
        EXPECT_EQ(starts, homes.count(slot) == 1) << slot;
        if (!starts)
            continue;
        uint32_t steps = 0;
        for (uint32_t next = head->chain & ~BlackboardKeyDescriptor::kChainStart; next < BlackboardKeyDescriptor::kKeyCount;
             next = BlackboardKeyDescriptor::GetByIndex(next)->chain) {
            const BlackboardKeyDescriptor* key = BlackboardKeyDescriptor::GetByIndex(next);
            EXPECT_EQ(homes.count(next), 0u) << "chain " << slot << " passes the home slot " << next;
            EXPECT_EQ(key->nameHash % BlackboardKeyDescriptor::kKeyCount, slot) << key->name;
            ASSERT_LT(++steps, BlackboardKeyDescriptor::kKeyCount);
        }
    }
    // Unknown hashes: an empty home slot, and a taken home slot with a
    // different hash.
    uint32_t emptyHome = 0;
    while (homes.count(emptyHome) != 0)
        ++emptyHome;
    EXPECT_EQ(BlackboardKeyDescriptor::FindByHash(emptyHome), nullptr);
    EXPECT_EQ(BlackboardKeyDescriptor::FindByHash(Keys::ModeIndex.nameHash + 99), nullptr);
    EXPECT_EQ(BlackboardKeyDescriptor::FindByName(nullptr), nullptr);
}

TEST(BlackboardKeysTest, FindByNameHashesThePackedWords)
{
    // A packed name of two words: the count sits in the first word's top bits.
    const uint32_t name[2] = {(2u << 27) | 0x1234u, 0xABCDEF01u};
    const uint32_t hash = BlackboardKeyDescriptor::HashPackedName(name);
    EXPECT_EQ(hash, qmx::math::MurmurHash2Words(name, 2, 2u ^ qmx::math::kMurmurHashSeed));
    EXPECT_EQ(BlackboardKeyDescriptor::FindByName(name), BlackboardKeyDescriptor::FindByHash(hash));
}

TEST(BlackboardKeysTest, AliasesAreTheKeysOfTheSameHash)
{
    struct Alias {
        const char* name;
        const BlackboardKeyDescriptor* key;
        uint32_t hash;
    };
    const Alias aliases[] = {
        {"RequestedAct", &Keys::RequestedAct, 0x76C72A60},    {"MoveState", &Keys::MoveState, 0x76C72A60},
        {"LastMoveState", &Keys::LastMoveState, 0x656ABB2B},  {"CurrentAct", &Keys::CurrentAct, 0x656ABB2B},
        {"PreviousAct", &Keys::PreviousAct, 0x6092A856},      {"PreviousMoveState", &Keys::PreviousMoveState, 0x6092A856},
        {"ActAtStepStart", &Keys::ActAtStepStart, 0x6092A856}, {"ActChanged", &Keys::ActChanged, 0x7C982575},
        {"MoveStateEntered", &Keys::MoveStateEntered, 0x7C982575}, {"ActStarted", &Keys::ActStarted, 0x7C982575},
        {"ActRestart", &Keys::ActRestart, 0x3000D5B7},        {"MoveStateFinished", &Keys::MoveStateFinished, 0x3000D5B7},
        {"ActEndRequest", &Keys::ActEndRequest, 0x3000D5B7},  {"MoveTime", &Keys::MoveTime, 0xF1EA50E7},
        {"ActTimeLimit", &Keys::ActTimeLimit, 0xF1EA50E7},    {"ActTimer", &Keys::ActTimer, 0xF1EA50E7},
        {"Mode", &Keys::Mode, 0xDBAE942C},                    {"BehaviorMode", &Keys::BehaviorMode, 0xDBAE942C},
        {"ActMacro", &Keys::ActMacro, 0x53CD6B72},            {"RequestedMacro", &Keys::RequestedMacro, 0x53CD6B72},
        {"ActTarget", &Keys::ActTarget, 0xBA1FE895},          {"OwnerRecord", &Keys::OwnerRecord, 0x91BE4E60},
        {"BehaviorTicks", &Keys::BehaviorTicks, 0x7B08F34C},  {"BehaviorTime", &Keys::BehaviorTime, 0x390A7A9C},
        {"HomeHeight", &Keys::HomeHeight, 0x466C468F},        {"HomeLeashRadius", &Keys::HomeLeashRadius, 0xF941FD47},
        {"HomePosition", &Keys::HomePosition, 0xA238A61F},    {"HomeRadius", &Keys::HomeRadius, 0x50DF77B1},
        {"CharacterType", &Keys::CharacterType, 0x51A3252D},
    };
    for (const Alias& alias : aliases) {
        EXPECT_EQ(alias.key->nameHash, alias.hash) << alias.name;
        EXPECT_EQ(BlackboardKeyDescriptor::FindByHash(alias.hash), alias.key) << alias.name;
    }
}

TEST(BlackboardKeysTest, FortyKeysKeepThirtyTwoBucketsAndSharedLowBitsChainNewestFirst)
{
    testsupport::ArenaScope arenas;
    qmgl::IMemoryAllocator* arena = System::get_behavior_allocator();
    const int32_t before = arena->GetAllocationCount();
    Blackboard board;
    // Three keys whose hashes share the low five bits.
    board.GetInt(Keys::MaxHitPoints) = 1;
    board.GetInt(Keys::WaterState) = 2;
    board.GetInt(Keys::EnemyIndex) = 3;
    EXPECT_EQ(board.Find(Keys::EnemyIndex)->next, board.Find(Keys::WaterState));
    EXPECT_EQ(board.Find(Keys::WaterState)->next, board.Find(Keys::MaxHitPoints));
    EXPECT_EQ(board.Find(Keys::MaxHitPoints)->next, nullptr);
    EXPECT_EQ(board.FindInt(Keys::WaterState), 2);

    // 37 more: the buckets are one block made at the first insert.
    uint32_t made = 3;
    for (uint32_t i = 0; made < 40; ++i) {
        const BlackboardKeyDescriptor* key = BlackboardKeyDescriptor::GetByIndex(i);
        if (board.Find(*key) != nullptr)
            continue;
        ASSERT_NE(board.InsertNode(*key, 4), nullptr);
        ++made;
    }
    EXPECT_EQ(board.GetEntryCount(), 40u);
    EXPECT_EQ(arena->GetAllocationCount() - before, 41);  // 40 entries and one bucket array

    board.Clear();
    EXPECT_EQ(arena->GetAllocationCount(), before);
    board.GetBool(Keys::Visible);
    EXPECT_EQ(arena->GetAllocationCount() - before, 2);  // the buckets again, and the entry
}

TEST(BlackboardKeysTest, EveryGetStartsAtItsKeysDefault)
{
    testsupport::ArenaScope arenas;
    Blackboard board;
    EXPECT_FLOAT_EQ(board.GetFloat(Keys::Opacity), 1.0f);
    EXPECT_TRUE(board.GetBool(Keys::CharacterFlag0));
    EXPECT_FALSE(board.GetBool(Keys::Damaged));
    EXPECT_EQ(board.GetInt(Keys::ScriptCommandValue), -1);
    EXPECT_EQ(board.GetUInt(Keys::DecideCount), 0u);
    EXPECT_FLOAT_EQ(board.FindFloat(Keys::HomeRange), -1.0f);
    const Math::Vector4& v = board.GetVector(Keys::MoveTargetPosition);
    const Math::Vector4 zero{0.0f, 0.0f, 0.0f, 0.0f};
    EXPECT_EQ(std::memcmp(&v, &zero, sizeof(v)), 0);
}

}  // namespace

// The companion's save record: its bytes in the save image, the default
// record, the yaw of the forward row, and the checks a loaded record must
// pass before it reaches the companion.
#include "game/buddy/buddy_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "character/forward_yaw.h"
#include "game/buddy/buddy_character.h"
#include "support/game/companion_rig.h"
#include "support/save/save_image_builder.h"

namespace {

using Game::Buddy::BuddyState;
using testsupport::CompanionRig;
using testsupport::SaveImageBuilder;

float FloatAt(const uint8_t* bytes, size_t at)
{
    float v;
    std::memcpy(&v, bytes + at, 4);
    return v;
}

TEST(BuddyStateTest, TheRecordIsWrittenByteForByteIntoItsRegionAndReadBack)
{
    CompanionRig rig;
    ASSERT_NE(rig.work, nullptr);
    Math::Matrix44 world{{{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {120.0f, 4.5f, -30.0f, 1.0f}}};
    rig.companion->SetWorldMatrix(world);
    rig.companion->maxHitPoints = 600;
    rig.companion->hitPoints = 420;
    rig.work->stateWord = 0x01020304;
    rig.work->wetness = 0.25f;
    rig.work->dryingRate = 0.01f;
    rig.work->soaked = 1;

    SaveImageBuilder image;
    const SaveImageBuilder::Region* region = SaveImageBuilder::Find("companion state");
    ASSERT_NE(region, nullptr);
    ASSERT_EQ(region->offset, Game::Buddy::kBuddyStateOffset);
    ASSERT_EQ(region->size, sizeof(BuddyState));
    BuddyState record;
    Game::Buddy::SaveBuddyState(&record);
    std::memcpy(image.GameData() + region->offset, &record, sizeof(record));
    EXPECT_TRUE(image.OnlyRegionsChanged({"companion state"}));
    EXPECT_EQ(image.GameData()[351], SaveImageBuilder::kCanary);
    EXPECT_EQ(image.GameData()[448], SaveImageBuilder::kCanary);

    const uint8_t* at = image.GameData() + 352;
    EXPECT_EQ(image.Word(352), 1);
    EXPECT_EQ(at[4], 1) << "valid";
    EXPECT_EQ(at[5] | at[6] | at[7], 0) << "padding";
    EXPECT_EQ(image.Word(352 + 8), CompanionRig::kCompanionType);
    EXPECT_EQ(image.Word(352 + 12), 0x01020304);
    EXPECT_EQ(FloatAt(at, 16), 120.0f);
    EXPECT_EQ(FloatAt(at, 20), 4.5f);
    EXPECT_EQ(FloatAt(at, 24), -30.0f);
    EXPECT_EQ(FloatAt(at, 28), 1.0f);
    EXPECT_FLOAT_EQ(FloatAt(at, 32), std::numbers::pi_v<float> / 2) << "forward +x";
    EXPECT_EQ(image.Word(352 + 36), 420);
    EXPECT_EQ(image.Word(352 + 40), 600);
    EXPECT_EQ(FloatAt(at, 44), 0.25f);
    EXPECT_EQ(FloatAt(at, 48), 0.01f);
    EXPECT_EQ(at[52], 1);
    for (size_t i = 53; i < 96; ++i)
        EXPECT_EQ(at[i], 0) << "byte " << i;

    // Back into a fresh companion work.
    BuddyState loaded;
    std::memcpy(&loaded, at, sizeof(loaded));
    Game::Buddy::BuddyWork* fresh = Game::Buddy::SetBuddyCharacter(rig.companion);
    ASSERT_NE(fresh, nullptr);
    rig.work = fresh;
    rig.companion->hitPoints = 1;
    Game::Buddy::LoadBuddyState(&loaded);
    EXPECT_EQ(fresh->stateWord, 0x01020304);
    EXPECT_EQ(fresh->wetness, 0.25f);
    EXPECT_EQ(fresh->dryingRate, 0.01f);
    EXPECT_EQ(fresh->soaked, 1);
    EXPECT_EQ(rig.companion->hitPoints, 420);
    const Math::Matrix44& back = rig.companion->GetWorldMatrix();
    EXPECT_NEAR(back.r[2].x, 1.0f, 1e-6f);
    EXPECT_NEAR(back.r[2].z, 0.0f, 1e-6f);
    EXPECT_NEAR(back.r[0].z, -1.0f, 1e-6f);
    EXPECT_EQ(back.r[3].x, 120.0f);
    EXPECT_EQ(back.r[3].z, -30.0f);
    EXPECT_EQ(back.r[3].w, 1.0f);
}

TEST(BuddyStateTest, WithoutACompanionWorkTheDefaultRecordIsWritten)
{
    // 1, then zeros but the type 2 at offset 8.
    uint8_t expected[sizeof(BuddyState)] = {1};
    expected[8] = 2;
    uint8_t bytes[sizeof(BuddyState)];

    Game::Buddy::ClearBuddyCharacter();
    std::memset(bytes, 0xA5, sizeof(bytes));
    Game::Buddy::SaveBuddyState(reinterpret_cast<BuddyState*>(bytes));
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof(bytes)), 0) << "no companion";

    CompanionRig rig;
    ASSERT_NE(rig.work, nullptr);
    static const Character::WorkTypeDescriptor other{&Character::kRootWorkDescriptor, &other};
    const void* tag = rig.companion->workRef.tag;
    rig.companion->workRef.tag = &other;
    std::memset(bytes, 0xA5, sizeof(bytes));
    Game::Buddy::SaveBuddyState(reinterpret_cast<BuddyState*>(bytes));
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof(bytes)), 0) << "a work of another kind";
    rig.companion->workRef.tag = tag;
    Game::Buddy::SaveBuddyState(nullptr);  // nothing, no crash
}

TEST(BuddyStateTest, TheYawOfAForwardRowTurnsBackIntoTheSameRow)
{
    const float pi = std::numbers::pi_v<float>;
    struct Case {
        float x, z;
        float yaw;
    };
    const Case cases[] = {{0, 1, 0.0f}, {1, 0, pi / 2}, {-1, 0, -pi / 2}, {0, -1, pi}, {3, 3, pi / 4},
                          {0, 2, 0.0f}, {0, 0, pi / 2}};  // a zero row: acos(0)
    for (const Case& c : cases) {
        const float yaw = Character::ForwardYaw(c.x, c.z);
        EXPECT_NEAR(yaw, c.yaw, 1e-6f) << c.x << ", " << c.z;
        const float length = std::sqrt(c.x * c.x + c.z * c.z);
        if (length > 0.0f) {
            EXPECT_NEAR(std::sin(yaw), c.x / length, 1e-6f);
            EXPECT_NEAR(std::cos(yaw), c.z / length, 1e-6f);
        }
    }
}

BuddyState ValidRecord()
{
    BuddyState r;
    r.valid = 1;
    r.characterType = 3;
    r.position[0] = 10.0f;
    r.position[3] = 1.0f;
    r.yaw = 0.5f;
    r.hitPoints = 300;
    r.maxHitPoints = 600;
    r.wetness = 0.5f;
    r.dryingRate = 0.005f;
    return r;
}

TEST(BuddyStateTest, LoadingClampsHitPointsAndWetness)
{
    CompanionRig rig;
    ASSERT_NE(rig.work, nullptr);
    struct Case {
        int32_t hitPoints;
        float wetness;
        int32_t expectedHitPoints;
        float expectedWetness;
    };
    const Case cases[] = {{-5, 0.5f, 0, 0.5f}, {900, 0.5f, 600, 0.5f}, {300, 1.5f, 300, 1.0f},
                          {300, -0.25f, 300, 0.0f}};
    for (const Case& c : cases) {
        BuddyState r = ValidRecord();
        r.hitPoints = c.hitPoints;
        r.wetness = c.wetness;
        Game::Buddy::LoadBuddyState(&r);
        EXPECT_EQ(rig.companion->hitPoints, c.expectedHitPoints) << c.hitPoints;
        EXPECT_EQ(rig.companion->maxHitPoints, 600);
        EXPECT_EQ(rig.work->wetness, c.expectedWetness) << c.wetness;
    }
}

// A saved record used to be applied unchecked: a NaN yaw made the world
// matrix NaN. Such a record is ignored now.
TEST(BuddyStateTest, ARecordThatCannotBeTrustedIsIgnored)
{
    CompanionRig rig;
    ASSERT_NE(rig.work, nullptr);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        void (*spoil)(BuddyState&, float, float);
    };
    const Case cases[] = {
        {"not valid", [](BuddyState& r, float, float) { r.valid = 0; }},
        {"type -1", [](BuddyState& r, float, float) { r.characterType = -1; }},
        {"type 80", [](BuddyState& r, float, float) { r.characterType = 80; }},
        {"NaN yaw", [](BuddyState& r, float n, float) { r.yaw = n; }},
        {"infinite yaw", [](BuddyState& r, float, float i) { r.yaw = i; }},
        {"NaN x", [](BuddyState& r, float n, float) { r.position[0] = n; }},
        {"infinite z", [](BuddyState& r, float, float i) { r.position[2] = -i; }},
        {"NaN w", [](BuddyState& r, float n, float) { r.position[3] = n; }},
        {"NaN wetness", [](BuddyState& r, float n, float) { r.wetness = n; }},
        {"NaN drying rate", [](BuddyState& r, float n, float) { r.dryingRate = n; }},
        {"infinite drying rate", [](BuddyState& r, float, float i) { r.dryingRate = i; }},
        {"negative drying rate", [](BuddyState& r, float, float) { r.dryingRate = -0.001f; }},
    };
    for (const Case& c : cases) {
        rig.Place(rig.companion, 1.0f, 2.0f);
        rig.work->stateWord = 7;
        rig.work->wetness = 0.125f;
        BuddyState r = ValidRecord();
        r.stateWord = 99;
        c.spoil(r, nan, inf);
        Game::Buddy::LoadBuddyState(&r);
        EXPECT_EQ(rig.work->stateWord, 7) << c.name;
        EXPECT_EQ(rig.work->wetness, 0.125f) << c.name;
        EXPECT_EQ(rig.companion->GetWorldMatrix().r[3].x, 1.0f) << c.name;
        EXPECT_EQ(rig.companion->GetWorldMatrix().r[0].x, 1.0f) << c.name;
    }
    BuddyState good = ValidRecord();
    good.characterType = 79;
    Game::Buddy::LoadBuddyState(&good);
    EXPECT_EQ(rig.companion->GetWorldMatrix().r[3].x, 10.0f) << "type 79 is valid";
    Game::Buddy::LoadBuddyState(nullptr);
    Game::Buddy::ClearBuddyCharacter();
    Game::Buddy::LoadBuddyState(&good);  // no companion: nothing
}

}  // namespace

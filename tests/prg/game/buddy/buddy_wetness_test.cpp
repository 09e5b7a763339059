// The companion's wetness step: hits, rain and joint acts wet her, dry
// weather dries her; the drip effect follows the half-wet line; every
// model's wetness block, the dry/wet costume parts and the cloth blend
// follow the wetness.
#include <gtest/gtest.h>

#include <cstring>

#include "game/buddy/buddy_work.h"
#include "support/character/cloth_parameter_file_writer.h"
#include "support/game/companion_rig.h"

namespace {

using testsupport::CompanionRig;

constexpr uint32_t kDripEffect = 11;

TEST(BuddyWetnessTest, OneStepAddsPendingWetnessRainAndDryingInItsOrder)
{
    struct Case {
        const char* name;
        float wetness;
        float pending;
        bool rain;
        float dt;
        float expected;
        uint8_t soaked;
    };
    const Case cases[] = {
        {"dries by rate x dt", 0.5f, 0.0f, false, 10.0f, 0.45f, 0},
        {"a hit's pending wetness", 0.2f, 0.3f, false, 0.0f, 0.5f, 0},
        {"0.9 + 0.2 soaks", 0.9f, 0.2f, false, 100.0f, 1.0f, 1},
        {"exactly 1 does not soak", 1.0f, 0.0f, false, 2.0f, 0.99f, 0},
        {"rain adds, no drying", 0.5f, 0.0f, true, 10.0f, 0.5025f, 0},
        {"rain is clamped at 1", 0.999f, 0.0f, true, 1.0f, 1.0f, 0},
        {"a negative hit", 0.05f, -0.1f, false, 0.0f, 0.0f, 0},
        {"never below 0", 0.001f, 0.0f, false, 10.0f, 0.0f, 0},
    };
    for (const Case& c : cases) {
        CompanionRig rig;
        ASSERT_NE(rig.work, nullptr);
        CompanionRig::Weather().SetRainEnabled(c.rain);
        rig.work->inRain = 1;
        rig.work->wetness = c.wetness;
        rig.work->previousWetness = c.wetness;
        rig.work->pendingWetness = c.pending;
        rig.work->UpdateWetness(c.dt, rig.companion);
        EXPECT_FLOAT_EQ(rig.work->wetness, c.expected) << c.name;
        EXPECT_EQ(rig.work->soaked, c.soaked) << c.name;
        EXPECT_EQ(rig.work->pendingWetness, 0.0f) << c.name;
        EXPECT_EQ(rig.work->previousWetness, rig.work->wetness) << c.name;
    }
}

TEST(BuddyWetnessTest, RainOutsideTheCompanionsAreaOrWithoutWeatherDoesNotWet)
{
    CompanionRig rig;
    ASSERT_NE(rig.work, nullptr);
    CompanionRig::Weather().SetRainEnabled(true);
    rig.work->wetness = 0.5f;
    rig.work->UpdateWetness(1.0f, rig.companion);
    EXPECT_FLOAT_EQ(rig.work->wetness, 0.495f) << "not in a rain area";
    rig.work->inRain = 1;
    Game::Environment::DestroyWeatherState();
    rig.work->UpdateWetness(1.0f, rig.companion);
    EXPECT_FLOAT_EQ(rig.work->wetness, 0.49f) << "no weather state";
    Game::Environment::CreateWeatherState();
}

TEST(BuddyWetnessTest, RainSoaksADryCompanionAtThe401stUpdate)
{
    CompanionRig rig;
    ASSERT_NE(rig.work, nullptr);
    CompanionRig::Weather().SetRainEnabled(true);
    rig.work->inRain = 1;
    for (int i = 0; i < 400; ++i)
        rig.work->UpdateWetness(1.0f / 60.0f, rig.companion);
    EXPECT_LT(rig.work->wetness, 1.0f) << "400 single-precision additions stay below 1";
    rig.work->UpdateWetness(1.0f / 60.0f, rig.companion);
    EXPECT_EQ(rig.work->wetness, 1.0f);
    EXPECT_EQ(rig.work->soaked, 0) << "the rain alone does not soak";
    rig.work->inRain = 0;
    rig.work->UpdateWetness(2.0f, rig.companion);
    EXPECT_FLOAT_EQ(rig.work->wetness, 0.99f) << "out of the rain it dries";
}

TEST(BuddyWetnessTest, AJointActOnTheHeldSideSoaksAFullyWetCompanion)
{
    CompanionRig rig;
    ASSERT_NE(rig.work, nullptr);
    Character::ActLink& link = rig.companion->GetActLink();
    link.holding = 1;
    link.attackerSide = 1;
    rig.work->wetness = 1.0f;
    rig.work->UpdateWetness(1.0f, rig.companion);
    EXPECT_EQ(rig.work->soaked, 0) << "the attacker's side";
    link.attackerSide = 0;
    rig.work->wetness = 1.0f;
    rig.work->UpdateWetness(1.0f, rig.companion);
    EXPECT_EQ(rig.work->soaked, 1);
    EXPECT_EQ(rig.work->wetness, 1.0f);
    link.holding = 0;
    rig.work->UpdateWetness(50.0f, rig.companion);
    EXPECT_EQ(rig.work->wetness, 1.0f) << "soaked holds it";
}

TEST(BuddyWetnessTest, TheDripStartsOnceOnTheWayUpAndStopsOnceOnTheWayDown)
{
    CompanionRig rig;
    ASSERT_NE(rig.work, nullptr);
    Character::CharacterEffectList& effects = rig.companion->effects;
    rig.work->wetness = 0.25f;
    rig.work->UpdateWetness(0.0f, rig.companion);
    EXPECT_FALSE(effects.Has(kDripEffect)) << "below the line";
    rig.work->pendingWetness = 0.25f;
    rig.work->UpdateWetness(0.0f, rig.companion);
    ASSERT_TRUE(effects.Has(kDripEffect)) << "crossed at exactly 0.5";
    EXPECT_EQ(effects.Find(kDripEffect)->endMode, Character::CharacterEffectList::kEndNever);
    // Staying above starts nothing again, even once the effect has gone.
    effects.Stop(kDripEffect);
    rig.work->pendingWetness = 0.2f;
    rig.work->UpdateWetness(0.0f, rig.companion);
    EXPECT_FALSE(effects.Has(kDripEffect));
    effects.Start(0, kDripEffect, Character::CharacterEffectList::kEndNever);
    rig.work->UpdateWetness(50.0f, rig.companion);
    EXPECT_FALSE(effects.Has(kDripEffect)) << "fell below: stopped";
    effects.Start(0, kDripEffect, Character::CharacterEffectList::kEndNever);
    rig.work->UpdateWetness(1.0f, rig.companion);
    EXPECT_TRUE(effects.Has(kDripEffect)) << "staying below stops nothing again";
}

TEST(BuddyWetnessTest, EveryModelOfTheCompanionGetsTheWetnessBlock)
{
    CompanionRig rig;
    ASSERT_NE(rig.work, nullptr);
    rig.SetParts("H_DIZ", "_A", {"hat", "bag"});
    rig.attached[0].kind = 2;
    rig.attached[1].kind = 7;  // no such kind: skipped
    rig.main.kind = 1;
    rig.work->wetness = 0.75f;
    rig.work->UpdateWetness(0.0f, rig.companion);
    const Math::Vector4 expected[10] = {{0.3f, 0.3f, 0.3f, 1.0f}, {0, 0, 0, 0}, {0.75f, 0, 0, 0},
                                        {0.3f, 0.3f, 0.3f, 1.0f}, {0.75f, 0, 0, 0}, {1, 1, 1, 0},
                                        {0.5f, 0.5f, 0.5f, 0}, {16, 16, 16, 0}, {0, 0, 0, 0},
                                        {0.75f, 128, 1, 0}};
    for (int v = 0; v < 10; ++v) {
        EXPECT_EQ(std::memcmp(&rig.main.wetness[v], &expected[v], sizeof(expected[v])), 0) << "main " << v;
        EXPECT_EQ(std::memcmp(&rig.attached[0].wetness[v], &expected[v], sizeof(expected[v])), 0) << "hat " << v;
    }
    EXPECT_EQ(rig.attached[1].wetness[0].x, 0.0f) << "an unknown kind";
}

class BuddyCostumeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(rig.work, nullptr);
        rig.SetParts("H_DIZ", "_A", {"hat", "H_DIZ_A_P_dry", "H_DIZ_A_P_wet"});
        rig.attached[1].kind = 2;
        rig.attached[1].clothParts = 2;
        rig.attached[2].kind = 3;
        rig.attached[2].clothParts = 2;
    }
    static testsupport::ClothPartRecordSpec Record(float base, uint8_t flag)
    {
        return testsupport::CountingClothRecord(base, flag);
    }
    // Dry and wet sets for a name; the wet set has one record fewer.
    void UseFile(const std::string& name)
    {
        file = testsupport::BuildClothParameterFile(
            {{name, {Record(0.0f, 10), Record(100.0f, 20)}}, {name + "_wet", {Record(10.0f, 30)}}}, &layout);
        rig.work->clothParameters = file.data();
        rig.work->clothParameterSize = file.size();
    }

    CompanionRig rig;
    std::vector<uint8_t> file;
    testsupport::ClothParameterFileLayout layout;
};

TEST_F(BuddyCostumeTest, TheCostumeSwitchesToTheWetPartsOnceSoakedWithoutAClothFile)
{
    rig.work->UpdateWetness(0.0f, rig.companion);
    EXPECT_EQ(rig.Visible("H_DIZ_A_P_dry"), 1);
    EXPECT_EQ(rig.Visible("H_DIZ_A_P_wet"), 0);
    EXPECT_EQ(rig.Visible("hat"), 1);
    rig.work->pendingWetness = 1.5f;
    rig.work->UpdateWetness(0.0f, rig.companion);
    EXPECT_EQ(rig.Visible("H_DIZ_A_P_dry"), 0);
    EXPECT_EQ(rig.Visible("H_DIZ_A_P_wet"), 1);
    EXPECT_TRUE(rig.attached[1].clothCalls.empty()) << "no cloth file, no blend";
}

TEST_F(BuddyCostumeTest, EachCostumePartBlendsItsOwnSetsAndAPartWithoutBothRecordsKeepsItsParameters)
{
    UseFile("H_DIZ_A_P_dry");
    rig.work->wetness = 0.25f;
    rig.work->UpdateWetness(0.0f, rig.companion);
    ASSERT_EQ(rig.attached[1].clothCalls.size(), 1u) << "part 1 has no wet record";
    const auto& [part, p] = rig.attached[1].clothCalls[0];
    EXPECT_EQ(part, 0u);
    EXPECT_FLOAT_EQ(p.gravityScale, 0.75f * 0.0f + 0.25f * 10.0f);
    EXPECT_FLOAT_EQ(p.windNoiseScale, 0.75f * 18.0f + 0.25f * 28.0f) << "the 19th float";
    EXPECT_EQ(p.neighbourPull, 10) << "flags of the dry set below 0.5";
    EXPECT_EQ(p.constraintIterations, 12);
    EXPECT_EQ(p.windAttenuation, 0.0f) << "the rest of the record is zero";
    EXPECT_TRUE(rig.attached[2].clothCalls.empty()) << "the wet part's name has no sets in this file";
    EXPECT_TRUE(rig.main.clothCalls.empty());
}

TEST_F(BuddyCostumeTest, AtHalfWetnessTheFlagBytesComeFromTheWetSet)
{
    UseFile("H_DIZ_A_P_dry");
    rig.work->wetness = 0.5f;
    rig.work->UpdateWetness(0.0f, rig.companion);
    ASSERT_EQ(rig.attached[1].clothCalls.size(), 1u);
    const qmgl::ClothParameters& p = rig.attached[1].clothCalls[0].second;
    EXPECT_EQ(p.neighbourPull, 30);
    EXPECT_EQ(p.unused21, 31);
    EXPECT_EQ(p.constraintIterations, 32);
    EXPECT_FLOAT_EQ(p.totalDrag, 0.5f * 1.0f + 0.5f * 11.0f);
}

TEST_F(BuddyCostumeTest, WithoutCostumePartsTheMainModelBlendsByTheVariantName)
{
    rig.SetParts("H_DIZ", "_A", {"hat"});
    rig.main.kind = 2;
    rig.main.clothParts = 1;
    UseFile("H_DIZ_A");
    rig.work->wetness = 1.0f;
    rig.work->UpdateWetness(0.0f, rig.companion);
    ASSERT_EQ(rig.main.clothCalls.size(), 1u);
    EXPECT_FLOAT_EQ(rig.main.clothCalls[0].second.gravityScale, 10.0f);

    // Kinds without cloth blend nothing.
    rig.main.clothCalls.clear();
    rig.main.kind = 1;
    rig.work->UpdateWetness(0.0f, rig.companion);
    EXPECT_TRUE(rig.main.clothCalls.empty());
}

// Offsets and counts of the cloth file used to be trusted; each one now
// is checked against the file's size, and a broken one blends nothing.
TEST_F(BuddyCostumeTest, AClothFileWithAPieceOutsideItBlendsNothing)
{
    rig.SetParts("H_DIZ", "_A", {"hat"});
    rig.main.kind = 2;
    rig.main.clothParts = 1;
    struct Case {
        const char* name;
        void (*spoil)(std::vector<uint8_t>&, const testsupport::ClothParameterFileLayout&);
    };
    const Case cases[] = {
        {"set table past the end",
         [](std::vector<uint8_t>& f, const testsupport::ClothParameterFileLayout&) {
             testsupport::PutWord(f, 32, static_cast<uint32_t>(f.size() - 4));
         }},
        {"set count beyond the table",
         [](std::vector<uint8_t>& f, const testsupport::ClothParameterFileLayout&) {
             testsupport::PutWord(f, 20, 0x40000000u);
         }},
        {"dry set offset past the end",
         [](std::vector<uint8_t>& f, const testsupport::ClothParameterFileLayout& l) {
             testsupport::PutWord(f, l.setTable, static_cast<uint32_t>(f.size()));
         }},
        {"dry record table outside",
         [](std::vector<uint8_t>& f, const testsupport::ClothParameterFileLayout& l) {
             testsupport::PutWord(f, l.sets[0] + 32, 0xFFFFFF00u);
         }},
        {"wet record count beyond its table",
         [](std::vector<uint8_t>& f, const testsupport::ClothParameterFileLayout& l) {
             testsupport::PutWord(f, l.sets[1] + 20, 0x7FFFFFFFu);
         }},
        {"dry record outside",
         [](std::vector<uint8_t>& f, const testsupport::ClothParameterFileLayout& l) {
             uint32_t table;
             std::memcpy(&table, f.data() + l.sets[0] + 32, 4);
             testsupport::PutWord(f, l.sets[0] + table, static_cast<uint32_t>(f.size() - l.sets[0] - 8));
         }},
        {"name table outside",
         [](std::vector<uint8_t>& f, const testsupport::ClothParameterFileLayout&) {
             testsupport::PutWord(f, 40, static_cast<uint32_t>(f.size() + 16));
         }},
        {"name table cut short",
         [](std::vector<uint8_t>& f, const testsupport::ClothParameterFileLayout& l) { f.resize(l.names + 20); }},
        {"one set only",
         [](std::vector<uint8_t>& f, const testsupport::ClothParameterFileLayout&) { testsupport::PutWord(f, 20, 1); }},
    };
    for (const Case& c : cases) {
        UseFile("H_DIZ_A");
        c.spoil(file, layout);
        // The bytes go to a buffer of their exact size, so that ASan sees
        // any read past them.
        std::vector<uint8_t> exact(file.begin(), file.end());
        exact.shrink_to_fit();
        rig.work->clothParameters = exact.data();
        rig.work->clothParameterSize = exact.size();
        rig.main.clothCalls.clear();
        rig.work->wetness = 0.5f;
        rig.work->UpdateWetness(0.0f, rig.companion);
        EXPECT_TRUE(rig.main.clothCalls.empty()) << c.name;
    }
    UseFile("H_DIZ_A");
    rig.main.clothCalls.clear();
    rig.work->UpdateWetness(0.0f, rig.companion);
    EXPECT_EQ(rig.main.clothCalls.size(), 1u) << "the unspoilt file blends";
}

}  // namespace

// The player's wetness step: what wets and dries, the drenched state with
// its life drain, effects and post effect, the wet look of every model,
// the dry and wet costume parts with the cloth blend, the skin mark, and
// the footwear the floor calls for; and what her wetness does to her own
// moves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "game/environment/zone/zone_manager.h"
#include "item/equipment/costume_data.h"
#include "game/story/story_player_values.h"
#include "player_world_rig.h"
#include "support/character/cloth_parameter_file_writer.h"
#include "support/log_capture.h"
#include "support/recording_allocator.h"
#include "character/model/character_wet_look.h"
#include "graphics/model/wet_costume.h"
#include "system/memory/arenas.h"

namespace {

using Game::Player::PlayerObject;

constexpr float kWetnessStep = 1.0f / 60.0f;
constexpr uint32_t kPlayerDripEffect = 11;

class PlayerWetnessTest : public testsupport::PlayerWorldTest {
protected:
    void TearDown() override
    {
        Game::Story::SetDifficulty(0);
        PlayerWorldTest::TearDown();
    }
};

TEST_F(PlayerWetnessTest, OneUpdateWetsDriesAndSaturatesByItsRules)
{
    struct Case {
        const char* name;
        float wetness;
        float pending;
        bool rain;
        bool exposed;
        bool locked;
        bool heldWithFinderRaised;
        float expected;
        bool saturated;
    };
    const Case cases[] = {
        {"pending 0.3 at 0.8 saturates", 0.8f, 0.3f, false, false, false, false, 1.0f, true},
        {"exactly 1 does not saturate", 0.5f, 0.5f, false, false, false, false, 1.0f - 0.005f * kWetnessStep, false},
        {"rain with exposure, no drying", 0.5f, 0.0f, true, true, false, false, 0.5025f, false},
        {"rain without exposure dries", 0.5f, 0.0f, true, false, false, false, 0.5f - 0.005f * kWetnessStep, false},
        {"dry weather dries", 0.5f, 0.0f, false, true, false, false, 0.5f - 0.005f * kWetnessStep, false},
        {"never below 0", 0.00001f, 0.0f, false, false, false, false, 0.0f, false},
        {"a lock freezes the rain", 0.5f, 0.0f, true, true, true, false, 0.5f, false},
        {"a lock freezes the drying", 0.5f, 0.0f, false, false, true, false, 0.5f, false},
        {"held with the Finder up at 1", 1.0f, 0.0f, false, false, false, true, 1.0f, true},
        {"held with the Finder up below 1", 0.9f, 0.0f, false, false, false, true, 0.9f - 0.005f * kWetnessStep, false},
    };
    for (const Case& c : cases) {
        ASSERT_NE(Make(0), nullptr) << c.name;
        Weather().SetRainEnabled(c.rain);
        player->SetRainExposure(c.exposed);
        System::Input::SetDirectionInputLock(c.locked);
        if (c.heldWithFinderRaised) {
            player->RaiseFinder();
            character->GetActLink().linked = 1;
            character->GetActLink().attackerSide = 0;
        }
        player->SetWetness(c.wetness);
        player->AddPendingWetness(c.pending);
        Step();
        EXPECT_NEAR(player->GetWetness(), c.expected, 1e-6f) << c.name;
        EXPECT_EQ(player->IsSaturated(), c.saturated) << c.name;
        EXPECT_EQ(player->GetPendingWetness(), 0.0f) << c.name;
        character->GetActLink().linked = 0;
        System::Input::SetDirectionInputLock(false);
    }
}

TEST_F(PlayerWetnessTest, ASaturatedPlayerStaysSoakedWithoutRain)
{
    ASSERT_NE(Make(0), nullptr);
    player->SetWetness(0.8f);
    player->AddPendingWetness(0.3f);
    Step();
    ASSERT_TRUE(player->IsSaturated());
    Step(600);
    EXPECT_EQ(player->GetWetness(), 1.0f);
    EXPECT_NEAR(player->GetSmoothedWetness(), 1.0f, 1e-4f) << "the smoothed value follows";
}

// Non-finite values used to be stored and added as they came, and a NaN
// survived every clamp into the materials; both setters now ignore them.
TEST_F(PlayerWetnessTest, NonFiniteWetnessIsIgnored)
{
    ASSERT_NE(Make(0), nullptr);
    player->SetWetness(0.5f);
    player->SetWetness(std::numeric_limits<float>::quiet_NaN());
    player->AddPendingWetness(std::numeric_limits<float>::quiet_NaN());
    player->AddPendingWetness(std::numeric_limits<float>::infinity());
    player->AddPendingWetness(0.1f);
    EXPECT_EQ(player->GetWetness(), 0.5f);
    EXPECT_FLOAT_EQ(player->GetPendingWetness(), 0.1f);
    Step();
    EXPECT_TRUE(std::isfinite(player->GetWetness()));
    EXPECT_TRUE(std::isfinite(main.wetness[2].x)) << "the materials see a number";
}

TEST_F(PlayerWetnessTest, Kind3WetnessWearsDownHudGauge2ToItsFloor)
{
    ASSERT_NE(Make(3), nullptr);
    player->AddPendingWetness(0.2f);
    Step();
    EXPECT_EQ(player->GetHudGauge2(), 9000) << "(0.2 x 0.5) of the scale";
    Weather().SetRainEnabled(true);
    player->SetRainExposure(true);
    Step();
    EXPECT_EQ(player->GetHudGauge2(), 8988) << "rain alone: int(0.0025 x 0.5 x 10000)";
    player->AddPendingWetness(5.0f);
    Step();
    EXPECT_EQ(player->GetHudGauge2(), PlayerObject::kHudGauge2Min);

    ASSERT_NE(Make(0), nullptr);
    player->AddPendingWetness(0.2f);
    Step();
    EXPECT_EQ(player->GetHudGauge2(), PlayerObject::kGaugeScale) << "other kinds keep it";
}

TEST_F(PlayerWetnessTest, TheDrenchedStateDrainsLifeButNeverKills)
{
    struct Case {
        const char* name;
        int32_t life;
        int32_t updates;
        bool invulnerable;
        bool locked;
        int32_t expected;
    };
    const Case cases[] = {
        {"900 of 1000, 26 updates", 900, 26, false, false, 876},
        {"900 of 1000, 101 updates", 900, 101, false, false, 804},
        {"100 of 1000, 5 updates", 100, 5, false, false, 99},
        {"100 of 1000, 50 updates", 100, 50, false, false, 89},
        {"never below 1", 3, 3000, false, false, 1},
        {"1 stays", 1, 100, false, false, 1},
        {"invulnerable", 900, 101, true, false, 900},
        {"an input lock", 900, 101, false, true, 900},
    };
    Game::Story::SetDifficulty(1);
    for (const Case& c : cases) {
        ASSERT_NE(Make(0), nullptr) << c.name;
        character->maxHitPoints = 1000;
        character->hitPoints = c.life;
        player->SetInvulnerable(c.invulnerable);
        player->SetWetLevel(1);
        System::Input::SetLayoutInputLock(c.locked);
        Step(c.updates);
        System::Input::SetLayoutInputLock(false);
        EXPECT_EQ(character->hitPoints, c.expected) << c.name;
        EXPECT_EQ(player->GetWetness(), 1.0f) << c.name;
        EXPECT_TRUE(player->IsSaturated()) << c.name;
    }
}

TEST_F(PlayerWetnessTest, TheDripStartsOnceOnTheWayUpAndStopsOnceOnTheWayDown)
{
    ASSERT_NE(Make(0), nullptr);
    Character::CharacterEffectList& effects = character->effects;
    System::Input::SetDirectionInputLock(true);  // no drying between the steps
    player->SetWetness(0.4f);
    Step();
    EXPECT_FALSE(effects.Has(kPlayerDripEffect));
    player->SetWetness(0.5f);
    Step();
    ASSERT_TRUE(effects.Has(kPlayerDripEffect)) << "crossed upwards at exactly 0.5";
    effects.Stop(kPlayerDripEffect);
    player->SetWetness(0.7f);
    Step();
    EXPECT_FALSE(effects.Has(kPlayerDripEffect)) << "staying above starts nothing";
    effects.Start(0, kPlayerDripEffect, Character::CharacterEffectList::kEndNever);
    player->SetWetness(0.3f);
    Step();
    EXPECT_FALSE(effects.Has(kPlayerDripEffect)) << "crossed downwards";
    effects.Start(0, kPlayerDripEffect, Character::CharacterEffectList::kEndNever);
    Step();
    EXPECT_TRUE(effects.Has(kPlayerDripEffect)) << "staying below stops nothing";
    System::Input::SetDirectionInputLock(false);
}

TEST_F(PlayerWetnessTest, EveryModelShowsTheSmoothedWetnessAndTheDrenchedState)
{
    ASSERT_NE(Make(0), nullptr);
    SetParts("H_VOZ", "_A", {"hat", "bag"});
    main.kind = 1;
    attached[0].kind = 2;
    attached[1].kind = 7;  // no such kind: skipped
    System::Input::SetDirectionInputLock(true);
    player->SetWetness(0.4f);
    Step(300);
    for (const bool wetLevel : {false, true}) {
        player->SetWetLevel(wetLevel ? 1 : 0);
        Step();
        // The wet level pins the wetness after the smoothing.
        const float v = player->GetSmoothedWetness();
        ASSERT_NEAR(v, 0.4f, 1e-3f);
        const float l = wetLevel ? 1.0f : 0.0f;
        const Math::Vector4 expected[10] = {{0.3f, 0.3f, 0.3f, 1.0f}, {l, l, l, l},
                                            {v, wetLevel ? v : 0.0f, 0, 0}, {0.3f, 0.3f, 0.3f, 1.0f},
                                            {v, 0, 0, 0}, wetLevel ? Math::Vector4{0, 0, 0, 2} : Math::Vector4{1, 1, 1, 0},
                                            {0.5f, 0.5f, 0.5f, 0}, {16, 16, 16, 0}, {0, 0, 0, 0}, {v, 128, 1, 0}};
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(std::memcmp(&main.wetness[i], &expected[i], sizeof(expected[i])), 0)
                << "main " << i << " wet level " << wetLevel;
            EXPECT_EQ(std::memcmp(&attached[0].wetness[i], &expected[i], sizeof(expected[i])), 0)
                << "hat " << i << " wet level " << wetLevel;
        }
        EXPECT_EQ(attached[1].wetness[0].x, 0.0f) << "an unknown kind";
    }
    System::Input::SetDirectionInputLock(false);
}

TEST_F(PlayerWetnessTest, Kind1InCostume1ShowsNoWetness)
{
    CostumeData* costumes = CostumeData::GetInstance();
    ASSERT_NE(costumes, nullptr);
    const int32_t before = costumes->GetCharacterCostume(1);
    costumes->SetCharacterCostume(1, 1);
    ASSERT_NE(Make(1), nullptr);
    player->SetWetness(0.8f);
    player->SetWetLevel(1);
    Step(5);
    EXPECT_GT(player->GetSmoothedWetness(), 0.0f);
    EXPECT_EQ(main.wetness[2].x, 0.0f);
    EXPECT_EQ(main.wetness[9].x, 0.0f);
    EXPECT_EQ(main.wetness[1].x, 1.0f) << "the drenched state still shows";
    costumes->SetCharacterCostume(1, before);
}

class PlayerCostumeTest : public PlayerWetnessTest {
protected:
    void SetUp() override
    {
        PlayerWetnessTest::SetUp();
        ASSERT_NE(Make(0), nullptr);
        SetParts("H_VOZ", "_A", {"hat", "H_VOZ_A_P_dry", "H_VOZ_A_P_wet", "H_VOZ_A_P_jyuin"});
        attached[1].kind = 2;
        attached[1].clothParts = 3;
        attached[2].kind = 3;
        attached[2].clothParts = 1;
        System::Input::SetDirectionInputLock(true);  // the wetness stays as set
    }
    void TearDown() override
    {
        System::Input::SetDirectionInputLock(false);
        PlayerWetnessTest::TearDown();
    }
    static testsupport::ClothPartRecordSpec Record(float base, uint8_t flag)
    {
        return testsupport::CountingClothRecord(base, flag);
    }
    // Dry sets of two records, wet sets of one, for each name.
    void UseFile(std::initializer_list<std::string> names)
    {
        std::vector<testsupport::ClothParameterSetSpec> sets;
        for (const std::string& name : names) {
            sets.push_back({name, {Record(0.0f, 10), Record(100.0f, 20)}});
            sets.push_back({name + "_wet", {Record(10.0f, 30)}});
        }
        file = testsupport::BuildClothParameterFile(sets);
        player->SetClothParameterSet(file.data(), file.size());
    }

    std::vector<uint8_t> file;
};

TEST_F(PlayerCostumeTest, TheWetPartsShowOnceSaturated)
{
    Step();
    EXPECT_EQ(Visible("H_VOZ_A_P_dry"), 1);
    EXPECT_EQ(Visible("H_VOZ_A_P_wet"), 0);
    player->SetWetness(1.0f);
    Step();
    EXPECT_EQ(Visible("H_VOZ_A_P_wet"), 0) << "wetness 1 is not saturated";
    player->AddPendingWetness(0.5f);
    Step();
    EXPECT_EQ(Visible("H_VOZ_A_P_dry"), 0);
    EXPECT_EQ(Visible("H_VOZ_A_P_wet"), 1);
    EXPECT_EQ(Visible("hat"), 1);
    EXPECT_TRUE(attached[1].clothCalls.empty()) << "no cloth set, no blend";
}

TEST_F(PlayerCostumeTest, EachPartBlendsItsOwnSetsByTheWetness)
{
    UseFile({"H_VOZ_A_P_dry", "H_VOZ_A_P_wet"});
    player->SetWetness(0.25f);
    Step();
    ASSERT_EQ(attached[1].clothCalls.size(), 1u) << "part 1 has no wet record, part 2 no record at all";
    const auto& [part, p] = attached[1].clothCalls[0];
    EXPECT_EQ(part, 0u);
    EXPECT_FLOAT_EQ(p.gravityScale, 0.75f * 0.0f + 0.25f * 10.0f);
    EXPECT_FLOAT_EQ(p.windNoiseScale, 0.75f * 18.0f + 0.25f * 28.0f) << "the 19th float";
    EXPECT_EQ(p.neighbourPull, 10) << "the dry set's bytes below 0.5";
    ASSERT_EQ(attached[2].clothCalls.size(), 1u) << "the wet part blends its own sets";
    EXPECT_TRUE(main.clothCalls.empty());

    attached[1].clothCalls.clear();
    player->SetWetness(0.5f);
    Step();
    ASSERT_EQ(attached[1].clothCalls.size(), 1u);
    EXPECT_EQ(attached[1].clothCalls[0].second.neighbourPull, 30) << "the wet set's bytes from 0.5";
    EXPECT_EQ(attached[1].clothCalls[0].second.constraintIterations, 32);
}

TEST_F(PlayerCostumeTest, WithoutBothPartsTheMainModelBlendsUnderTheCostumeName)
{
    SetParts("H_VOZ", "_A", {"hat", "H_VOZ_A_P_dry"});
    main.kind = 2;
    main.clothParts = 1;
    UseFile({"H_VOZ_A"});
    player->SetWetness(1.0f);
    Step();
    ASSERT_EQ(main.clothCalls.size(), 1u);
    EXPECT_FLOAT_EQ(main.clothCalls[0].second.gravityScale, 10.0f);
    EXPECT_EQ(Visible("H_VOZ_A_P_dry"), 1) << "no swap with one part";

    // A file of one set blends nothing.
    main.clothCalls.clear();
    file = testsupport::BuildClothParameterFile({{"H_VOZ_A", {Record(0.0f, 10)}}});
    player->SetClothParameterSet(file.data(), file.size());
    Step();
    EXPECT_TRUE(main.clothCalls.empty());
}

// The log tells the first blend that has wetness in it, once, with the
// cloth parts that took a record: a dry blend is no news, and a model whose
// kind carries no cloth (the wet part's, made plain here) blends nothing.
TEST_F(PlayerCostumeTest, TheFirstWetBlendIsToldOnceWithThePartsThatTookARecord)
{
    attached[2].kind = 0;
    UseFile({"H_VOZ_A_P_dry", "H_VOZ_A_P_wet"});
    testsupport::LogCapture log;
    auto told = [&log] {
        std::vector<std::string> lines;
        for (const std::string& l : log.LinesStartingWith("cloth: character type"))
            if (l.find("blends its cloth") != std::string::npos)
                lines.push_back(l);
        return lines;
    };
    player->SetWetness(0.0f);
    Step();
    EXPECT_TRUE(told().empty()) << "a dry blend";
    player->SetWetness(0.25f);
    Step();
    player->SetWetness(0.5f);
    Step();
    // Of the dry part's three cloth parts, one has both records.
    const std::vector<std::string> expected = {"cloth: character type " + std::to_string(character->GetType()) +
                                               " blends its cloth towards its wet set, 1 part(s)"};
    EXPECT_EQ(told(), expected);
    EXPECT_TRUE(attached[2].clothCalls.empty());
}

TEST_F(PlayerCostumeTest, TheClothIsBlendedAgainOnlyWhenTheWetnessOrTheFileChanges)
{
    UseFile({"H_VOZ_A_P_dry", "H_VOZ_A_P_wet"});
    player->SetWetness(0.25f);
    Step();
    ASSERT_EQ(attached[1].clothCalls.size(), 1u);
    Step(3);
    EXPECT_EQ(attached[1].clothCalls.size(), 1u) << "the same wetness is not blended again";
    EXPECT_EQ(attached[2].clothCalls.size(), 1u);
    player->SetWetness(0.75f);
    Step();
    ASSERT_EQ(attached[1].clothCalls.size(), 2u);
    EXPECT_FLOAT_EQ(attached[1].clothCalls[1].second.gravityScale, 0.75f * 10.0f);

    // Another file at the same wetness: its own sets are blended.
    std::vector<uint8_t> other = testsupport::BuildClothParameterFile(
        {{"H_VOZ_A_P_dry", {Record(40.0f, 10)}}, {"H_VOZ_A_P_dry_wet", {Record(80.0f, 30)}}});
    player->SetClothParameterSet(other.data(), other.size());
    Step();
    ASSERT_EQ(attached[1].clothCalls.size(), 3u);
    EXPECT_FLOAT_EQ(attached[1].clothCalls[2].second.gravityScale, 0.25f * 40.0f + 0.75f * 80.0f);
    EXPECT_EQ(attached[2].clothCalls.size(), 2u) << "the wet part has no sets in that file";
    player->SetClothParameterSet(file.data(), file.size());
}

TEST_F(PlayerCostumeTest, ThePartsAreFoundByNameOnceForTheirModelData)
{
    // The names the look-ups are made with come from the game arena (names
    // this long do not fit a string's own room).
    SetParts("H_VOZ_COSTUME", "_LONG",
             {"hat", "H_VOZ_COSTUME_LONG_P_dry", "H_VOZ_COSTUME_LONG_P_wet", "H_VOZ_COSTUME_LONG_P_jyuin"});
    testsupport::RecordingAllocator arena;
    ASSERT_NE(System::ReplaceArena(System::kArenaGame, &arena), nullptr);
    const auto made = [&] { return arena.LiveCount() + arena.FreeCount(); };
    Character::UpdateWetCostumeParts(*character, true, Graphics::WetClothSource{}, 1.0f);
    Character::WriteCostumeMark(*character, 0.5f);
    const int32_t first = made();
    EXPECT_GT(first, 0);
    EXPECT_EQ(Visible("H_VOZ_COSTUME_LONG_P_wet"), 1);
    for (int32_t step = 0; step < 3; ++step) {
        Character::UpdateWetCostumeParts(*character, step % 2 == 0, Graphics::WetClothSource{}, 1.0f);
        Character::WriteCostumeMark(*character, 0.5f);
    }
    EXPECT_EQ(made(), first) << "no name is built again";
    EXPECT_EQ(Visible("H_VOZ_COSTUME_LONG_P_wet"), 1);
    EXPECT_EQ(attached[3].wetness[2].x, 0.5f) << "the mark";

    // Another costume's model data: its own parts are found.
    SetParts("H_VOZ_COSTUME", "_LONG", {"H_VOZ_COSTUME_LONG_P_wet", "H_VOZ_COSTUME_LONG_P_dry", "hat"});
    Character::UpdateWetCostumeParts(*character, true, Graphics::WetClothSource{}, 1.0f);
    EXPECT_GT(made(), first);
    EXPECT_EQ(character->partVisible, (std::vector<uint8_t>{1, 0, 1}));
    System::ReplaceArena(System::kArenaGame, nullptr);
}

// Part numbers come from name lookups less the part index and used to be
// written wherever they pointed; outside the visibility array nothing is.
TEST_F(PlayerCostumeTest, PartsOutsideTheVisibilityArrayAreNotWritten)
{
    character->partVisible.assign(1, 7);  // only "hat" has a flag
    player->AddPendingWetness(2.0f);
    Step();
    ASSERT_TRUE(player->IsSaturated());
    EXPECT_EQ(character->partVisible, std::vector<uint8_t>{7});
    EXPECT_EQ(attached[3].wetness[2].x, player->GetSmoothedWetness()) << "nor the mark";
}

TEST_F(PlayerCostumeTest, TheMarkPartShowsTheMarkStrength)
{
    ASSERT_NE(Make(3), nullptr);
    SetParts("H_VOZ", "_A", {"hat", "H_VOZ_A_P_jyuin"});
    player->SetHudGauge2(2000);
    Step(3);
    const float s = player->GetMarkStrength();
    ASSERT_GT(s, 0.0f);
    const Math::Vector4 expected[3] = {{0.3f, 0.3f, 0.3f, 1.0f}, {0, 0, 0, 0}, {s, s, 0, 0}};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::memcmp(&attached[1].wetness[i], &expected[i], sizeof(expected[i])), 0) << i;
    EXPECT_EQ(attached[0].wetness[2].y, 0.0f) << "other parts keep the wet block";
}

TEST_F(PlayerWetnessTest, TheDrenchedPostEffectIsRequestedAndCancelledOnItsChanges)
{
    ASSERT_NE(Make(0), nullptr);
    Step();
    EXPECT_FALSE(testsupport::StoredPostEffect(10, 3));
    player->SetWetLevel(1);
    Step();
    const std::optional<Graphics::PostEffect::RequestRecord> stored = testsupport::StoredPostEffect(10, 3);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->id, 1);
    Graphics::PostEffect::Cancel(10, 3);
    Step();
    EXPECT_FALSE(testsupport::StoredPostEffect(10, 3)) << "requested on the change only";
    Graphics::PostEffect::Request(10, 1, 3, 0.0f);
    player->SetWetLevel(0);
    Step();
    EXPECT_FALSE(testsupport::StoredPostEffect(10, 3)) << "cancelled";
    Graphics::PostEffect::Request(10, 1, 3, 0.0f);
    Step();
    EXPECT_TRUE(testsupport::StoredPostEffect(10, 3)) << "cancelled on the change only";
}

TEST_F(PlayerWetnessTest, ChangeWetStateStartsOnceAndEndsWithTheActOnlyWithAVariant)
{
    ASSERT_NE(Make(0), nullptr);
    PlayMotionOfKind(0);
    Character::CharacterEffectList& effects = character->effects;
    player->ChangeWetState(true);
    EXPECT_EQ(player->GetWetLevel(), 1);
    ASSERT_TRUE(effects.Has(kDrenchedEffectA));
    ASSERT_TRUE(effects.Has(kDrenchedEffectB));
    effects.Stop(kDrenchedEffectA);
    player->ChangeWetState(true);
    EXPECT_FALSE(effects.Has(kDrenchedEffectA)) << "unchanged: nothing starts";

    player->ChangeWetState(false);
    EXPECT_EQ(player->GetWetLevel(), 0);
    EXPECT_FALSE(effects.Has(kDrenchedEffectB));
    EXPECT_NE(RequestedAct(), kDrenchedEndAct) << "no variant of the current motion";

    for (const uint32_t key : {9u, 10u, 0u, 1u}) {
        Character::CharacterObject::RequestAct(character, -1);
        GiveMotionVariant(key);
        player->ChangeWetState(true);
        player->ChangeWetState(false);
        EXPECT_EQ(RequestedAct(), kDrenchedEndAct) << "variant kind " << key;
    }
    Character::CharacterObject::RequestAct(character, -1);
    GiveMotionVariant(2);
    player->ChangeWetState(true);
    player->ChangeWetState(false);
    EXPECT_NE(RequestedAct(), kDrenchedEndAct) << "kind 2 does not count";
    Character::CharacterObject::RequestAct(character, -1);
    player->ChangeWetState(false);
    EXPECT_NE(RequestedAct(), kDrenchedEndAct) << "already off: nothing";
    StopMotion();
}

TEST_F(PlayerWetnessTest, TheFloorChoosesBareFeetOrFootwearFromTheFirstCompleteRow)
{
    ASSERT_NE(Make(0), nullptr);
    // Row 1 lacks its footwear part; rows 3 and 5 are complete.
    SetParts("H_DIZ", "_A", {"H_VOZ_A_P_socks_dry", "H_DIZ_A_P_socks_dry", "H_DIZ_A_P_shoes_dry",
                             "H_VUD_A_P_sox", "H_VUD_A_P_shoes"});
    Step();
    EXPECT_EQ(Visible("H_DIZ_A_P_shoes_dry"), 1);
    EXPECT_EQ(Visible("H_DIZ_A_P_socks_dry"), 0);
    EXPECT_EQ(Visible("H_VOZ_A_P_socks_dry"), 1) << "an incomplete row is skipped";
    EXPECT_EQ(Visible("H_VUD_A_P_sox"), 1) << "the search stops at the first complete row";

    Game::ZoneManager::GetInstance()->SetCurrentZone(25);
    character->moveState.groundBelow.flag = 1;
    character->moveState.groundBelow.attribute = 0x80000;
    ASSERT_TRUE(character->moveState.QueryZone());
    Step();
    Game::ZoneManager::GetInstance()->SetCurrentZone(0);
    EXPECT_EQ(Visible("H_DIZ_A_P_shoes_dry"), 0);
    EXPECT_EQ(Visible("H_DIZ_A_P_socks_dry"), 1);
    EXPECT_EQ(Visible("H_VUD_A_P_shoes"), 1);
}

}  // namespace

namespace {

// The log tells each time her moves start taking her for wet, as her update
// publishes it: once while she stays wet, again once she has dried and is
// wet anew.
TEST_F(PlayerWetnessTest, EachTimeHerMovesTakeHerForWetIsToldOnce)
{
    ASSERT_NE(Make(0), nullptr);
    Weather().SetRainEnabled(false);
    testsupport::LogCapture log;
    struct State {
        float wetness;
        int32_t wetLevel;
    };
    const State states[] = {{0.0f, 0}, {0.5f, 0}, {0.5f, 0}, {0.0f, 0}, {0.0f, 2}, {0.0f, 2}};
    for (const State& s : states) {
        player->SetWetness(s.wetness);
        player->SetWetLevel(s.wetLevel);
        Step();
    }
    EXPECT_EQ(log.LinesStartingWith("player: moves"),
              (std::vector<std::string>{"player: moves as wet", "player: moves as wet"}));
}

// Her own moves turn more slowly while she is wet: the move state reads the
// wetness and the wet level of the player object that the update left.
TEST_F(PlayerWetnessTest, AWetPlayerTurnsMoreSlowlyInHerOwnMoves)
{
    struct Case {
        const char* name;
        float wetness;
        int32_t wetLevel;
        float limit;  // the turn of one step of mode 2 toward +x
    };
    const Case cases[] = {
        {"dry", 0.0f, 0, 0.1308997f},
        {"wetness below the wet line", 0.05f, 0, 0.1308997f},
        {"wetness above the wet line", 0.5f, 0, 0.1308997f * 0.6f},
        {"wet level set", 0.0f, 2, 0.1308997f * 0.6f},
    };
    for (const Case& c : cases) {
        ASSERT_NE(Make(0), nullptr) << c.name;
        Weather().SetRainEnabled(false);
        player->SetWetness(c.wetness);
        player->SetWetLevel(c.wetLevel);
        Character::MoveState& move = character->moveState;
        move.Init();
        move.SetMode(2);
        move.SetDirection(Math::Vector4{1, 0, 0, 0});
        character->SetWorldMatrix(Math::Matrix44{
            {Math::Vector4{1, 0, 0, 0}, Math::Vector4{0, 1, 0, 0}, Math::Vector4{0, 0, 1, 0}, Math::Vector4{0, 0, 0, 1}}});
        Step();
        const Math::Vector4& forward = character->GetWorldMatrix().r[2];
        EXPECT_NEAR(std::atan2(forward.x, forward.z), c.limit, 1e-5f) << c.name;
    }
}

}  // namespace

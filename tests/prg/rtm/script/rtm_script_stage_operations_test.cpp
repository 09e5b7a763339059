#include "rtm/script/rtm_script_stage_operations.h"

#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <string>
#include <vector>

#include "system/singleton_ptr.h"
#include "effect/effect_manager.h"
#include "game/environment/weather_state.h"
#include "support/arena_scope.h"
#include "support/effect/effect_manager_rig.h"
#include "support/effect/effect_stage_data_writer.h"
#include "support/name_table_writer.h"
#include "support/package_writer.h"
#include "support/rtm/rtm_operation_rig.h"

namespace {

using Rtm::RtmAppScriptResource;

class RtmStageOperations : public testsupport::RtmOperationRig {
protected:
    void SetUp() override
    {
        RtmOperationRig::SetUp();
        Game::Environment::CreateWeatherState();
    }
    void TearDown() override
    {
        Game::Environment::DestroyWeatherState();
        RtmOperationRig::TearDown();
    }
    Game::Environment::WeatherState& Weather() { return *Game::Environment::GetWeatherState(); }
};

TEST_F(RtmStageOperations, ParticleRainKeepsItsCountsAsIntegers)
{
    Rtm::RtmScriptOperateBase* rain = FromXml(
        "<ParticleRain TargetFrame=\"3\" Target=\"x\" rain_count=\"2048\" rain_center=\"3\" color=\"1 2 3 4\" "
        "splash_generate_count=\"16\" ripple_scale_anime_end=\"12\"/>");
    const auto* typed = dynamic_cast<RtmAppScriptResource::RtmScriptParticleRainOperate*>(rain);
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->GetRainCount(), 2048);
    EXPECT_EQ(typed->GetLane(5, 3), 2048u) << "integer bits, not a float";
    EXPECT_EQ(typed->GetLane(6, 1), 3u);
    EXPECT_EQ(typed->GetLane(11, 2), 16u);
    EXPECT_EQ(std::bit_cast<float>(typed->GetLane(0, 3)), 4.0f) << "vectors fill all four lanes";
    EXPECT_EQ(std::bit_cast<float>(typed->GetLane(3, 2)), 1500.0f) << "range default";
    const std::string text = Written(*rain);
    EXPECT_NE(text.find("<ParticleRain Enable=\"1\" color=\"1.000000 2.000000 3.000000\""), std::string::npos) << text;
    EXPECT_NE(text.find("speed_max=\"50.000000\" rain_count=\"2048\" rain_width=\"0.006000\" rain_center=\"3\""),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("splash_generate_count=\"16\" ripple_life=\"20.000000\""), std::string::npos) << text;
    EXPECT_NE(text.find("ripple_scale_anime_end=\"12.000000\" TargetFrame=\"3.000000\" />"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("Target="), std::string::npos) << text;
}

TEST_F(RtmStageOperations, ParticleRainCountsOutOfRangeKeepTheirDefaultAndNegativeOnesGoOverAsBits)
{
    Rtm::RtmScriptOperateBase* rain = FromXml(
        "<ParticleRain TargetFrame=\"3\" rain_count=\"-1\" splash_generate_count=\"99999999999\"/>");
    const auto* typed = dynamic_cast<RtmAppScriptResource::RtmScriptParticleRainOperate*>(rain);
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->GetLane(5, 3), 0xFFFFFFFFu) << "the script's integer, as it stands";
    EXPECT_EQ(typed->GetRainCount(), -1);
    EXPECT_EQ(typed->GetSplashGenerateCount(), 8) << "a count past int32 keeps the default";
    Run(rain, {{2.5f, 1.0f}});
    EXPECT_EQ(Weather().GetRainCount(), 0xFFFFFFFFu) << "the rain context bounds it when it reads the packet";
}

TEST_F(RtmStageOperations, ParticleRainHandsOverThirteenRowsEvenWhenItSwitchesTheRainOff)
{
    Rtm::RtmScriptOperateBase* rain =
        FromXml("<ParticleRain TargetFrame=\"3\" Enable=\"0\" alpha_max=\"0.5\" ripple_scale_anime_end=\"12\"/>");
    Weather().SetRainEnabled(true);
    Weather().Parameters()[13][0] = 77.0f;
    Run(rain, {{1.5f, 1.0f}});
    EXPECT_TRUE(Weather().IsRainEnabled()) << "not yet";
    Run(rain, {{2.5f, 1.0f}});
    EXPECT_FALSE(Weather().IsRainEnabled());
    EXPECT_EQ(Weather().Parameters()[3][1], 0.5f);
    EXPECT_EQ(std::bit_cast<uint32_t>(Weather().Parameters()[5][3]), 1024u);
    EXPECT_EQ(std::bit_cast<uint32_t>(Weather().Parameters()[11][2]), 8u);
    EXPECT_EQ(Weather().Parameters()[12][3], 5.0f);
    EXPECT_EQ(Weather().Parameters()[13][0], 77.0f) << "row 13 is the operation's own";
    Rtm::RtmScriptOperateBase* on = FromRecord(testsupport::RtmScriptRecord(14, 3.0f, ""));
    Run(on, {{2.5f, 1.0f}});
    EXPECT_TRUE(Weather().IsRainEnabled()) << "a compiled rain is enabled";
}

TEST_F(RtmStageOperations, WetRateClampsAndSetsItsFlagFromTheFirstFadeUpdate)
{
    Rtm::RtmScriptOperateBase* wet =
        FromXml("<WetRate TargetFrame=\"40\" Target=\"wearer\" FadeinFrame=\"30\" wet_value=\"1.5\" blackwet_flag=\"2\"/>");
    Rtm::RtmCharacterWork* work = Character("wearer");
    Run(wet, Frames(0.0f, 9.0f));
    EXPECT_EQ(work->GetWetFlag(), 0);
    Run(wet, {{9.0f, 1.0f}});
    EXPECT_EQ(work->GetWetFlag(), 1) << "set in the first fade update";
    EXPECT_EQ(work->GetWetRate(), 0.0f) << "p = 0 at the window's start";
    Run(wet, Frames(10.0f, 25.0f));
    EXPECT_GT(work->GetWetRate(), 0.5f);
    Run(wet, Frames(25.0f, 40.0f));
    EXPECT_EQ(work->GetWetRate(), 1.0f);
    const std::string text = Written(*wet);
    EXPECT_NE(text.find("Target=\"wearer\" FadeinFrame=\"30.000000\" wet_value=\"1.500000\" blackwet_flag=\"2\""),
              std::string::npos)
        << text;
    Run(FromXml("<WetRate TargetFrame=\"2\" Target=\"light\" wet_value=\"1\"/>"), {{1.5f, 1.0f}});
}

TEST_F(RtmStageOperations, WaterShaderWritesBackAllButTheFourthComponents)
{
    Rtm::RtmScriptOperateBase* water = FromXml(
        "<WaterShader TargetFrame=\"1\" Target=\"t\" refractive_index=\"1 2 3 4\" depth=\"7\" bottom=\"-3\"/>");
    const std::string text = Written(*water);
    EXPECT_NE(text.find("<WaterShader TargetFrame=\"1.000000\" refractive_index=\"1.000000 2.000000 3.000000\" "
                        "reflection_color=\"1.000000 1.000000 1.000000\" depth=\"7.000000\" amplitude=\"0.300000\" "
                        "top=\"1.000000\" bottom=\"-3.000000\" bump_base_scale=\"1.000000\" "
                        "bump_interaction_scale=\"1.000000\" />"),
              std::string::npos)
        << text;
    Run(water, {{0.5f, 1.0f}});
}

// The real effect manager with one stage-effect record of event id 0 and
// one of id 5, both placeable.
class RtmStageEffectOperations : public testsupport::RtmOperationRig {
protected:
    static bool FindAnything(const uint32_t*, int32_t, Math::Matrix44* out)
    {
        *out = Math::Matrix44{};
        return true;
    }
    void SetUp() override
    {
        RtmOperationRig::SetUp();
        m_effects = std::make_unique<testsupport::EffectManagerRig>(false);
        testsupport::NameIndexWriter names("effects", 3, false);
        names.Add("fx_stage", "");
        testsupport::ItemPackageSpec spec;
        spec.items.resize(3, std::vector<uint8_t>(4, 0));
        spec.nameIndex = names.Build();
        const testsupport::ItemPackageFile file = testsupport::BuildItemPackage(spec);
        m_package.ParseImage(file.bytes.data(), file.bytes.size());
        Manager().RegisterEffectData(kSlot, &m_package, 0);
        Effect::Manager::SetStageObjectFinder(&FindAnything);
        static constexpr uint32_t kKey[2] = {1, 2};
        Effect::Manager::RegisterStageObjectKey(0, kKey);
        m_image = testsupport::BuildStageEffectData({{kSlot - 2, 0, 0, 0, -1.0f, -1.0f, 0, 0, "fx_stage"},
                                                     {kSlot - 2, 0, 0, 0, -1.0f, -1.0f, 0, 5, "fx_stage"}});
        Manager().SetStageEffectImage(m_image.data(), m_image.size());
    }
    void TearDown() override
    {
        RtmOperationRig::TearDown();  // destroys the operations, which may undo their changes
        Manager().SetStageEffectImage(nullptr, 0);
        Manager().ReleaseEffectData(kSlot, 0);
        Effect::Manager::SetStageObjectFinder(nullptr);
        Effect::Manager::ClearStageObjectKeys();
        m_effects.reset();
    }
    Effect::Manager& Manager() { return m_effects->Manager(); }

    static constexpr int32_t kSlot = 76;
    std::unique_ptr<testsupport::EffectManagerRig> m_effects;
    Effect::EffectDataResource m_package{"fx", nullptr};
    std::vector<uint8_t> m_image;
};

TEST_F(RtmStageEffectOperations, AnXmlStageEffectStopsIdZeroAndStartsItAgainWhenDestroyed)
{
    Manager().StartStageEffect(0);
    ASSERT_TRUE(Manager().IsStageEffectActive(0));
    RtmAppScriptResource script("RES:/rtm/s.rtmscript", nullptr, Rtm::kRtmScriptText);
    script.ParseXmlText("<R><Cut Name=\"c\"><StageEffect TargetFrame=\"3\" Target=\"x\"/></Cut></R>");
    Rtm::RtmScriptOperateBase* stage = (*script.FindCut("c"))[0];
    Run(stage, {{2.5f, 1.0f}});
    EXPECT_FALSE(Manager().IsStageEffectActive(0));
    EXPECT_EQ(dynamic_cast<RtmAppScriptResource::RtmScriptStageEffectOperate*>(stage)->GetChanged(), 1);
    std::string text;
    script.PrintXml(&text);
    EXPECT_EQ(text.find("StageEffect"), std::string::npos) << "writes no element";
    script.FindCut("c")->Clear();
    EXPECT_TRUE(Manager().IsStageEffectActive(0)) << "undone with the script";
}

TEST_F(RtmStageEffectOperations, ACompiledStageEffectRecordsOnlyARealChange)
{
    struct Case {
        const char* name;
        uint32_t id;
        uint32_t enable;
        bool runningBefore;
        uint8_t changed;
        bool runningAfter;
    };
    const Case cases[] = {
        {"starts id 5", 5, 1, false, 1, true},
        {"already running", 5, 1, true, 0, true},
        {"stops id 5", 5, 0, true, 1, false},
        {"nothing to stop", 5, 0, false, 0, false},
        {"id 275 starts nothing", 275, 1, false, 1, false},
        {"id 275 never runs", 275, 0, false, 0, false},
    };
    for (const Case& c : cases) {
        Manager().StopStageEffect(5);
        if (c.runningBefore)
            Manager().StartStageEffect(5);
        testsupport::RtmScriptRecordSpec record = testsupport::RtmScriptRecord(25, 3.0f, "x");
        testsupport::AppendRtmScriptWord(&record.extra, c.id);
        testsupport::AppendRtmScriptWord(&record.extra, c.enable);
        auto* stage = dynamic_cast<RtmAppScriptResource::RtmScriptStageEffectOperate*>(FromRecord(record));
        ASSERT_NE(stage, nullptr) << c.name;
        Run(stage, {{2.5f, 1.0f}});
        EXPECT_EQ(stage->GetChanged(), c.changed) << c.name;
        EXPECT_EQ(Manager().IsStageEffectActive(static_cast<int32_t>(c.id)), c.runningAfter) << c.name;
        Rtm::RtmScriptOperateBase* copy = stage->Clone();
        EXPECT_EQ(dynamic_cast<RtmAppScriptResource::RtmScriptStageEffectOperate*>(copy)->GetChanged(), c.changed)
            << "a clone inherits the change";
        Rtm::DestroyRtmScriptOperate(copy);
    }
}

TEST(RtmStageEffectUndo, DoesNothingOnceTheEffectManagerIsGone)
{
    testsupport::ArenaScope arenas;
    RtmAppScriptResource script("RES:/rtm/u_prg.rtmscrbin", nullptr, Rtm::kRtmScriptCompiled);
    testsupport::RtmScriptRecordSpec record = testsupport::RtmScriptRecord(25, 3.0f, "x");
    testsupport::AppendRtmScriptWord(&record.extra, 275);
    testsupport::AppendRtmScriptWord(&record.extra, 1);
    const testsupport::RtmScriptFile file = testsupport::BuildRtmScript({{testsupport::RtmScriptName("c"), {record}}});
    script.ParseCompiled(file.bytes.data(), file.bytes.size());
    Rtm::RtmScriptOperateBase* stage = (*script.FindCut("c"))[0];
    stage->Execute(nullptr, 2.5f, 1.0f);
    ASSERT_EQ(dynamic_cast<RtmAppScriptResource::RtmScriptStageEffectOperate*>(stage)->GetChanged(), 1);
    System::SingletonPtr<Effect::Manager>::Holder().Handle(System::SingletonInvalidateEvent{});
    script.FindCut("c")->Clear();
    EXPECT_EQ(System::SingletonPtr<Effect::Manager>::Holder().Peek(), nullptr) << "not made again to undo";
}

}  // namespace

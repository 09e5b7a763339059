#include "rtm/script/rtm_script_filter_operations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "support/layout/common_fade_scope.h"
#include "support/rtm/rtm_operation_rig.h"
#include "support/rtm/rtm_script_writer.h"
#include "support/seed_corpus.h"

namespace {

using Rtm::RtmAppScriptResource;
using testsupport::RtmRigStep;

constexpr float kFilterTolerance = 1e-4f;

using RtmFilterOperations = testsupport::RtmOperationRig;

// The fade leads up to the frame from wherever the value stands, so a
// fade entered late (after a restart) still lands exactly.
TEST_F(RtmFilterOperations, VignettingEasesOverItsFadeFramesAndLandsExactly)
{
    Rtm::RtmScriptOperateBase* vignetting =
        FromXml("<VignettingFilter TargetFrame=\"20\" vignetting_value=\"1.0\" FadeinFrame=\"10\"/>");
    ASSERT_NE(vignetting, nullptr);
    struct Case {
        float from;
        std::vector<std::pair<float, float>> after;  // (update's start, value after it)
    };
    const Case cases[] = {
        {9.0f, {{9.0f, 0.5f}, {10.0f, 0.5122f}, {14.0f, 0.75f}, {18.0f, 0.9878f}, {19.0f, 1.0f}}},
        {17.0f, {{17.0f, 0.7683f}, {18.0f, 0.9406f}, {19.0f, 1.0f}}},
    };
    for (const Case& c : cases) {
        m_player.vignetting = 0.5f;
        size_t checked = 0;
        for (float time = c.from; time < 20.0f; time += 1.0f) {
            vignetting->Execute(&m_player, time, 1.0f);
            if (checked < c.after.size() && c.after[checked].first == time) {
                EXPECT_NEAR(m_player.vignetting, c.after[checked].second, kFilterTolerance)
                    << "from " << c.from << ", update " << time;
                ++checked;
            }
        }
        EXPECT_EQ(checked, c.after.size());
        EXPECT_EQ(m_player.vignetting, 1.0f) << "exactly the target at its frame";
        vignetting->Execute(&m_player, 20.0f, 1.0f);
        EXPECT_EQ(m_player.vignetting, 1.0f);
    }
}

TEST_F(RtmFilterOperations, NoiseTakesItsDefaultsAndWithoutFadeFramesChangesOnlyAtItsFrame)
{
    Rtm::RtmScriptOperateBase* noise = FromXml("<NoiseFilter TargetFrame=\"10\" Target=\"x\" noize_scale=\"0.75\"/>");
    ASSERT_NE(noise, nullptr);
    const auto& typed = dynamic_cast<const RtmAppScriptResource::RtmScriptNoiseFilterOperate&>(*noise);
    const float expected[6] = {0.75f, 0.0001f, 1.0f, 2.0f, 0.0f, 1.0f};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(typed.GetNoise().values[i], expected[i]) << i;
    EXPECT_EQ(typed.GetFadeinFrame(), 0.0f);

    for (float& value : m_player.noiseParams)
        value = 5.0f;
    Run(noise, {{8.0f, 1.0f}, {9.0f, 0.5f}});
    EXPECT_EQ(m_player.noiseParams[0], 5.0f) << "no fade frames: no change before the frame";
    Run(noise, {{9.5f, 1.0f}});
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(m_player.noiseParams[i], expected[i]) << i;
    for (float& value : m_player.noiseParams)
        value = 5.0f;
    Run(noise, {{9.5f, 1.0f}}, false);
    EXPECT_EQ(m_player.noiseParams[0], 5.0f) << "no player";
}

TEST_F(RtmFilterOperations, GhostFilterStoresTheScaleAndSwitchesTheFilterOnCharactersOnly)
{
    struct Case {
        const char* name;
        std::string xml;
        float scale;
        int32_t filterOff;
    };
    const Case cases[] = {
        {"enable 0", "<GhostFilter TargetFrame=\"5\" Target=\"ghost\" DistortScale=\"0.8\" Enable=\"0\"/>", 0.8f, 1},
        {"enable 1", "<GhostFilter TargetFrame=\"5\" Target=\"ghost\" DistortScale=\"0.3\"/>", 0.3f, 0},
    };
    for (const Case& c : cases) {
        Rtm::RtmCharacterWork* ghost = Character("ghost");
        ASSERT_NE(ghost, nullptr);
        ghost->ghostParamDirty = 0;
        ghost->ghostFilterOff = 3;
        Run(FromXml(c.xml), {{4.5f, 1.0f}});
        EXPECT_EQ(ghost->ghostDistortScale, c.scale) << c.name;
        EXPECT_EQ(ghost->ghostFilterOff, c.filterOff) << c.name;
        EXPECT_EQ(ghost->ghostParamDirty, 1) << c.name;
    }
    // An item has no character work: nothing happens, and nothing breaks.
    Run(FromXml("<GhostFilter TargetFrame=\"5\" Target=\"item\" DistortScale=\"0.8\"/>"), {{4.5f, 1.0f}});
    Run(FromXml("<GhostFilter TargetFrame=\"5\" Target=\"nobody\" DistortScale=\"0.8\"/>"), {{4.5f, 1.0f}});
}

TEST_F(RtmFilterOperations, FeedbackBlurAsksForItsPresetOrWithdrawsIt)
{
    struct Case {
        const char* name;
        Rtm::RtmScriptOperateBase* operation;
        int32_t preset;
    };
    testsupport::RtmScriptRecordSpec record = testsupport::RtmScriptRecord(26, 3.0f, "");
    testsupport::AppendRtmScriptWord(&record.extra, 9);
    const Case cases[] = {
        {"enable 0", FromXml("<FeedbackBlur TargetFrame=\"3\" preset_id=\"4\" enable=\"0\"/>"), -1},
        {"enabled", FromXml("<FeedbackBlur TargetFrame=\"3\" preset_id=\"4\"/>"), 4},
        {"compiled", FromRecord(record), 9},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.operation, nullptr) << c.name;
        m_player.feedbackBlurChanged = 0;
        Run(c.operation, {{2.5f, 1.0f}});
        EXPECT_EQ(m_player.feedbackBlurChanged, 1) << c.name;
        EXPECT_EQ(m_player.feedbackBlurPreset, c.preset) << c.name;
    }
}

TEST_F(RtmFilterOperations, DepthMapRangeAndTransparencyApplyAtTheirFrames)
{
    Run(FromXml("<DepthMapRange TargetFrame=\"3\" Min=\"900\" Max=\"10\"/>"), {{2.5f, 1.0f}});
    EXPECT_EQ(m_player.GetDepthMapMin(), 900.0f) << "the order is not checked";
    EXPECT_EQ(m_player.GetDepthMapMax(), 10.0f);

    Rtm::RtmObject* wearer = Object("wearer");
    Rtm::RtmScriptOperateBase* transparency =
        FromXml("<Transparency TargetFrame=\"20\" Target=\"wearer\" Transparency=\"0\" FadeinFrame=\"10\"/>");
    wearer->SetTransparency(1.0f);
    Run(transparency, Frames(10.0f, 15.0f));
    EXPECT_NEAR(wearer->GetTransparency(), 0.5f, kFilterTolerance);
    Run(transparency, Frames(15.0f, 20.0f));
    EXPECT_EQ(wearer->GetTransparency(), 0.0f);
}

TEST_F(RtmFilterOperations, ConstantFadeStartsTheScreenFadeWithWholeFramesAndPriority12)
{
    testsupport::CommonFadeScope scope(&m_arena);
    Layout::LayoutCommonFade& fade = scope.Fade();
    struct Case {
        const char* name;
        std::string xml;
        int32_t state;
        int32_t colour;
        int32_t updatesToEnd;
    };
    const Case cases[] = {
        {"black over 2.9", "<ConstantFade TargetFrame=\"3\" FadeinFrame=\"2.9\"/>", Layout::LayoutCommonFade::kCovering,
         Layout::LayoutCommonFade::kBlack, 2},
        {"white", "<ConstantFade TargetFrame=\"3\" isWhite=\"1\" FadeinFrame=\"4\"/>",
         Layout::LayoutCommonFade::kCovering, Layout::LayoutCommonFade::kWhite, 4},
        {"enable 0 uncovers though white", "<ConstantFade TargetFrame=\"3\" enable=\"0\" isWhite=\"1\" FadeinFrame=\"3\"/>",
         Layout::LayoutCommonFade::kUncovering, -1, 3},
    };
    for (const Case& c : cases) {
        fade.Reset();
        if (c.state == Layout::LayoutCommonFade::kUncovering)
            fade.StartFadeOutBlack(0, 0);
        fade.drawPriority = 0;
        Run(FromXml(c.xml), {{2.0f, 0.5f}});
        EXPECT_EQ(fade.drawPriority, 0) << c.name << ": not before its frame";
        Run(FromXml(c.xml), {{2.5f, 1.0f}});
        EXPECT_EQ(fade.GetState(), c.state) << c.name;
        EXPECT_EQ(fade.drawPriority, Rtm::kRtmConstantFadePriority) << c.name;
        if (c.colour >= 0) {
            EXPECT_EQ(fade.GetColour(), c.colour) << c.name;
        }
        // The ramp takes exactly the whole frames.
        const float end = c.state == Layout::LayoutCommonFade::kCovering ? 255.0f : 0.0f;
        for (int32_t i = 1; i < c.updatesToEnd; ++i)
            fade.Update();
        EXPECT_NE(fade.GetAlpha(), end) << c.name << ": one update short";
        fade.Update();
        EXPECT_EQ(fade.GetAlpha(), end) << c.name;
    }
    fade.Reset();
    // Without the layout nothing happens.
    Layout::SetCommonFade(nullptr);
    Run(FromXml("<ConstantFade TargetFrame=\"3\"/>"), {{2.5f, 1.0f}});
}

TEST_F(RtmFilterOperations, ConstantFadeFramesOfNaNOrBeyondInt32AreHeldInRange)
{
    testsupport::RtmScriptRecordSpec record = testsupport::RtmScriptRecord(18, 3.0f, "");
    testsupport::AppendRtmScriptWord(&record.extra, 1);
    testsupport::AppendRtmScriptWord(&record.extra, 0);
    struct Case {
        float frames;
        int32_t expected;
    };
    const Case cases[] = {
        {2.9f, 2},
        {-2.9f, -2},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {1e10f, std::numeric_limits<int32_t>::max() - 127},
        {-1e10f, std::numeric_limits<int32_t>::min()},
    };
    for (const Case& c : cases) {
        testsupport::RtmScriptRecordSpec withFrames = record;
        testsupport::AppendRtmScriptFloat(&withFrames.extra, c.frames);
        const auto* fade = dynamic_cast<const RtmAppScriptResource::RtmScriptConstantFadeOperate*>(FromRecord(withFrames));
        ASSERT_NE(fade, nullptr) << c.frames;
        EXPECT_EQ(fade->GetFadeFrames(), c.expected) << c.frames;
    }
}

// Attributes go out in the tabled order; "Target" only where tabled, and
// a clone writes what its original does.
TEST_F(RtmFilterOperations, WritingFollowsTheTabledOrders)
{
    struct Case {
        std::string xml;
        std::string line;
    };
    const Case cases[] = {
        {"<NoiseFilter TargetFrame=\"1\" Target=\"dropped\" noize_scale=\"0.5\"/>",
         "<NoiseFilter TargetFrame=\"1.000000\" FadeinFrame=\"0.000000\" noize_scale=\"0.500000\" "
         "snow_noise_scale=\"0.000100\" noise_detail_value=\"1.000000\" noise_update_interval=\"2.000000\" "
         "noise_random_range_min=\"0.000000\" noise_random_range_max=\"1.000000\" />"},
        {"<VignettingFilter TargetFrame=\"2\" Target=\"dropped\"/>",
         "<VignettingFilter TargetFrame=\"2.000000\" FadeinFrame=\"0.000000\" vignetting_value=\"0.500000\" />"},
        {"<GhostFilter TargetFrame=\"3\" Target=\"ghost\" FadeinFrame=\"2\"/>",
         "<GhostFilter TargetFrame=\"3.000000\" Target=\"ghost\" FadeinFrame=\"2.000000\" DistortScale=\"0.000000\" "
         "Enable=\"1\" />"},
        {"<FeedbackBlur TargetFrame=\"4\" preset_id=\"6\"/>",
         "<FeedbackBlur TargetFrame=\"4.000000\" Target=\"\" preset_id=\"6\" enable=\"1\" />"},
        {"<DepthMapRange TargetFrame=\"5\" Target=\"dropped\"/>",
         "<DepthMapRange TargetFrame=\"5.000000\" Min=\"30.000000\" Max=\"1000.000000\" />"},
        {"<ConstantFade TargetFrame=\"6\" isWhite=\"1\"/>",
         "<ConstantFade TargetFrame=\"6.000000\" FadeinFrame=\"0.000000\" enable=\"1\" isWhite=\"1\" />"},
        {"<Transparency TargetFrame=\"7\" Target=\"item\"/>",
         "<Transparency TargetFrame=\"7.000000\" Target=\"item\" Transparency=\"1.000000\" FadeinFrame=\"0.000000\" />"},
    };
    for (const Case& c : cases) {
        Rtm::RtmScriptOperateBase* operation = FromXml(c.xml);
        ASSERT_NE(operation, nullptr) << c.xml;
        EXPECT_EQ(WrittenLine(*operation), c.line);
    }
}

}  // namespace

namespace {

// Every element and attribute of the filter, movie and presentation
// operations, in both script forms.
TEST(RtmScriptFilterMoviePresentationSeeds, SeedsAreWhatTheWritersMake)
{
    using testsupport::AppendRtmScriptFloat;
    using testsupport::AppendRtmScriptString;
    using testsupport::AppendRtmScriptWord;
    using testsupport::RtmScriptRecord;
    std::vector<testsupport::RtmScriptRecordSpec> records;
    for (int32_t type : {3, 4, 6, 12, 13, 19, 20, 21, 22, 28})
        records.push_back(RtmScriptRecord(type, static_cast<float>(type), "o"));
    testsupport::RtmScriptRecordSpec blur = RtmScriptRecord(26, 1.0f, "");
    AppendRtmScriptWord(&blur.extra, 2);
    testsupport::RtmScriptRecordSpec fade = RtmScriptRecord(18, 2.0f, "");
    AppendRtmScriptWord(&fade.extra, 1);
    AppendRtmScriptWord(&fade.extra, 1);
    AppendRtmScriptFloat(&fade.extra, 2.5f);
    testsupport::RtmScriptRecordSpec scale = RtmScriptRecord(16, 3.0f, "");
    AppendRtmScriptFloat(&scale.extra, 4.0f);
    AppendRtmScriptFloat(&scale.extra, 2.0f);
    testsupport::RtmScriptRecordSpec visible = RtmScriptRecord(17, 4.0f, "wearer");
    AppendRtmScriptString(&visible.extra, "P_a");
    AppendRtmScriptWord(&visible.extra, 1);
    testsupport::RtmScriptRecordSpec subtitle = RtmScriptRecord(24, 5.0f, "");
    AppendRtmScriptWord(&subtitle.extra, 1200);
    AppendRtmScriptWord(&subtitle.extra, 0);
    testsupport::RtmScriptRecordSpec vibrate = RtmScriptRecord(29, 6.0f, "");
    AppendRtmScriptWord(&vibrate.extra, 25);
    testsupport::RtmScriptRecordSpec roll = RtmScriptRecord(30, 7.0f, "");
    AppendRtmScriptWord(&roll.extra, 900);
    for (const auto& record : {blur, fade, scale, visible, subtitle, vibrate, roll})
        records.push_back(record);
    const testsupport::RtmScriptFile compiled = testsupport::BuildRtmScript({{testsupport::RtmScriptName("c"), records}});
    testsupport::CheckOrWriteSeedCorpus("rtm_script_compiled", {{"filters_movies_presentation", compiled.bytes}});

    const std::string xml =
        "<RtmAppScript><GrobalOperate><CutInfo TargetFrame=\"0\" Target=\"c\"/></GrobalOperate><Cut Name=\"c\">"
        "<NoiseFilter TargetFrame=\"1\" FadeinFrame=\"2\" noize_scale=\"0.5\" snow_noise_scale=\"0.1\" "
        "noise_detail_value=\"2\" noise_update_interval=\"3\" noise_random_range_min=\"0.2\" noise_random_range_max=\"0.8\"/>"
        "<VignettingFilter TargetFrame=\"2\" FadeinFrame=\"1\" vignetting_value=\"0.9\"/>"
        "<GhostFilter TargetFrame=\"3\" Target=\"ghost\" FadeinFrame=\"1\" DistortScale=\"0.5\" Enable=\"0\"/>"
        "<FeedbackBlur TargetFrame=\"4\" preset_id=\"3\" enable=\"0\"/>"
        "<DepthMapRange TargetFrame=\"5\" Min=\"10\" Max=\"500\"/>"
        "<ConstantFade TargetFrame=\"6\" enable=\"1\" isWhite=\"1\" FadeinFrame=\"2.9\"/>"
        "<Transparency TargetFrame=\"7\" Target=\"item\" Transparency=\"0.5\" FadeinFrame=\"3\"/>"
        "<PreloadMovie TargetFrame=\"8\" Target=\"EV0101\"/><PlayMovie TargetFrame=\"9\" Target=\"EV0101\"/>"
        "<StopMovie TargetFrame=\"10\"/><PasteMovie TargetFrame=\"11\" Target=\"wearer\"/>"
        "<TimeScale TargetFrame=\"12\" FadeinFrame=\"2\" timescale=\"0.5\"/>"
        "<LocalTimer TargetFrame=\"13\" Target=\"wearer\" Parts=\"P_a\" Enable=\"1\" Play=\"1\" Reset=\"1\" Speed=\"2\"/>"
        "<PartsVisible TargetFrame=\"14\" Target=\"wearer\" Parts=\"P_a\" Visible=\"1\"/>"
        "<SubTitle TargetFrame=\"15\"/><TitleLogo TargetFrame=\"16\"/><StaffRoll TargetFrame=\"17\" framelength=\"900\"/>"
        "<Vibrate TargetFrame=\"18\" type=\"25\"/></Cut></RtmAppScript>";
    testsupport::CheckOrWriteSeedCorpus("rtm_script_xml",
                                        {{"filters_movies_presentation", std::vector<uint8_t>(xml.begin(), xml.end())}});
}

}  // namespace

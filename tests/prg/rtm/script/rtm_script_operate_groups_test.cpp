#include "rtm/script/rtm_script_operate_groups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rtm/script/rtm_app_script_resource.h"
#include "rtm/script/rtm_script_operations.h"
#include "support/arena_scope.h"
#include "support/rtm/rtm_script_writer.h"
#include "support/seed_corpus.h"

namespace {

using Rtm::RtmAppScriptResource;

// Every compiled type is made by its group or its stand-in under its own
// name, from XML and from a record alike.
TEST(RtmScriptOperateGroups, EveryTypeIsMadeUnderItsName)
{
    testsupport::ArenaScope arenas;
    for (int32_t type = 0; type < Rtm::kRtmScriptTypeCount; ++type) {
        const char* name = Rtm::kRtmScriptKinds[type].name;
        RtmAppScriptResource script("RES:/rtm/k.rtmscript", nullptr, Rtm::kRtmScriptText);
        script.ParseXmlText((std::string("<R><Cut Name=\"c\"><") + name + "/></Cut></R>").c_str());
        const RtmAppScriptResource::OperateList* cut = script.FindCut("c");
        ASSERT_TRUE(cut != nullptr && cut->size() == 1) << name;
        EXPECT_STREQ((*cut)[0]->GetName(), name);

        testsupport::RtmScriptRecordSpec record = testsupport::RtmScriptRecord(type, 1.0f, "t");
        record.extra.resize(64, 0);  // room for any kind's further fields (strings of length 0 fail)
        for (size_t i = 0; i < record.extra.size(); i += 4)
            record.extra[i] = 1;
        const testsupport::RtmScriptFile file = testsupport::BuildRtmScript({{testsupport::RtmScriptName("c"), {record}}});
        RtmAppScriptResource compiled("RES:/rtm/k_prg.rtmscrbin", nullptr, Rtm::kRtmScriptCompiled);
        compiled.ParseCompiled(file.bytes.data(), file.bytes.size());
        const RtmAppScriptResource::OperateList* list = compiled.FindCut("c");
        ASSERT_TRUE(list != nullptr && list->size() == 1) << name;
        EXPECT_STREQ((*list)[0]->GetName(), name);
        EXPECT_FLOAT_EQ((*list)[0]->GetTargetFrame(), 1.0f) << name;
    }
}

// The cloth, light, weather and stage kinds with every attribute they read.
TEST(RtmScriptFuzzSeeds, SeedsHoldTheClothLightAndStageOperations)
{
    const std::string xml =
        "<RtmAppScript version=\"1.0\"><Cut Name=\"c\">"
        "<AddClothCollision TargetFrame=\"0\" Target=\"a\" Type=\"1\" Scale=\"1 2 3 4\" Rotation=\"0 90 0 0\" "
        "Position=\"1 2 3 0\"/>"
        "<CopyClothCollision TargetFrame=\"1\" Target=\"a\" SrcName=\"b\"/>"
        "<ClothControlParam TargetFrame=\"2\" Target=\"a\" WindRotation=\"0 1 2 3\" GustPower=\"1\" "
        "GustPowerRandom=\"0.5\" GustPowerToMaxTime=\"0\" GustPowerToIntervalTime=\"2\" GustPowerMaxTime=\"3\" "
        "GustIntervalPower=\"4\" GustIntervalTime=\"5\" GustIntervalTimeRandom=\"6\" GravityRotation=\"7 8 9 0\" "
        "GravityPower=\"2\" FadeinFrame=\"10\"/>"
        "<ClothHold TargetFrame=\"3\" Target=\"a\" HoldFrame=\"4\"/>"
        "<ClothIdle TargetFrame=\"4\" Target=\"a\" IdleTime=\"0.5\"/>"
        "<LocalLight TargetFrame=\"5\" Target=\"a\" FadeinFrame=\"3\" rotation=\"1 2 3 4\" sky_color=\"1 1 1 1\" "
        "ground_color=\"0 0 0 1\"><Parallel rotation=\"1 2 3\" color=\"1 1 1\"/>"
        "<Parallel rotation=\"4 5 6\" color=\"0 1 0\"/><Parallel rotation=\"7 8 9\" color=\"1 0 0\"/></LocalLight>"
        "<FlashLight TargetFrame=\"6\" Target=\"l\" FadeinFrame=\"2\" pos_offset=\"1 2 3 4\" rot_offset=\"350 0 0 0\" "
        "brightness_rate=\"0.5\" enable_effect=\"0\"/>"
        "<TransLightArea TargetFrame=\"7\" Target=\"area\" FadeinFrame=\"30\"/>"
        "<Darkness TargetFrame=\"8\" Target=\"a\" Darkness=\"0.5\" FadeinFrame=\"4\"/>"
        "<WetRate TargetFrame=\"9\" Target=\"a\" wet_value=\"1.5\" FadeinFrame=\"3\" blackwet_flag=\"1\"/>"
        "<WaterShader TargetFrame=\"10\" refractive_index=\"1 1 1 0\" reflection_color=\"1 1 1 1\" depth=\"2\" "
        "amplitude=\"0.1\" top=\"3\" bottom=\"-3\" bump_base_scale=\"2\" bump_interaction_scale=\"0.5\"/>"
        "<StageEffect TargetFrame=\"11\" Target=\"s\"/>"
        "<ParticleRain TargetFrame=\"12\" Enable=\"0\" color=\"1 1 1 1\" material_color=\"1 1 1 1\" alpha_min=\"0\" "
        "alpha_max=\"1\" range=\"100\" random_rate=\"1\" length_min=\"1\" length_max=\"2\" speed_min=\"1\" "
        "speed_max=\"2\" rain_count=\"2048\" rain_width=\"0.1\" rain_center=\"3\" splash_color=\"1 1 1 1\" "
        "splash_material_color=\"1 1 1 1\" splash_distance_fade=\"1 2 0 0\" splash_alpha_min=\"1\" "
        "splash_alpha_max=\"2\" splash_size_min=\"1\" splash_size_max=\"2\" splash_life=\"1\" "
        "splash_adjust_density=\"1\" splash_generate_count=\"4\" ripple_life=\"1\" ripple_size_min=\"1\" "
        "ripple_size_max=\"2\" ripple_alpha=\"1\" ripple_fade_start_frame=\"1\" ripple_scale_anime_end=\"2\"/>"
        "</Cut></RtmAppScript>";
    testsupport::CheckOrWriteSeedCorpus("rtm_script_xml",
                                        {{"cloth_light_stage", std::vector<uint8_t>(xml.begin(), xml.end())}});

    std::vector<testsupport::RtmScriptRecordSpec> records;
    for (int32_t type : {0, 1, 2, 5, 7, 8, 9, 10, 11, 14, 23, 27})
        records.push_back(testsupport::RtmScriptRecord(type, static_cast<float>(type), "a"));
    testsupport::RtmScriptRecordSpec stage = testsupport::RtmScriptRecord(25, 3.0f, "s");
    testsupport::AppendRtmScriptWord(&stage.extra, 5);
    testsupport::AppendRtmScriptWord(&stage.extra, 1);
    records.push_back(stage);
    const testsupport::RtmScriptFile compiled = testsupport::BuildRtmScript({{testsupport::RtmScriptName("c"), records}});
    testsupport::CheckOrWriteSeedCorpus("rtm_script_compiled", {{"cloth_light_stage", compiled.bytes}});
}

}  // namespace

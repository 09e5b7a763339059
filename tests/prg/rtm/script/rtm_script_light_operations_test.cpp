#include "rtm/script/rtm_script_light_operations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/environment/area_states.h"
#include "game/environment/light/light_area_object.h"
#include "support/rtm/rtm_operation_rig.h"

namespace {

using Rtm::RtmAppScriptResource;

class RtmLightOperations : public testsupport::RtmOperationRig {
protected:
    Game::LightArea::LightAreaState& State() { return *m_player.GetLightAreaState(); }
    static void ExpectColour(const Math::Vector4& colour, float r, float g, float b, const char* what)
    {
        EXPECT_NEAR(colour.x, r, 1e-5f) << what;
        EXPECT_NEAR(colour.y, g, 1e-5f) << what;
        EXPECT_NEAR(colour.z, b, 1e-5f) << what;
    }
};

TEST_F(RtmLightOperations, LocalLightReadsTwoParallelLightsAndZeroesTheFourthComponents)
{
    Rtm::RtmScriptOperateBase* light = FromXml(
        "<LocalLight TargetFrame=\"4\" Target=\"wearer\" FadeinFrame=\"2\" rotation=\"1 2 3 4\" "
        "sky_color=\"0.5 0.6 0.7 0.8\" ground_color=\"0.1 0.2 0.3\">"
        "<Parallel rotation=\"10 20 30 40\" color=\"1 1 1 1\"/><Other/>"
        "<Parallel rotation=\"50 60 70 80\" color=\"0.25 0.5 0.75 1\"/>"
        "<Parallel rotation=\"90 90 90 90\" color=\"9 9 9 9\"/></LocalLight>");
    const auto* typed = dynamic_cast<RtmAppScriptResource::RtmScriptLocalLightOperate*>(light);
    ASSERT_NE(typed, nullptr);
    const Rtm::RtmLocalLightBlock& block = typed->GetBlock();
    EXPECT_EQ(block.rows[0].x, 10.0f);
    EXPECT_EQ(block.rows[2].x, 50.0f);
    EXPECT_EQ(block.rows[3].z, 0.75f);
    EXPECT_EQ(block.rows[4].z, 3.0f);
    EXPECT_EQ(block.rows[5].x, 0.5f);
    EXPECT_EQ(block.rows[6].z, 0.3f);
    for (int row : {0, 1, 2, 3, 4, 5, 6})
        EXPECT_EQ(block.rows[row].w, 0.0f) << "row " << row;
    const std::string text = Written(*light);
    EXPECT_NE(text.find("FadeinFrame=\"2.000000\" rotation=\"1.000000 2.000000 3.000000\" "
                        "ground_color=\"0.100000 0.200000 0.300000\" sky_color=\"0.500000 0.600000 0.700000\""),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<Parallel rotation=\"50.000000 60.000000 70.000000\" color=\"0.250000 0.500000 0.750000\""),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("90.000000"), std::string::npos) << "the third light is not kept";

    Run(light, {{3.5f, 1.0f}});
    const Game::Light::LocalLightEntry& lit = Character("wearer")->GetLocalLightParams();
    EXPECT_EQ(lit.parallel[1].rotation.x, 50.0f);
    EXPECT_EQ(lit.skyColor.x, 0.5f);
    Run(FromXml("<LocalLight TargetFrame=\"4\" Target=\"item\" sky_color=\"0.9 0 0\"/>"), {{3.5f, 1.0f}});
    EXPECT_EQ(Item()->GetLocalLightParams().skyColor.x, 0.9f) << "items are lit too";
}

TEST_F(RtmLightOperations, ClearedEnableBytesPutTheirRowsBack)
{
    Rtm::RtmScriptOperateBase* light = FromXml(
        "<LocalLight TargetFrame=\"4\" Target=\"wearer\" rotation=\"1 2 3\" sky_color=\"0.5 0.5 0.5\">"
        "<Parallel rotation=\"10 20 30\" color=\"1 1 1\"/><Parallel rotation=\"5 5 5\" color=\"1 1 1\"/>"
        "</LocalLight>");
    auto* typed = dynamic_cast<RtmAppScriptResource::RtmScriptLocalLightOperate*>(light);
    typed->SetEnabled(0, 0);
    typed->SetEnabled(2, 0);
    const Rtm::RtmLocalLightBlock block = typed->TargetBlock();
    EXPECT_EQ(block.rows[4].x, 0.0f);
    EXPECT_EQ(block.rows[5].x, 0.0f);
    EXPECT_EQ(block.rows[5].w, 1.0f);
    EXPECT_EQ(block.rows[6].w, 1.0f);
    EXPECT_EQ(block.rows[0].x, 10.0f) << "the first parallel light stays";
    EXPECT_EQ(block.rows[2].x, 0.0f);
    EXPECT_EQ(block.rows[3].x, 0.0f);
    EXPECT_EQ(block.rows[3].w, 1.0f);
    // A part past the three is ignored (it once wrote past the enable bytes).
    typed->SetEnabled(3, 0);
    typed->SetEnabled(-1, 0);
    const Rtm::RtmLocalLightBlock same = typed->TargetBlock();
    EXPECT_EQ(same.rows[0].x, 10.0f);
    EXPECT_EQ(typed->GetFadeinFrame(), 0.0f);
}

TEST_F(RtmLightOperations, TheTiniestFadeMovesALocalLightButNotADarkness)
{
    const float f = 1e-5f;
    const float time = 1.0f - f;
    Rtm::RtmScriptOperateBase* light =
        FromXml("<LocalLight TargetFrame=\"1\" Target=\"wearer\" FadeinFrame=\"0.00001\" sky_color=\"1 1 1\"/>");
    Rtm::RtmScriptOperateBase* dark =
        FromXml("<Darkness TargetFrame=\"1\" Target=\"wearer\" FadeinFrame=\"0.00001\" Darkness=\"1\"/>");
    Game::Light::LocalLightEntry start = Character("wearer")->GetLocalLightParams();
    start.skyColor = {0.0f, 0.0f, 0.0f, 0.0f};
    Character("wearer")->SetLocalLightParams(start);
    Object("wearer")->SetDarkness(0.0f);
    Run(light, {{time, f / 2.0f}});
    Run(dark, {{time, f / 2.0f}});
    EXPECT_NEAR(Character("wearer")->GetLocalLightParams().skyColor.x, 0.5f, 0.02f);
    EXPECT_EQ(Object("wearer")->GetDarkness(), 0.0f);
}

TEST_F(RtmLightOperations, DarknessFadesAndSetsTheObjectsModels)
{
    Rtm::RtmScriptOperateBase* dark =
        FromXml("<Darkness TargetFrame=\"20\" Target=\"wearer\" FadeinFrame=\"10\" Darkness=\"1\"/>");
    EXPECT_NE(Written(*dark).find("Darkness=\"1.000000\" FadeinFrame=\"10.000000\""), std::string::npos);
    Run(dark, Frames(5.0f, 15.0f));
    EXPECT_NEAR(Object("wearer")->GetDarkness(), 0.5f, 1e-4f);
    Run(dark, Frames(15.0f, 20.0f));
    EXPECT_EQ(Object("wearer")->GetDarkness(), 1.0f);
    Rtm::RtmScriptOperateBase* none = FromXml("<Darkness TargetFrame=\"2\" Target=\"door\" Darkness=\"1\"/>");
    Run(none, {{1.5f, 1.0f}});
    EXPECT_EQ(Object("door")->GetDarkness(), 0.0f) << "no model to darken";
}

TEST_F(RtmLightOperations, FlashLightFadesPlainlyAndShowsItsEffectOnlyWhenItFires)
{
    Rtm::RtmScriptOperateBase* flash = FromXml(
        "<FlashLight TargetFrame=\"20\" Target=\"light\" FadeinFrame=\"10\" rot_offset=\"10 0 0 5\" "
        "pos_offset=\"1 2 3 4\" brightness_rate=\"0.5\" enable_effect=\"0\"/>");
    Rtm::RtmFlashLightWork* work = FlashLight();
    work->angles = {350.0f, 0.0f, 0.0f, 0.0f};
    Run(flash, Frames(5.0f, 15.0f));
    EXPECT_NEAR(work->angles.x, 180.0f, 1e-3f) << "no shorter-way rule";
    EXPECT_NEAR(work->intensity, 0.75f, 1e-4f);
    EXPECT_EQ(work->effectVisible, 1) << "kept while fading";
    Run(flash, Frames(15.0f, 20.0f));
    EXPECT_EQ(work->effectVisible, 0);
    EXPECT_EQ(work->angles.x, 10.0f);
    EXPECT_EQ(work->angles.w, 0.0f) << "fourth components are cleared when read";
    EXPECT_EQ(work->positionOffset.z, 3.0f);
    EXPECT_EQ(work->intensity, 0.5f);
    const std::string text = Written(*flash);
    EXPECT_NE(text.find("FadeinFrame=\"10.000000\" pos_offset=\"1.000000 2.000000 3.000000\" "
                        "rot_offset=\"10.000000 0.000000 0.000000\" brightness_rate=\"0.500000\" enable_effect=\"0\""),
              std::string::npos)
        << text;
}

TEST_F(RtmLightOperations, TransLightAreaSelectsAtItsBeginAndSwitchesAtItsFrame)
{
    Rtm::RtmScriptOperateBase* trans =
        FromXml("<TransLightArea TargetFrame=\"20\" Target=\"cut\" FadeinFrame=\"30\"/>");
    Game::LightArea::LightAreaObject* first = m_player.FindLightArea("first");
    Game::LightArea::LightAreaObject* cut = m_player.FindLightArea("cut");
    ASSERT_NE(cut, nullptr);
    State().AssignSlot(0, first);
    State().AssignSlot(1, nullptr);
    Run(trans, {{-1.0f, 0.5f}});
    EXPECT_EQ(State().slots[1], nullptr) << "the fade window opens at -10.1, the begin at 0";
    Run(trans, {{-0.5f, 1.0f}});
    EXPECT_EQ(State().slots[1], cut);
    EXPECT_EQ(State().slots[0], first);
    // The begin resets the blend and the same update takes its first fade step.
    const float b = State().blend;
    EXPECT_GT(b, 0.0f);
    ExpectColour(State().colour, 0.1f + 0.6f * b, 0.2f + 0.6f * b, 0.3f + 0.6f * b, "blended from the shown area");
    Run(trans, Frames(0.5f, 19.0f));
    EXPECT_GT(State().blend, 0.5f);
    EXPECT_LT(State().blend, 1.0f);
    Run(trans, {{19.0f, 1.0f}});
    EXPECT_EQ(State().slots[0], cut);
    EXPECT_EQ(State().slots[1], cut);
    EXPECT_EQ(State().blend, 0.0f);
    ExpectColour(State().colour, 0.7f, 0.8f, 0.9f, "the new area's ambient at its frame");
    EXPECT_NE(Written(*trans).find("FadeinFrame=\"30.000000\""), std::string::npos);
}

TEST_F(RtmLightOperations, TransLightAreaWithoutFadeSwitchesInOneUpdate)
{
    Rtm::RtmScriptOperateBase* trans = FromXml("<TransLightArea TargetFrame=\"5\" Target=\"cut\"/>");
    Game::LightArea::LightAreaObject* cut = m_player.FindLightArea("cut");
    State().AssignSlot(0, m_player.FindLightArea("first"));
    Run(trans, {{4.5f, 1.0f}});
    EXPECT_EQ(State().slots[0], cut);
    EXPECT_EQ(State().slots[1], cut);
    EXPECT_EQ(State().blend, 0.0f);
    // An unknown area keeps the second slot; without a player nothing moves.
    State().AssignSlot(0, m_player.FindLightArea("first"));
    Run(FromXml("<TransLightArea TargetFrame=\"5\" Target=\"nowhere\"/>"), {{4.5f, 1.0f}});
    EXPECT_EQ(State().slots[0], cut) << "switched to the slot's previous area";
    State().AssignSlot(0, m_player.FindLightArea("first"));
    Run(trans, {{4.5f, 1.0f}}, false);
    EXPECT_EQ(State().slots[0], m_player.FindLightArea("first"));
}

TEST_F(RtmLightOperations, AToolsLocalLightTakesTheTargetsEntry)
{
    const RtmAppScriptResource::RtmScriptLocalLightOperate ghost("ghost", 0.0f);
    const Game::Light::LocalLightEntry* ghostEntry = Game::Light::LocalLightDataResource::FindOrDefault(30, nullptr);
    EXPECT_EQ(ghost.GetBlock().rows[5].x, ghostEntry->skyColor.x);
    const RtmAppScriptResource::RtmScriptLocalLightOperate flash("light", 0.0f);
    EXPECT_EQ(flash.GetBlock().rows[5].w, 1.0f) << "another kind of work keeps the initial block";
    EXPECT_EQ(flash.GetBlock().rows[5].x, 0.0f);
}

}  // namespace

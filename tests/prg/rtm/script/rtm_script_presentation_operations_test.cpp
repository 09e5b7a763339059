#include "rtm/script/rtm_script_presentation_operations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/model/game_model_object.h"
#include "layout/resource/layout_data_resource.h"
#include "layout/ingame_window/layout_ingame_window.h"
#include "layout/layout_manager.h"
#include "character/option/option_manager.h"
#include "support/rtm/rtm_operation_rig.h"
#include "system/input/vibrate_manager.h"

namespace {

using Rtm::RtmAppScriptResource;
using testsupport::RtmRigStep;

class RtmPresentationOperations : public testsupport::RtmOperationRig {
protected:
    Graphics::TimerOperator* MainTimer() { return Graphics::GetTimerOperator(Object("wearer")->GetModel().object); }
    Graphics::TimerOperator* PartTimer() { return Graphics::GetTimerOperator(Object("wearer")->GetPartHandle(0).object); }
};

TEST_F(RtmPresentationOperations, TimeScaleSetsOrFadesTheEventsScale)
{
    Rtm::RtmScriptOperateBase* scale = FromXml("<TimeScale TargetFrame=\"50\" timescale=\"2.0\"/>");
    ASSERT_NE(scale, nullptr);
    Run(scale, {{48.0f, 1.0f}, {49.0f, 0.5f}});
    EXPECT_EQ(m_player.timeScale, 1.0f);
    Run(scale, {{49.5f, 1.0f}});
    EXPECT_EQ(m_player.timeScale, 2.0f);

    testsupport::RtmScriptRecordSpec record = testsupport::RtmScriptRecord(16, 20.0f, "");
    testsupport::AppendRtmScriptFloat(&record.extra, 10.0f);  // FadeinFrame first
    testsupport::AppendRtmScriptFloat(&record.extra, 3.0f);
    Rtm::RtmScriptOperateBase* faded = FromRecord(record);
    ASSERT_NE(faded, nullptr);
    m_player.timeScale = 1.0f;
    Run(faded, Frames(10.0f, 15.0f));
    EXPECT_NEAR(m_player.timeScale, 2.0f, 1e-4f) << "halfway at the fade's middle";
    Run(faded, Frames(15.0f, 20.0f));
    EXPECT_EQ(m_player.timeScale, 3.0f);
    m_player.timeScale = 1.0f;
    Run(scale, {{49.5f, 1.0f}}, false);
    EXPECT_EQ(m_player.timeScale, 1.0f) << "no player";
}

TEST_F(RtmPresentationOperations, LocalTimerSetsTheTimerOfTheNamedPartOrElseTheMainModel)
{
    ASSERT_NE(MainTimer(), nullptr);
    ASSERT_NE(PartTimer(), nullptr);
    struct Case {
        const char* name;
        std::string xml;
        bool onPart;
        bool enabled;
        bool running;
        float time;
        float speed;
    };
    const Case cases[] = {
        {"unknown part, no reset", "<LocalTimer TargetFrame=\"5\" Target=\"wearer\" Parts=\"none\" Enable=\"1\" Play=\"1\" Speed=\"2\"/>",
         false, true, true, 7.0f, 2.0f},
        {"enabled and stopped", "<LocalTimer TargetFrame=\"5\" Target=\"wearer\" Enable=\"1\" Play=\"0\" Reset=\"1\"/>", false,
         true, false, 0.0f, 1.0f},
        {"the part", "<LocalTimer TargetFrame=\"5\" Target=\"wearer\" Parts=\"P_a\" Play=\"4\" Reset=\"1\" Speed=\"0.5\"/>",
         true, false, true, 0.0f, 0.5f},
    };
    for (const Case& c : cases) {
        for (Graphics::TimerOperator* timer : {MainTimer(), PartTimer()}) {
            *timer = Graphics::TimerOperator{};
            timer->time = 7.0f;
        }
        Run(FromXml(c.xml), {{4.5f, 1.0f}});
        Graphics::TimerOperator* touched = c.onPart ? PartTimer() : MainTimer();
        Graphics::TimerOperator* other = c.onPart ? MainTimer() : PartTimer();
        EXPECT_EQ(touched->enabled, c.enabled) << c.name;
        EXPECT_EQ(touched->running, c.running) << c.name;
        EXPECT_EQ(touched->time, c.time) << c.name;
        EXPECT_EQ(touched->speed, c.speed) << c.name;
        EXPECT_EQ(other->time, 7.0f) << c.name;
        EXPECT_FALSE(other->enabled || other->running) << c.name;
    }
    // An object without a model, or no player: nothing, and nothing breaks.
    Run(FromXml("<LocalTimer TargetFrame=\"5\" Target=\"door\" Enable=\"1\"/>"), {{4.5f, 1.0f}});
    Run(FromXml("<LocalTimer TargetFrame=\"5\" Target=\"wearer\" Enable=\"1\"/>"), {{4.5f, 1.0f}}, false);
    EXPECT_FALSE(MainTimer()->enabled);
}

TEST_F(RtmPresentationOperations, PartsVisibleStoresOneOrZeroAndOverridesThePart)
{
    Rtm::RtmObject* wearer = Object("wearer");
    ASSERT_FALSE(wearer->PartScriptValue().empty());
    struct Case {
        std::string xml;
        uint8_t value;
    };
    const Case cases[] = {
        {"<PartsVisible TargetFrame=\"5\" Target=\"wearer\" Parts=\"P_a\" Visible=\"5\"/>", 1},
        {"<PartsVisible TargetFrame=\"5\" Target=\"wearer\" Parts=\"P_a\"/>", 0},
    };
    for (const Case& c : cases) {
        wearer->PartScriptValue()[0] = 7;
        wearer->PartScriptOverride()[0] = 0;
        Run(FromXml(c.xml), {{4.5f, 1.0f}});
        EXPECT_EQ(wearer->PartScriptValue()[0], c.value) << c.xml;
        EXPECT_EQ(wearer->PartScriptOverride()[0], 1) << c.xml;
    }
    wearer->PartScriptOverride()[0] = 0;
    Run(FromXml("<PartsVisible TargetFrame=\"5\" Target=\"wearer\" Parts=\"none\" Visible=\"1\"/>"), {{4.5f, 1.0f}});
    EXPECT_EQ(wearer->PartScriptOverride()[0], 0) << "an unknown part changes nothing";
}

TEST_F(RtmPresentationOperations, VibrateStartsBuiltInPatternsOnlyAtTopPriorityOnChannel0)
{
    System::Vibrate::VibrateManager* vibrate = System::Vibrate::VibrateManager::GetInstance();
    ASSERT_NE(vibrate, nullptr);
    struct Case {
        int32_t type;
        bool starts;
    };
    const Case cases[] = {{25, true}, {0, true}, {26, false}, {-1, false}};
    for (const Case& c : cases) {
        vibrate->Reset();
        testsupport::RtmScriptRecordSpec record = testsupport::RtmScriptRecord(29, 5.0f, "");
        testsupport::AppendRtmScriptWord(&record.extra, static_cast<uint32_t>(c.type));
        Run(FromRecord(record), {{4.5f, 1.0f}});
        EXPECT_EQ(vibrate->IsChannelActive(0), c.starts) << c.type;
        if (c.starts) {
            EXPECT_EQ(vibrate->GetChannelPatternId(0), c.type);
            // Nothing may take the channel from it.
            EXPECT_EQ(vibrate->StartPatternById(3, Rtm::kRtmVibratePriority - 1, 0), 0);
        }
    }
    vibrate->Reset();
}

// A subtitle shows in the update whose window holds its frame unless that
// update ends 3 frames or more past it, and only under its voice language.
TEST_F(RtmPresentationOperations, SubtitlesShowInTheirWindowUnderTheirVoiceLanguage)
{
    constexpr int32_t kMessage = 100;  // not a voiced line: its id stays
    Layout::LayoutInstance instance;
    Menu::OptionManager* options = Menu::OptionManager::GetInstance();
    struct Case {
        const char* name;
        int32_t voiceLanguage;
        uint16_t voices;
        RtmRigStep step;
        bool shown;
    };
    const Case cases[] = {
        {"9 to 10", 2, 0, {9.0f, 1.0f}, true},
        {"9 to 12", 2, 0, {9.0f, 3.0f}, true},
        {"9 to 14", 2, 0, {9.0f, 5.0f}, false},
        {"10 to 11", 2, 0, {10.0f, 1.0f}, false},
        {"Japanese only, English voices", 0, 1, {9.0f, 1.0f}, false},
        {"Japanese only, Japanese voices", 0, 0, {9.0f, 1.0f}, true},
        {"English only, English voices", 1, 1, {9.0f, 1.0f}, true},
        {"always, English voices", 2, 1, {9.0f, 1.0f}, true},
    };
    for (const Case& c : cases) {
        options->SetVoiceLanguage(c.voices);
        testsupport::RtmScriptRecordSpec record = testsupport::RtmScriptRecord(24, 10.0f, "");
        testsupport::AppendRtmScriptWord(&record.extra, kMessage);
        testsupport::AppendRtmScriptWord(&record.extra, static_cast<uint32_t>(c.voiceLanguage));
        Rtm::RtmScriptOperateBase* subtitle = FromRecord(record);
        ASSERT_NE(subtitle, nullptr);
        Layout::LayoutIngameWindow fresh(&instance);
        Layout::SetIngameTextWindow(&fresh);
        Run(subtitle, {c.step}, false);
        EXPECT_EQ(fresh.IsShowingMessage(kMessage), c.shown) << c.name;
        Layout::SetIngameTextWindow(nullptr);
    }
    // Out-game screens take the out-game window, which is not loaded here.
    Layout::LayoutManager* layouts = Layout::LayoutManager::Create();
    ASSERT_NE(layouts, nullptr);
    layouts->SetDrawContextKind(Rtm::kRtmOutgameDrawContext);
    options->SetVoiceLanguage(0);
    Layout::LayoutIngameWindow ingame(&instance);
    Layout::SetIngameTextWindow(&ingame);
    Run(FromXml("<SubTitle TargetFrame=\"10\"/>"), {{9.0f, 1.0f}}, false);
    EXPECT_FALSE(ingame.IsShowingMessage(0)) << "not the in-game window";
    Layout::SetIngameTextWindow(nullptr);
    Layout::LayoutManager::Destroy();
    options->SetDefaults();
}

TEST_F(RtmPresentationOperations, SubtitlesAndRollsKeepTheirCompiledFields)
{
    testsupport::RtmScriptRecordSpec subtitle = testsupport::RtmScriptRecord(24, 10.0f, "");
    testsupport::AppendRtmScriptWord(&subtitle.extra, 4321);
    testsupport::AppendRtmScriptWord(&subtitle.extra, 1);
    const auto* compiled = dynamic_cast<const RtmAppScriptResource::RtmScriptSubTitleOperate*>(FromRecord(subtitle));
    ASSERT_NE(compiled, nullptr);
    EXPECT_EQ(compiled->GetMessageId(), 4321);
    EXPECT_EQ(compiled->GetVoiceLanguage(), 1);
    const auto* fromXml = dynamic_cast<const RtmAppScriptResource::RtmScriptSubTitleOperate*>(
        FromXml("<SubTitle TargetFrame=\"10\" MessageId=\"5\" VoiceLanguage=\"0\"/>"));
    ASSERT_NE(fromXml, nullptr);
    EXPECT_EQ(fromXml->GetMessageId(), 0) << "the XML form reads nothing";
    EXPECT_EQ(fromXml->GetVoiceLanguage(), 2);

    testsupport::RtmScriptRecordSpec roll = testsupport::RtmScriptRecord(30, 10.0f, "");
    testsupport::AppendRtmScriptWord(&roll.extra, 900);
    const auto* rollOperate = dynamic_cast<const RtmAppScriptResource::RtmScriptStaffRollOperate*>(FromRecord(roll));
    ASSERT_NE(rollOperate, nullptr);
    EXPECT_EQ(rollOperate->GetFrameLength(), 900);
    // A written roll reads back with its length.
    const auto* reread = dynamic_cast<const RtmAppScriptResource::RtmScriptStaffRollOperate*>(
        FromXml(WrittenLine(*rollOperate)));
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->GetFrameLength(), 900);
}

TEST_F(RtmPresentationOperations, WritingFollowsTheTabledOrdersAndDropsSubtitles)
{
    struct Case {
        std::string xml;
        std::string line;
    };
    const Case cases[] = {
        {"<TimeScale TargetFrame=\"1\" Target=\"dropped\" timescale=\"0.5\"/>",
         "<TimeScale TargetFrame=\"1.000000\" FadeinFrame=\"0.000000\" timescale=\"0.500000\" />"},
        {"<LocalTimer TargetFrame=\"2\" Target=\"wearer\" Parts=\"p\" Play=\"1\"/>",
         "<LocalTimer TargetFrame=\"2.000000\" Target=\"wearer\" Parts=\"p\" Enable=\"0\" Play=\"1\" Reset=\"0\" "
         "Speed=\"1.000000\" />"},
        {"<PartsVisible TargetFrame=\"3\" Target=\"wearer\" Parts=\"p\" Visible=\"1\"/>",
         "<PartsVisible TargetFrame=\"3.000000\" Target=\"wearer\" Parts=\"p\" Visible=\"1\" />"},
        {"<SubTitle TargetFrame=\"4\"/>", ""},
        {"<TitleLogo TargetFrame=\"5\" Target=\"t\"/>", "<TitleLogo TargetFrame=\"5.000000\" Target=\"t\" />"},
        {"<StaffRoll TargetFrame=\"6\" framelength=\"42\"/>",
         "<StaffRoll TargetFrame=\"6.000000\" Target=\"\" framelength=\"42\" />"},
        {"<Vibrate TargetFrame=\"7\" type=\"3\"/>", "<Vibrate TargetFrame=\"7.000000\" Target=\"\" type=\"3\" />"},
    };
    for (const Case& c : cases) {
        Rtm::RtmScriptOperateBase* operation = FromXml(c.xml);
        ASSERT_NE(operation, nullptr) << c.xml;
        EXPECT_EQ(WrittenLine(*operation), c.line);
    }
}

}  // namespace

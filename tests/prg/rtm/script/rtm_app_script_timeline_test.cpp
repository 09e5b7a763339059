#include "rtm/script/rtm_app_script_timeline.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "qmgl/effect/effect_random.h"
#include "qmx/math/random.h"
#include "rtm/rtm_event_player.h"
#include "rtm/script/rtm_script_cut_info.h"
#include "rtm/script/rtm_script_fade.h"
#include "support/arena_scope.h"
#include "system/memory/arenas.h"

namespace {

using Rtm::RtmAppScriptResource;
using Rtm::RtmAppScriptTimeline;

struct Call {
    std::string name;
    float time;
};

// An operation that records the updates it fires in.
class RecordingOperate final : public Rtm::RtmScriptOperateBase {
public:
    RecordingOperate(const char* name, float frame, std::vector<Call>* log, bool skipped, bool finished)
        : RtmScriptOperateBase(name, frame), m_log(log), m_skipped(skipped), m_finished(finished)
    {
    }
    void Execute(Rtm::RtmEventPlayer*, float time, float step) override
    {
        if (Fires(time, step))
            m_log->push_back(Call{GetTarget(), time});
    }
    bool IsFinished(Rtm::RtmEventPlayer*, float time, float) override
    {
        m_log->push_back(Call{std::string("ask ") + GetTarget(), time});
        return m_finished;
    }
    void WriteXml(qmx::xml::CElement) const override {}
    const char* GetName() const override { return "Recording"; }
    bool ClassFlag1() const override { return false; }
    bool ClassFlag2() const override { return false; }
    bool ClassFlag3() const override { return false; }
    bool IsSkippedOnCutRestart() const override { return m_skipped; }

private:
    std::vector<Call>* m_log;
    bool m_skipped;
    bool m_finished;
};

class RtmAppScriptTimelineTest : public ::testing::Test {
protected:
    void Add(RtmAppScriptResource::OperateList* list, const char* name, float frame, bool skipped = false,
             bool finished = true)
    {
        ASSERT_NE(list, nullptr);
        void* memory = Rtm::AllocateRtmScriptOperate(sizeof(RecordingOperate), alignof(RecordingOperate));
        list->Append(::new (memory) RecordingOperate(name, frame, &log, skipped, finished));
    }
    std::vector<std::string> Fired()
    {
        std::vector<std::string> names;
        for (const Call& call : log)
            names.push_back(call.name);
        log.clear();
        return names;
    }

    testsupport::ArenaScope m_arenas;
    Rtm::RtmEventPlayer player{System::get_game_allocator()};
    RtmAppScriptResource script{"RES:/rtm/a.rtmscript", nullptr, Rtm::kRtmScriptText};
    RtmAppScriptTimeline timeline{nullptr, &player};
    std::vector<Call> log;
};

TEST_F(RtmAppScriptTimelineTest, CutInfoFiresInTheWindowHoldingItsFrame)
{
    script.ParseXmlText("<R><GrobalOperate><CutInfo TargetFrame=\"10\" Target=\"nowhere\"/></GrobalOperate></R>");
    const auto* cutInfo = script.GetCutInfos().at(0);
    auto* op = const_cast<RtmAppScriptResource::RtmScriptCutInfoOperate*>(cutInfo);
    op->Execute(&player, 10.0f, 1.0f);  // 10.1 > 10
    EXPECT_EQ(player.GetCurrentCut(), nullptr);
    player.vignetting = 0.9f;
    op->SetTargetFrame(38.0f);
    op->Execute(&player, 37.6f, 1.0f);
    // A target that names no cut still becomes the cut and resets the state.
    EXPECT_EQ(player.GetCurrentCut(), cutInfo);
    EXPECT_EQ(player.vignetting, Rtm::kRtmDefaultVignetting);
    const float fromCut = qmx::math::RandomFloat();
    const uint32_t effectState = qmgl::GetEffectRandomState();
    qmx::math::SetRandomSeed(37);
    EXPECT_EQ(qmx::math::RandomFloat(), fromCut) << "seeded with int(37.6)";
    qmgl::SetEffectRandomSeed(37);
    EXPECT_EQ(qmgl::GetEffectRandomState(), effectState);
    op->Execute(nullptr, 37.6f, 1.0f);  // no player: nothing
}

TEST_F(RtmAppScriptTimelineTest, AGlobalCutInfoStartsItsCutInTheSameUpdate)
{
    script.ParseXmlText(
        "<R><GrobalOperate><CutInfo TargetFrame=\"120\" Target=\"c\"/></GrobalOperate><Cut Name=\"c\"/>"
        "<Cut Name=\"global\"/></R>");
    Add(&script.GetGlobalOperations(), "g", 0.0f);
    Add(script.FindCut("c"), "c0", 0.0f);
    Add(script.FindCut("c"), "c5", 5.0f);
    Add(script.FindCut("global"), "global0", 0.0f);
    Add(script.FindCut("global"), "global121", 121.0f);
    timeline.SetScript(&script);
    // No current cut: only the global operations.
    timeline.Update(-0.5f, 1.0f);
    EXPECT_EQ(Fired(), (std::vector<std::string>{"g"}));
    timeline.Update(119.5f, 1.0f);
    EXPECT_EQ(Fired(), (std::vector<std::string>{"c0"}));
    timeline.Update(120.5f, 1.0f);
    EXPECT_EQ(Fired(), (std::vector<std::string>{"global121"}));
    timeline.Update(123.5f, 1.0f);
    EXPECT_TRUE(Fired().empty());
    timeline.Update(124.5f, 1.0f);
    EXPECT_EQ(Fired(), (std::vector<std::string>{"c5"}));
    timeline.SetScript(nullptr);
}

TEST_F(RtmAppScriptTimelineTest, IsReadyAsksTheCutTheStepLandsIn)
{
    script.ParseXmlText(
        "<R><GrobalOperate><CutInfo TargetFrame=\"100\" Target=\"a\"/><CutInfo TargetFrame=\"200\" Target=\"b\"/>"
        "</GrobalOperate><Cut Name=\"a\"/><Cut Name=\"b\"/></R>");
    Add(script.FindCut("a"), "a", 0.0f, false, false);
    Add(script.FindCut("b"), "b", 0.0f, false, true);
    EXPECT_EQ(timeline.IsReady(150.0f, 1.0f), 0) << "no script";
    timeline.SetScript(&script);
    EXPECT_EQ(timeline.IsReady(150.0f, 1.0f), 0);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].name, "ask a");
    EXPECT_EQ(log[0].time, 50.0f);
    log.clear();
    EXPECT_EQ(timeline.IsReady(199.5f, 1.0f), 1);
    EXPECT_EQ(Fired(), (std::vector<std::string>{"ask b"}));
    EXPECT_EQ(timeline.IsReady(50.0f, 1.0f), 1) << "before every cut: the missing global cut";
    EXPECT_EQ(timeline.FindNextCutInfo(100.0f), script.GetCutInfos()[1]);
    EXPECT_EQ(timeline.FindNextCutInfo(200.0f), nullptr);
    // A released script keeps the timeline not ready.
    timeline.Release();
    EXPECT_EQ(timeline.IsReady(199.5f, 1.0f), 0);
}

TEST_F(RtmAppScriptTimelineTest, TheRestartFlagSkipsOnce)
{
    script.ParseXmlText("<R><Cut Name=\"c\"/></R>");
    Add(script.FindCut("c"), "plain", 0.0f);
    Add(script.FindCut("c"), "skipped", 0.0f, true);
    RtmAppScriptResource::RtmScriptCutInfoOperate cut("c", 0.0f, "");
    player.SetCurrentCut(&cut);
    timeline.SetScript(&script);
    timeline.SetRestartFlag(true);
    timeline.Update(-1.0f, 2.0f);
    EXPECT_EQ(Fired(), (std::vector<std::string>{"plain"}));
    EXPECT_FALSE(timeline.GetRestartFlag());
    timeline.Update(-1.0f, 2.0f);
    EXPECT_EQ(Fired(), (std::vector<std::string>{"plain", "skipped"}));
    player.SetCurrentCut(nullptr);
    timeline.SetScript(nullptr);
}

TEST(RtmScriptFade, StepsRebuildTheStartFromTheCurrentValue)
{
    EXPECT_EQ(Rtm::StepFade(3.0f, 7.0f, 0.99995f, 0.2f), 7.0f);
    // Halfway there at x 0.5 means a start of 0: a step to 0.75 gives 7.5.
    EXPECT_FLOAT_EQ(Rtm::StepFade(5.0f, 10.0f, 0.5f, 0.75f), 7.5f);
    // 350 toward 10 crosses 0: 350 becomes -10 and half the way is 0.
    const Math::Vector4 angles = Rtm::StepFadeAngles({350.0f, 10.0f, 0.0f, 350.0f}, {10.0f, 350.0f, 0.0f, 10.0f},
                                                     0.0f, 0.5f);
    EXPECT_FLOAT_EQ(angles.x, 0.0f);
    EXPECT_FLOAT_EQ(angles.y, 360.0f);
    EXPECT_FLOAT_EQ(angles.w, 180.0f) << "component 3 is no angle";
    Rtm::RtmLocalLightBlock current{};
    Rtm::RtmLocalLightBlock target{};
    current.rows[0] = {350.0f, 0.0f, 0.0f, 0.0f};
    target.rows[0] = {10.0f, 0.0f, 0.0f, 0.0f};
    current.rows[1] = {0.0f, 0.0f, 0.0f, 1.0f};
    target.rows[1] = {1.0f, 1.0f, 1.0f, 1.0f};
    current.rows[7] = {1.0f, 1.0f, 1.0f, 1.0f};
    reinterpret_cast<uint8_t*>(&current.rows[7])[0] = 1;  // the flag byte
    const Rtm::RtmLocalLightBlock stepped = Rtm::StepLocalLightFade(current, target, 0.0f, 0.5f);
    EXPECT_FLOAT_EQ(stepped.rows[0].x, 0.0f);
    EXPECT_FLOAT_EQ(stepped.rows[1].x, 0.5f);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&stepped.rows[7])[0], 0);
    EXPECT_EQ(stepped.rows[7].y, 1.0f) << "only the flag byte is cleared";
    EXPECT_FLOAT_EQ(Rtm::GetDefaultNoiseParam().values[1], 0.0001f);
}

}  // namespace

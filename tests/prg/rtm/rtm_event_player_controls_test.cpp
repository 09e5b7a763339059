#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "rtm/rtm_event_player.h"
#include "rtm/script/rtm_app_script_timeline.h"
#include "rtm/script/rtm_script_cut_info.h"
#include "system/loadset/load_set_file_create.h"
#include "system/resource/resource_loader.h"
#include "rtm_event_player_fixture.h"

namespace {

using Rtm::RtmEventPlayer;

constexpr float kControlsDt = 1.0f / 30.0f;

struct ControlsFiring {
    float target;
    float time;
    float step;
};

// A global operation that records the updates it fires in, and can hold
// the event while `finished` is false.
class ControlsProbeOperate final : public Rtm::RtmScriptOperateBase {
public:
    ControlsProbeOperate(float frame, std::vector<ControlsFiring>* log, const bool* finished)
        : RtmScriptOperateBase("probe", frame), m_log(log), m_finished(finished)
    {
    }
    void Execute(Rtm::RtmEventPlayer*, float time, float step) override
    {
        if (Fires(time, step))
            m_log->push_back({GetTargetFrame(), time, step});
    }
    bool IsFinished(Rtm::RtmEventPlayer*, float time, float step) override
    {
        return m_finished == nullptr || *m_finished || !Fires(time, step);
    }
    void WriteXml(qmx::xml::CElement) const override {}
    const char* GetName() const override { return "Probe"; }
    bool ClassFlag1() const override { return false; }
    bool ClassFlag2() const override { return false; }
    bool ClassFlag3() const override { return false; }
    bool IsSkippedOnCutRestart() const override { return false; }

private:
    std::vector<ControlsFiring>* m_log;
    const bool* m_finished;
};

// An event of 300 frames whose main script has cut-infos at 100 ("a") and
// 200 ("b") and probes among its global operations.
class RtmEventPlayerControlsTest : public rtmtest::RtmEventPlayerFixture {
protected:
    void PlayWithCuts(const std::vector<float>& probes)
    {
        m_files.SetUpBody(rtmtest::PlayerBodyEndingAt(300.0f));
        m_files.SetUpOthers();
        m_files.mainScript.ParseXmlText(
            "<Root><GrobalOperate><CutInfo TargetFrame=\"100\" Target=\"a\"/>"
            "<CutInfo TargetFrame=\"200\" Target=\"b\"/></GrobalOperate>"
            "<Cut Name=\"a\"/><Cut Name=\"b\"/><Cut Name=\"global\"/></Root>");
        for (float frame : probes)
            AddProbe(&m_files.mainScript.GetGlobalOperations(), frame, nullptr);
        m_files.Hand(Player());
        ASSERT_TRUE(Player().UpdateLoading());
        ASSERT_EQ(Player().GetState(), RtmEventPlayer::kPlaying);
    }
    void AddProbe(Rtm::RtmAppScriptResource::OperateList* list, float frame, const bool* finished)
    {
        void* memory = Rtm::AllocateRtmScriptOperate(sizeof(ControlsProbeOperate), alignof(ControlsProbeOperate));
        ASSERT_NE(memory, nullptr);
        list->Append(::new (memory) ControlsProbeOperate(frame, &m_log, finished));
    }
    // A forward seek and the step that carries it out.
    void JumpTo(float frame)
    {
        Player().SeekFrame(frame);
        ASSERT_EQ(Player().seekPending, 1);
        ASSERT_EQ(Player().Advance(kControlsDt, false), 1);
        ASSERT_EQ(Player().seekPending, 0);
    }
    const char* CurrentCut() { return Player().GetCurrentCut() != nullptr ? Player().GetCurrentCut()->GetTarget() : ""; }

    std::vector<ControlsFiring> m_log;
};

TEST_F(RtmEventPlayerControlsTest, ABackwardSeekRewindsAndJumpsInOneStep)
{
    PlayWithCuts({0.0f, 30.0f, 50.0f, 51.0f});
    JumpTo(200.0f);
    EXPECT_FLOAT_EQ(Player().GetFrame(), 200.0f);
    Player().vignetting = 0.9f;
    m_log.clear();

    Player().SeekFrame(50.0f);
    EXPECT_EQ(Player().vignetting, Rtm::kRtmDefaultVignetting) << "the presentation state is back to the start";
    EXPECT_EQ(Player().GetFrame(), -0.5f);
    EXPECT_EQ(Player().seekFrame, 50.0f);
    EXPECT_TRUE(m_log.empty());
    ASSERT_EQ(Player().Advance(kControlsDt, false), 1);
    EXPECT_FLOAT_EQ(Player().GetFrame(), 50.0f);
    ASSERT_EQ(m_log.size(), 3u) << "0, 30 and 50 fire, 51 does not";
    for (const ControlsFiring& firing : m_log) {
        EXPECT_EQ(firing.time, -0.5f);
        EXPECT_FLOAT_EQ(firing.step, 50.5f);
    }
    m_log.clear();
    ASSERT_EQ(Player().Advance(kControlsDt, false), 1);
    ASSERT_EQ(m_log.size(), 1u) << "0, 30 and 50 fire once";
    EXPECT_EQ(m_log[0].target, 51.0f);
    EXPECT_STREQ(CurrentCut(), "b") << "the seek left the cut alone";
}

TEST_F(RtmEventPlayerControlsTest, AForwardSeekKeepsThePresentationStateAndCoversTheDistanceAtAnyTimeScale)
{
    PlayWithCuts({});
    Player().vignetting = 0.9f;
    Player().timeScale = 2.0f;
    JumpTo(40.0f);
    EXPECT_EQ(Player().vignetting, 0.9f) << "no Begin";
    EXPECT_FLOAT_EQ(Player().GetFrame(), 40.0f) << "the jump is not divided by the time scale";
    JumpTo(90.0f);
    EXPECT_FLOAT_EQ(Player().GetFrame(), 90.0f);
    // After the jump the clock runs at the scale again.
    ASSERT_EQ(Player().Advance(kControlsDt, false), 1);
    EXPECT_FLOAT_EQ(Player().GetFrame(), 90.5f);
}

TEST_F(RtmEventPlayerControlsTest, ASeekWhileWaitingIdleOrPendingChangesNothing)
{
    // State 0.
    Player().SeekFrame(10.0f);
    EXPECT_EQ(Player().seekPending, 0);
    EXPECT_EQ(Player().GetFrame(), -0.5f);

    bool finished = false;
    PlayWithCuts({});
    AddProbe(m_files.mainScript.FindCut("global"), 5.0f, &finished);
    // The probe at 5 holds the step that would reach it.
    JumpTo(0.0f);
    Player().Advance(6.0f * kControlsDt, false);
    ASSERT_TRUE(Player().IsWaiting());
    const float frame = Player().GetFrame();
    Player().SeekFrame(100.0f);
    EXPECT_EQ(Player().seekPending, 0) << "waiting";
    Player().RestartAt(100.0f);
    EXPECT_EQ(Player().seekPending, 0) << "waiting";
    EXPECT_EQ(Player().GetFrame(), frame);

    finished = true;
    Player().Advance(kControlsDt, false);
    ASSERT_FALSE(Player().IsWaiting());
    Player().SeekFrame(150.0f);
    Player().SeekFrame(20.0f);
    EXPECT_EQ(Player().seekFrame, 150.0f) << "pending";
    ASSERT_EQ(Player().Advance(kControlsDt, false), 1);
    EXPECT_FLOAT_EQ(Player().GetFrame(), 150.0f);
}

TEST_F(RtmEventPlayerControlsTest, RestartCutWhileWaitingLeavesTheFrameAlone)
{
    bool finished = false;
    PlayWithCuts({});
    // Cut times count from the cut's start: the probe stands at 110.
    AddProbe(m_files.mainScript.FindCut("a"), 10.0f, &finished);
    JumpTo(105.0f);
    ASSERT_STREQ(CurrentCut(), "a");
    Player().Advance(6.0f * kControlsDt, false);
    ASSERT_TRUE(Player().IsWaiting());
    const float frame = Player().GetFrame();
    Player().RestartCut();
    EXPECT_EQ(Player().GetFrame(), frame) << "not put before the cut";
    EXPECT_EQ(Player().seekPending, 0);
    finished = true;
    Player().Advance(kControlsDt, false);
    EXPECT_GT(Player().GetFrame(), frame);
}

TEST_F(RtmEventPlayerControlsTest, ANonFiniteSeekIsIgnored)
{
    PlayWithCuts({});
    JumpTo(40.0f);
    for (float target : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(target);
        Player().SeekFrame(target);
        EXPECT_EQ(Player().seekPending, 0);
        ASSERT_EQ(Player().Advance(kControlsDt, false), 1);
        EXPECT_TRUE(std::isfinite(Player().GetFrame()));
        EXPECT_TRUE(std::isfinite(Player().seekFrame));
    }
    EXPECT_FLOAT_EQ(Player().GetFrame(), 43.0f) << "one frame a step";
}

TEST_F(RtmEventPlayerControlsTest, RestartCutTakesThePreviousCutNearItsStartAndSkipCutTheNextOrTheEnd)
{
    PlayWithCuts({});
    struct Case {
        float from;
        float lands;
        const char* cut;
    };
    const Case cases[] = {
        {220.0f, 100.0f, "a"},
        {240.0f, 200.0f, "b"},
        {125.0f, 100.0f, "a"},  // the first cut has none before it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        Player().RestartAt(c.from);
        ASSERT_EQ(Player().Advance(kControlsDt, false), 1);
        ASSERT_FLOAT_EQ(Player().GetFrame(), c.from);
        Player().RestartCut();
        ASSERT_EQ(Player().Advance(kControlsDt, false), 1);
        EXPECT_FLOAT_EQ(Player().GetFrame(), c.lands);
        EXPECT_STREQ(CurrentCut(), c.cut);
    }

    Player().SkipCut();
    ASSERT_EQ(Player().Advance(kControlsDt, false), 1);
    EXPECT_FLOAT_EQ(Player().GetFrame(), 200.0f);
    Player().SkipCut();
    ASSERT_EQ(Player().Advance(kControlsDt, false), 1);
    EXPECT_FLOAT_EQ(Player().GetFrame(), Player().GetEndFrame()) << "the last cut skips to the end";
}

TEST_F(RtmEventPlayerControlsTest, LoadFilesQueuesOnlyTheFilesItHasAndEndsAPlayingEventFirst)
{
    // Without a loader: state 1 and the music id, no files.
    Player().LoadFiles("RES:/rtm/x.bin", "RES:/rtm/x.motpack", "RES:/rtm/x.lad", "RES:/rtm/x.rtmscript",
                       "RES:/rtm/x.rtmscrbin", "RES:/rtm/x_col.rtmscript", "RES:/rtm/x.loadlist",
                       "RES:/rtm/x.gepk", 12);
    EXPECT_EQ(Player().GetState(), RtmEventPlayer::kAssigned);
    EXPECT_EQ(Player().GetBgmId(), 12);
    EXPECT_EQ(Player().GetBody(), nullptr);

    PlayWithCuts({});
    ASSERT_FALSE(Player().GetTimelines().empty());
    ASSERT_TRUE(System::ResourceLoader::CreateLoaders(m_arenas.Context()));
    System::ResourceLoader* loader = System::ResourceLoader::Get(0);
    Player().LoadFiles("RES:/rtm/x.bin", "RES:/rtm/x.motpack", "RES:/rtm/x.lad", "RES:/rtm/x.rtmscript",
                       "RES:/rtm/x.rtmscrbin", "", "", "RES:/rtm/missing.gepk", 7);
    EXPECT_TRUE(Player().GetTimelines().empty()) << "the playing event was ended";
    EXPECT_EQ(Player().GetState(), RtmEventPlayer::kAssigned);
    EXPECT_EQ(Player().GetBgmId(), 7);
    ASSERT_NE(Player().GetBody(), nullptr);
    EXPECT_NE(Player().GetBody(), &m_files.body);
    ASSERT_NE(Player().GetMainScript(), nullptr);
    EXPECT_EQ(Player().GetMainScript()->GetForm(), Rtm::kRtmScriptText);
    ASSERT_NE(Player().GetProgramScript(), nullptr);
    EXPECT_EQ(Player().GetProgramScript()->GetForm(), Rtm::kRtmScriptCompiled);
    EXPECT_NE(Player().GetLightAreaData(), nullptr);
    EXPECT_NE(Player().GetMotionPack(), nullptr);
    EXPECT_EQ(Player().GetCollisionScript(), nullptr);
    EXPECT_EQ(Player().GetLoadList(), nullptr);
    EXPECT_EQ(Player().GetEffectData(), nullptr);
    EXPECT_EQ(loader->GetPendingCount(), 5);

    // Letting the files go takes their jobs with them.
    Player().End();
    EXPECT_EQ(loader->GetPendingCount(), 0);
    System::ResourceLoader::DestroyLoaders();
}

TEST_F(RtmEventPlayerControlsTest, HandingResourcesAfterLoadFilesCancelsTheLoadsJobs)
{
    ASSERT_TRUE(System::ResourceLoader::CreateLoaders(m_arenas.Context()));
    System::ResourceLoader* loader = System::ResourceLoader::Get(0);
    Player().LoadFiles("RES:/rtm/x.bin", "RES:/rtm/x.motpack", "RES:/rtm/x.lad", "RES:/rtm/x.rtmscript",
                       "RES:/rtm/x.rtmscrbin", "", "", "", 7);
    ASSERT_EQ(loader->GetPendingCount(), 5);
    m_files.SetUpBody(rtmtest::PlayerBodyEndingAt(300.0f));
    m_files.SetUpOthers();
    m_files.Hand(Player());
    EXPECT_EQ(loader->GetPendingCount(), 0) << "no job reads into the resources let go";
    EXPECT_EQ(Player().GetBody(), &m_files.body);

    // The handed resources' own jobs are not the player's to cancel.
    System::LoadSetFile file;
    System::CreateLoadSetFile<Rtm::RtmAppScriptResource>(&file, "RES:/rtm/y.rtmscript", &m_arena, false,
                                                          Rtm::kRtmScriptText);
    ASSERT_NE(file.resource, nullptr);
    Player().SetResources(&m_files.body, static_cast<Rtm::RtmAppScriptResource*>(file.resource),
                          &m_files.programScript, &m_files.lightAreas, nullptr, nullptr, nullptr, &m_files.pack, -1);
    qmgl::CSafeResource::Release(file.resource);
    ASSERT_EQ(loader->GetPendingCount(), 1);
    Player().End();
    EXPECT_EQ(loader->GetPendingCount(), 1);
    loader->CancelJobs(Player().GetMainScript());
    System::ResourceLoader::DestroyLoaders();
}

}  // namespace

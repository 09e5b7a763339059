#include "rtm/script/rtm_script_movie_operations.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "movie/movie_manager.h"
#include "rtm/object/rtm_object_timeline.h"
#include "support/layout/common_fade_scope.h"
#include "support/rtm/rtm_operation_rig.h"
#include "support/movie/scripted_movie_player.h"
#include "system/resource/model_package_resource.h"

namespace {

using testsupport::RtmRigStep;

constexpr float kMovieTestFps = 30.0f;

// The operation rig's event with the real movie manager over scripted
// players; frames are stepped by hand.
class RtmMovieOperations : public testsupport::RtmOperationRig, protected testsupport::MovieManagerRig {
protected:
    void SetUp() override
    {
        RtmOperationRig::SetUp();
        AttachMovies(m_arenas.Context(), m_queue);
    }
    void TearDown() override
    {
        DetachMovies();
        RtmOperationRig::TearDown();
    }
    // Operations in the main script's cut "c0", which starts at 0 (asked by
    // the finish check), or among its global operations (never asked).
    void Script(const std::string& global, const std::string& cut)
    {
        const std::string text = "<RtmAppScript><GrobalOperate><CutInfo TargetFrame=\"0\" Target=\"c0\"/>" + global +
                                 "</GrobalOperate><Cut Name=\"c0\">" + cut + "</Cut></RtmAppScript>";
        m_files.mainScript.ParseXmlText(text.c_str());
    }
    // One player step of `frames` frames, with one manager frame after it.
    void Advance(float frames)
    {
        m_player.Advance(frames / kMovieTestFps, false);
        Step();
    }
    using MovieManagerRig::Step;
    MovieManager* Movies() const { return MovieManagerRig::m_manager; }
    const MovieManager::RequestRecord& Posted() const { return Movies()->GetPostedRecord(); }
};

TEST_F(RtmMovieOperations, PlayMovieHoldsTheStepThatReachesItUntilTheMovieIsReady)
{
    testsupport::CommonFadeScope fade(&m_arena);
    Script("", "<PlayMovie TargetFrame=\"100\" Target=\"EV0101\"/>");
    Advance(95.5f);
    ASSERT_FLOAT_EQ(m_player.GetFrame(), 95.0f);
    EXPECT_EQ(Posted().playFlag, 0) << "not yet asked";

    fade.Fade().StartFadeOutBlack(0, 0);
    m_player.Advance(10.0f / kMovieTestFps, false);
    EXPECT_FLOAT_EQ(m_player.GetFrame(), 95.0f) << "held before its frame";
    EXPECT_EQ(Posted().playFlag, 1);
    EXPECT_STREQ(Posted().name, "EV0101");
    EXPECT_EQ(Posted().startFlag, 0);
    int32_t holds = 0;
    for (Step(); !Movies()->IsReady() && holds < 40; Step(), ++holds) {
        m_player.Advance(10.0f / kMovieTestFps, false);
        ASSERT_FLOAT_EQ(m_player.GetFrame(), 95.0f);
    }
    ASSERT_TRUE(Movies()->IsReady());
    EXPECT_EQ(m_script.opens, 1) << "asked once while it was prepared";

    m_player.Advance(10.0f / kMovieTestFps, false);
    EXPECT_FLOAT_EQ(m_player.GetFrame(), 105.0f);
    EXPECT_EQ(Posted().startFlag, 1);
    EXPECT_EQ(m_player.movieWait, 1);
    EXPECT_EQ(m_player.movieBase, 0.0f);
    EXPECT_EQ(fade.Fade().GetState(), Layout::LayoutCommonFade::kIdle) << "the cover is gone at once";
}

TEST_F(RtmMovieOperations, ASeekWhileTheMovieRunsTakesItsWholeStep)
{
    Script("<PlayMovie TargetFrame=\"100\" Target=\"EV0101\"/>", "");
    Advance(95.5f);
    Advance(10.0f);
    Step();
    ASSERT_TRUE(Movies()->IsRunning());
    const float from = m_player.GetFrame();
    m_player.SeekFrame(400.0f);
    ASSERT_EQ(m_player.seekPending, 1);
    ASSERT_TRUE(Movies()->IsRunning()) << "the stop is only asked";
    ASSERT_EQ(m_player.Advance(1.0f / kMovieTestFps, false), 1);
    EXPECT_EQ(m_player.seekPending, 0);
    EXPECT_FLOAT_EQ(m_player.GetFrame(), 400.0f) << "the movie clock does not replace the jump from " << from;
}

TEST_F(RtmMovieOperations, APreloadedMovieDoesNotPauseTheEvent)
{
    Script("", "<PreloadMovie TargetFrame=\"40\" Target=\"EV0101\"/><PlayMovie TargetFrame=\"100\" Target=\"EV0101\"/>");
    Advance(39.5f);
    Advance(6.0f);
    EXPECT_EQ(Posted().playFlag, 1) << "requested at 40";
    for (int i = 0; i < 10; ++i)
        Advance(5.0f);
    ASSERT_TRUE(Movies()->IsReady());
    ASSERT_FLOAT_EQ(m_player.GetFrame(), 95.0f);
    m_player.Advance(10.0f / kMovieTestFps, false);
    EXPECT_FLOAT_EQ(m_player.GetFrame(), 105.0f) << "no pause";
    EXPECT_EQ(m_player.movieWait, 1);
}

TEST_F(RtmMovieOperations, AGlobalPlayMovieIsNeverAskedAndNeverHolds)
{
    Script("<PlayMovie TargetFrame=\"100\" Target=\"EV0101\"/>", "");
    Advance(95.5f);
    m_player.Advance(10.0f / kMovieTestFps, false);
    EXPECT_FLOAT_EQ(m_player.GetFrame(), 105.0f);
    EXPECT_EQ(Posted().playFlag, 1) << "Execute still asks for the movie";
    EXPECT_EQ(Posted().startFlag, 1);
    EXPECT_EQ(m_player.movieWait, 1);
}

TEST_F(RtmMovieOperations, ACatchUpStepPastTheFrameTouchesNothing)
{
    struct Case {
        const char* xml;
        RtmRigStep step;
        bool requested;
    };
    const Case cases[] = {
        {"<PreloadMovie TargetFrame=\"40\" Target=\"a\"/>", {35.0f, 35.0f}, false},
        {"<PreloadMovie TargetFrame=\"40\" Target=\"a\"/>", {35.0f, 34.5f}, true},
        {"<PlayMovie TargetFrame=\"40\" Target=\"a\"/>", {0.0f, 70.0f}, false},
        {"<PlayMovie TargetFrame=\"40\" Target=\"a\"/>", {39.5f, 1.0f}, true},
    };
    for (const Case& c : cases) {
        Rtm::RtmScriptOperateBase* operation = FromXml(c.xml);
        ASSERT_NE(operation, nullptr);
        Movies()->RequestClose();
        ASSERT_TRUE(StepUntilPublished(movie_state::kIdle));
        Step();
        Step();
        ASSERT_EQ(Posted().playFlag, 0);
        const std::vector<bool> finished = Run(operation, {c.step});
        EXPECT_EQ(Posted().playFlag, c.requested ? 1 : 0) << c.xml << " " << c.step.time;
        EXPECT_EQ(finished[0], !c.requested || std::strncmp(c.xml, "<Pre", 4) == 0) << c.xml;
    }
}

TEST_F(RtmMovieOperations, NamesAreCutTo15AndPasteTargetsFollowTheObjectsModel)
{
    Run(FromXml("<PreloadMovie TargetFrame=\"1\" Target=\"ABCDEFGHIJKLMNOPQRST\"/>"), {{0.5f, 1.0f}});
    EXPECT_STREQ(Posted().name, "ABCDEFGHIJKLMNO");
    EXPECT_EQ(Posted().id, -1);
    EXPECT_EQ(Posted().withAudio, 0);

    System::ModelPackageResource* package = Object("wearer")->GetPackage();
    ASSERT_NE(package, nullptr);
    const int32_t before = package->GetReferenceCount();
    Run(FromXml("<PasteMovie TargetFrame=\"1\" Target=\"wearer\"/>"), {{0.5f, 1.0f}});
    EXPECT_EQ(Posted().pasteTarget, package->GetMoviePasteTarget());
    EXPECT_EQ(package->GetReferenceCount(), before + 1) << "the manager holds the package";
    for (const char* target : {"door", "nobody", ""}) {
        Run(FromXml(std::string("<PasteMovie TargetFrame=\"1\" Target=\"") + target + "\"/>"), {{0.5f, 1.0f}});
        EXPECT_EQ(Posted().pasteTarget, nullptr) << target;
    }
    Step();
    Step();
    EXPECT_EQ(package->GetReferenceCount(), before + 1) << "the render side may still write it";
    Step();
    EXPECT_EQ(package->GetReferenceCount(), before) << "let go once a later record was drawn";

    Run(FromXml("<StopMovie TargetFrame=\"1\"/>"), {{0.5f, 1.0f}});
    EXPECT_EQ(Posted().stopFlag, 1);
}

TEST_F(RtmMovieOperations, MovieOperationsWriteTheirTargetsExceptStopMovie)
{
    struct Case {
        const char* xml;
        const char* written;
    };
    const Case cases[] = {
        {"<PreloadMovie TargetFrame=\"1\" Target=\"m\"/>", "<PreloadMovie TargetFrame=\"1.000000\" Target=\"m\" />"},
        {"<PlayMovie TargetFrame=\"2\" Target=\"m\"/>", "<PlayMovie TargetFrame=\"2.000000\" Target=\"m\" />"},
        {"<StopMovie TargetFrame=\"3\" Target=\"m\"/>", "<StopMovie TargetFrame=\"3.000000\" />"},
        {"<PasteMovie TargetFrame=\"4\" Target=\"wearer\"/>", "<PasteMovie TargetFrame=\"4.000000\" Target=\"wearer\" />"},
    };
    for (const Case& c : cases) {
        Rtm::RtmScriptOperateBase* operation = FromXml(c.xml);
        ASSERT_NE(operation, nullptr) << c.xml;
        EXPECT_NE(Written(*operation).find(c.written), std::string::npos) << Written(*operation);
    }
}

}  // namespace

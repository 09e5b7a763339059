// The quit's last pass in the order the two threads take when the render
// thread comes round first: it has chosen to draw before the update pass
// tears the scene down, and then takes the record that pass hands over.
#include <gtest/gtest.h>

#include <new>
#include <ostream>
#include <vector>

#include "app/scene/scene_state.h"
#include "graphics/frame/draw_callback.h"
#include "graphics/frame/render_frame.h"
#include "movie/movie_manager.h"
#include "support/app/scene_flow_rig.h"
#include "support/movie/long_null_movie.h"
#include "qmx/system/event.h"
#include "system/platform/window_state.h"

namespace {

// What the render side saw of the scene's records, and when the scene went.
struct InlineQuitObserved {
    // With a movie the scene starts one at its first update and asks to quit
    // at the first that sees it playing; without, at its third update.
    bool withMovie = false;
    int32_t quitAtUpdate = 0;
    bool movieIdleAtTeardown = true;
    int32_t updates = 0;
    bool sceneGone = false;
    int32_t drawsAfterTheTeardown = 0;  // hooks of any record run after the scene went
    int32_t standInsAfterTheTeardown = 0;
};

InlineQuitObserved* g_inlineQuit = nullptr;

// Stands in for a model the scene queued: never drawn, since the record's
// callback takes it out of its queue for the draw (a queue whose models
// nothing reads before the callback's first hook) and puts it back after.
char g_inlineStandIn;
constexpr Graphics::ModelQueueId kInlineStandInQueue = Graphics::kExtraShadowQueue;

class TornDownDrawCheck final : public Graphics::DrawCallback {
public:
    void OnBeginFrame(Graphics::Renderer*, Graphics::RenderFrame* frame) override
    {
        std::vector<qmgl::CModelObject*>& standIns = frame->modelQueues[kInlineStandInQueue];
        if (g_inlineQuit->sceneGone) {
            ++g_inlineQuit->drawsAfterTheTeardown;
            g_inlineQuit->standInsAfterTheTeardown += static_cast<int32_t>(standIns.size());
        }
        m_standIns.swap(standIns);
    }
    void OnFrameDrawn(Graphics::Renderer*, Graphics::RenderFrame* frame) override
    {
        frame->modelQueues[kInlineStandInQueue].swap(m_standIns);
    }

private:
    std::vector<qmgl::CModelObject*> m_standIns;
};

// Queues a stand-in model and the check into every record it fills, and
// asks to quit on its third update.
class QuittingScene final : public Game::SceneState {
public:
    ~QuittingScene() override
    {
        g_inlineQuit->sceneGone = true;
        const MovieManager* movies = MovieManager::GetInstance();
        g_inlineQuit->movieIdleAtTeardown = movies == nullptr || movies->IsIdle();
    }
    Game::TransitionHolder Update(Graphics::RenderFrame* frame) override
    {
        void* memory = frame->GetAllocator().Allocate(sizeof(TornDownDrawCheck), nullptr);
        if (memory != nullptr)
            frame->AddDrawCallback(::new (memory) TornDownDrawCheck());
        frame->modelQueues[kInlineStandInQueue].push_back(reinterpret_cast<qmgl::CModelObject*>(&g_inlineStandIn));
        InlineQuitObserved& o = *g_inlineQuit;
        const int32_t update = ++o.updates;
        if (!o.withMovie) {
            if (update == 3)
                Game::RequestQuit(1);
            return {};
        }
        MovieManager* movies = MovieManager::GetInstance();
        if (movies != nullptr && update == 1) {
            MovieDescriptor movie;
            movie.id = 1;
            movies->RequestPlay(movie);
            movies->RequestStart();
        }
        if (o.quitAtUpdate == 0 && movies != nullptr && movies->IsPlaying()) {
            o.quitAtUpdate = update;
            Game::RequestQuit(1);
        }
        return {};
    }
    const char* GetName() const override { return "quitting"; }
};

Game::SceneState* MakeQuittingScene(qmgl::IMemoryAllocator* arena)
{
    void* memory = arena->Allocate(sizeof(QuittingScene), &qmgl::kDefaultTag);
    return memory != nullptr ? ::new (memory) QuittingScene() : nullptr;
}

class ApplicationInlinePassTest : public testsupport::SceneFlowBase {
protected:
    ApplicationInlinePassTest() { firstScene = &MakeQuittingScene; }
    void SetUp() override
    {
        g_inlineQuit = &m_observed;
        SceneFlowBase::SetUp();
    }
    void TearDown() override
    {
        SceneFlowBase::TearDown();
        Game::RequestQuit(0);
        g_inlineQuit = nullptr;
    }

    InlineQuitObserved m_observed;
};

// Without a movie the pass after the quit request tears the scene down
// without updating it, and hands over a record filled passes ago. The
// render pass that chose to draw before that pass ran draws nothing of it.
TEST_F(ApplicationInlinePassTest, TheRecordOfTheTeardownPassIsNotDrawnByAPassThatChoseToDraw)
{
    ASSERT_TRUE(Started());
    for (int32_t pass = 0; pass < 3; ++pass)
        ASSERT_TRUE(App()->RunInlinePass()) << pass;
    ASSERT_EQ(m_observed.updates, 3);
    EXPECT_FALSE(App()->RunInlinePass(true)) << "the pass tore the scene down";
    EXPECT_TRUE(m_observed.sceneGone);
    EXPECT_EQ(m_observed.updates, 3) << "the teardown pass updated nothing";
    EXPECT_EQ(m_observed.drawsAfterTheTeardown, 0);
    EXPECT_EQ(m_observed.standInsAfterTheTeardown, 0);
}

// Passes before a movie that never starts playing ends the walk anyway.
constexpr int32_t kMostPassesToPlay = 3000;

struct StopDuringQuitCase {
    const char* name;
    bool renderFirst;  // the teardown pass's render side chose before it ran
};

void PrintTo(const StopDuringQuitCase& c, std::ostream* out)
{
    *out << c.name;
}

class ApplicationStopDuringQuitTest : public ApplicationInlinePassTest,
                                      public ::testing::WithParamInterface<StopDuringQuitCase> {
protected:
    void SetUp() override
    {
        host::media::SetSourceReaderFactory(&testsupport::MakeLongNullMovie);
        m_observed.withMovie = true;
        ApplicationInlinePassTest::SetUp();
    }
    void TearDown() override
    {
        ApplicationInlinePassTest::TearDown();
        host::media::SetSourceReaderFactory(nullptr);
    }
};

// The window closes while the quit waits for the stopped movie: that pass
// tears the scene down at once, with the movie still winding down. The
// teardown is marked as the quit's own is, so no render pass draws a record
// of the scene that is gone (it used to draw the last one filled, two
// passes old).
TEST_P(ApplicationStopDuringQuitTest, AStopWhileTheMovieWindsDownDrawsNothingOfTheGoneScene)
{
    const StopDuringQuitCase& c = GetParam();
    ASSERT_TRUE(Started());
    for (int32_t pass = 0; pass < kMostPassesToPlay && m_observed.quitAtUpdate == 0; ++pass)
        ASSERT_TRUE(App()->RunInlinePass()) << pass;
    ASSERT_NE(m_observed.quitAtUpdate, 0) << "the movie never played";
    // The quit's first pass stops the movie and updates nothing.
    ASSERT_TRUE(App()->RunInlinePass());
    ASSERT_EQ(App()->GetQuitState(), Game::kQuitStopRequested);
    const int32_t updates = m_observed.updates;

    Launch().stop->Set();  // the window's close
    EXPECT_FALSE(App()->RunInlinePass(c.renderFirst)) << "the stop tore the scene down";
    EXPECT_TRUE(m_observed.sceneGone);
    EXPECT_FALSE(m_observed.movieIdleAtTeardown) << "the order this test is for";
    EXPECT_EQ(m_observed.updates, updates);
    EXPECT_EQ(App()->GetQuitState(), Game::kQuitSceneTornDown);
    EXPECT_EQ(m_observed.drawsAfterTheTeardown, 0);
    EXPECT_EQ(m_observed.standInsAfterTheTeardown, 0);
}

INSTANTIATE_TEST_SUITE_P(Orders, ApplicationStopDuringQuitTest,
                         ::testing::Values(StopDuringQuitCase{"update first", false},
                                           StopDuringQuitCase{"render first", true}),
                         [](const ::testing::TestParamInfo<StopDuringQuitCase>& info) {
                             return info.param.renderFirst ? "RenderFirst" : "UpdateFirst";
                         });

}  // namespace

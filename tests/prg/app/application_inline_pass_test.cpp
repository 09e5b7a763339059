// The quit's last pass in the order the two threads take when the render
// thread comes round first: it has chosen to draw before the update pass
// tears the scene down, and then takes the record that pass hands over.
#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "app/scene/scene_state.h"
#include "graphics/frame/draw_callback.h"
#include "graphics/frame/render_frame.h"
#include "support/app/scene_flow_rig.h"
#include "system/platform/window_state.h"

namespace {

// What the render side saw of the scene's records, and when the scene went.
struct InlineQuitObserved {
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
    ~QuittingScene() override { g_inlineQuit->sceneGone = true; }
    Game::TransitionHolder Update(Graphics::RenderFrame* frame) override
    {
        void* memory = frame->GetAllocator().Allocate(sizeof(TornDownDrawCheck), nullptr);
        if (memory != nullptr)
            frame->AddDrawCallback(::new (memory) TornDownDrawCheck());
        frame->modelQueues[kInlineStandInQueue].push_back(reinterpret_cast<qmgl::CModelObject*>(&g_inlineStandIn));
        if (++g_inlineQuit->updates == 3)
            Game::RequestQuit(1);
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

}  // namespace

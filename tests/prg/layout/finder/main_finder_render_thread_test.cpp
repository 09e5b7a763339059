// Both Finder feeds update the HUD under the layout lock while a render
// thread draws the queued Finder layout under the same lock: the feed hands
// its record outside the lock, the update, reset and queueing take it once
// each, and nothing inside them takes it again (the lock is not recursive,
// so a nested take would never return).
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "game/finder/finder_state.h"
#include "game/player/alt_finder_state.h"
#include "layout/text/font_system.h"
#include "layout/layout_system.h"
#include "layout/finder/main_finder_layout.h"
#include "prg/layout/layout_system_files.h"
#include "prg/layout/finder/main_finder_rig.h"
#include "support/shader/shader_package_writer.h"

namespace {

constexpr int32_t kFeedFrames = 300;

class MainFinderRenderThreadTest : public findertest::MainFinderFixture {
protected:
    void SetUp() override
    {
        MainFinderFixture::SetUp();
        temp.Write("font/JP/Font_default.g1n", layouttest::LayoutFontFile());
        temp.Write("shader/LAYOUT/LAYOUT.gspk", testsupport::WriteShaderPackage({{layouttest::LayoutShaderFile()}}));
        system = std::make_unique<Layout::LayoutSystem>(device);
        system->SetFontSystem(&fonts);
        for (int32_t i = 0; i < 200; ++i) {
            const int32_t code = system->Initialize().code;
            if (code != Layout::LayoutSystem::kProgress) {
                ASSERT_EQ(code, Layout::LayoutSystem::kComplete);
                break;
            }
            first->Step(second);
            Drain();
            queue->ProcessGraphics(nullptr);
        }
    }
    void TearDown() override
    {
        DropLayout();
        system.reset();
        fonts.ReleaseAll();
        MainFinderFixture::TearDown();
    }

    // The render thread draws the frame's layouts until the feed is done;
    // the feed runs `frame` once per update step and then queues the HUD.
    template <class Step>
    int32_t RunAgainstTheRenderThread(Step frame)
    {
        std::atomic<bool> done{false};  // update thread -> render thread: stop
        std::atomic<int32_t> drawn{0};
        std::thread render([&] {
            while (!done.load(std::memory_order_acquire)) {
                const Layout::LayoutSystemLock hold;
                system->DrawLayouts(Frame());
                drawn.fetch_add(system->GetLastPassCount(), std::memory_order_relaxed);
            }
        });
        for (int32_t i = 0; i < kFeedFrames; ++i) {
            frame(i);
            const Layout::LayoutSystemLock hold;
            Frame()->layoutQueue.clear();
            hud->QueueDraw(Frame(), nullptr);
        }
        done.store(true, std::memory_order_release);
        render.join();
        const Layout::LayoutSystemLock hold;
        system->DrawLayouts(Frame());
        EXPECT_GE(system->GetLastPassCount(), 1) << "the queued HUD is drawn";
        Frame()->layoutQueue.clear();
        return drawn.load(std::memory_order_relaxed);
    }

    Font::FontSystem fonts;
    std::unique_ptr<Layout::LayoutSystem> system;
};

TEST_F(MainFinderRenderThreadTest, TheNormalFeedUpdatesUnderTheLockWhileTheHudIsDrawn)
{
    Make(0);
    SetFinderUp(true, 0);
    Game::Player::FinderState& finder = player->GetFinder();
    finder.hudLayout = hud.get();
    player->LowerFinder();
    player->RaiseFinder();  // the reset, under the lock
    RunAgainstTheRenderThread([&](int32_t i) {
        finder.grade = i % 5;
        finder.charge = static_cast<float>(i % 7) / 6.0f;
        finder.SetRoll(0.01f * static_cast<float>(i));
        finder.UpdateHud(player);           // the record, outside the lock
        player->SetHudVisible(i % 50 == 0);  // the HUD's update, under it
    });
    EXPECT_EQ(hud->GetDrawState(), Layout::FinderLayout::kDrawHud);
    EXPECT_EQ(hud->GetHudState().grade, (kFeedFrames - 1) % 5);
    EXPECT_NE(rig->Pane("reticle_all")->GetRotation().z, 0.0f) << "the roll reached the panes";
    finder.hudLayout = nullptr;
}

TEST_F(MainFinderRenderThreadTest, TheKindThreeFeedUpdatesUnderTheLockToo)
{
    Make(3);
    SetFinderUp(true, 3);
    Game::Player::AltFinderState& finder = player->GetAltFinder();
    finder.hudLayout = hud.get();
    player->LowerFinder();
    player->RaiseFinder();
    RunAgainstTheRenderThread([&](int32_t i) {
        finder.special = i % 40 < 20;
        finder.charge = i % 3 == 0 ? 1.0f : 0.5f;
        finder.FeedHud(player);
        player->SetHudVisible(i % 60 == 0);
    });
    EXPECT_EQ(hud->GetDrawState(), Layout::FinderLayout::kDrawHud);
    EXPECT_NE(hud->GetLightState(), 0) << "the lights ran";
    finder.hudLayout = nullptr;
}

}  // namespace

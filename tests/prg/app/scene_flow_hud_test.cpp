// The play HUD in the scene flow: the first run's set-up hands the event
// layouts' holder the layout manager's in-game and system layouts, the
// scene's steps reach the in-game layout, and the system layout binds its
// key-glyph list into the layout the game built from its package, then
// draws its captions every pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/event2d/ingame_layout.h"
#include "game/event2d/layout_handle.h"
#include "game/event2d/system_layout.h"
#include "layout/caption/btn_caption_ctrl.h"
#include "qmgl/scl/layout.h"
#include "support/app/scene_flow_walk.h"
#include "support/log_capture.h"

namespace {

using Game::Event2D::Event2D_Test;

// The key list's one entry is named after its file.
std::string KeyListEntry(const Game::Event2D::SystemLayout& system)
{
    std::string name = system.GetKeyTexturePath();
    name = name.substr(name.rfind('/') + 1);
    return name.substr(0, name.rfind('.'));
}

class SceneFlowHudTest : public testsupport::SceneFlowWalk {};

TEST_F(SceneFlowHudTest, TheFirstRunHoldsTheEventLayoutsAndDrawsTheCaptionsOverTheKeyTexture)
{
    testsupport::LogCapture log;
    ASSERT_TRUE(PassUntilScene("title menu", kSceneLimit));
    ASSERT_NO_FATAL_FAILURE(StartNewGame());
    ASSERT_TRUE(ReachPlay());
    const Event2D_Test* holder = Event2D_Test::GetInstance();
    Game::Event2D::IngameLayout* ingame = holder->GetHeldIngameLayout();
    Game::Event2D::SystemLayout* system = holder->GetHeldSystemLayout();
    ASSERT_NE(ingame, nullptr) << "held from the first mission's set-up";
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(ingame, Game::Event2D::GetIngameLayout()) << "the layout manager's own";
    EXPECT_EQ(system, Game::Event2D::GetSystemLayout());
    EXPECT_NE(ingame->GetLifeGauge(), nullptr);
    ASSERT_NE(system->GetCaptionCtrl(), nullptr);
    EXPECT_EQ(log.LinesStartingWith("event layouts: "),
              std::vector<std::string>{"event layouts: life gauge held, button captions held"});
    Passes(kShortSettlePasses);
    EXPECT_GT(ingame->GetFrameStep(), 0.0f) << "the scene's step reaches it";

    // The package's layout has room for its own resources only: the key
    // list's entry takes one more.
    PassUntil([&] { return system->IsKeyTextureBound(); }, kSceneLimit);
    ASSERT_TRUE(system->IsKeyTextureBound());
    const qmgl::scl::CLayout* layout = system->GetLayoutInstance()->GetLayout();
    ASSERT_NE(layout, nullptr);
    EXPECT_NE(layout->FindResource(KeyListEntry(*system).c_str()), nullptr);
    EXPECT_EQ(log.LinesStartingWith("system layout: "),
              std::vector<std::string>{std::string("system layout: key texture ") + system->GetKeyTexturePath() +
                                       " bound"});
    const int32_t draws = system->drawCount;
    Passes(kShortSettlePasses);
    EXPECT_EQ(system->drawCount, draws + kShortSettlePasses) << "queued every pass";
    EXPECT_EQ(system->GetCaptionCtrl()->GetLayout()->GetPictureBindCount(), 1) << "the captions updated";
}

}  // namespace

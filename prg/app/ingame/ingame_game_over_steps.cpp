// Game over (the title, the black screen, then the game-over menu alone in
// manager B) and the wait while a revive item brings the player back.
#include "app/ingame/ingame_menu_flow.h"
#include "app/ingame/ingame_menu_sounds.h"
#include "app/ingame/ingame_scene_impl.h"
#include "app/scene/scene_flow.h"
#include "game/event2d/layout_handle.h"
#include "game/player/player_object.h"
#include "layout/result/layout_gameover.h"
#include "layout/layout_manager.h"
#include "sound/game_sound_manager.h"
#include "system/milestone_report.h"

namespace Game {
namespace {

using Layout::LayoutGameover;
using Layout::LayoutGameoverFont;
using Menu::StateGameoverMenu;

constexpr int32_t kGameOverMusicId = 813;
constexpr uint32_t kGameOverSeFadeMs = 500;

// Each game-over step acts only at pause level 0. The stage areas' loading
// pause is one of those it waits out, and only the step itself keeps that
// pause up to date while game over runs.
constexpr int32_t kGameOverLevel = 0;

bool ActsThisUpdate()
{
    IngameMenu::UpdateAreaLoadingPause();
    return IngameMenu::GetPauseLevel() == kGameOverLevel;
}

}  // namespace

TransitionHolder IngameScene::IngameSceneImpl::StepBeginGameOver(Graphics::RenderFrame* /*frame*/)
{
    if (!ActsThisUpdate())
        return {};
    IngameMenu::ResetIngameWindows(true);
    IngameMenu::SetDrawContextKind(IngameMenu::kDrawContextGameOver);
    System::ReportMilestone("mission: start point %d is lost (game over)", SceneFlow::GetCurrentStartPoint());
    if (Player::PlayerObject* player = Player::GetPlayerObject())
        player->LowerFinder();
    PlaySceneMusic(kGameOverMusicId);
    Sound::GameSoundManager::GetSeManager().StopAllSe(kGameOverSeFadeMs);
    if (LayoutGameoverFont* title = Layout::GetGameoverFont())
        title->Show();
    if (Layout::LayoutManager* layouts = Layout::LayoutManager::GetInstance())
        layouts->RequestLoad(LayoutGameover::kKind, false);
    m_step = &IngameSceneImpl::StepWaitGameOverLayout;
    return {};
}

TransitionHolder IngameScene::IngameSceneImpl::StepWaitGameOverLayout(Graphics::RenderFrame* /*frame*/)
{
    if (!ActsThisUpdate())
        return {};
    const LayoutGameoverFont* title = Layout::GetGameoverFont();
    const bool titleIdle = title == nullptr || title->GetState() == LayoutGameoverFont::kHidden ||
                           title->GetState() == LayoutGameoverFont::kLooping;
    if (!titleIdle || !IngameMenu::IsLayoutReady(LayoutGameover::kKind))
        return {};
    if (LayoutGameover* panel = Layout::GetGameover())
        panel->FadeToBlack();
    m_step = &IngameSceneImpl::StepOpenGameOverMenu;
    return {};
}

TransitionHolder IngameScene::IngameSceneImpl::StepOpenGameOverMenu(Graphics::RenderFrame* /*frame*/)
{
    if (!ActsThisUpdate())
        return {};
    if (const LayoutGameover* panel = Layout::GetGameover()) {
        const int32_t state = panel->GetState();
        if (state != LayoutGameover::kHidden && state != LayoutGameover::kBlack && state != LayoutGameover::kMenuShown)
            return {};
    }
    m_inventoryManager.Clear();
    m_inventoryManager.RegisterState(&m_gameoverMenu);
    m_inventoryManager.Start(Menu::kStateGameoverMenu);
    m_step = &IngameSceneImpl::StepGameOverMenu;
    m_submit = nullptr;
    return {};
}

TransitionHolder IngameScene::IngameSceneImpl::StepGameOverMenu(Graphics::RenderFrame* /*frame*/)
{
    if (!ActsThisUpdate() || !m_inventoryManager.Update())
        return {};
    StopSceneMusic();
    const int32_t choice = m_gameoverMenu.GetResult();
    m_inventoryManager.UnregisterAll();
    if (Layout::LayoutManager* layouts = Layout::LayoutManager::GetInstance())
        layouts->RequestUnload(LayoutGameover::kKind);
    if (choice == StateGameoverMenu::kResultRestart) {
        if (IngameMenu::CanRestartRun()) {
            m_step = &IngameSceneImpl::StepRestart;
            return {};
        }
        return IngameMenu::LeaveToOutgame(SceneFlow::kDestinationMissionSelect);
    }
    return IngameMenu::LeaveToOutgame(choice == StateGameoverMenu::kResultMissionSelect
                                          ? SceneFlow::kDestinationMissionSelect
                                          : SceneFlow::kDestinationTitleMenu);
}

TransitionHolder IngameScene::IngameSceneImpl::StepRevive(Graphics::RenderFrame* /*frame*/)
{
    // The player's mode update of play and revive.
    IngameMenu::UpdatePlayerMode(0);
    const Player::PlayerObject* player = Player::GetPlayerObject();
    // The revive item plays its life-gauge recovery on the raised Finder's
    // HUD, or else on the 2D event layout; play resumes when it is over.
    const bool done = player != nullptr && player->IsFinderRaised()
                          ? player->IsHudIdle()
                          : Event2D::LayoutHandle::GetInstance()->IsLifeGaugeIdle();
    if (!done)
        return {};
    IngameMenu::LowerMenuPause();
    m_step = &IngameSceneImpl::StepPlay;
    return {};
}

}  // namespace Game

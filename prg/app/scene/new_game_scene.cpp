#include "app/scene/new_game_scene.h"

#include "app/ingame/ingame_scene.h"
#include "app/scene/new_game_scene_impl.h"
#include "app/scene/outgame_services.h"
#include "graphics/frame/render_frame.h"
#include "layout/common/layout_common_text.h"
#include "character/option/option_manager.h"
#include "system/memory/arenas.h"
#include "system/memory/game_arena_objects.h"

namespace Game {
namespace {

// The layouts of the brightness screen.
constexpr int32_t kNewGameLayouts[] = {0, 120, 123, 23};
// The layout of the new-game text, the text and its auto-advance steps.
constexpr int32_t kNewGameTextLayout = 9;
constexpr int32_t kNewGameText = 789;
constexpr int32_t kNewGameTextSteps = 120;

}  // namespace

using NewGameImpl = NewGameScene::NewGameSceneImpl;

NewGameScene::NewGameScene() : m_impl(System::NewInGameArena<NewGameSceneImpl>(&qmgl::kDefaultTag)) {}

NewGameScene::~NewGameScene()
{
    System::DeleteInGameArena(m_impl);
}

TransitionHolder NewGameScene::Update(Graphics::RenderFrame* frame)
{
    // Without its implementation (or with a null step) the scene ends
    // instead of reaching through a null pointer.
    if (m_impl == nullptr || m_impl->step == nullptr)
        return MakeEndTransition(System::get_game_allocator());
    if (frame != nullptr)
        frame->SetPipelineShaders();
    return (m_impl->*(m_impl->step))();
}

TransitionHolder NewGameScene::MakeTransition(qmgl::IMemoryAllocator* allocator)
{
    return MakeTransitionTo<NewGameScene>(allocator);
}

NewGameImpl::~NewGameSceneImpl()
{
    OutgameServices* services = GetOutgameServices();
    for (int32_t kind : kNewGameLayouts)
        services->UnloadLayout(kind);
    services->UnloadLayout(kNewGameTextLayout);
    menu.UnregisterAll();
}

TransitionHolder NewGameImpl::StepBeginNewGame()
{
    // A player who has confirmed the brightness once is not asked again.
    if (Menu::OptionManager::GetInstance()->IsBrightnessConfirmed() != 0) {
        step = &NewGameImpl::StepRequestNewGameText;
        return {};
    }
    for (int32_t kind : kNewGameLayouts)
        GetOutgameServices()->RequestLayout(kind);
    step = &NewGameImpl::StepWaitNewGameLayouts;
    return {};
}

TransitionHolder NewGameImpl::StepWaitNewGameLayouts()
{
    for (int32_t kind : kNewGameLayouts)
        if (!GetOutgameServices()->IsLayoutLoaded(kind))
            return {};
    menu.Clear();
    menu.RegisterState(&newGame);
    menu.Start(Menu::kStateNewGame);
    step = &NewGameImpl::StepNewGameMenu;
    return {};
}

TransitionHolder NewGameImpl::StepNewGameMenu()
{
    if (!menu.Update())
        return {};
    for (int32_t kind : kNewGameLayouts)
        GetOutgameServices()->UnloadLayout(kind);
    step = &NewGameImpl::StepRequestNewGameText;
    return {};
}

TransitionHolder NewGameImpl::StepRequestNewGameText()
{
    GetOutgameServices()->RequestLayout(kNewGameTextLayout);
    waitCount = 0;
    step = &NewGameImpl::StepShowNewGameText;
    return {};
}

TransitionHolder NewGameImpl::StepShowNewGameText()
{
    if (!GetOutgameServices()->IsLayoutLoaded(kNewGameTextLayout))
        return {};
    if (Layout::LayoutCommonText* text = Layout::GetCommonText())
        text->Open(kNewGameText, kNewGameTextSteps, false);
    step = &NewGameImpl::StepWaitLayout;
    return {};
}

TransitionHolder NewGameImpl::StepWaitLayout()
{
    const Layout::LayoutCommonText* text = Layout::GetCommonText();
    if (text != nullptr && !text->IsClosed())
        return {};
    if (++waitCount < kTextGoneUpdates)
        return {};
    GetOutgameServices()->UnloadLayout(kNewGameTextLayout);
    return IngameScene::MakeTransition(System::get_game_allocator());
}

}  // namespace Game

#include "app/scene/outgame_load_scene.h"

#include "app/scene/mission_select_scene.h"
#include "app/scene/outgame_services.h"
#include "app/scene/scene_flow.h"
#include "app/scene/title_menu_scene.h"
#include "layout/common/layout_common_loading.h"
#include "layout/title/layout_company_logo.h"
#include "system/memory/arenas.h"

namespace Game {
namespace {

// The screen set of the out-game layouts.
constexpr int32_t kOutgameLoadLayoutSet = 2;

}  // namespace

OutgameLoadScene::OutgameLoadScene() : m_step(&OutgameLoadScene::StepBeginOutgameLoad) {}
OutgameLoadScene::~OutgameLoadScene() = default;

TransitionHolder OutgameLoadScene::Update(Graphics::RenderFrame* /*frame*/)
{
    if (m_step == nullptr)
        return MakeEndTransition(System::get_game_allocator());
    return (this->*m_step)();
}

TransitionHolder OutgameLoadScene::StepBeginOutgameLoad()
{
    OutgameServices* services = GetOutgameServices();
    for (int32_t logo : {Layout::LayoutCompanyLogo::kKind, Layout::LayoutCompanyLogo::kEnglishKind})
        if (services->IsLayoutLoaded(logo))
            services->UnloadLayout(logo);
    services->RequestLayoutSet(kOutgameLoadLayoutSet);
    if (Layout::LayoutCommonLoading* loading = Layout::GetCommonLoading())
        loading->Show();
    m_step = &OutgameLoadScene::StepWaitOutgameLayouts;
    return {};
}

TransitionHolder OutgameLoadScene::StepWaitOutgameLayouts()
{
    OutgameServices* services = GetOutgameServices();
    if (!services->IsLayoutSetLoaded(kOutgameLoadLayoutSet) || !services->AreCommonBanksLoaded())
        return {};
    if (Layout::LayoutCommonLoading* loading = Layout::GetCommonLoading())
        loading->Hide(false);
    m_step = &OutgameLoadScene::StepWaitLoaded;
    return {};
}

TransitionHolder OutgameLoadScene::StepWaitLoaded()
{
    const Layout::LayoutCommonLoading* loading = Layout::GetCommonLoading();
    if (loading != nullptr && !loading->IsHidden())
        return {};
    switch (SceneFlow::GetOutgameDestination()) {
    case SceneFlow::kDestinationTitleMenu:
        return TitleMenuScene::MakeTransition(System::get_game_allocator());
    case SceneFlow::kDestinationMissionSelect:
        return MissionSelectScene::MakeTransition(System::get_game_allocator());
    default:
        return {};
    }
}

TransitionHolder OutgameLoadScene::MakeTransition(qmgl::IMemoryAllocator* allocator)
{
    return MakeTransitionTo<OutgameLoadScene>(allocator);
}

}  // namespace Game

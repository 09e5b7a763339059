#include "app/scene/loop_logo_scene.h"

#include "app/platform/platform.h"
#include "app/scene/outgame_load_scene.h"
#include "app/scene/outgame_services.h"
#include "app/scene/scene_flow.h"
#include "layout/title/layout_company_logo.h"
#include "character/option/option_manager.h"
#include "system/memory/arenas.h"

namespace Game {
namespace {

// The screen set of the out-game layouts.
constexpr int32_t kLogoLoopLayoutSet = 2;
// Table step marks: started, done.
constexpr int32_t kLogoStepStarted = 1;
constexpr int32_t kLogoStepDone = 2;
// Entries of the step table.
constexpr int32_t kLogoStepLoad = 0;
constexpr int32_t kLogoStepPlay = 1;

}  // namespace

LoopLogoScene::LoopLogoScene() = default;
LoopLogoScene::~LoopLogoScene() = default;

int32_t LoopLogoScene::LogoKind()
{
    return Layout::CompanyLogoKind(System::IsRegionalTitleVariant(),
                                   Menu::OptionManager::GetInstance()->GetTextLanguage());
}

TransitionHolder LoopLogoScene::Update(Graphics::RenderFrame* /*frame*/)
{
    if (m_stepCount >= kLogoStepDone) {
        ++m_stepIndex;
        m_stepCount = 0;
    }
    switch (m_stepIndex) {
    case kLogoStepLoad:
        return StepLoadLogo();
    case kLogoStepPlay:
        return StepPlayLogo();
    default:
        return {};  // the end of the table
    }
}

TransitionHolder LoopLogoScene::StepLoadLogo()
{
    OutgameServices* services = GetOutgameServices();
    const int32_t kind = LogoKind();
    if (m_stepCount == 0) {
        if (!services->IsLayoutLoaded(kind))
            services->RequestLayout(kind);
        services->RequestLayoutSet(kLogoLoopLayoutSet);
        m_stepCount = kLogoStepStarted;
    } else if (services->IsLayoutLoaded(kind)) {
        m_stepCount = kLogoStepDone;
    }
    return {};
}

TransitionHolder LoopLogoScene::StepPlayLogo()
{
    OutgameServices* services = GetOutgameServices();
    if (m_started == 0)
        services->EnsureCommonLayouts();
    // Looked up each update: the object is the layout manager's.
    m_logo = services->FindLogo(LogoKind());
    if (m_started == 0) {
        if (m_logo != nullptr)
            m_logo->StartAtLogo();
        m_started = 1;
    }
    // A logo without a layout (none, or its file failed) would never play
    // to its end: it counts as finished.
    if (m_logo == nullptr || m_logo->finished)
        m_finished = 1;
    if (m_finished == 0)
        return {};
    SceneFlow::SetOutgameDestination(SceneFlow::kDestinationTitleMenu);
    return OutgameLoadScene::MakeTransition(System::get_game_allocator());
}

TransitionHolder LoopLogoScene::MakeTransition(qmgl::IMemoryAllocator* allocator)
{
    return MakeTransitionTo<LoopLogoScene>(allocator);
}

}  // namespace Game

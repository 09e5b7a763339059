// The title menu's steps: the title movie, the menu machine with its idle
// clock, the title's choice and the release messages before a new game.
#include "app/ingame/ingame_scene.h"
#include "app/scene/digital_art_book_scene.h"
#include "app/scene/loop_logo_scene.h"
#include "app/scene/mission_select_scene.h"
#include "app/scene/new_game_scene.h"
#include "app/scene/outgame_services.h"
#include "app/scene/release_message.h"
#include "app/scene/scene_flow.h"
#include "app/scene/title_menu_scene_impl.h"
#include "game/story/story_manager.h"
#include "graphics/frame/render_frame.h"
#include "layout/common/layout_common_fade.h"
#include "layout/common/layout_common_window.h"
#include "qmgl/core/engine_context.h"
#include "system/memory/arenas.h"

namespace Game {
namespace {

// The title movie and music.
constexpr int32_t kTitleMovie = 106;
constexpr int32_t kTitleMusic = 811;
// The fade of the music when the title is left.
constexpr float kTitleMusicFadeMs = 200.0f;
// The screen set of the out-game layouts.
constexpr int32_t kTitleLayoutSet = 2;
// A new game starts at this start point.
constexpr int32_t kNewGameStartPoint = 9;
// The story value slot a new game clears, and its cleared value.
constexpr int32_t kNewGameValueSlot = 0;
constexpr int32_t kClearedValue = -1;

TitleMenuScene::Clock g_titleClock = nullptr;

float TitleEngineSeconds()
{
    const auto ticks = static_cast<uint64_t>(qmgl::GetTimerTicks());
    const auto rate = static_cast<uint64_t>(qmgl::GetTimerTickRate());
    return static_cast<float>(ticks) / static_cast<float>(rate);
}

float TitleFrameTimeStep(const Graphics::RenderFrame* frame)
{
    return frame != nullptr ? frame->GetTimeStep() : 0.0f;
}

qmgl::IMemoryAllocator* TitleArena()
{
    return System::get_game_allocator();
}

}  // namespace

void TitleMenuScene::SetClock(Clock clock)
{
    g_titleClock = clock;
}

using TitleImpl = TitleMenuScene::TitleMenuSceneImpl;

float TitleImpl::Now()
{
    return g_titleClock != nullptr ? g_titleClock() : TitleEngineSeconds();
}

TitleImpl::TitleMenuSceneImpl()
{
    GetOutgameServices()->ClearMovie();
}

TitleImpl::~TitleMenuSceneImpl()
{
    GetOutgameServices()->StopMovie();
    // The machine lets go of the states before they go, in reverse order.
    menu.UnregisterAll();
}

void TitleImpl::StartMachine()
{
    menu.Clear();
    Menu::MenuStateBase* const states[] = {&title,        &optionTop,          &optionBasic,
                                           &optionCamera, &optionDisplaySound, &optionManual,
                                           &optionGraphic, &optionKeyConfig};
    for (Menu::MenuStateBase* state : states)
        menu.RegisterState(state);
    menu.Start(Menu::kStateTitleMenu);
}

TransitionHolder TitleImpl::StepRequestTitleMovie(Graphics::RenderFrame* /*frame*/)
{
    GetOutgameServices()->PushMovie(kTitleMovie);
    step = &TitleImpl::StepEnterMenu;
    return {};
}

TransitionHolder TitleImpl::StepEnterMenu(Graphics::RenderFrame* frame)
{
    OutgameServices* services = GetOutgameServices();
    services->UpdateMovie(TitleFrameTimeStep(frame));
    if (!services->AreCommonBanksLoaded())
        return {};
    if (Layout::LayoutCommonFade* fade = Layout::GetCommonFade())
        fade->Reset();
    // Menu mode: the title opens at its prompt. The option pages learn
    // that they were opened from the title through the option manager.
    title.SetEnterMenuDirectly(false);
    title.SetSceneManager(&menu);
    StartMachine();
    services->PlayMusic(kTitleMusic);
    idleTime = 0.0f;
    idleStart = Now();
    step = &TitleImpl::StepMenu;
    return {};
}

TransitionHolder TitleImpl::StepMenu(Graphics::RenderFrame* frame)
{
    OutgameServices* services = GetOutgameServices();
    // The clock runs while the title shows its prompt; any input there
    // restarts it.
    if (title.GetPhase() == Menu::StateTitleMenu::kPhasePrompt)
        idleTime = Now() - idleStart;
    if (title.ConsumeActivity()) {
        idleTime = 0.0f;
        idleStart = Now();
    }
    if (idleTime > kIdleTimeout) {
        idleStart = 0.0f;
        idleTime = 0.0f;
        services->UnloadLayoutSet(kTitleLayoutSet);
        services->StopMusic(kTitleMusicFadeMs);
        return LoopLogoScene::MakeTransition(TitleArena());
    }
    services->UpdateMovie(TitleFrameTimeStep(frame));
    if (!menu.Update())
        return {};
    const int32_t choice = title.GetResult();
    menu.UnregisterAll();
    return ApplyChoice(choice);
}

TransitionHolder TitleImpl::ApplyChoice(int32_t choice)
{
    OutgameServices* services = GetOutgameServices();
    switch (choice) {
    case kChoiceOptions:
        // Back into the title, at its menu rather than its prompt.
        title.SetEnterMenuDirectly(true);
        StartMachine();
        return {};
    case kChoiceNewGame:
        services->UnloadLayoutSet(kTitleLayoutSet);
        services->StopMusic(kTitleMusicFadeMs);
        services->SetGameMode(Story::StoryManager::kGameModeNewGame);
        services->SetStoryValueSlot(kNewGameValueSlot, kClearedValue);
        services->ResetInventoryMap();
        SceneFlow::SetCurrentStartPoint(kNewGameStartPoint);
        services->StartNewGameSave();
        messageCount = services->CountNewReleases();
        messagesShown = 0;
        step = &TitleImpl::StepShowMessages;
        return {};
    case kChoiceContinue:
        services->SetGameMode(Story::StoryManager::kGameModeContinue);
        services->UnloadLayoutSet(kTitleLayoutSet);
        return IngameScene::MakeTransition(TitleArena());
    case kChoiceMissionSelect:
        // Mission select shows the out-game layouts: they stay loaded.
        services->SetGameMode(Story::StoryManager::kGameModeMissionSelect);
        return MissionSelectScene::MakeTransition(TitleArena());
    case kChoiceStartGame:
    case kChoiceStartGameAlso:
        services->UnloadLayoutSet(kTitleLayoutSet);
        return IngameScene::MakeTransition(TitleArena());
    case kChoiceArtBook:
        services->UnloadLayoutSet(kTitleLayoutSet);
        return DigitalArtBookScene::MakeTransition(TitleArena());
    default:
        return {};
    }
}

TransitionHolder TitleImpl::StepShowMessages(Graphics::RenderFrame* /*frame*/)
{
    OutgameServices* services = GetOutgameServices();
    if (messagesShown < messageCount && !Layout::IsCommonWindowOpen()) {
        OpenReleaseWindow(services->GetReleaseMessageId(messagesShown), services->GetReleaseTextId(messagesShown));
        ++messagesShown;
    }
    if (messagesShown < messageCount || Layout::IsCommonWindowOpen())
        return {};
    services->MarkReleasesSeen();
    services->RequestSaveWithUnlocks();
    return NewGameScene::MakeTransition(TitleArena());
}

}  // namespace Game

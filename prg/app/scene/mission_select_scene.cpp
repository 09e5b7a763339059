#include "app/scene/mission_select_scene.h"

#include <utility>

#include "app/ingame/ingame_scene.h"
#include "app/scene/outgame_services.h"
#include "app/scene/release_message.h"
#include "app/scene/scene_flow.h"
#include "app/scene/title_menu_scene.h"
#include "game/story/secret_release/secret_release_manager.h"
#include "game/story/story_manager.h"
#include "layout/common/layout_common_window.h"
#include "layout/layout_manager.h"
#include "layout/map/map_state.h"
#include "menu/menu_ids.h"
#include "menu/menu_state_manager.h"
#include "menu/mission_select/state_mission_select_top.h"
#include "sound/game_sound_manager.h"
#include "system/memory/game_arena_objects.h"
#include "system/save/save_data_manager.h"
#include "system/state_chart.h"
#include "system/state_chart_make.h"

namespace Game {
namespace {

enum MissionSelectChartState : int32_t {
    kMissionSelectEntry = 0,
    kMissionSelectReleaseMessages = 1,
    kMissionSelectOpeningMenu = 2,
    kMissionSelectMenuRunning = 3,
    kMissionSelectStateCount = 5,
};

// The mission select music, and the fade of every stop here.
constexpr int32_t kMissionSelectMusic = 816;
constexpr float kMissionSelectMusicGain = 1.0f;
constexpr float kMissionSelectMusicFadeMs = 200.0f;
// The out-game layouts the title menu left loaded for mission select.
constexpr int32_t kMissionSelectLayoutSet = 2;

}  // namespace

struct MissionSelectScene::Impl {
    Impl();
    ~Impl() { chart.ExitCurrentState(); }

    // The chart's actions and guard, with the implementation as context and
    // the frame record as event data.
    static void CountReleases(void* context, void* frame);
    static bool AllReleasesShown(void* context, void* frame);
    static void ShowNextRelease(void* context, void* frame);
    static void OpenMissionMenu(void* context, void* frame);
    static void TrackMissionMenu(void* context, void* frame);

    System::StateChart chart;
    bool running = true;
    int32_t chosen = -1;
    int32_t messageCount = 0;
    int32_t messagesShown = 0;
    Menu::MenuStateManager menus;
    Menu::StateMissionSelectTop top;
};

namespace {

MissionSelectScene::Impl& MissionSelectOf(void* context)
{
    return *static_cast<MissionSelectScene::Impl*>(context);
}

}  // namespace

void MissionSelectScene::Impl::CountReleases(void* context, void* /*frame*/)
{
    MissionSelectScene::Impl& scene = MissionSelectOf(context);
    SecretRelease::SecretReleaseManager* releases = SecretRelease::SecretReleaseManager::GetInstance();
    releases->EvaluateSecrets();
    scene.messageCount = releases->CountNewSecrets();
    scene.messagesShown = 0;
}

bool MissionSelectScene::Impl::AllReleasesShown(void* context, void* /*frame*/)
{
    const MissionSelectScene::Impl& scene = MissionSelectOf(context);
    return scene.messagesShown == scene.messageCount && !Layout::IsCommonWindowOpen();
}

void MissionSelectScene::Impl::ShowNextRelease(void* context, void* /*frame*/)
{
    MissionSelectScene::Impl& scene = MissionSelectOf(context);
    if (scene.messagesShown == scene.messageCount || Layout::IsCommonWindowOpen())
        return;
    OpenReleaseMessage(scene.messagesShown);
    ++scene.messagesShown;
}

void MissionSelectScene::Impl::OpenMissionMenu(void* context, void* /*frame*/)
{
    MissionSelectScene::Impl& scene = MissionSelectOf(context);
    SecretRelease::SecretReleaseManager::GetInstance()->ReleaseSecrets();
    // The save carries the unlock bits just released: a plain save would
    // write the old ones, and the extras would be announced again.
    if (scene.messagesShown > 0)
        if (System::SaveDataManager* saves = System::SaveDataManager::GetInstance())
            saves->RequestSaveWithUnlocks();
    scene.menus.Clear();
    scene.menus.RegisterState(&scene.top);
    scene.menus.Start(Menu::kStateMissionSelectTop);
    Sound::BgmPlayParam music;
    music.Init();
    music.gain = kMissionSelectMusicGain;
    Sound::GameSoundManager::GetBgmControl().Play(kMissionSelectMusic, music);
}

void MissionSelectScene::Impl::TrackMissionMenu(void* context, void* frame)
{
    MissionSelectScene::Impl& scene = MissionSelectOf(context);
    scene.chosen = scene.top.GetChosenStartPoint();
    if (scene.menus.Update())
        scene.running = false;
    scene.top.UpdatePreview(static_cast<Graphics::RenderFrame*>(frame));
}

namespace {

// Whether the transition was added: one missing would stall the chart.
bool AddMissionSelectTransition(System::StateChart& chart, System::StateChartTail* tails, int32_t from,
                                int32_t target, System::StateChartGuard guard, System::StateChartAction action)
{
    System::StateChartDescription description(from, target);
    if (!guard.IsEmpty() && !description.SetGuards({std::move(guard)}))
        return false;
    if (!action.IsEmpty() && !description.SetActions({std::move(action)}))
        return false;
    return chart.AddTransition(description, tails);
}

}  // namespace

MissionSelectScene::Impl::Impl()
{
    using System::MakeStateChartAction;
    using System::MakeStateChartGuard;
    System::StateChartTail tails[kMissionSelectStateCount] = {};
    if (!chart.AllocateStates(kMissionSelectStateCount, tails))
        return;
    // A transition that could not be added leaves the chart unstarted, and
    // Update ends the flow instead of stalling in the state it would leave.
    bool complete = AddMissionSelectTransition(chart, tails, kMissionSelectEntry, kMissionSelectReleaseMessages,
                                               {}, MakeStateChartAction(&CountReleases));
    complete = complete && AddMissionSelectTransition(chart, tails, kMissionSelectReleaseMessages,
                                                      kMissionSelectOpeningMenu,
                                                      MakeStateChartGuard(&AllReleasesShown), {});
    complete = complete && AddMissionSelectTransition(chart, tails, kMissionSelectReleaseMessages,
                                                      System::kStateChartInternal, {},
                                                      MakeStateChartAction(&ShowNextRelease));
    complete = complete && AddMissionSelectTransition(chart, tails, kMissionSelectOpeningMenu,
                                                      kMissionSelectMenuRunning, {},
                                                      MakeStateChartAction(&OpenMissionMenu));
    complete = complete && AddMissionSelectTransition(chart, tails, kMissionSelectMenuRunning,
                                                      System::kStateChartInternal, {},
                                                      MakeStateChartAction(&TrackMissionMenu));
    if (complete)
        chart.Start(this);
}

MissionSelectScene::MissionSelectScene()
{
    m_allocator = System::get_game_allocator();
    m_impl = System::NewInArena<Impl>(m_allocator, &qmgl::kDefaultTag);
}

MissionSelectScene::~MissionSelectScene()
{
    System::DeleteInArena(m_allocator, m_impl);
}

TransitionHolder MissionSelectScene::Update(Graphics::RenderFrame* frame)
{
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    // Without an implementation, or with a chart that could not be built,
    // nothing could ever leave this scene: the flow ends instead.
    if (m_impl == nullptr || !m_impl->chart.IsStarted())
        return MakeEndTransition(arena);
    Impl& scene = *m_impl;
    if (scene.running) {
        scene.chart.Dispatch(&scene, System::StateChartEvent{frame, &System::kStateChartUpdateEvent}, true);
        return {};
    }
    if (scene.chosen == -1)
        return TitleMenuScene::MakeTransition(arena);
    // The run's side effects wait for a transition that exists: without one
    // the flow ends, not a frame later with them done twice.
    TransitionHolder next = IngameScene::MakeTransition(arena);
    if (next.transition == nullptr)
        return MakeEndTransition(arena);
    SceneFlow::SetResumeFlag(false);
    SceneFlow::SetCurrentStartPoint(scene.chosen);
    // The chosen mission is played from its start however the session
    // began: a continued game's mode would have the run resume the loaded
    // save's start point in place of the one chosen here.
    if (OutgameServices* services = GetOutgameServices())
        services->SetGameMode(Story::StoryManager::kGameModeMissionSelect);
    Sound::GameSoundManager::GetBgmControl().Stop(kMissionSelectMusicFadeMs);
    if (Layout::LayoutManager* layouts = Layout::LayoutManager::GetInstance())
        layouts->RequestUnloadSet(kMissionSelectLayoutSet);
    // The map data a new run starts from.
    Map::ResetMapState();
    return next;
}

TransitionHolder MissionSelectScene::MakeTransition(qmgl::IMemoryAllocator* allocator)
{
    return MakeTransitionTo<MissionSelectScene>(allocator);
}

Menu::MenuStateManager* MissionSelectScene::GetMenuStateManager() const
{
    return m_impl != nullptr ? &m_impl->menus : nullptr;
}

Menu::StateMissionSelectTop* MissionSelectScene::GetTopState() const
{
    return m_impl != nullptr ? &m_impl->top : nullptr;
}

int32_t MissionSelectScene::GetChartState() const
{
    return m_impl != nullptr ? m_impl->chart.GetCurrentState() : System::kStateChartNone;
}

}  // namespace Game

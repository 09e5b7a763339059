#include "app/scene/digital_art_book_scene.h"

#include "app/scene/outgame_load_scene.h"
#include "app/scene/scene_flow.h"
#include "layout/art_book/digital_art_book_manager.h"
#include "menu/art_book/state_art_book_top.h"
#include "menu/art_book/state_art_work.h"
#include "menu/art_book/state_sound_track.h"
#include "menu/menu_ids.h"
#include "menu/menu_state_manager.h"
#include "system/memory/game_arena_objects.h"

namespace Game {

struct DigitalArtBookScene::Impl {
    using Step = TransitionHolder (Impl::*)();

    TransitionHolder StepOpenArtBook();
    TransitionHolder StepArtBookMenu();
    TransitionHolder StepLeave();

    Menu::MenuStateManager menus;
    Menu::StateDigitalArtBookTop top;
    Menu::StateDigitalArtBookArtWork artWork;
    Menu::StateDigitalArtBookSoundTrack soundTrack;
    // Null stops the scene: its Update then ends the flow.
    Step step = &Impl::StepOpenArtBook;
    int32_t leaveCountdown = 0;
};

TransitionHolder DigitalArtBookScene::Impl::StepOpenArtBook()
{
    menus.Clear();
    menus.RegisterState(&top);
    menus.RegisterState(&artWork);
    menus.RegisterState(&soundTrack);
    menus.Start(Menu::kStateDigitalArtBookTop);
    step = &Impl::StepArtBookMenu;
    return {};
}

TransitionHolder DigitalArtBookScene::Impl::StepArtBookMenu()
{
    // The menu runs only once the messages are loaded, so an empty stack
    // before then is no leaving.
    if (!Layout::DigitalArtBookManager::GetInstance()->AreMessagesReady() || !menus.Update())
        return {};
    if (top.IsLeaveDelayed())
        leaveCountdown = kArtBookLeaveDelay;
    step = &Impl::StepLeave;
    return {};
}

TransitionHolder DigitalArtBookScene::Impl::StepLeave()
{
    if (leaveCountdown > 0) {
        --leaveCountdown;
        return {};
    }
    // The destination is set once a transition exists: without one the flow
    // ends, instead of retrying every frame.
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    TransitionHolder next = OutgameLoadScene::MakeTransition(arena);
    if (next.transition == nullptr)
        return MakeEndTransition(arena);
    SceneFlow::SetOutgameDestination(SceneFlow::kDestinationTitleMenu);
    return next;
}

DigitalArtBookScene::DigitalArtBookScene()
{
    m_allocator = System::get_game_allocator();
    m_impl = System::NewInArena<Impl>(m_allocator, &qmgl::kDefaultTag);
    if (m_impl != nullptr)
        Layout::DigitalArtBookManager::GetInstance()->Open();
}

DigitalArtBookScene::~DigitalArtBookScene()
{
    if (m_impl == nullptr)
        return;
    Layout::DigitalArtBookManager::GetInstance()->Close();
    System::DeleteInArena(m_allocator, m_impl);
}

TransitionHolder DigitalArtBookScene::Update(Graphics::RenderFrame* /*frame*/)
{
    // Without an implementation there is nothing to run: the flow ends
    // instead of reaching through the missing object.
    if (m_impl == nullptr || m_impl->step == nullptr)
        return MakeEndTransition(System::get_game_allocator());
    return (m_impl->*(m_impl->step))();
}

TransitionHolder DigitalArtBookScene::MakeTransition(qmgl::IMemoryAllocator* allocator)
{
    return MakeTransitionTo<DigitalArtBookScene>(allocator);
}

Menu::MenuStateManager* DigitalArtBookScene::GetMenuStateManager() const
{
    return m_impl != nullptr ? &m_impl->menus : nullptr;
}

Menu::StateDigitalArtBookTop* DigitalArtBookScene::GetTopState() const
{
    return m_impl != nullptr ? &m_impl->top : nullptr;
}

int32_t DigitalArtBookScene::GetLeaveCountdown() const
{
    return m_impl != nullptr ? m_impl->leaveCountdown : 0;
}

}  // namespace Game

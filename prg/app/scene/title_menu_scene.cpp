#include "app/scene/title_menu_scene.h"

#include "app/scene/title_menu_scene_impl.h"
#include "graphics/frame/render_frame.h"
#include "system/memory/arenas.h"
#include "system/memory/game_arena_objects.h"

namespace Game {

TitleMenuScene::TitleMenuScene() : m_impl(System::NewInGameArena<TitleMenuSceneImpl>(&qmgl::kDefaultTag)) {}

TitleMenuScene::~TitleMenuScene()
{
    System::DeleteInGameArena(m_impl);
}

TransitionHolder TitleMenuScene::Update(Graphics::RenderFrame* frame)
{
    // Without its implementation (or with a null step) the scene ends
    // instead of reaching through a null pointer.
    if (m_impl == nullptr || m_impl->step == nullptr)
        return MakeEndTransition(System::get_game_allocator());
    if (frame != nullptr)
        frame->SetPipelineShaders();
    return (m_impl->*(m_impl->step))(frame);
}

TransitionHolder TitleMenuScene::MakeTransition(qmgl::IMemoryAllocator* allocator)
{
    return MakeTransitionTo<TitleMenuScene>(allocator);
}

}  // namespace Game

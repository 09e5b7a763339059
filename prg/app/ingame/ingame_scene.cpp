#include "app/ingame/ingame_scene.h"

#include "app/ingame/ingame_scene_impl.h"
#include "system/memory/arenas.h"

namespace Game {

IngameScene::IngameScene() : m_allocator(System::get_game_allocator())
{
    void* memory = m_allocator != nullptr
                       ? m_allocator->Allocate(sizeof(IngameSceneImpl), &qmgl::kDefaultTag)
                       : nullptr;
    if (memory != nullptr)
        m_impl = ::new (memory) IngameSceneImpl();
}

IngameScene::~IngameScene()
{
    DestroyAndFree(m_impl, m_allocator);
    m_impl = nullptr;
}

TransitionHolder IngameScene::Update(Graphics::RenderFrame* frame)
{
    // Without its state the scene cannot run: it ends the flow instead of
    // reaching through a null implementation.
    if (m_impl == nullptr)
        return MakeEndTransition(System::get_game_allocator());
    return m_impl->Update(frame);
}

TransitionHolder IngameScene::MakeTransition(qmgl::IMemoryAllocator* allocator)
{
    return MakeTransitionTo<IngameScene>(allocator);
}

}  // namespace Game

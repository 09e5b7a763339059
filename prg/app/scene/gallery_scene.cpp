#include "app/scene/gallery_scene.h"

namespace Game {

TransitionHolder GalleryScene::Update(Graphics::RenderFrame* /*frame*/)
{
    m_menus.Clear();
    return {};
}

TransitionHolder GalleryScene::MakeTransition(qmgl::IMemoryAllocator* allocator)
{
    return MakeTransitionTo<GalleryScene>(allocator);
}

}  // namespace Game

#include "app/scene/title_menu_scene.h"

namespace Game {

TitleMenuScene::TitleMenuScene() = default;
TitleMenuScene::~TitleMenuScene() = default;

TransitionHolder TitleMenuScene::Update(Graphics::RenderFrame* /*frame*/) { return {}; }

TransitionHolder TitleMenuScene::MakeTransition(qmgl::IMemoryAllocator* allocator)
{
    return MakeTransitionTo<TitleMenuScene>(allocator);
}

}  // namespace Game

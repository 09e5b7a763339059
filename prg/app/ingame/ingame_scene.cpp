#include "app/ingame/ingame_scene.h"

namespace Game {

IngameScene::IngameScene() = default;
IngameScene::~IngameScene() = default;

TransitionHolder IngameScene::Update(Graphics::RenderFrame* /*frame*/) { return {}; }

TransitionHolder IngameScene::MakeTransition(qmgl::IMemoryAllocator* allocator)
{
    return MakeTransitionTo<IngameScene>(allocator);
}

}  // namespace Game

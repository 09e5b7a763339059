#include "app/scene/outgame_load_scene.h"

namespace Game {

OutgameLoadScene::OutgameLoadScene() = default;
OutgameLoadScene::~OutgameLoadScene() = default;

TransitionHolder OutgameLoadScene::Update(Graphics::RenderFrame* /*frame*/) { return {}; }

TransitionHolder OutgameLoadScene::MakeTransition(qmgl::IMemoryAllocator* allocator)
{
    return MakeTransitionTo<OutgameLoadScene>(allocator);
}

}  // namespace Game

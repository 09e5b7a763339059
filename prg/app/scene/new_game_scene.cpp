#include "app/scene/new_game_scene.h"

namespace Game {

NewGameScene::NewGameScene() = default;
NewGameScene::~NewGameScene() = default;

TransitionHolder NewGameScene::Update(Graphics::RenderFrame* /*frame*/) { return {}; }

TransitionHolder NewGameScene::MakeTransition(qmgl::IMemoryAllocator* allocator)
{
    return MakeTransitionTo<NewGameScene>(allocator);
}

}  // namespace Game

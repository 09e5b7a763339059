#include "app/scene/loop_logo_scene.h"

namespace Game {

LoopLogoScene::LoopLogoScene() = default;
LoopLogoScene::~LoopLogoScene() = default;

TransitionHolder LoopLogoScene::Update(Graphics::RenderFrame* /*frame*/) { return {}; }

TransitionHolder LoopLogoScene::MakeTransition(qmgl::IMemoryAllocator* allocator)
{
    return MakeTransitionTo<LoopLogoScene>(allocator);
}

}  // namespace Game

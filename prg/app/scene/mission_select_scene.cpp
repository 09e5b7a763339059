#include "app/scene/mission_select_scene.h"

namespace Game {

MissionSelectScene::MissionSelectScene() = default;
MissionSelectScene::~MissionSelectScene() = default;

TransitionHolder MissionSelectScene::Update(Graphics::RenderFrame* /*frame*/) { return {}; }

TransitionHolder MissionSelectScene::MakeTransition(qmgl::IMemoryAllocator* allocator)
{
    return MakeTransitionTo<MissionSelectScene>(allocator);
}

}  // namespace Game

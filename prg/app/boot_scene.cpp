#include "app/boot_scene.h"

namespace Game {

TransitionHolder BootScene::Update(Graphics::RenderFrame* /*frame*/)
{
    return {};
}

}  // namespace Game

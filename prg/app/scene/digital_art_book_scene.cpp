#include "app/scene/digital_art_book_scene.h"

namespace Game {

DigitalArtBookScene::DigitalArtBookScene() = default;
DigitalArtBookScene::~DigitalArtBookScene() = default;

TransitionHolder DigitalArtBookScene::Update(Graphics::RenderFrame* /*frame*/) { return {}; }

TransitionHolder DigitalArtBookScene::MakeTransition(qmgl::IMemoryAllocator* allocator)
{
    return MakeTransitionTo<DigitalArtBookScene>(allocator);
}

}  // namespace Game

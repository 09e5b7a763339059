#include "app/ingame/ingame_scene_impl.h"

namespace Game {

IngameScene::IngameSceneImpl::IngameSceneImpl() = default;
IngameScene::IngameSceneImpl::~IngameSceneImpl() = default;

TransitionHolder IngameScene::IngameSceneImpl::Update(Graphics::RenderFrame* /*frame*/) { return {}; }
void* IngameScene::IngameSceneImpl::Query1(uint32_t /*id*/) { return nullptr; }
void* IngameScene::IngameSceneImpl::Query2(uint32_t /*id*/) { return nullptr; }
void* IngameScene::IngameSceneImpl::Query3(uint32_t /*id*/) { return nullptr; }
void* IngameScene::IngameSceneImpl::Query4(uint32_t /*id*/) { return nullptr; }
void* IngameScene::IngameSceneImpl::Query5(uint32_t /*id*/) { return nullptr; }
void IngameScene::IngameSceneImpl::Handle(const Character::CharacterCreatedEvent& /*event*/) {}
void IngameScene::IngameSceneImpl::Handle(const Character::CharacterReleaseEvent& /*event*/) {}
void IngameScene::IngameSceneImpl::BeginRun() {}
void IngameScene::IngameSceneImpl::EndRun() {}

}  // namespace Game

#include "app/ingame/ingame_scene_impl.h"

#include "app/ingame/ingame_run_sequence.h"
#include "character/character_manager.h"
#include "game/story/load_waiter.h"
#include "layout/map/inventory_map_manager.h"
#include "layout/map/map_state.h"
#include "qmgl/collision/world/collision_world.h"
#include "system/memory/arenas.h"

namespace Game {

using Impl = IngameScene::IngameSceneImpl;

Impl::IngameSceneImpl() : m_step(&Impl::StepWaitBanks)
{
    Map::InventoryMapManager::ClearTables();
    Map::InventoryMapManager::GetInstance();
    // Doors opened in the last scene are shut again; a continued game takes
    // its own from the save image.
    Map::ClearAllDoorsOpened();
    BeginRun();
}

Impl::~IngameSceneImpl()
{
    EndRun();
    IngameRun::RunSequence(IngameRun::kTeardownCalls, *this);
    m_photoMode.Destroy();
    if (m_world != nullptr) {
        m_world->ReleaseReference();
        m_world = nullptr;
    }
}

TransitionHolder Impl::Update(Graphics::RenderFrame* frame)
{
    if (m_step == nullptr)
        return MakeEndTransition(System::get_game_allocator());
    // The hook current before the step runs is the one that fills this
    // update's frame, even when the step installs another.
    const Submit submit = m_submit;
    TransitionHolder result = (this->*m_step)(frame);
    if (!m_loadWaiterUpdated)
        Story::LoadWaiter::GetInstance()->Update();
    m_loadWaiterUpdated = false;
    if (submit != nullptr) {
        IngameRun::Observe("submit hook");
        // Without a frame record there is nothing to fill.
        if (frame != nullptr)
            (this->*submit)(frame);
    }
    return result;
}

void Impl::BeginRun()
{
    IngameRun::RunSequence(IngameRun::kBeginRunCalls, *this);
}

void Impl::EndRun()
{
    IngameRun::RunSequence(IngameRun::kEndRunCalls, *this);
}

// No query of the deliverer has a meaning for the in-game scene yet.
void* Impl::Query1(uint32_t /*id*/) { return nullptr; }
void* Impl::Query2(uint32_t /*id*/) { return nullptr; }
void* Impl::Query3(uint32_t /*id*/) { return nullptr; }
void* Impl::Query4(uint32_t /*id*/) { return nullptr; }
void* Impl::Query5(uint32_t /*id*/) { return nullptr; }

void Impl::Handle(const Character::CharacterCreatedEvent& event)
{
    if (m_world != nullptr && event.character != nullptr && event.character->collisionBody != nullptr)
        m_world->AddObject(event.character->collisionBody);
}

void Impl::Handle(const Character::CharacterReleaseEvent& event)
{
    if (m_world != nullptr && event.character != nullptr && event.character->collisionBody != nullptr)
        m_world->RemoveObject(event.character->collisionBody);
}

}  // namespace Game

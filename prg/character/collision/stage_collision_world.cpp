#include "character/collision/stage_collision_world.h"

#include "qmgl/collision/world/collision_world.h"
#include "system/game_stage_manager.h"

namespace Character {

StageCollisionWorld::StageCollisionWorld()
{
    Game::GameStage::GameStageManager* stages = Game::GameStage::GameStageManager::GetInstance();
    m_world = stages != nullptr ? *stages->GetCollisionWorld() : nullptr;
    if (m_world != nullptr)
        m_world->AddReference();
}

StageCollisionWorld::~StageCollisionWorld()
{
    if (m_world != nullptr)
        m_world->ReleaseReference();
}

}  // namespace Character

#include "app/run_control/position_log.h"

#include "character/character_manager.h"
#include "game/player/player_object.h"
#include "game/route_search/route_node.h"
#include "system/milestone_report.h"

namespace Game {

void LogPlayerPosition()
{
    const Character::CharacterObject* player = Player::GetPlayerCharacter();
    if (player == nullptr)
        return;
    const Math::Vector4& at = player->GetWorldMatrix().r[3];
    const int room = player->currentRoom != nullptr ? static_cast<int>(player->currentRoom->room) : -1;
    System::ReportMilestone("position: x %.1f, y %.1f, z %.1f, room %d", static_cast<double>(at.x),
                            static_cast<double>(at.y), static_cast<double>(at.z), room);
}

}  // namespace Game

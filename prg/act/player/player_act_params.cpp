#include "act/player/player_act_params.h"

namespace CharacterAct::PLAYER_ComBehavior {

PlayerActParams& GetPlayerActParams()
{
    static PlayerActParams params;
    return params;
}

}  // namespace CharacterAct::PLAYER_ComBehavior

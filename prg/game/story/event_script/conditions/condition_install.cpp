#include "game/story/event_script/conditions/condition_install.h"

namespace Game::Story::EventScript {

void InstallConditionHandlers(HandlerEntry* table)
{
    InstallScriptStateConditions(table);
    InstallPlayerConditions(table);
    InstallFacingConditions(table);
    InstallCharacterConditions(table);
    InstallWorldConditions(table);
    InstallTouchAndInputConditions(table);
    InstallLayoutConditions(table);
    InstallScreenConditions(table);
    InstallHintConditions(table);
    InstallSlotAndMonitorConditions(table);
    InstallCandidateConditions(table);
    InstallFacialValueSetters(table);
}

}  // namespace Game::Story::EventScript

#include "app/ingame/ingame_result_record.h"

#include "game/story/story_progress.h"

namespace Game::IngameMenu {

bool IsBetterResult(const Story::ProgressRecord& record, const MissionResult& result)
{
    const bool empty = record.cleared == 0 && record.resultValue == 0;
    return empty || result.rank > record.resultValue ||
           (result.rank == record.resultValue && result.clock < record.bestTime);
}

bool StoreBetterResult(Story::ProgressRecord* record, const MissionResult& result)
{
    if (record == nullptr || !IsBetterResult(*record, result))
        return false;
    record->bestTime = result.clock;
    record->resultValue = result.rank;
    record->bestScore = result.score;
    return true;
}

}  // namespace Game::IngameMenu

#include "layout/mission_select/mission_select_texts.h"

#include "layout/services/layout_story_services.h"
#include "layout/text/format_text.h"
#include "layout/screen_data/mission_data_manager.h"

namespace Layout {
namespace {

constexpr int32_t kPlayableCharacters = 4;

}  // namespace

uint32_t GetMissionUnlockWord()
{
    return Layout::GetReleasedSecrets();
}

bool IsMissionUnlockBitSet(uint32_t bit)
{
    return (GetMissionUnlockWord() & bit) != 0;
}

const MissionRecord* FindStartPointMission(int32_t startPoint)
{
    Layout::MissionStartFacts start;
    const Layout::MissionStartFacts* point = Layout::FindMissionStart(startPoint, &start);
    return point != nullptr ? &MissionDataManager::GetMission(point->missionRecordIndex) : nullptr;
}

int32_t GetStartPointCharacter(int32_t startPoint)
{
    Layout::MissionStartFacts start;
    const Layout::MissionStartFacts* point = Layout::FindMissionStart(startPoint, &start);
    return point != nullptr && point->playerKind >= 0 && point->playerKind < kPlayableCharacters ? point->playerKind
                                                                                                 : 0;
}

int32_t GetStartPointKind(int32_t startPoint)
{
    Layout::MissionStartFacts start;
    const Layout::MissionStartFacts* point = Layout::FindMissionStart(startPoint, &start);
    return point != nullptr ? point->missionKind : -1;
}

void FormatCost(char16_t* buffer, int32_t capacity, int32_t cost)
{
    FormatText(buffer, capacity, cost > 0 ? u"-%d" : u"%d", cost);
}

}  // namespace Layout

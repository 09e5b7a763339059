// The mission bank's list building: a mission's own set and the extra sets
// of its row of the mission extra table.
#include <new>

#include "system/bank/bank_kinds.h"

namespace Game {
namespace {

constexpr int32_t kNone = 0xFFFF;

struct MissionExtraRow {
    int32_t count;
    int32_t ids[6];
};

// 0xFFFF entries are skipped, not ends.
constexpr MissionExtraRow kMissionExtras[kMissionExtraRowCount] = {
    {1, {kNone}},                                 // 0
    {2, {694, kNone}},                            // 1
    {6, {672, 685, 686, 684, 689, kNone}},        // 2
    {3, {673, 689, kNone}},                       // 3
    {3, {672, 689, kNone}},                       // 4
    {1, {kNone}},                                 // 5
    {1, {kNone}},                                 // 6
    {3, {683, kNone, 689}},                       // 7
    {2, {683, kNone}},                            // 8
    {1, {kNone}},                                 // 9
    {2, {672, kNone}},                            // 10
    {1, {kNone}},                                 // 11
    {1, {kNone}},                                 // 12
    {2, {672, kNone}},                            // 13
    {2, {672, kNone}},                            // 14
    {1, {kNone}},                                 // 15
    {1, {kNone}},                                 // 16
    {2, {693, kNone}},                            // 17
    {1, {kNone}},                                 // 18
    {2, {672, kNone}},                            // 19
    {1, {kNone}}, {1, {kNone}}, {1, {kNone}}, {1, {kNone}}, {1, {kNone}}, {1, {kNone}},
    {1, {kNone}},                                 // 20-26
};

}  // namespace

void MissionBankManager::BuildMissionList(int32_t index, int32_t row, System::LoadsetList& out)
{
    try {
        out.push_back(index);
        if (row < 0 || row >= kMissionExtraRowCount)
            return;
        const CommonBankManager* common = CommonBankManager::GetInstance();
        const MissionExtraRow& extras = kMissionExtras[row];
        for (int32_t i = 0; i < extras.count; ++i) {
            const int32_t id = extras.ids[i];
            if (id != kNone && !common->IsLoadsetRequested(id, 0))
                out.push_back(id);
        }
    } catch (const std::bad_alloc&) {
        // The list keeps what fitted.
    }
}

bool MissionBankManager::IsMissionLoaded(int32_t index, int32_t row)
{
    System::LoadsetList list;
    BuildMissionList(index, row, list);
    return IsLoadsetListLoaded(list, 0);
}

void MissionBankManager::LoadMission(int32_t index, int32_t row)
{
    System::LoadsetList list;
    BuildMissionList(index, row, list);
    LoadLoadsetListToSlot(list, 0, 1, 0);
}

}  // namespace Game

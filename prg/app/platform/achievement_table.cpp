#include "app/platform/achievement_table.h"

namespace System {
namespace {

AchievementEntry g_table[kAchievementCount] = {
    {0, "NEW_ACHIEVEMENT_1_0", {}, {}, 0},   {1, "NEW_ACHIEVEMENT_1_1", {}, {}, 0},
    {2, "NEW_ACHIEVEMENT_1_2", {}, {}, 0},   {3, "NEW_ACHIEVEMENT_1_3", {}, {}, 0},
    {4, "NEW_ACHIEVEMENT_1_4", {}, {}, 0},   {5, "NEW_ACHIEVEMENT_1_5", {}, {}, 0},
    {6, "NEW_ACHIEVEMENT_1_6", {}, {}, 0},   {7, "NEW_ACHIEVEMENT_1_7", {}, {}, 0},
    {8, "NEW_ACHIEVEMENT_1_8", {}, {}, 0},   {9, "NEW_ACHIEVEMENT_1_9", {}, {}, 0},
    {10, "NEW_ACHIEVEMENT_1_10", {}, {}, 0}, {11, "NEW_ACHIEVEMENT_1_11", {}, {}, 0},
    {12, "NEW_ACHIEVEMENT_1_12", {}, {}, 0}, {13, "NEW_ACHIEVEMENT_1_13", {}, {}, 0},
    {14, "NEW_ACHIEVEMENT_1_14", {}, {}, 0}, {15, "NEW_ACHIEVEMENT_1_15", {}, {}, 0},
    {16, "NEW_ACHIEVEMENT_1_16", {}, {}, 0}, {17, "NEW_ACHIEVEMENT_1_17", {}, {}, 0},
    {18, "NEW_ACHIEVEMENT_1_18", {}, {}, 0}, {19, "NEW_ACHIEVEMENT_1_19", {}, {}, 0},
    {20, "NEW_ACHIEVEMENT_1_20", {}, {}, 0}, {21, "NEW_ACHIEVEMENT_1_21", {}, {}, 0},
    {22, "NEW_ACHIEVEMENT_1_22", {}, {}, 0}, {23, "NEW_ACHIEVEMENT_1_23", {}, {}, 0},
    {24, "NEW_ACHIEVEMENT_1_24", {}, {}, 0}, {25, "NEW_ACHIEVEMENT_1_25", {}, {}, 0},
    {26, "NEW_ACHIEVEMENT_1_26", {}, {}, 0}, {27, "NEW_ACHIEVEMENT_1_27", {}, {}, 0},
    {28, "NEW_ACHIEVEMENT_1_28", {}, {}, 0}, {29, "NEW_ACHIEVEMENT_1_29", {}, {}, 0},
    {30, "NEW_ACHIEVEMENT_1_30", {}, {}, 0}, {31, "NEW_ACHIEVEMENT_1_31", {}, {}, 0},
    {32, "NEW_ACHIEVEMENT_2_0", {}, {}, 0},  {33, "NEW_ACHIEVEMENT_2_1", {}, {}, 0},
    {34, "NEW_ACHIEVEMENT_2_2", {}, {}, 0},  {35, "NEW_ACHIEVEMENT_2_3", {}, {}, 0},
    {36, "NEW_ACHIEVEMENT_2_4", {}, {}, 0},  {37, "NEW_ACHIEVEMENT_2_5", {}, {}, 0},
    {38, "NEW_ACHIEVEMENT_2_6", {}, {}, 0},
};

}  // namespace

AchievementEntry* GetAchievementEntry(int32_t index)
{
    if (index < 0 || index >= kAchievementCount)
        return nullptr;
    return &g_table[index];
}

void ClearAchievementTable()
{
    for (AchievementEntry& entry : g_table) {
        entry.displayName[0] = '\0';
        entry.description[0] = '\0';
        entry.achieved = 0;
    }
}

}  // namespace System

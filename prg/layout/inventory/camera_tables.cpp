#include "layout/inventory/camera_tables.h"

namespace Layout {
namespace {

using Tables = InventoryCameraTables;

// The mission kind of the second camera.
constexpr int32_t kCamera2MissionKind = 1;
constexpr int32_t kNoHelp = 0;
constexpr int32_t kMaxLevelHelp = 581;
constexpr int32_t kCameraPages = 6;
constexpr int32_t kMenuHelp[kCameraPages] = {477, 478, 0, 479, 480, 482};
constexpr int32_t kFilmHelp[Tables::kFilmCount] = {144, 146, 148, 150, 152};
constexpr int32_t kLensHelp[Tables::kLensCount] = {154, 156, 176, 160, 162, 164, 166, 168, 170, 172, 174, 158};
constexpr int32_t kPartHelp[Tables::kPartCount] = {186, 189, 191, 195, 197};
constexpr int32_t kCamera2Part0Help = 187;
constexpr int32_t kFunctionHelp[Tables::kFunctionCount] = {534, 536, 538, 540};
constexpr int32_t kCamera2FunctionHelp[Tables::kFunctionCount] = {534, 536, 538, 542};
// The second camera's function 3 below level 3, by level 1 and 2.
constexpr int32_t kCamera2Function3 = 3;
constexpr int32_t kCamera2Function3Level1Help = 543;
constexpr int32_t kCamera2Function3Level2Help = 544;
constexpr int32_t kFunctionNames[Tables::kFunctionCount] = {533, 535, 537, 539};
constexpr int32_t kCamera2FunctionNames[Tables::kFunctionCount] = {533, 535, 537, 541};
// By lens and level 0-3.
constexpr int32_t kLensEnhancementHelp[Tables::kLensCount][Tables::kMaxLevel + 1] = {
    {545, 546, 547, 581}, {548, 549, 550, 581}, {0, 0, 0, 581},       {554, 555, 556, 581},
    {557, 558, 559, 581}, {560, 561, 562, 581}, {563, 564, 565, 581}, {566, 567, 568, 581},
    {569, 570, 571, 581}, {572, 573, 574, 581}, {575, 576, 577, 581}, {578, 579, 580, 581},
};
// Display row r shows slot (offset[r] + selected) mod 3.
constexpr int32_t kDisplayRowOffsets[Tables::kLensSlotCount] = {1, 0, 2};
constexpr int32_t kPointsBase = 10;

bool InCameraTable(int32_t value, int32_t count)
{
    return value >= 0 && value < count;
}

}  // namespace

const char* const InventoryCameraTables::kEquipEntries[3][2] = {
    {"fnt_film_normal", "fnt_film_select"}, {"fnt_lens_normal", "fnt_lens_select"},
    {"fnt_parts_normal", "fnt_parts_select"}};
const char* const InventoryCameraTables::kLevelUpEntries[2][2] = {{"fnt_camera_normal", "fnt_camera_select"},
                                                                  {"fnt_lens_normal", "fnt_lens_select"}};
const char* const InventoryCameraTables::kCamera2FunctionsEntry[2] = {"fnt_camera2_normal", "fnt_camera2_select"};
const char* const InventoryCameraTables::kTabNames[2][2] = {{"fnt_tab_eqp_normal", "fnt_tab_eqp_select"},
                                                            {"fnt_tab_lvup_normal", "fnt_tab_lvup_select"}};
const char* const InventoryCameraTables::kFilmImages[kFilmCount][2] = {{"film_img_07", "film_img_05"},
                                                                       {"film_img_14", "film_img_03"},
                                                                       {"film_img_61", "film_img_02"},
                                                                       {"film_img_90", "film_img_01"},
                                                                       {"film_img_00", "film_img_04"}};
const char* const InventoryCameraTables::kLensIcons[kLensCount] = {
    "lens_blue_01", "lens_blue_02",  "lens_blue_03",  "lens_blue_04",  "lens_red_01",   "lens_red_02",
    "lens_red_03",  "lens_red_04",   "lens_green_01", "lens_green_02", "lens_green_03", "lens_green_04"};
const char* const InventoryCameraTables::kLensLevelColours[kLensGroupCount] = {"lens_level_blue", "lens_level_red",
                                                                              "lens_level_green"};
const char* const InventoryCameraTables::kPartNames[kPartCount][2] = {{"fnt_parts_04_normal", "fnt_parts_04_select"},
                                                                      {"fnt_parts_05_normal", "fnt_parts_05_select"},
                                                                      {"fnt_parts_09_normal", "fnt_parts_09_select"},
                                                                      {"fnt_parts_07_normal", "fnt_parts_07_select"},
                                                                      {"fnt_parts_08_normal", "fnt_parts_08_select"}};
const char* const InventoryCameraTables::kFunctionStones[2][kMaxLevel] = {{"LV_STONE_00", "LV_STONE_04", "LV_STONE_05"},
                                                                          {"LV_STONE_09", "LV_STONE_10", "LV_STONE_11"}};
const char* const InventoryCameraTables::kLensStones[2][kMaxLevel] = {{"LV_STONE_07", "LV_STONE_06", "LV_STONE_08"},
                                                                      {"LV_STONE_01", "LV_STONE_02", "LV_STONE_03"}};
const char* const InventoryCameraTables::kSlotLevelMarks[kMaxLevel] = {"level_03", "level_02", "level_01"};
const char* const InventoryCameraTables::kListLevelMarks[kMaxLevel] = {"level_05", "level_04", "level_00"};
const char* const InventoryCameraTables::kPointDigitPanes[kPointDigits] = {
    "number_pts_01", "number_pts_02", "number_pts_03", "number_pts_04",
    "number_pts_05", "number_pts_06", "number_pts_07", "number_pts_08"};

int32_t GetCameraFunctionNameTextId(int32_t function, int32_t missionKind)
{
    if (!InCameraTable(function, Tables::kFunctionCount))
        return kNoHelp;
    return missionKind == kCamera2MissionKind ? kCamera2FunctionNames[function] : kFunctionNames[function];
}

int32_t GetCameraMenuHelpId(int32_t page)
{
    return InCameraTable(page, kCameraPages) ? kMenuHelp[page] : kNoHelp;
}

int32_t GetFilmHelpId(int32_t film)
{
    return InCameraTable(film, Tables::kFilmCount) ? kFilmHelp[film] : kNoHelp;
}

int32_t GetLensHelpId(int32_t lens)
{
    return InCameraTable(lens, Tables::kLensCount) ? kLensHelp[lens] : kNoHelp;
}

int32_t GetPartHelpId(int32_t part, int32_t missionKind)
{
    if (!InCameraTable(part, Tables::kPartCount))
        return kNoHelp;
    return part == 0 && missionKind == kCamera2MissionKind ? kCamera2Part0Help : kPartHelp[part];
}

int32_t GetCameraFunctionHelpId(int32_t function, int32_t level, int32_t missionKind)
{
    if (!InCameraTable(function, Tables::kFunctionCount))
        return kNoHelp;
    if (level >= Tables::kMaxLevel)
        return kMaxLevelHelp;
    if (missionKind != kCamera2MissionKind)
        return kFunctionHelp[function];
    if (function == kCamera2Function3 && level == 1)
        return kCamera2Function3Level1Help;
    if (function == kCamera2Function3 && level == 2)
        return kCamera2Function3Level2Help;
    return kCamera2FunctionHelp[function];
}

int32_t GetLensEnhancementHelpId(int32_t lens, int32_t level)
{
    if (!InCameraTable(lens, Tables::kLensCount) || !InCameraTable(level, Tables::kMaxLevel + 1))
        return kNoHelp;
    return kLensEnhancementHelp[lens][level];
}

int32_t GetLensSlotOfDisplayRow(int32_t row, int32_t selectedSlot)
{
    if (!InCameraTable(row, Tables::kLensSlotCount))
        return -1;
    return (kDisplayRowOffsets[row] + selectedSlot) % Tables::kLensSlotCount;
}

int32_t GetPointDigit(int32_t points, int32_t index)
{
    for (int32_t i = 0; i < index; ++i)
        points /= kPointsBase;
    return points % kPointsBase;
}

int32_t CountShownPointDigits(int32_t points)
{
    int32_t shown = 1;
    for (int32_t i = 0; i < Tables::kPointDigits; ++i)
        if (GetPointDigit(points, i) != 0)
            shown = i + 1;
    return shown;
}

}  // namespace Layout

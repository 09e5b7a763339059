#include "layout/screen_data/map_all_data_manager.h"

#include "system/singleton_ptr.h"

namespace Layout {
namespace {

constexpr MapAreaRecord kAreas[MapAllDataManager::kRecordCount] = {
    {3, "R_RYOKA_A", "G_now_RYOKA_A", "slct_RYOKA_A", nullptr, 1020, 695, 300000},
    {3, "R_RYOKA_B", "G_now_RYOKA_B", "slct_RYOKA_B", nullptr, 1019, 696, 300003},
    {5, "R_CBCAR", "G_now_CBCAR", "slct_CBCAR", nullptr, 1062, 681, 600000},
    {11, "R_OIRAN", "G_now_OIRAN", "slct_OIRAN", nullptr, 1070, 692, 1100000},
    {12, "R_TNNEL_A", "G_now_TNNEL_A", "slct_TNNEL_A", nullptr, 1093, 698, 1200000},
    {12, "R_TNNEL_B", "G_now_TNNEL_B", "slct_TNNEL_B", nullptr, 1094, 699, 1200004},
    {12, "R_TNNEL_C", "G_now_TNNEL_C", "slct_TNNEL_C", nullptr, 1095, 700, 1200009},
    {14, "R_HITAN_A", "G_now_HITAN_A", "slct_HITAN_A", "spot_HITAN_A", 1263, 682, 1400000},
    {13, "R_JYUKA_A", "G_now_JYUKA_A", "slct_JYUKA_A", nullptr, 1106, 684, 1300017},
    {7, "R_CABLE_A", "G_now_CABLE_A", "slct_CABLE_A", nullptr, 1226, 679, 700000},
    {13, "R_JYUKA_B", "G_now_JYUKA_B", "slct_JYUKA_B", nullptr, 1106, 685, 1300054},
    {13, "R_MYIGS", "G_now_MYIGS", "slct_MYIGS", "spot_MYIGS", 1208, 690, 1303000},
    {13, "R_NINGY", "G_now_NINGY", "slct_NINGY", nullptr, 1163, 691, 1301000},
    {22, "R_MYIGM", "G_now_MYIGM", "slct_MYIGM", "spot_MYIGM", 1234, 689, 2200000},
    {14, "R_HITAN_B", "G_now_HITAN_B", "slct_HITAN_B", "spot_HITAN_B", 1262, 683, 1400012},
    {13, "R_YAMAM", "G_now_YAMAM", "slct_YAMAM", nullptr, 1352, 701, 1500000},
    {8, "R_CABLE_B", "G_now_CABLE_B", "slct_CABLE_B", nullptr, 1363, 680, 800000},
    {15, "R_KOYAS", "G_now_KOYAS", "slct_KOYAS", nullptr, 1277, 687, 1501000},
    {16, "R_BOCHI", "G_now_BOCHI", "slct_BOCHI", nullptr, 1371, 678, 1600000},
    {23, "R_MYIGL", "G_now_MYIGL", "slct_MYIGL", "spot_MYIGL", 1395, 688, 2300000},
    {18, "R_SUIJYO", "G_now_SUIJYO", "slct_SUIJYO", "spot_SUIJYO", 1438, 697, 1800000},
    {17, "R_ZARNE", "G_now_ZARNE", "slct_ZARNE", nullptr, 1419, 693, 1700000},
    {1, "R_KOTTO", "G_now_KOTTO", "slct_KOTTO", "spot_KOTTO", 1000, 686, 100000},
    {25, "R_RENNO", "G_now_RENNO", "slct_RENNO", "spot_RENNO", 1016, 694, 2500000}};

}  // namespace

MapAllDataManager* MapAllDataManager::GetInstance()
{
    return System::SingletonPtr<MapAllDataManager>::GetInstance();
}

const MapAreaRecord& MapAllDataManager::GetArea(int32_t index)
{
    return kAreas[index >= 0 && index < kRecordCount ? index : 0];
}

}  // namespace Layout

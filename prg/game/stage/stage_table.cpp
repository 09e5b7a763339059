#include "game/stage/stage_table.h"

#include <algorithm>
#include <iterator>

namespace Stage {
namespace {

// id, folder, class, static records, effect-data slot, far / detail / size
// factor, sound-layout switch.
constexpr StageTableRow kStageTable[] = {
    {2370415, "MUGEA_00", "StageMUGEA00", 1, 92, 0.0f, 0.0f, 5000.0f, false},
    {2711356, "RYOKA_00", "StageRYOKA00", 381, 17, 0.0f, 0.0f, 5000.0f, false},
    {2720012, "JYUKA_00", "StageJYUKA00", 19, 42, 3500.0f, 2500.0f, 5000.0f, false},
    {2820720, "ROOMA_00", nullptr, 0, -1, 0.0f, 0.0f, 5000.0f, false},
    {3088773, "SAKRA_00", nullptr, 49, -1, 0.0f, 0.0f, 5000.0f, false},
    {4455551, "MUGEB_00", "StageMUGEB00", 2, 93, 0.0f, 0.0f, 5000.0f, false},
    {11051900, "RYOKE_00", "StageRYOKE00", 397, 26, 0.0f, 0.0f, 5000.0f, false},
    {11219944, "ZARNE_00", "StageZARNE00", 57, 77, 0.0f, 0.0f, 5000.0f, false},
    {11552581, "KOTTE_00", "StageKOTTE00", 7, 10, 0.0f, 0.0f, 5000.0f, false},
    {12853503, "CLIFF_00", "StageCLIFF00", 0, 95, 0.0f, 0.0f, 5000.0f, false},
    {14668516, "VILAG_00", "StageVILAG00", 1, 97, 0.0f, 0.0f, 5000.0f, false},
    {19210104, "BOCHI_00", "StageBOCHI00", 25, 76, 0.0f, 0.0f, 5000.0f, false},
    {25316760, "TNNEL_00", "StageTNNEL00", 1, 39, 5000.0f, 2500.0f, 5000.0f, false},
    {25419695, "MYIGL_00", "StageMYIGL00", 35, 80, 0.0f, 0.0f, 5000.0f, false},
    {25918566, "TEMPL_00", "StageTEMPL00", 11, 96, 0.0f, 0.0f, 5000.0f, false},
    {27180475, "YAMAM_00", "StageYAMAM00", 2, 62, 5000.0f, 2500.0f, 5000.0f, false},
    {27504831, "MYIGM_00", "StageMYIGM00", 6, 56, 0.0f, 0.0f, 5000.0f, false},
    {29273125, "OIRAN_00", "StageOIRAN", 3, 36, 5000.0f, 2500.0f, 5000.0f, false},
    {29276006, "HITAN_00", "StageHITAN00", 27, 49, 0.0f, 0.0f, 5000.0f, false},
    {31839573, "SUIJO_00", "StageSUIJO00", 11, 87, 0.0f, 0.0f, 5000.0f, false},
    {32065672, "RENNO_00", "StageRENNO00", 6, 2, 0.0f, 0.0f, 5000.0f, false},
    {32403941, "KOTTO_00", "StageKOTTO00", 7, 3, 0.0f, 0.0f, 5000.0f, false},
    {37591731, "CBCAR_00", "StageCBCAR00", 6, 50, 0.0f, 0.0f, 5000.0f, false},
    {37835749, "WATER_00", "StageWATER00", 0, 94, 0.0f, 0.0f, 5000.0f, false},
    {39709137, "KOYAS_00", "StageKOYAS00", 2, 64, 0.0f, 0.0f, 5000.0f, false},
    {40015647, "MYIGS_00", "StageMYIGS00", 28, 61, 0.0f, 0.0f, 5000.0f, true},
    {41767751, "MAGAT_00", "StageMAGAT00", 7, 91, 0.0f, 0.0f, 5000.0f, false},
    {52533076, "NINGY_00", nullptr, 33, -1, 0.0f, 0.0f, 5000.0f, false},
    {52861310, "dummy", nullptr, 0, -1, 0.0f, 0.0f, 5000.0f, false},
    {57423758, "TEST0_00", nullptr, 1, -1, 0.0f, 0.0f, 5000.0f, false},
    {57794936, "ngj00", nullptr, 21, -1, 0.0f, 0.0f, 5000.0f, false},
    {81946524, "RYOKA_01", "StageRYOKA01", 3, 18, 0.0f, 0.0f, 5000.0f, false},
    {81955180, "JYUKA_01", "StageJYUKA01", 17, 43, 3500.0f, 2500.0f, 5000.0f, false},
    {90287068, "RYOKE_01", "StageRYOKE01", 2, 27, 0.0f, 0.0f, 5000.0f, false},
    {90455112, "ZARNE_01", "StageZARNE01", 248, 78, 0.0f, 0.0f, 5000.0f, false},
    {90787749, "KOTTE_01", "StageKOTTE01", 3, 11, 0.0f, 0.0f, 5000.0f, false},
    {98445272, "BOCHI_01", nullptr, 0, -1, 0.0f, 0.0f, 5000.0f, false},
    {104551928, "TNNEL_01", "StageTNNEL01", 19, 40, 9000.0f, 2500.0f, 5000.0f, false},
    {104654863, "MYIGL_01", "StageMYIGL01", 47, 81, 0.0f, 0.0f, 5000.0f, false},
    {106415643, "YAMAM_01", "StageYAMAM01", 1, 63, 5000.0f, 2500.0f, 5000.0f, false},
    {106739999, "MYIGM_01", "StageMYIGM01", 1, 57, 0.0f, 0.0f, 5000.0f, false},
    {108508293, "OIRAN_01", "StageOIRAN01", 4, 37, 5000.0f, 2500.0f, 5000.0f, false},
    {108511174, "HITAN_01", nullptr, 0, -1, 0.0f, 0.0f, 5000.0f, false},
    {111074741, "SUIJO_01", "StageSUIJO01", 7, 88, 0.0f, 0.0f, 5000.0f, false},
    {111639109, "KOTTO_01", "StageKOTTO01", 5, 4, 0.0f, 0.0f, 5000.0f, false},
    {116826899, "CBCAR_01", "StageCBCAR01", 22, 51, 3500.0f, 2500.0f, 5000.0f, false},
    {118944305, "KOYAS_01", "StageKOYAS01", 5, 65, 0.0f, 0.0f, 5000.0f, false},
    {131768244, "NINGY_01", "StageNINGY01", 38, 44, 0.0f, 0.0f, 5000.0f, false},
    {132096478, "dummy", nullptr, 0, -1, 0.0f, 0.0f, 5000.0f, false},
    {136658926, "TEST0_01", nullptr, 10, -1, 0.0f, 0.0f, 5000.0f, false},
    {161181692, "RYOKA_02", nullptr, 0, -1, 0.0f, 0.0f, 5000.0f, false},
    {161190348, "JYUKA_02", nullptr, 0, -1, 0.0f, 0.0f, 5000.0f, false},
    {169690280, "ZARNE_02", "StageZARNE02", 58, 79, 0.0f, 0.0f, 5000.0f, false},
    {170022917, "KOTTE_02", "StageKOTTE02", 7, 12, 0.0f, 0.0f, 5000.0f, false},
    {183787096, "TNNEL_02", "StageTNNEL02", 128, 41, 7000.0f, 2500.0f, 5000.0f, false},
    {183890031, "MYIGL_02", "StageMYIGL02", 29, 82, 0.0f, 0.0f, 5000.0f, false},
    {185975167, "MYIGM_02", "StageMYIGM02", 17, 58, 0.0f, 0.0f, 5000.0f, false},
    {187743461, "OIRAN_02", "StageOIRAN02", 8, 38, 5000.0f, 2500.0f, 5000.0f, false},
    {187746342, "HITAN_02", nullptr, 0, -1, 0.0f, 0.0f, 5000.0f, false},
    {190309909, "SUIJO_02", "StageSUIJO02", 14, 89, 0.0f, 0.0f, 5000.0f, false},
    {190874277, "KOTTO_02", "StageKOTTO02", 7, 5, 0.0f, 0.0f, 5000.0f, false},
    {196062067, "CBCAR_02", "StageCBCAR02", 27, 52, 0.0f, 0.0f, 5000.0f, false},
    {198179473, "KOYAS_02", "StageKOYAS02", 4, 66, 0.0f, 0.0f, 5000.0f, false},
    {211003412, "NINGY_02", "StageNINGY02", 3, 45, 0.0f, 0.0f, 5000.0f, false},
    {211331646, "dummy", nullptr, 0, -1, 0.0f, 0.0f, 5000.0f, false},
    {240416860, "RYOKA_03", "StageRYOKA03", 3, 19, 0.0f, 0.0f, 5000.0f, false},
    {240425516, "JYUKA_03", nullptr, 0, -1, 0.0f, 0.0f, 5000.0f, false},
    {248757404, "RYOKE_03", "StageRYOKE03", 1, 29, 0.0f, 0.0f, 5000.0f, false},
    {248925448, "ZARNE_03", nullptr, 0, -1, 0.0f, 0.0f, 5000.0f, false},
    {249258085, "KOTTE_03", "StageKOTTE03", 5, 13, 0.0f, 0.0f, 5000.0f, false},
    {263125199, "MYIGL_03", "StageMYIGL03", 16, 83, 0.0f, 0.0f, 5000.0f, false},
    {265210335, "MYIGM_03", "StageMYIGM03", 1, 59, 0.0f, 0.0f, 5000.0f, false},
    {266981510, "HITAN_03", nullptr, 0, -1, 0.0f, 0.0f, 5000.0f, false},
    {269545077, "SUIJO_03", nullptr, 0, -1, 0.0f, 0.0f, 5000.0f, false},
    {270109445, "KOTTO_03", "StageKOTTO03", 5, 6, 0.0f, 0.0f, 5000.0f, false},
    {275297235, "CBCAR_03", "StageCBCAR03", 34, 53, 0.0f, 0.0f, 5000.0f, false},
    {277414641, "KOYAS_03", "StageKOYAS03", 4, 67, 0.0f, 0.0f, 5000.0f, false},
    {290238580, "NINGY_03", "StageNINGY03", 36, 46, 0.0f, 0.0f, 5000.0f, false},
    {290566814, "dummy", nullptr, 0, -1, 0.0f, 0.0f, 5000.0f, false},
    {319652028, "RYOKA_04", "StageRYOKA04", 3, 20, 0.0f, 0.0f, 5000.0f, false},
    {319660684, "JYUKA_04", nullptr, 0, -1, 0.0f, 0.0f, 5000.0f, false},
    {327992572, "RYOKE_04", "StageRYOKE04", 3, 30, 0.0f, 0.0f, 5000.0f, false},
    {328160616, "ZARNE_04", nullptr, 0, -1, 0.0f, 0.0f, 5000.0f, false},
    {328493253, "KOTTE_04", "StageKOTTE04", 6, 14, 0.0f, 0.0f, 5000.0f, false},
    {342360367, "MYIGL_04", "StageMYIGL04", 4, 84, 0.0f, 0.0f, 5000.0f, false},
    {344445503, "MYIGM_04", "StageMYIGM04", 20, 60, 0.0f, 0.0f, 5000.0f, false},
    {346216678, "HITAN_04", nullptr, 0, -1, 0.0f, 0.0f, 5000.0f, false},
    {348780245, "SUIJO_04", nullptr, 0, -1, 0.0f, 0.0f, 5000.0f, false},
    {349344613, "KOTTO_04", "StageKOTTO04", 10, 7, 0.0f, 0.0f, 5000.0f, false},
    {354532403, "CBCAR_04", "StageCBCAR04", 35, 54, 0.0f, 0.0f, 5000.0f, false},
    {356649809, "KOYAS_04", "StageKOYAS04", 5, 68, 0.0f, 0.0f, 5000.0f, false},
    {369473748, "NINGY_04", "StageNINGY04", 7, 47, 0.0f, 0.0f, 5000.0f, false},
    {398887196, "RYOKA_05", "StageRYOKA05", 1, 21, 0.0f, 0.0f, 5000.0f, false},
    {398895852, "JYUKA_05", nullptr, 0, -1, 0.0f, 0.0f, 5000.0f, false},
    {407227740, "RYOKE_05", "StageRYOKE05", 1, 31, 0.0f, 0.0f, 5000.0f, false},
    {407395784, "ZARNE_05", nullptr, 0, -1, 0.0f, 0.0f, 5000.0f, false},
    {407728421, "KOTTE_05", "StageKOTTE05", 1, 15, 0.0f, 0.0f, 5000.0f, false},
    {421595535, "MYIGL_05", "StageMYIGL05", 21, 85, 0.0f, 0.0f, 5000.0f, false},
    {423680671, "MYIGM_05", nullptr, 0, -1, 0.0f, 0.0f, 5000.0f, false},
    {425451846, "HITAN_05", nullptr, 0, -1, 0.0f, 0.0f, 5000.0f, false},
    {428015413, "SUIJO_05", nullptr, 0, -1, 0.0f, 0.0f, 5000.0f, false},
    {428579781, "KOTTO_05", "StageKOTTO05", 1, 8, 0.0f, 0.0f, 5000.0f, false},
    {433767571, "CBCAR_05", "StageCBCAR05", 24, 55, 0.0f, 0.0f, 5000.0f, false},
    {435884977, "KOYAS_05", "StageKOYAS05", 12, 69, 0.0f, 0.0f, 5000.0f, false},
    {448708916, "NINGY_05", "StageNINGY05", 6, 48, 0.0f, 0.0f, 5000.0f, false},
    {478122364, "RYOKA_06", "StageRYOKA06", 1, 22, 0.0f, 0.0f, 5000.0f, false},
    {486462908, "RYOKE_06", "StageRYOKE06", 1, 32, 0.0f, 0.0f, 5000.0f, false},
    {486963589, "KOTTE_06", "StageKOTTE06", 2, 16, 0.0f, 0.0f, 5000.0f, false},
    {500830703, "MYIGL_06", "StageMYIGL06", 11, 86, 0.0f, 0.0f, 5000.0f, false},
    {502915839, "MYIGM_06", nullptr, 0, -1, 0.0f, 0.0f, 5000.0f, false},
    {507814949, "KOTTO_06", nullptr, 9, -1, 0.0f, 0.0f, 5000.0f, false},
    {513002739, "CBCAR_06", nullptr, 0, -1, 0.0f, 0.0f, 5000.0f, false},
    {515120145, "KOYAS_06", "StageKOYAS06", 4, 70, 0.0f, 0.0f, 5000.0f, false},
    {527944084, "NINGY_06", nullptr, 0, -1, 0.0f, 0.0f, 5000.0f, false},
    {557357532, "RYOKA_07", "StageRYOKA07", 1, 23, 0.0f, 0.0f, 5000.0f, false},
    {565698076, "RYOKE_07", "StageRYOKE07", 1, 33, 0.0f, 0.0f, 5000.0f, false},
    {566198757, "KOTTE_07", nullptr, 0, -1, 0.0f, 0.0f, 5000.0f, false},
    {580065871, "MYIGL_07", nullptr, 0, -1, 0.0f, 0.0f, 5000.0f, false},
    {587050117, "KOTTO_07", nullptr, 0, -1, 0.0f, 0.0f, 5000.0f, false},
    {594355313, "KOYAS_07", "StageKOYAS07", 3, 71, 0.0f, 0.0f, 5000.0f, false},
    {607179252, "NINGY_07", nullptr, 0, -1, 0.0f, 0.0f, 5000.0f, false},
    {636592700, "RYOKA_08", "StageRYOKA08", 77, 24, 0.0f, 0.0f, 5000.0f, false},
    {644933244, "RYOKE_08", "StageRYOKE08", 77, 34, 0.0f, 0.0f, 5000.0f, false},
    {659301039, "MYIGL_08", nullptr, 0, -1, 0.0f, 0.0f, 5000.0f, false},
    {666285285, "KOTTO_08", nullptr, 0, -1, 0.0f, 0.0f, 5000.0f, false},
    {673590481, "KOYAS_08", "StageKOYAS08", 3, 72, 0.0f, 0.0f, 5000.0f, false},
    {686414420, "NINGY_08", nullptr, 0, -1, 0.0f, 0.0f, 5000.0f, false},
    {715827868, "RYOKA_09", nullptr, 0, -1, 0.0f, 0.0f, 5000.0f, false},
    {738536207, "MYIGL_09", nullptr, 0, -1, 0.0f, 0.0f, 5000.0f, false},
    {745520453, "KOTTO_09", nullptr, 0, -1, 0.0f, 0.0f, 5000.0f, false},
    {752825649, "KOYAS_09", "StageKOYAS09", 2, 73, 0.0f, 0.0f, 5000.0f, false},
    {765649588, "NINGY_09", nullptr, 0, -1, 0.0f, 0.0f, 5000.0f, false},
    {824191253, "SUIJO_10", "StageSUIJO10", 4, 90, 0.0f, 0.0f, 5000.0f, false},
    {832060817, "KOYAS_10", "StageKOYAS10", 1, 74, 0.0f, 0.0f, 5000.0f, false},
    {834119431, "MAGAT_10", nullptr, 1, -1, 0.0f, 0.0f, 5000.0f, false},
    {911295985, "KOYAS_11", nullptr, 0, -1, 0.0f, 0.0f, 5000.0f, false},
    {913354599, "MAGAT_11", nullptr, 1, -1, 0.0f, 0.0f, 5000.0f, false},
    {990531153, "KOYAS_12", nullptr, 0, -1, 0.0f, 0.0f, 5000.0f, false},
    {1069766321, "KOYAS_13", nullptr, 0, -1, 0.0f, 0.0f, 5000.0f, false},
    {1149001489, "KOYAS_14", nullptr, 0, -1, 0.0f, 0.0f, 5000.0f, false},
    {1228236657, "KOYAS_15", nullptr, 0, -1, 0.0f, 0.0f, 5000.0f, false},
    {1587414716, "RYOKA_20", "StageRYOKA20", 14, 25, 0.0f, 0.0f, 5000.0f, false},
    {1595755260, "RYOKE_20", "StageRYOKE20", 11, 35, 0.0f, 0.0f, 5000.0f, false},
    {1596255941, "KOTTE_20", nullptr, 23, -1, 0.0f, 0.0f, 5000.0f, false},
    {1610020120, "TNNEL_20", nullptr, 0, -1, 0.0f, 0.0f, 5000.0f, false},
    {1610123055, "MYIGL_20", nullptr, 8, -1, 0.0f, 0.0f, 5000.0f, false},
    {1612208191, "MYIGM_20", nullptr, 0, -1, 0.0f, 0.0f, 5000.0f, false},
    {1613976485, "OIRAN_20", nullptr, 0, -1, 0.0f, 0.0f, 5000.0f, false},
    {1617107301, "KOTTO_20", nullptr, 23, -1, 0.0f, 0.0f, 5000.0f, false},
    {1624412497, "KOYAS_20", "StageKOYAS20", 23, 75, 0.0f, 0.0f, 5000.0f, false},
    {2062834380, "JYUKA_26", nullptr, 3, -1, 0.0f, 0.0f, 5000.0f, false},
};
static_assert(std::size(kStageTable) == kStageTableRowCount, "one row per factory table row");

constexpr bool RowsAscend()
{
    for (uint32_t i = 1; i < kStageTableRowCount; ++i)
        if (kStageTable[i - 1].id >= kStageTable[i].id)
            return false;
    return true;
}
static_assert(RowsAscend(), "rows are looked up by halving");

}  // namespace

const StageTableRow* GetStageTable()
{
    return kStageTable;
}

const StageTableRow* FindStageTableRow(StageID id)
{
    const StageTableRow* end = kStageTable + kStageTableRowCount;
    const StageTableRow* row =
        std::lower_bound(kStageTable, end, id, [](const StageTableRow& r, StageID wanted) { return r.id < wanted; });
    return row != end && row->id == id ? row : nullptr;
}

}  // namespace Stage

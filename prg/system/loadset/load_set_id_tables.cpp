#include "system/loadset/load_set_id_tables.h"

#include <cstring>

#include "system/loadset/load_set_factory.h"

namespace System {
namespace {

// Load-set index ranges of the kinds that these tables describe.
constexpr int32_t kFirstObjectSet = 284;
constexpr int32_t kObjectSetCount = 192;
constexpr int32_t kFirstStageSet = 711;
constexpr int32_t kStageSetCount = 151;
constexpr int32_t kFirstZoneSet = 862;
constexpr int32_t kZoneSetCount = 28;

// The stage sets in index order: the folder of the stage's files and its
// stage id (the folder name packed in base 38; the four "dummy" stages
// carry their numbers 0 to 3).
struct StageKey {
    const char* folder;
    uint32_t stageId;
};
const StageKey kStageKeys[kStageSetCount] = {
    {"BOCHI_00", 19210104u}, {"BOCHI_01", 98445272u}, {"CBCAR_00", 37591731u},
    {"CBCAR_01", 116826899u}, {"CBCAR_02", 196062067u}, {"CBCAR_03", 275297235u},
    {"CBCAR_04", 354532403u}, {"CBCAR_05", 433767571u}, {"CBCAR_06", 513002739u},
    {"CLIFF_00", 12853503u}, {"dummy", 52861310u}, {"dummy", 132096478u},
    {"dummy", 211331646u}, {"dummy", 290566814u}, {"HITAN_00", 29276006u},
    {"HITAN_01", 108511174u}, {"HITAN_02", 187746342u}, {"HITAN_03", 266981510u},
    {"HITAN_04", 346216678u}, {"HITAN_05", 425451846u}, {"JYUKA_00", 2720012u},
    {"JYUKA_01", 81955180u}, {"JYUKA_02", 161190348u}, {"JYUKA_03", 240425516u},
    {"JYUKA_04", 319660684u}, {"JYUKA_05", 398895852u}, {"JYUKA_26", 2062834380u},
    {"KOTTE_00", 11552581u}, {"KOTTE_01", 90787749u}, {"KOTTE_02", 170022917u},
    {"KOTTE_03", 249258085u}, {"KOTTE_04", 328493253u}, {"KOTTE_05", 407728421u},
    {"KOTTE_06", 486963589u}, {"KOTTE_07", 566198757u}, {"KOTTE_20", 1596255941u},
    {"KOTTO_00", 32403941u}, {"KOTTO_01", 111639109u}, {"KOTTO_02", 190874277u},
    {"KOTTO_03", 270109445u}, {"KOTTO_04", 349344613u}, {"KOTTO_05", 428579781u},
    {"KOTTO_06", 507814949u}, {"KOTTO_07", 587050117u}, {"KOTTO_08", 666285285u},
    {"KOTTO_09", 745520453u}, {"KOTTO_20", 1617107301u}, {"KOYAS_00", 39709137u},
    {"KOYAS_01", 118944305u}, {"KOYAS_02", 198179473u}, {"KOYAS_03", 277414641u},
    {"KOYAS_04", 356649809u}, {"KOYAS_05", 435884977u}, {"KOYAS_06", 515120145u},
    {"KOYAS_07", 594355313u}, {"KOYAS_08", 673590481u}, {"KOYAS_09", 752825649u},
    {"KOYAS_10", 832060817u}, {"KOYAS_11", 911295985u}, {"KOYAS_12", 990531153u},
    {"KOYAS_13", 1069766321u}, {"KOYAS_14", 1149001489u}, {"KOYAS_15", 1228236657u},
    {"KOYAS_20", 1624412497u}, {"MAGAT_00", 41767751u}, {"MAGAT_10", 834119431u},
    {"MAGAT_11", 913354599u}, {"MUGEA_00", 2370415u}, {"MUGEB_00", 4455551u},
    {"MYIGL_00", 25419695u}, {"MYIGL_01", 104654863u}, {"MYIGL_02", 183890031u},
    {"MYIGL_03", 263125199u}, {"MYIGL_04", 342360367u}, {"MYIGL_05", 421595535u},
    {"MYIGL_06", 500830703u}, {"MYIGL_07", 580065871u}, {"MYIGL_08", 659301039u},
    {"MYIGL_09", 738536207u}, {"MYIGL_20", 1610123055u}, {"MYIGM_00", 27504831u},
    {"MYIGM_01", 106739999u}, {"MYIGM_02", 185975167u}, {"MYIGM_03", 265210335u},
    {"MYIGM_04", 344445503u}, {"MYIGM_05", 423680671u}, {"MYIGM_06", 502915839u},
    {"MYIGM_20", 1612208191u}, {"MYIGS_00", 40015647u}, {"ngj00", 57794936u},
    {"NINGY_00", 52533076u}, {"NINGY_01", 131768244u}, {"NINGY_02", 211003412u},
    {"NINGY_03", 290238580u}, {"NINGY_04", 369473748u}, {"NINGY_05", 448708916u},
    {"NINGY_06", 527944084u}, {"NINGY_07", 607179252u}, {"NINGY_08", 686414420u},
    {"NINGY_09", 765649588u}, {"OIRAN_00", 29273125u}, {"OIRAN_01", 108508293u},
    {"OIRAN_02", 187743461u}, {"OIRAN_20", 1613976485u}, {"ZARNE_00", 11219944u},
    {"ZARNE_01", 90455112u}, {"ZARNE_02", 169690280u}, {"ZARNE_03", 248925448u},
    {"ZARNE_04", 328160616u}, {"ZARNE_05", 407395784u}, {"RENNO_00", 32065672u},
    {"ROOMA_00", 2820720u}, {"RYOKA_00", 2711356u}, {"RYOKA_01", 81946524u},
    {"RYOKA_02", 161181692u}, {"RYOKA_03", 240416860u}, {"RYOKA_04", 319652028u},
    {"RYOKA_05", 398887196u}, {"RYOKA_06", 478122364u}, {"RYOKA_07", 557357532u},
    {"RYOKA_08", 636592700u}, {"RYOKA_09", 715827868u}, {"RYOKA_20", 1587414716u},
    {"RYOKE_00", 11051900u}, {"RYOKE_01", 90287068u}, {"RYOKE_03", 248757404u},
    {"RYOKE_04", 327992572u}, {"RYOKE_05", 407227740u}, {"RYOKE_06", 486462908u},
    {"RYOKE_07", 565698076u}, {"RYOKE_08", 644933244u}, {"RYOKE_20", 1595755260u},
    {"SAKRA_00", 3088773u}, {"SUIJO_00", 31839573u}, {"SUIJO_01", 111074741u},
    {"SUIJO_02", 190309909u}, {"SUIJO_03", 269545077u}, {"SUIJO_04", 348780245u},
    {"SUIJO_05", 428015413u}, {"SUIJO_10", 824191253u}, {"TEMPL_00", 25918566u},
    {"TEST0_00", 57423758u}, {"TEST0_01", 136658926u}, {"TNNEL_00", 25316760u},
    {"TNNEL_01", 104551928u}, {"TNNEL_02", 183787096u}, {"TNNEL_20", 1610020120u},
    {"VILAG_00", 14668516u}, {"WATER_00", 37835749u}, {"YAMAM_00", 27180475u},
    {"YAMAM_01", 106415643u},
};

// Stage sets whose flag is set: the overview stage of a group.
const int32_t kFlaggedStageSets[] = {737, 746, 757, 774, 790, 798, 814, 833, 842, 857};

// The stage group of a stage is the zone group of the zone whose area file
// is named after the stage's area code (the folder's first five letters):
// the zone's id, except that zone 1's sub-zone KOTTE is group 2 and zone
// 3's sub-zone RYOKE group 4. Area codes that several zones share (CBCAR,
// SUIJO, MYIGS) or that no zone names keep group 0, as no zone group tells
// which of them a stage belongs to.
struct AreaGroup {
    const char* area;
    int32_t group;
};
constexpr size_t kAreaCodeLength = 5;
const AreaGroup kAreaGroups[] = {
    {"KOTTO", 1},  {"KOTTE", 2},  {"RYOKA", 3},  {"RYOKE", 4},  {"OIRAN", 11}, {"TNNEL", 12},
    {"JYUKA", 13}, {"HITAN", 14}, {"KOYAS", 15}, {"BOCHI", 16}, {"ZARNE", 17}, {"MYIGM", 22},
    {"MYIGL", 23}, {"MAGAT", 24}, {"RENNO", 25}, {"MUGEB", 27}, {"ngj00", 28},
};

int32_t StageGroupOf(const char* folder)
{
    for (const AreaGroup& row : kAreaGroups) {
        if (std::strncmp(folder, row.area, kAreaCodeLength) == 0)
            return row.group;
    }
    return 0;
}

// Names of the cutscene object sets in index order.
const char* const kObjectNames[kObjectSetCount] = {
    "H_VOZ_A", "H_VOZ_B", "H_VOZ_D", "H_VOZ_G", "H_VOZ_Q", "H_VOZ_S", "H_VOZ_T", "H_VOZ_U",
    "H_VOZ_V", "H_VOZ_W", "H_VOZ_X", "H_ZID_A", "H_ZID_D", "H_DIZ_A", "H_DIZ_B", "H_DIZ_D",
    "H_DIZ_N", "H_DIZ_O", "H_DIZ_P", "H_DIZ_Q", "H_DIZ_R", "H_DIZ_S", "H_DIZ_T", "H_VUD_A",
    "H_VUD_B", "H_VUD_D", "H_VUD_E", "H_ZVN_A", "H_DAV_A", "H_DAV_D", "H_ZAZ_A", "H_RUV_A",
    "H_RUV_D", "H_DUD_A", "H_DUD_D", "H_DIR_A", "H_MIN_A", "H_MIS_A", "H_ZOV_A", "G_KAG_A",
    "G_KAG_B", "G_TRI_A", "G_TRC_A", "G_TRK_A", "G_TRD_A", "G_TRF_A", "G_KIL_A", "G_HAK_A",
    "G_BOX_A", "G_JKO_A", "G_ISH_A", "G_NRE_A", "G_NRB_A", "G_NRC_A", "G_PSA_A", "G_PSA_B",
    "G_PSB_A", "G_PSC_A", "G_MSW_A", "G_MSB_A", "G_ISA_A", "G_RUV_A", "G_KBK_A", "G_KBG_A",
    "G_TBK_A", "G_TBG_A", "G_JIK_A", "G_JIG_A", "G_MIN_A", "G_MIS_A", "G_SIR_A", "G_KDA_A",
    "G_KDB_A", "G_KDC_A", "G_DLA_A", "G_DLB_A", "G_KAS_A", "G_TAL_A", "G_BOS_A", "G_BOB_A",
    "H_BOS_B", "G_HND_A", "G_BOS_B", "G_GST_A", "G_HND_B", "G_ISH_B", "G_KAG_C", "G_KAG_D",
    "G_KAM_A", "G_KIL_B", "G_MSW_B", "G_SIR_B", "G_SIR_C", "G_SIR_D", "H_ZAZ_B", "H_ZAZ_C",
    "H_ASK_A", "H_DIR_B", "H_ZVN_B", "H_BOS_A", "H_BOS_D", "H_BOS_E", "H_BOS_F", "H_DEH_A",
    "H_DEH_B", "H_DEH_C", "H_FRE_A", "H_FRE_B", "H_GRL_A", "H_ZID_C", "H_HND_A", "H_JKA_A",
    "H_JKB_A", "H_JKC_A", "H_KAS_A", "H_KAS_B", "H_KBG_A", "H_RUV_C", "H_MAF_A", "H_DUD_C",
    "H_DAV_C", "H_DIZ_E", "H_DIZ_G", "H_DIZ_H", "H_DIZ_I", "H_MRA_A", "H_MRA_B", "H_NRE_A",
    "H_NRE_B", "H_NRE_C", "H_VUD_C", "H_TBG_A", "H_TRI_A", "H_VOZ_H", "H_VOZ_I", "H_VOZ_J",
    "H_VOZ_K", "R_ALB_A", "R_AMB_A", "R_ZVN_A", "R_BXA_A", "R_BXB_A", "R_BXB_B", "R_CAB_A",
    "R_CAC_A", "R_CAM_A", "R_CAR_A", "R_CAR_B", "R_CAV_A", "R_CAV_B", "R_CUP_A", "R_DLA_A",
    "R_DLB_A", "R_FLW_A", "R_FUD_A", "R_GLA_A", "R_GLS_A", "R_HAK_A", "R_HAK_B", "R_HAN_A",
    "R_HAR_A", "R_HAR_B", "R_HAR_D", "R_HAR_E", "R_HAR_F", "R_HAR_G", "R_HAR_H", "R_HAR_I",
    "R_ZID_A", "R_HON_A", "R_IEM_A", "R_ITO_A", "R_KAS_A", "R_KNF_A", "R_LIT_A", "R_MON_A",
    "R_OGR_A", "R_OMA_A", "R_OME_A", "R_PHO_A", "R_PHO_B", "R_REI_A", "R_ROP_A", "R_ROP_B",
    "R_SAK_A", "R_SHP_A", "R_SIR_A", "R_SUN_A", "R_TEL_A", "R_TEL_B", "R_TOC_A", "R_TRC_A",
};

// Object sets whose character type this build knows.
struct ObjectCharacter {
    const char* name;
    int32_t characterId;
};
const ObjectCharacter kObjectCharacters[] = {
    {"H_VOZ_A", 1}, {"H_ZID_A", 2}, {"H_DIZ_A", 3}, {"H_VUD_A", 4}, {"G_PSA_A", 45}, {"G_PSA_B", 45},
};

// Zones of the zone sets in index order: {zone id, variant}. Zone 1 and
// zone 3 have a second set each; zone ids 2 and 4 do not occur.
const int32_t kZoneKeys[kZoneSetCount][2] = {
    {1, 0}, {1, 1}, {3, 0}, {3, 2}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}, {10, 0},
    {11, 0}, {12, 0}, {13, 0}, {14, 0}, {15, 0}, {16, 0}, {17, 0}, {18, 0}, {19, 0}, {20, 0},
    {21, 0}, {22, 0}, {23, 0}, {24, 0}, {25, 0}, {26, 0}, {27, 0}, {28, 0},
};

// The item sets in index order (640 to 710), each with the item kind whose
// set it is; every kind but ACCENTUATE_LIGHT (1), DUMMY_ITEM (2), FRAGMENT
// (4) and PUT_NO_MODEL (30) has one. The sets follow the model each loads:
// the hand-held tools and cameras, the glasses and the other accessories of
// the costume menu's options, the things that lie in stages, and the props
// and thrown things of the ghosts that own them.
constexpr int32_t kFirstItemSet = 640;
constexpr int32_t kItemSetCount = 71;
constexpr int32_t kItemIds[kItemSetCount] = {
    3,  33, 34, 35, 36,          // 640-644: flash light, cameras of VOZI, DIZ, VUD, spiritual light
    48, 49, 50, 51, 52, 53,      // 645-650: glasses 1-6
    0,                           // 651: the dummy, which loads nothing
    54, 55, 56, 57, 58, 59,      // 652-657: ears and tails
    61, 62, 63, 64, 65, 66,      // 658-663: VOZI's and DIZ's KAT, HIGA_W, HIGA_B
    72, 73, 74, 67, 68,          // 664-668: MAGI of VOZI and DIZ, VELM_H, CAM of VOZI and DIZ
    70, 71, 69,                  // 669-671: the rings of VOZI and DIZ, VUD's CAM
    5,  37, 6,  7,  8,  9,       // 672-677: put cameras A and B, then the kinds in order
    10, 11, 12, 13, 14,          // 678-682: old book, old and new memo, film, mirror stone
    38, 39, 40, 41, 42, 43, 44,  // 683-689: photograph, envelopes, pamphlet, documents, notebook
    32, 45, 46, 47, 60,          // 690-694: hozuki, hair, bag, camera C, album
    15, 16, 17, 18, 19,          // 695-699: the knives of JISHOU_K and _G, SHIRAGIKU's doll, KILLER's
    20, 21, 22, 23, 24, 25,      // 700-705: HAKAMORI's staff and fireball, KAGOME's and KAGOME2's
    26, 27, 28, 29, 31,          // 706-710: YOMIBITO's mask and box, MUSUBIME's and TADASUME's
};

// The item map files a kind under one set only, so a kind given twice would
// leave one of its sets unreachable.
constexpr bool ItemIdsAreDistinct()
{
    for (int32_t i = 0; i < kItemSetCount; ++i) {
        if (kItemIds[i] < 0 || kItemIds[i] >= kNoItemId)
            return false;
        for (int32_t j = i + 1; j < kItemSetCount; ++j) {
            if (kItemIds[i] == kItemIds[j])
                return false;
        }
    }
    return true;
}
static_assert(ItemIdsAreDistinct(), "each item set has an item kind of its own");

// Item sets that belong to a character set: {item set, owner}.
const int32_t kItemOwners[][2] = {
    {695, 619}, {696, 620}, {697, 623}, {698, 599}, {699, 599}, {700, 600}, {701, 600}, {702, 590},
    {703, 590}, {704, 591}, {705, 591}, {706, 601}, {707, 601}, {708, 611}, {709, 611}, {710, 612},
};

// The one family of character sets: the shared set 592 and its five users.
constexpr int32_t kSharedCharacterSet = 592;
constexpr int32_t kFirstDependentSet = 593;
constexpr int32_t kLastDependentSet = 597;

// Character sets whose character type this build knows: {set, type}. The
// first set of a group carries the type; its costume variants do not.
const int32_t kCharacterIds[][2] = {{480, 1},  {492, 3},  {502, 4},  {508, 17}, {590, 28}, {593, 30}, {598, 35},
                                     {605, 42}, {608, 45}, {611, 48}, {612, 49}, {623, 60}, {625, 62}, {628, 65},
                                     {631, 68}, {632, 69}, {633, 70}, {635, 73},
                                     // Ghosts of groups E and F. Each KUBITSURI and TOBIORI takes the
                                     // set of the model its tree names its parts after (KUBITSURI_K's
                                     // noose G_KBK_A, KUBITSURI_G's glass G_KBG_A, TOBIORI_G's hand
                                     // G_TBG_A), as their face effects do; YUUKON_K and YUUKON_G
                                     // take G_MIN_A and G_MIS_A as the face table gives them. The
                                     // cutscenes' object-name table reads the same, although its own
                                     // list gives those pairs the other way round and G_MIS_A as 58.
                                     {599, 36}, {600, 37}, {601, 38}, {602, 39}, {603, 40}, {604, 41}, {613, 50},
                                     {614, 51}, {615, 52}, {616, 53}, {617, 54}, {618, 55}, {619, 56}, {620, 57},
                                     {621, 58}, {622, 59}};

// Bank slot counts this build knows (every other set takes one slot).
const int32_t kSlotCounts[][2] = {{480, 4}, {600, 2}};

// Cutscene base sets with companions: {base set, effect pack, motion pack}.
const int32_t kCutsceneCompanions[][3] = {{1, 135, 210}, {4, 138, 213}};

struct BuiltInTables {
    LoadSetStageRow stage[kLoadSetCount];
    LoadSetCharacterRow character[kLoadSetCount];
    LoadSetItemRow item[kLoadSetCount];
    LoadSetZoneRow zone[kLoadSetCount];
    LoadSetCutsceneRow cutscene[kLoadSetCount];
    LoadSetObjectRow object[kLoadSetCount];
    LoadSetIdTables tables;

    BuiltInTables()
    {
        for (int32_t i = 0; i < kLoadSetCount; ++i) {
            stage[i] = LoadSetStageRow{i, 0, 0, 0};
            character[i] = LoadSetCharacterRow{i, 0, kNoLoadSet, 1};
            item[i] = LoadSetItemRow{i, kNoItemId, kNoLoadSet};
            zone[i] = LoadSetZoneRow{i, 0, 0, kNoLoadSet};
            cutscene[i] = LoadSetCutsceneRow{i, kNoLoadSet, kNoLoadSet};
            object[i] = LoadSetObjectRow{i, 0, nullptr};
        }
        for (int32_t k = 0; k < kStageSetCount; ++k) {
            stage[kFirstStageSet + k].stageId = kStageKeys[k].stageId;
            stage[kFirstStageSet + k].group = StageGroupOf(kStageKeys[k].folder);
        }
        for (int32_t index : kFlaggedStageSets)
            stage[index].flag = 1;
        for (int32_t k = 0; k < kObjectSetCount; ++k) {
            LoadSetObjectRow& row = object[kFirstObjectSet + k];
            row.name = kObjectNames[k];
            for (const ObjectCharacter& known : kObjectCharacters) {
                if (std::strcmp(known.name, row.name) == 0)
                    row.characterId = known.characterId;
            }
        }
        for (int32_t k = 0; k < kZoneSetCount; ++k) {
            zone[kFirstZoneSet + k].zoneId = kZoneKeys[k][0];
            zone[kFirstZoneSet + k].variant = kZoneKeys[k][1];
        }
        for (int32_t k = 0; k < kItemSetCount; ++k)
            item[kFirstItemSet + k].itemId = kItemIds[k];
        for (const auto& known : kItemOwners)
            item[known[0]].owner = known[1];
        for (int32_t index = kFirstDependentSet; index <= kLastDependentSet; ++index)
            character[index].parentIndex = kSharedCharacterSet;
        for (const auto& known : kCharacterIds)
            character[known[0]].characterId = known[1];
        for (const auto& known : kSlotCounts)
            character[known[0]].slotCount = known[1];
        for (const auto& known : kCutsceneCompanions) {
            cutscene[known[0]].effectPackSet = known[1];
            cutscene[known[0]].motionPackSet = known[2];
        }
        tables = LoadSetIdTables{stage, character, item, zone, cutscene, object};
    }
};

}  // namespace

const LoadSetIdTables& GetBuiltInLoadSetIdTables()
{
    static const BuiltInTables built;
    return built.tables;
}

const char* GetStageFolderName(int32_t index)
{
    if (index < kFirstStageSet || index >= kFirstStageSet + kStageSetCount)
        return nullptr;
    return kStageKeys[index - kFirstStageSet].folder;
}

}  // namespace System

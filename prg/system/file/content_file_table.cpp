#include "system/file/content_file_table.h"


namespace System {
namespace {

constexpr ContentDirectory kDirectories[] = {
    {"area", 0, 24},         {"boot", 24, 4},          {"character", 28, 463},
    {"effect", 491, 142},    {"font", 633, 2},         {"layout", 635, 805},
    {"movie", 1440, 76},     {"post_effect", 1516, 4}, {"rtm", 1520, 984},
    {"shader", 2504, 129},   {"sound", 2633, 453},     {"stage", 3086, 713},
    {"story", 3799, 54},     {"text", 3853, 720},      {"texture", 4573, 1},
    {"touchmode", 4574, 1},  {"zone", 4575, 47},
};

// The rows of the game's table that this build knows; every other row
// comes with the content.
struct KnownRow {
    uint32_t index;
    const char* path;
};
constexpr KnownRow kKnownRows[] = {
    {0, "RES:/area/BOCHI.sad"},
    {24, "RES:/boot/character_common.dat"},
    {25, "RES:/boot/item_common.dat"},
    // The character folder's records of the playable, companion and ghost
    // sets (system/loadset/load_set_stored_rows.cpp).
    {28, "RES:/character/G_KAG_A/G_KAG_A.anmpk"},
    {29, "RES:/character/G_KAG_A/G_KAG_A.anmscr"},
    {30, "RES:/character/G_KAG_A/G_KAG_A.gapk"},
    {31, "RES:/character/G_KAG_A/G_KAG_A.gmpk"},
    {32, "RES:/character/G_NRE_A/G_NRE_A.anmpk"},
    {33, "RES:/character/G_NRE_A/G_NRE_A.anmscr"},
    {34, "RES:/character/G_NRE_A/G_NRE_A.gapk"},
    {35, "RES:/character/G_NRE_A/G_NRE_A.gmpk"},
    {36, "RES:/character/H_DIZ_A/H_DIZ_A.anmpk"},
    {37, "RES:/character/H_DIZ_A/H_DIZ_A.anmscr"},
    {38, "RES:/character/H_DIZ_A/H_DIZ_A.gapk"},
    {39, "RES:/character/H_DIZ_A/H_DIZ_A.gmpk"},
    {40, "RES:/character/H_VOZ_A/H_VOZ_A.anmpk"},
    {41, "RES:/character/H_VOZ_A/H_VOZ_A.anmscr"},
    {42, "RES:/character/H_VOZ_A/H_VOZ_A.cltpk"},
    {43, "RES:/character/H_VOZ_A/H_VOZ_A.gapk"},
    {44, "RES:/character/H_VOZ_A/H_VOZ_A.gmpk"},
    {45, "RES:/character/H_VOZ_A_BUDDY/H_VOZ_A_BUDDY.gapk"},
    // The first mission's items and the common, stage and ghost effect packs.
    {46, "RES:/character/G_KAG_A/G_KAG_A_hair.mudd"},
    {47, "RES:/character/I_CAM_A/I_CAM_A.gmpk"},
    {48, "RES:/character/I_FIL_A/I_FIL_A.gmpk"},
    // The characters' camera motion packages (their sets' second motion
    // packages).
    {49, "RES:/character/G_KAG_A/G_KAG_A.campk"},
    {50, "RES:/character/G_NRE_A/G_NRE_A.campk"},
    {51, "RES:/character/H_DIZ_A/H_DIZ_A.campk"},
    {52, "RES:/character/H_VOZ_A/H_VOZ_A.campk"},
    // The flash light every playable character carries.
    {53, "RES:/character/I_LIT_A/I_LIT_A.gmpk"},
    // DOLL: its animation pack and script, motions, model and camera
    // motions.
    {54, "RES:/character/G_DLA_A/G_DLA_A.anmpk"},
    {55, "RES:/character/G_DLA_A/G_DLA_A.anmscr"},
    {56, "RES:/character/G_DLA_A/G_DLA_A.gapk"},
    {57, "RES:/character/G_DLA_A/G_DLA_A.gmpk"},
    {58, "RES:/character/G_DLA_A/G_DLA_A.campk"},
    // The trace's SHADOW, the same files.
    {59, "RES:/character/G_ZAN_A/G_ZAN_A.anmpk"},
    {60, "RES:/character/G_ZAN_A/G_ZAN_A.anmscr"},
    {61, "RES:/character/G_ZAN_A/G_ZAN_A.gapk"},
    {62, "RES:/character/G_ZAN_A/G_ZAN_A.gmpk"},
    {63, "RES:/character/G_ZAN_A/G_ZAN_A.campk"},
    // The motions the costume screen's previews of DIZ, VOZI and VUD play.
    {64, "RES:/character/H_DIZ_A_COSSEL/H_DIZ_A_COSSEL.gapk"},
    {65, "RES:/character/H_VOZ_A_COSSEL/H_VOZ_A_COSSEL.gapk"},
    {66, "RES:/character/H_VUD_A_COSSEL/H_VUD_A_COSSEL.gapk"},
    // Ghosts of groups B, C and D, the same files (rows 100-199 are theirs).
    {100, "RES:/character/G_PSA_A/G_PSA_A.anmpk"},
    {101, "RES:/character/G_PSA_A/G_PSA_A.anmscr"},
    {102, "RES:/character/G_PSA_A/G_PSA_A.gapk"},
    {103, "RES:/character/G_PSA_A/G_PSA_A.gmpk"},
    {104, "RES:/character/G_PSA_A/G_PSA_A.campk"},
    {105, "RES:/character/G_MSW_A/G_MSW_A.anmpk"},
    {106, "RES:/character/G_MSW_A/G_MSW_A.anmscr"},
    {107, "RES:/character/G_MSW_A/G_MSW_A.gapk"},
    {108, "RES:/character/G_MSW_A/G_MSW_A.gmpk"},
    {109, "RES:/character/G_MSW_A/G_MSW_A.campk"},
    {110, "RES:/character/G_MSB_A/G_MSB_A.anmpk"},
    {111, "RES:/character/G_MSB_A/G_MSB_A.anmscr"},
    {112, "RES:/character/G_MSB_A/G_MSB_A.gapk"},
    {113, "RES:/character/G_MSB_A/G_MSB_A.gmpk"},
    {114, "RES:/character/G_MSB_A/G_MSB_A.campk"},
    {115, "RES:/character/G_SIR_A/G_SIR_A.anmpk"},
    {116, "RES:/character/G_SIR_A/G_SIR_A.anmscr"},
    {117, "RES:/character/G_SIR_A/G_SIR_A.gapk"},
    {118, "RES:/character/G_SIR_A/G_SIR_A.gmpk"},
    {119, "RES:/character/G_SIR_A/G_SIR_A.campk"},
    {120, "RES:/character/G_KDA_A/G_KDA_A.anmpk"},
    {121, "RES:/character/G_KDA_A/G_KDA_A.anmscr"},
    {122, "RES:/character/G_KDA_A/G_KDA_A.gapk"},
    {123, "RES:/character/G_KDA_A/G_KDA_A.gmpk"},
    {124, "RES:/character/G_KDA_A/G_KDA_A.campk"},
    {125, "RES:/character/G_TAL_A/G_TAL_A.anmpk"},
    {126, "RES:/character/G_TAL_A/G_TAL_A.anmscr"},
    {127, "RES:/character/G_TAL_A/G_TAL_A.gapk"},
    {128, "RES:/character/G_TAL_A/G_TAL_A.gmpk"},
    {129, "RES:/character/G_TAL_A/G_TAL_A.campk"},
    {130, "RES:/character/G_BOS_A/G_BOS_A.anmpk"},
    {131, "RES:/character/G_BOS_A/G_BOS_A.anmscr"},
    {132, "RES:/character/G_BOS_A/G_BOS_A.gapk"},
    {133, "RES:/character/G_BOS_A/G_BOS_A.gmpk"},
    {134, "RES:/character/G_BOS_A/G_BOS_A.campk"},
    {135, "RES:/character/G_BOB_A/G_BOB_A.anmpk"},
    {136, "RES:/character/G_BOB_A/G_BOB_A.anmscr"},
    {137, "RES:/character/G_BOB_A/G_BOB_A.gapk"},
    {138, "RES:/character/G_BOB_A/G_BOB_A.gmpk"},
    {139, "RES:/character/G_BOB_A/G_BOB_A.campk"},
    {140, "RES:/character/G_TRI_A/G_TRI_A.anmpk"},
    {141, "RES:/character/G_TRI_A/G_TRI_A.anmscr"},
    {142, "RES:/character/G_TRI_A/G_TRI_A.gapk"},
    {143, "RES:/character/G_TRI_A/G_TRI_A.gmpk"},
    {144, "RES:/character/G_TRI_A/G_TRI_A.campk"},
    // Ghosts of groups E and F, the same files each (rows 200-274 are theirs).
    {200, "RES:/character/G_KIL_A/G_KIL_A.anmpk"},
    {201, "RES:/character/G_KIL_A/G_KIL_A.anmscr"},
    {202, "RES:/character/G_KIL_A/G_KIL_A.gapk"},
    {203, "RES:/character/G_KIL_A/G_KIL_A.gmpk"},
    {204, "RES:/character/G_KIL_A/G_KIL_A.campk"},
    {205, "RES:/character/G_HAK_A/G_HAK_A.anmpk"},
    {206, "RES:/character/G_HAK_A/G_HAK_A.anmscr"},
    {207, "RES:/character/G_HAK_A/G_HAK_A.gapk"},
    {208, "RES:/character/G_HAK_A/G_HAK_A.gmpk"},
    {209, "RES:/character/G_HAK_A/G_HAK_A.campk"},
    {210, "RES:/character/G_BOX_A/G_BOX_A.anmpk"},
    {211, "RES:/character/G_BOX_A/G_BOX_A.anmscr"},
    {212, "RES:/character/G_BOX_A/G_BOX_A.gapk"},
    {213, "RES:/character/G_BOX_A/G_BOX_A.gmpk"},
    {214, "RES:/character/G_BOX_A/G_BOX_A.campk"},
    {215, "RES:/character/G_JKO_A/G_JKO_A.anmpk"},
    {216, "RES:/character/G_JKO_A/G_JKO_A.anmscr"},
    {217, "RES:/character/G_JKO_A/G_JKO_A.gapk"},
    {218, "RES:/character/G_JKO_A/G_JKO_A.gmpk"},
    {219, "RES:/character/G_JKO_A/G_JKO_A.campk"},
    {220, "RES:/character/G_ISH_A/G_ISH_A.anmpk"},
    {221, "RES:/character/G_ISH_A/G_ISH_A.anmscr"},
    {222, "RES:/character/G_ISH_A/G_ISH_A.gapk"},
    {223, "RES:/character/G_ISH_A/G_ISH_A.gmpk"},
    {224, "RES:/character/G_ISH_A/G_ISH_A.campk"},
    {225, "RES:/character/G_ISH_B/G_ISH_B.anmpk"},
    {226, "RES:/character/G_ISH_B/G_ISH_B.anmscr"},
    {227, "RES:/character/G_ISH_B/G_ISH_B.gapk"},
    {228, "RES:/character/G_ISH_B/G_ISH_B.gmpk"},
    {229, "RES:/character/G_ISH_B/G_ISH_B.campk"},
    {230, "RES:/character/G_ISA_A/G_ISA_A.anmpk"},
    {231, "RES:/character/G_ISA_A/G_ISA_A.anmscr"},
    {232, "RES:/character/G_ISA_A/G_ISA_A.gapk"},
    {233, "RES:/character/G_ISA_A/G_ISA_A.gmpk"},
    {234, "RES:/character/G_ISA_A/G_ISA_A.campk"},
    {235, "RES:/character/G_KBG_A/G_KBG_A.anmpk"},
    {236, "RES:/character/G_KBG_A/G_KBG_A.anmscr"},
    {237, "RES:/character/G_KBG_A/G_KBG_A.gapk"},
    {238, "RES:/character/G_KBG_A/G_KBG_A.gmpk"},
    {239, "RES:/character/G_KBG_A/G_KBG_A.campk"},
    {240, "RES:/character/G_TBG_A/G_TBG_A.anmpk"},
    {241, "RES:/character/G_TBG_A/G_TBG_A.anmscr"},
    {242, "RES:/character/G_TBG_A/G_TBG_A.gapk"},
    {243, "RES:/character/G_TBG_A/G_TBG_A.gmpk"},
    {244, "RES:/character/G_TBG_A/G_TBG_A.campk"},
    {245, "RES:/character/G_JIK_A/G_JIK_A.anmpk"},
    {246, "RES:/character/G_JIK_A/G_JIK_A.anmscr"},
    {247, "RES:/character/G_JIK_A/G_JIK_A.gapk"},
    {248, "RES:/character/G_JIK_A/G_JIK_A.gmpk"},
    {249, "RES:/character/G_JIK_A/G_JIK_A.campk"},
    {250, "RES:/character/G_MIS_A/G_MIS_A.anmpk"},
    {251, "RES:/character/G_MIS_A/G_MIS_A.anmscr"},
    {252, "RES:/character/G_MIS_A/G_MIS_A.gapk"},
    {253, "RES:/character/G_MIS_A/G_MIS_A.gmpk"},
    {254, "RES:/character/G_MIS_A/G_MIS_A.campk"},
    {255, "RES:/character/G_RUV_A/G_RUV_A.anmpk"},
    {256, "RES:/character/G_RUV_A/G_RUV_A.anmscr"},
    {257, "RES:/character/G_RUV_A/G_RUV_A.gapk"},
    {258, "RES:/character/G_RUV_A/G_RUV_A.gmpk"},
    {259, "RES:/character/G_RUV_A/G_RUV_A.campk"},
    {260, "RES:/character/G_KBK_A/G_KBK_A.anmpk"},
    {261, "RES:/character/G_KBK_A/G_KBK_A.anmscr"},
    {262, "RES:/character/G_KBK_A/G_KBK_A.gapk"},
    {263, "RES:/character/G_KBK_A/G_KBK_A.gmpk"},
    {264, "RES:/character/G_KBK_A/G_KBK_A.campk"},
    {265, "RES:/character/G_TBK_A/G_TBK_A.anmpk"},
    {266, "RES:/character/G_TBK_A/G_TBK_A.anmscr"},
    {267, "RES:/character/G_TBK_A/G_TBK_A.gapk"},
    {268, "RES:/character/G_TBK_A/G_TBK_A.gmpk"},
    {269, "RES:/character/G_TBK_A/G_TBK_A.campk"},
    {270, "RES:/character/G_JIG_A/G_JIG_A.anmpk"},
    {271, "RES:/character/G_JIG_A/G_JIG_A.anmscr"},
    {272, "RES:/character/G_JIG_A/G_JIG_A.gapk"},
    {273, "RES:/character/G_JIG_A/G_JIG_A.gmpk"},
    {274, "RES:/character/G_JIG_A/G_JIG_A.campk"},
    // The models of the cutscenes' props (their cutscene object sets), from
    // row 300 of the folder.
    {300, "RES:/character/R_HAR_A/R_HAR_A.gmpk"},
    {301, "RES:/character/R_LIT_A/R_LIT_A.gmpk"},
    // KILLER's knife, its model and its script, before VUD's files.
    {484, "RES:/character/I_KNF_A/I_KNF_A.gmpk"},
    {485, "RES:/character/G_KIL_A/G_KIL_A_knife.mudd"},
    // VUD's set, who plays the second mission, at the folder's end.
    {486, "RES:/character/H_VUD_A/H_VUD_A.anmpk"},
    {487, "RES:/character/H_VUD_A/H_VUD_A.anmscr"},
    {488, "RES:/character/H_VUD_A/H_VUD_A.gapk"},
    {489, "RES:/character/H_VUD_A/H_VUD_A.gmpk"},
    {490, "RES:/character/H_VUD_A/H_VUD_A.campk"},
    {500, "RES:/effect/303_G_KAG_A/303_G_KAG_A.gepk"},
    {501, "RES:/effect/301_G_BOS_A/301_G_BOS_A.gepk"},
    {502, "RES:/effect/302_G_BOB_A/302_G_BOB_A.gepk"},
    {525, "RES:/effect/325_G_HAK_A/325_G_HAK_A.gepk"},
    {530, "RES:/effect/335_G_KIL_A/335_G_KIL_A.gepk"},
    {537, "RES:/effect/337_G_TRI_A/337_G_TRI_A.gepk"},
    {608, "RES:/effect/416_BOCHI_00/416_BOCHI_00.gepk"},
    {620, "RES:/effect/cmn/cmn.gepk"},
    // The first mission's opening cutscene (set 1), its motion pack, its
    // effect pack and its collision script.
    {1527, "RES:/rtm/EV0102/Event_EV0102.bin"},
    {1528, "RES:/rtm/EV0102/Event_EV0102.lad"},
    {1529, "RES:/rtm/EV0102/Event_EV0102.loadlist"},
    {1530, "RES:/rtm/EV0102/Event_EV0102.rtmscript"},
    {1531, "RES:/rtm/EV0102/Event_EV0102_Motion.motpack"},
    {1532, "RES:/rtm/EV0102/Event_EV0102_prg.rtmscrbin"},
    {1533, "RES:/rtm/EV0102/Event_EV0102.gepk"},
    {1534, "RES:/rtm/EV0102/Event_EV0102_col.rtmscript"},
    // The sound-effect banks of the first mission's zone, ghost and player
    // voice. A character's bank is registered under the bank number of its
    // record (sound/se/se_resource_manager.cpp), so KAGOME's two banks hold
    // the records of banks 640 (its sounds, the ambient loop of its types)
    // and 650 (its voice), and VOZI's voice the record of bank 1280 (the
    // voices of the types that have no bank of their own). A voice bank's
    // second-language record is the next one, which names the same file.
    {2700, "RES:/sound/se/st_BOCHI_00.sed"},
    {2946, "RES:/sound/se/chr_btl_G_KAG_A.sed"},
    {2947, "RES:/sound/se/chr_btl_G_KAG_A_VO.sed"},
    {2948, "RES:/sound/se/chr_btl_G_KAG_A_VO.sed"},
    {3036, "RES:/sound/se/chr_btl_H_VOZ_A_VO.sed"},
    {3037, "RES:/sound/se/chr_btl_H_VOZ_A_VO.sed"},
    {3089, "RES:/stage/BOCHI_00/BOCHI_00.cod"},
    {3090, "RES:/stage/BOCHI_00/BOCHI_00.gapk"},
    {3091, "RES:/stage/BOCHI_00/BOCHI_00.gmpk"},
    {3092, "RES:/stage/BOCHI_00/BOCHI_00.lad"},
    {3093, "RES:/stage/BOCHI_00/BOCHI_00.rad"},
    {3094, "RES:/stage/BOCHI_00/BOCHI_00.sod"},
    {3095, "RES:/stage/BOCHI_00/BOCHI_00.wad"},
    // The terrain test stage: its object data and the one terrain file a
    // stage set names. Where its records lie among the stage folder's is
    // ours (the content's table places them); the two follow each other, as
    // a folder's files sorted by extension do.
    {3770, "RES:/stage/TEST0_00/TEST0_00.sod"},
    {3771, "RES:/stage/TEST0_00/TEST0_00.trd"},
    // The common motion package (doors, windows and drawers): the last of
    // the stage folder, whose lower-case name sorts after the stages'.
    {3798, "RES:/stage/common/common.gapk"},
    {3799, "RES:/story/a01a.spd"},
    // The story folder holds one file per mission set, in the sets' order.
    {3807, "RES:/story/m01a.spd"},
    {3808, "RES:/story/m02a.spd"},
    {4093, "RES:/text/JPja/FILE.fmsg"},
    {4573, "RES:/texture/common/common.g1t"},
    {4575, "RES:/zone/BOCHI/BOCHI_route.bin"},
    // The zone folder holds each zone's files by name, so BOCHI's sound
    // layout follows its route data.
    {4576, "RES:/zone/BOCHI/BOCHI_ssu.bin"},
    {4621, "RES:/zone/TNNEL/TNNEL_ssu.bin"},
};

// The directory whose indices hold `index`; null past the table's end.
constexpr const ContentDirectory* DirectoryOf(uint32_t index)
{
    for (const ContentDirectory& directory : kDirectories) {
        if (index >= directory.first && index < directory.first + directory.count)
            return &directory;
    }
    return nullptr;
}

// "RES:/" and the directory's name and a separator open the path.
constexpr bool PathIsInDirectory(const char* path, const char* directory)
{
    for (const char* prefix = "RES:/"; *prefix != '\0'; ++prefix, ++path) {
        if (*path != *prefix)
            return false;
    }
    for (; *directory != '\0'; ++directory, ++path) {
        if (*path != *directory)
            return false;
    }
    return *path == '/';
}

// Rows are written in index order, each in the folder its index lies in. A
// row given an index another row has, or one of another folder, would
// silently hand the load sets that name it a different file, so the build
// refuses such a table.
constexpr bool KnownRowsAreOrderedAndInTheirFolders()
{
    uint32_t next = 0;
    for (const KnownRow& row : kKnownRows) {
        const ContentDirectory* directory = DirectoryOf(row.index);
        if (row.index < next || directory == nullptr || !PathIsInDirectory(row.path, directory->name))
            return false;
        next = row.index + 1;
    }
    return true;
}
static_assert(KnownRowsAreOrderedAndInTheirFolders(),
              "the known rows must ascend without repeats, each in its index's folder");

// Files of these folders are read straight from disk, never from an archive.
bool IsUnarchivedDirectory(const ContentDirectory& directory)
{
    const char* name = directory.name;
    return (name[0] == 's' && name[1] == 'o') || name[0] == 'm';  // sound, movie
}

struct StoredTable {
    ContentFileRecord records[kContentFileCount];
    ContentFileSize sizes[kContentFileCount];

    StoredTable()
    {
        for (const ContentDirectory& directory : kDirectories) {
            const char* archive = IsUnarchivedDirectory(directory) ? kNoLinkArchive : kMainArchive;
            for (uint32_t i = directory.first; i < directory.first + directory.count; ++i)
                records[i] = ContentFileRecord{nullptr, archive, -1, static_cast<uint16_t>(kNoFileIndex)};
        }
        for (const KnownRow& row : kKnownRows)
            records[row.index].path = row.path;
        for (ContentFileSize& size : sizes)
            size = ContentFileSize{0, 0};
    }
};

}  // namespace

const ContentDirectory* GetContentDirectories(uint32_t* count)
{
    if (count != nullptr)
        *count = static_cast<uint32_t>(sizeof(kDirectories) / sizeof(kDirectories[0]));
    return kDirectories;
}

ContentFileTable GetStoredContentFileTable()
{
    static StoredTable table;
    return ContentFileTable{table.records, table.sizes, kContentFileCount};
}

}  // namespace System

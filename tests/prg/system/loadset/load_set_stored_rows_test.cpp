// The game's own load-set rows against the game's own content file table:
// every file a row names is a record of the kind its position holds, and the
// sets the first mission loads name the files of its stage, zone, story and
// characters.
#include "system/loadset/load_set_stored_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "support/loadset/load_set_catalogue.h"
#include "system/file/content_file_table.h"
#include "system/loadset/character_load_set.h"
#include "system/loadset/common_load_set.h"
#include "system/loadset/item_load_set.h"
#include "system/loadset/mission_load_set.h"
#include "system/loadset/rtm_load_sets.h"
#include "system/loadset/stage_load_set.h"
#include "system/loadset/zone_load_set.h"

namespace {

using System::GetStoredLoadSetRows;

TEST(StoredLoadSetRows, EveryNamedFileIsARecordOfItsPositionsKind)
{
    const System::ContentFileTable table = System::GetStoredContentFileTable();
    for (const std::string& fault : testsupport::CheckLoadSetCatalogue(GetStoredLoadSetRows(), table))
        ADD_FAILURE() << fault;
}

TEST(StoredLoadSetRows, TheFirstMissionsSetsNameItsStageZoneStoryAndCharacters)
{
    const System::ContentFileTable table = System::GetStoredContentFileTable();
    struct Case {
        int32_t set;
        int32_t position;
        const char* path;  // null: the position names no file
    };
    const Case cases[] = {
        {711, StageLoadSet::kModelPackage, "RES:/stage/BOCHI_00/BOCHI_00.gmpk"},
        {711, StageLoadSet::kMotionPackage, "RES:/stage/BOCHI_00/BOCHI_00.gapk"},
        {711, StageLoadSet::kStageObjectData, "RES:/stage/BOCHI_00/BOCHI_00.sod"},
        {711, StageLoadSet::kCollisionData, "RES:/stage/BOCHI_00/BOCHI_00.cod"},
        {711, StageLoadSet::kLightArea, "RES:/stage/BOCHI_00/BOCHI_00.lad"},
        {711, StageLoadSet::kWindArea, "RES:/stage/BOCHI_00/BOCHI_00.wad"},
        {711, StageLoadSet::kRainArea, "RES:/stage/BOCHI_00/BOCHI_00.rad"},
        {711, StageLoadSet::kTerrainData, nullptr},
        {711, StageLoadSet::kEffectData, "RES:/effect/416_BOCHI_00/416_BOCHI_00.gepk"},
        {852, StageLoadSet::kStageObjectData, "RES:/stage/TEST0_00/TEST0_00.sod"},
        {852, StageLoadSet::kTerrainData, "RES:/stage/TEST0_00/TEST0_00.trd"},
        {852, StageLoadSet::kModelPackage, nullptr},
        {877, ZoneLoadSet::kRouteSearch, "RES:/zone/BOCHI/BOCHI_route.bin"},
        {877, ZoneLoadSet::kStageArea, "RES:/area/BOCHI.sad"},
        {877, ZoneLoadSet::kMotionPackage, nullptr},
        {877, ZoneLoadSet::kSeBank, "RES:/sound/se/st_BOCHI_00.sed"},
        {877, ZoneLoadSet::kSoundLayout, "RES:/zone/BOCHI/BOCHI_ssu.bin"},
        {890, MissionLoadSet::kStory, "RES:/story/a01a.spd"},
        {898, MissionLoadSet::kStory, "RES:/story/m01a.spd"},
        {898, MissionLoadSet::kSeBank, nullptr},
        {899, MissionLoadSet::kStory, "RES:/story/m02a.spd"},
        // The first mission's player, her companion and its ghost.
        {492, CharacterLoadSet::kModelPackage, "RES:/character/H_DIZ_A/H_DIZ_A.gmpk"},
        {492, CharacterLoadSet::kMotionPackage, "RES:/character/H_DIZ_A/H_DIZ_A.gapk"},
        {492, CharacterLoadSet::kDataPack, nullptr},
        {492, CharacterLoadSet::kSecondMotionPackage, "RES:/character/H_DIZ_A/H_DIZ_A.campk"},
        {508, CharacterLoadSet::kSecondMotionPackage, "RES:/character/H_VOZ_A/H_VOZ_A.campk"},
        {590, CharacterLoadSet::kSecondMotionPackage, "RES:/character/G_KAG_A/G_KAG_A.campk"},
        {508, CharacterLoadSet::kModelPackage, "RES:/character/H_VOZ_A/H_VOZ_A.gmpk"},
        {508, CharacterLoadSet::kMotionPackage, "RES:/character/H_VOZ_A_BUDDY/H_VOZ_A_BUDDY.gapk"},
        {508, CharacterLoadSet::kDataPack, nullptr},
        {480, CharacterLoadSet::kDataPack, "RES:/character/H_VOZ_A/H_VOZ_A.cltpk"},
        // The costume screen's previews play their own motion packages.
        {553, CharacterLoadSet::kMotionPackage, "RES:/character/H_VOZ_A_COSSEL/H_VOZ_A_COSSEL.gapk"},
        {564, CharacterLoadSet::kMotionPackage, "RES:/character/H_DIZ_A_COSSEL/H_DIZ_A_COSSEL.gapk"},
        {574, CharacterLoadSet::kMotionPackage, "RES:/character/H_VUD_A_COSSEL/H_VUD_A_COSSEL.gapk"},
        {553, CharacterLoadSet::kModelPackage, "RES:/character/H_VOZ_A/H_VOZ_A.gmpk"},
        {590, CharacterLoadSet::kAnimationPackData, "RES:/character/G_KAG_A/G_KAG_A.anmpk"},
        {590, CharacterLoadSet::kAnimationScript, "RES:/character/G_KAG_A/G_KAG_A.anmscr"},
        {590, CharacterLoadSet::kEffectData, "RES:/effect/303_G_KAG_A/303_G_KAG_A.gepk"},
        {590, CharacterLoadSet::kSeBank, "RES:/sound/se/chr_btl_G_KAG_A.sed"},
        {590, CharacterLoadSet::kSecondSeBank, "RES:/sound/se/chr_btl_G_KAG_A_VO.sed"},
        {508, CharacterLoadSet::kSecondSeBank, "RES:/sound/se/chr_btl_H_VOZ_A_VO.sed"},
        {479, CommonLoadSet::kFirstData, "RES:/boot/character_common.dat"},
        // The common textures (the hand lights' projected ones), motions
        // (the doors'), effects and data, and the mission's items.
        {476, CommonLoadSet::kTexture, "RES:/texture/common/common.g1t"},
        {476, CommonLoadSet::kMotionPackage, nullptr},
        {477, CommonLoadSet::kMotionPackage, "RES:/stage/common/common.gapk"},
        {477, CommonLoadSet::kTexture, nullptr},
        {478, CommonLoadSet::kEffectData, "RES:/effect/cmn/cmn.gepk"},
        {479, CommonLoadSet::kSecondData, "RES:/boot/item_common.dat"},
        {640, ItemLoadSet::kModelPackage, "RES:/character/I_LIT_A/I_LIT_A.gmpk"},
        {640, ItemLoadSet::kItemData, nullptr},
        {699, ItemLoadSet::kModelPackage, "RES:/character/I_KNF_A/I_KNF_A.gmpk"},
        {699, ItemLoadSet::kItemData, "RES:/character/G_KIL_A/G_KIL_A_knife.mudd"},
        {641, ItemLoadSet::kModelPackage, "RES:/character/I_CAM_A/I_CAM_A.gmpk"},
        {642, ItemLoadSet::kModelPackage, "RES:/character/I_CAM_A/I_CAM_A.gmpk"},
        {681, ItemLoadSet::kModelPackage, "RES:/character/I_FIL_A/I_FIL_A.gmpk"},
        {702, ItemLoadSet::kItemData, "RES:/character/G_KAG_A/G_KAG_A_hair.mudd"},
        {702, ItemLoadSet::kModelPackage, nullptr},
        // The mission's opening cutscene: its base set, its motion pack, its
        // effect pack, and the object sets of its ghost and its two props.
        {1, RtmBaseLoadSet::kData, "RES:/rtm/EV0102/Event_EV0102.bin"},
        {1, RtmBaseLoadSet::kScript, "RES:/rtm/EV0102/Event_EV0102.rtmscript"},
        {1, RtmBaseLoadSet::kProgram, "RES:/rtm/EV0102/Event_EV0102_prg.rtmscrbin"},
        {1, RtmBaseLoadSet::kLightArea, "RES:/rtm/EV0102/Event_EV0102.lad"},
        {1, RtmBaseLoadSet::kCollisionScript, "RES:/rtm/EV0102/Event_EV0102_col.rtmscript"},
        {1, RtmBaseLoadSet::kLoadList, "RES:/rtm/EV0102/Event_EV0102.loadlist"},
        {210, 0, "RES:/rtm/EV0102/Event_EV0102_Motion.motpack"},
        {135, 0, "RES:/rtm/EV0102/Event_EV0102.gepk"},
        {323, RtmObjectLoadSet::kModelPackage, "RES:/character/G_KAG_A/G_KAG_A.gmpk"},
        {323, RtmObjectLoadSet::kEffectPack, "RES:/effect/303_G_KAG_A/303_G_KAG_A.gepk"},
        {323, RtmObjectLoadSet::kAnimationPack, "RES:/character/G_KAG_A/G_KAG_A.anmpk"},
        {444, RtmObjectLoadSet::kModelPackage, "RES:/character/R_HAR_A/R_HAR_A.gmpk"},
        {458, RtmObjectLoadSet::kModelPackage, "RES:/character/R_LIT_A/R_LIT_A.gmpk"},
        {458, RtmObjectLoadSet::kEffectPack, nullptr},
        // A set this build knows nothing of names no file.
        {712, StageLoadSet::kStageObjectData, nullptr},
    };
    for (const Case& c : cases) {
        const int32_t file = GetStoredLoadSetRows()[c.set].files[c.position];
        const std::string where = "set " + std::to_string(c.set) + " position " + std::to_string(c.position);
        if (c.path == nullptr) {
            EXPECT_EQ(file, System::kAbsentFile) << where;
            continue;
        }
        ASSERT_GE(file, 0) << where;
        ASSERT_LT(static_cast<uint32_t>(file), table.count) << where;
        ASSERT_NE(table.records[file].path, nullptr) << where;
        EXPECT_STREQ(table.records[file].path, c.path) << where;
    }
}

// Mended: the flash light's set named a script and the companion's and a
// preview's sets a cloth pack. Twelve item sets, all of them ghosts'
// props, name a script, and the cloth pack belongs to VOZI's own sets
// (480-490) alone.
TEST(StoredLoadSetRows, ScriptsAndClothPacksStayWithTheSetsThatCarryThem)
{
    const int32_t scripted[] = {695, 696, 699, 701, 702, 703, 704, 705, 706, 708, 709, 710};
    for (int32_t set = 640; set <= 710; ++set) {
        const bool script = GetStoredLoadSetRows()[set].files[ItemLoadSet::kItemData] != System::kAbsentFile;
        if (script) {
            EXPECT_NE(std::find(std::begin(scripted), std::end(scripted), set), std::end(scripted)) << set;
        }
    }
    for (int32_t set = 480; set <= 639; ++set) {
        const bool cloth = GetStoredLoadSetRows()[set].files[CharacterLoadSet::kDataPack] != System::kAbsentFile;
        if (cloth) {
            EXPECT_TRUE(set >= 480 && set <= 490) << set;
        }
    }
}

}  // namespace

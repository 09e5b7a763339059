// Where the template game keeps its items, effects and media, for the
// tests that load them the way the game does (by load-set rows that name
// these files). Paths are below the resource folder ("RES:/" + path).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport::template_files {

// The item data block of the common data set (its second raw file).
inline constexpr char kItemKindData[] = "boot/item_common.dat";
// The camera the player holds and the film lying in the stage: a model each.
inline constexpr char kCameraModel[] = "character/I_CAM_A/I_CAM_A.gmpk";
inline constexpr char kFilmModel[] = "character/I_FIL_A/I_FIL_A.gmpk";
// The script of the hair the mission's ghost throws.
inline constexpr char kHairScript[] = "character/G_KAG_A/G_KAG_A_hair.mudd";
// The effect packages: the common set's (loaded at start), the stage's and
// the mission ghost's.
inline constexpr char kCommonEffects[] = "effect/cmn/cmn.gepk";
inline constexpr char kStageEffects[] = "effect/416_BOCHI_00/416_BOCHI_00.gepk";
inline constexpr char kGhostEffects[] = "effect/303_G_KAG_A/303_G_KAG_A.gepk";
// The effect names each package holds, one name an effect: those the
// effect kinds ask for in the mission. The common package holds the wet
// Finder, the water splashes and ripples of each depth class (clear water
// and black), the fall's splashes, the rain splashes and wet drops of the
// wetness rows "DIZ" and "VOZ" (the player's), the Finder's flash, the
// camera's hit, the ghost pieces, the item markers and the ghost blur; the
// ghost's package her bubbles and her face pair; the stage's package the
// stage's own dust, which its effect records may place.
inline constexpr const char* kCommonEffectNames[] = {
    "090_cmn_nure_finder_a00", "000_cmn_light_a00", "000_cmn_light_a01", "000_cmn_light_a02", "001_cmn_hit_a00",
    "010_cmn_ghostpiece_a_00a", "010_cmn_ghostpiece_a_00b", "010_cmn_ghostpiece_a_00c", "010_cmn_ghostpiece_a_01a",
    "010_cmn_ghostpiece_a_01b", "010_cmn_ghostpiece_a_01c", "010_cmn_ghostpiece_a_03", "010_cmn_ghostpiece_a_04",
    "010_cmn_ghostpiece_a_05", "093_cmn_item_a00", "093_cmn_item_b00", "113_cmn_blur_a00", "113_cmn_blur_a01", "113_cmn_blur_a02",
    "113_cmn_blur_b00",
    "004_cmn_splash_a00", "004_cmn_splash_a01", "004_cmn_splash_a02", "004_cmn_splash_a03",
    "004_cmn_splash_b00", "004_cmn_splash_b01", "004_cmn_splash_b02", "004_cmn_splash_b03",
    "004_cmn_splash_c00", "004_cmn_splash_c01", "004_cmn_splash_c02",
    "004_cmn_splash_d00", "004_cmn_splash_d01",
    "005_cmn_kuromizu_a00", "005_cmn_kuromizu_a01", "005_cmn_kuromizu_a02", "005_cmn_kuromizu_a03",
    "005_cmn_kuromizu_b00", "005_cmn_kuromizu_b01", "005_cmn_kuromizu_b02", "005_cmn_kuromizu_b03",
    "005_cmn_kuromizu_c00", "005_cmn_kuromizu_c01", "005_cmn_kuromizu_c02",
    "005_cmn_kuromizu_d00", "005_cmn_kuromizu_d01",
    "100_cmn_H_DIZ_A_splash_b00", "100_cmn_H_DIZ_A_splash_b01", "100_cmn_H_DIZ_A_splash_c00",
    "100_cmn_H_DIZ_A_splash_c01",
    "100_cmn_H_DIZ_A_wetdrop_a00", "100_cmn_H_DIZ_A_wetdrop_a01", "100_cmn_H_DIZ_A_wetdrop_a02",
    "100_cmn_H_DIZ_A_wetdrop_a03", "100_cmn_H_DIZ_A_wetdrop_a04", "100_cmn_H_DIZ_A_wetdrop_a05",
    "100_cmn_H_DIZ_A_wetdrop_a06",
    "100_cmn_H_VOZ_A_wetdrop_a00", "100_cmn_H_VOZ_A_wetdrop_a01", "100_cmn_H_VOZ_A_wetdrop_a02",
    "100_cmn_H_VOZ_A_wetdrop_a03", "100_cmn_H_VOZ_A_wetdrop_a04", "100_cmn_H_VOZ_A_wetdrop_a05",
    "100_cmn_H_VOZ_A_wetdrop_a06",
};
inline constexpr const char* kStageEffectNames[] = {"416_BOCHI_00_dust"};
inline constexpr const char* kGhostEffectNames[] = {"303_G_KAG_A_bubble_a00", "303_G_KAG_A_bubble_a01",
                                                    "303_G_KAG_A_face_a00", "303_G_KAG_A_face_a01"};
// The effects of those that play once and end (a step's or a fall's
// splash, a drop): each runs this long. The others run until the kind that
// holds them stops them.
inline constexpr const char* kOneShotEffectNames[] = {
    "004_cmn_splash_a00", "004_cmn_splash_a01", "004_cmn_splash_b00", "004_cmn_splash_b01",
    "004_cmn_splash_c00", "004_cmn_splash_c01", "004_cmn_splash_d00", "004_cmn_splash_d01",
    "005_cmn_kuromizu_a00", "005_cmn_kuromizu_a01", "005_cmn_kuromizu_b00", "005_cmn_kuromizu_b01",
    "005_cmn_kuromizu_c00", "005_cmn_kuromizu_c01", "005_cmn_kuromizu_d00", "005_cmn_kuromizu_d01",
    "100_cmn_H_DIZ_A_wetdrop_a00", "100_cmn_H_DIZ_A_wetdrop_a01", "100_cmn_H_DIZ_A_wetdrop_a02",
    "100_cmn_H_DIZ_A_wetdrop_a03", "100_cmn_H_DIZ_A_wetdrop_a04", "100_cmn_H_DIZ_A_wetdrop_a05",
    "100_cmn_H_DIZ_A_wetdrop_a06",
    "100_cmn_H_VOZ_A_wetdrop_a00", "100_cmn_H_VOZ_A_wetdrop_a01", "100_cmn_H_VOZ_A_wetdrop_a02",
    "100_cmn_H_VOZ_A_wetdrop_a03", "100_cmn_H_VOZ_A_wetdrop_a04", "100_cmn_H_VOZ_A_wetdrop_a05",
    "100_cmn_H_VOZ_A_wetdrop_a06",
};
inline constexpr float kOneShotEffectSeconds = 1.0f;

// The sound-effect banks beyond the resident ones: the zone's, the mission
// ghost's battle and voice banks, and the player's voice bank.
inline constexpr const char* kSoundBanks[] = {"sound/se/st_BOCHI_00.sed", "sound/se/chr_btl_G_KAG_A.sed",
                                              "sound/se/chr_btl_G_KAG_A_VO.sed",
                                              "sound/se/chr_btl_H_VOZ_A_VO.sed"};
// The music of the mission, by BGM id: the ghost's nearby and special
// themes, the ghost theme in deep water, the wet and soaked themes, and
// the mission intro's theme.
inline constexpr int32_t kMissionMusic[] = {18, 1613, 8, 800, 801, 814};
// The music of the screens the walk opens on the way, by BGM id: the
// mission result's, the pause menu's and mission select's, and the game
// over's (a player killed in the mission).
inline constexpr int32_t kScreenMusic[] = {812, 815, 816, 813};
// The title menu's music, by BGM id.
inline constexpr int32_t kTitleMusic = 811;
// Frames of each piece of music: three seconds at 48 kHz, looped whole.
inline constexpr uint32_t kMusicFrames = 3 * 48000;
// The files of a BGM id below the resource folder: its own and, for the ids
// that depend on the voice language, the second language's (whichever the
// option selects is there).
std::vector<std::string> MusicFilesOf(int32_t id);

// The movie the first mission plays.
inline constexpr char kFirstMovie[] = "movie/EV0101.wmv";
// The movie the title menu loops behind it: the template's movie, as
// testsupport::WriteWmvMovie makes it from a default WmvMovieSpec.
inline constexpr char kTitleMovie[] = "movie/titleback_01.wmv";

}  // namespace testsupport::template_files

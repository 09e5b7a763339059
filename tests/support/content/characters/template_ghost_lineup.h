// The ghosts of the line-up variant (template_content_builder
// --ghost-lineup): ghosts of groups E and F that the first mission's story
// puts side by side ahead of the player in room A, each a plain ghost of the
// template (a model of boxes, plain motions its tree can end, a parameter
// record). Their files are written in every variant; only the variant's
// story places them.
//
// Header-only constants.
#pragma once
#include <cstdint>

namespace testsupport::template_ghost_lineup {

struct LineupGhost {
    int32_t type;           // the character type
    const char* typeName;   // its parameter record's name
    const char* model;      // the model's folder and file stem
    const char* cameraMotion;
    uint32_t ink;           // the colour of its texture's checker
    int32_t wave;           // 1: put first, 2: after the first wave's fall
    // Fighting from its put (its tree turns it on her and closes in) until
    // the story stands it back in its row.
    const char* act = "ACT_MACRO_CMN_ENEMY_COMBAT";
    bool fights = true;
};

// In the order the story loads and puts them. HAKAMORI's set takes two
// bank slots, the others one each: with the player's bank apart, the
// twelve slots of the character bank hold the first wave at once, in this
// order from slot 0. ISAME_LOW, a story ghost, knows only its own stands,
// and stands.
inline constexpr LineupGhost kLineupGhosts[] = {
    {36, "KILLER", "G_KIL_A", "G_KIL_A_01011_cam_01", 0x702020, 1},
    {37, "HAKAMORI", "G_HAK_A", "G_HAK_A_01011_cam_01", 0x605030, 1},
    {38, "YOMIBITO", "G_BOX_A", "G_BOX_A_01011_cam_01", 0x506070, 1},
    {39, "CRASH_MAN", "G_JKO_A", "G_JKO_A_01011_cam_01", 0x703050, 1},
    {40, "ISAME", "G_ISH_A", "G_ISH_A_01011_cam_01", 0x307030, 1},
    {41, "ISAME_LOW", "G_ISH_B", "G_ISH_B_01011_cam_01", 0x408040, 1, "ACT_MACRO_ISAME_LOW_STAND1",
     false},
    {50, "HAKOME_K", "G_ISA_A", "G_ISA_A_01011_cam_01", 0x805020, 1},
    {52, "KUBITSURI_K", "G_KBK_A", "G_KBK_A_01011_cam_01", 0x205080, 1},
    {54, "TOBIORI_K", "G_TBK_A", "G_TBK_A_01011_cam_01", 0x802080, 1},
    {56, "JISHOU_K", "G_JIK_A", "G_JIK_A_01011_cam_01", 0x208080, 1},
    // G_MIS_A is YUUKON_G's model (YUUKON_K's is G_MIN_A, which the content
    // table does not carry); YUUKON_G runs YUUKON_K's tree.
    {59, "YUUKON_G", "G_MIS_A", "G_MIS_A_01011_cam_01", 0x808020, 1},
    {51, "HAKOME_G", "G_RUV_A", "G_RUV_A_01011_cam_01", 0xA05030, 2},
    {53, "KUBITSURI_G", "G_KBG_A", "G_KBG_A_01011_cam_01", 0x3070A0, 2},
    {55, "TOBIORI_G", "G_TBG_A", "G_TBG_A_01011_cam_01", 0xA030A0, 2},
    {57, "JISHOU_G", "G_JIG_A", "G_JIG_A_01011_cam_01", 0x30A0A0, 2},
};
// The first wave's ghosts whose fall lets the second come, and the bank
// slots their sets hold (KILLER 0, HAKAMORI 1-2, YOMIBITO 3, CRASH_MAN 4),
// which the second wave's sets take.
inline constexpr int32_t kFirstWaveMakingRoom[] = {36, 37, 38, 39};
inline constexpr int32_t kFirstWaveSlots[] = {0, 1, 3, 4};
// The id the story's spawn gives the first ghost of each type.
inline constexpr int32_t kLineupGhostId = 1025;

// The music the game plays for them, by BGM id: their battle themes (211
// once their fights raise the danger to its second phase) and what follows
// their fall.
inline constexpr int32_t kLineupMusic[] = {211, 214, 221, 222};

// Their hit points: each falls to the first photo that hits it.
inline constexpr int16_t kLineupHitPoints = 10;
// Their motions after the shared stand: plain ones up to the highest number
// their trees play.
inline constexpr int32_t kLineupLastMotion = 140;

}  // namespace testsupport::template_ghost_lineup

#include "layout/layout_kinds.h"

#include <cstdio>
#include <cstring>

namespace Layout {
namespace {

struct KindRow {
    const char* stem;
    bool partOnly;
};

// Kinds 0-163: the file stem and whether the kind is only a part (the
// class the manager builds follows the stem).
const KindRow kKinds[kFirstImageLayoutKind] = {
    {"cmn_bg_layout", false},  // 0 Layout::CommonBackground
    {"filament", false},  // 1 Layout::TV_FilamentLayout
    {"ingame_layout", false},  // 2 Game::Event2D::IngameLayout
    {"system_layout", false},  // 3 Game::Event2D::SystemLayout
    {"cmn_window_base", false},  // 4 Layout::LayoutCommonWindow
    {"cmn_window_base", false},  // 5 Layout::LayoutCommonWindowDAB
    {"fade_screen", false},  // 6 Layout::LayoutCommonFade
    {"nowloading_layout", false},  // 7 Layout::LayoutCommonLoading
    {"load_ingame_layout", false},  // 8 Layout::LayoutCommonLoadingSimple
    {"cmn_textbox", false},  // 9 Layout::LayoutCommonText
    {"inventory_layout", false},  // 10 Layout::InventoryMenuTopLayout
    {"map_all_layout", false},  // 11 Layout::LayoutInventoryMapAll
    {"MAP_detailed_layout_02", false},  // 12 Layout::LayoutInventoryMapDetailBack
    {"MAP_dummy_layout", false},  // 13 Layout::LayoutInventoryMapDetailMask
    {"MAP_detailed_layout_01", false},  // 14 Layout::LayoutInventoryMapDetailTop
    {"map_sub_fg", false},  // 15 Layout::LayoutInventoryMapDetailIcon
    {"item_layout", false},  // 16 Layout::LayoutInventoryItem
    {"camera_layout", false},  // 17 Layout::LayoutInventoryCamera
    {"photo_layout", false},  // 18 Layout::LayoutInventoryPhoto
    {"ghostlist_layout_update", false},  // 19 Layout::LayoutInventoryGhostList
    {"event_window", false},  // 20 Layout::LayoutIngameWindow
    {"event_window", false},  // 21 Layout::LayoutIngameWindow
    {"event_window", false},  // 22 Layout::LayoutIngameWindow
    {"option_menu_x64", false},  // 23 Layout::OptionTopLayout
    {"mission_select", false},  // 24 Layout::LayoutMissionSelect
    {"mission_start_layout", false},  // 25 Layout::LayoutMissionTitle
    {"change_costume", false},  // 26 Layout::LayoutCostumeSelect
    {"popup_msg_tv", false},  // 27 Layout::LayoutPopupTV
    {"pause_layout", false},  // 28 Layout::LayoutPause
    {"gameover_1_layout", false},  // 29 Layout::LayoutGameoverFont
    {"gameover_2_layout", false},  // 30 Layout::LayoutGameover
    {"company_layout", false},  // 31 Layout::LayoutCompanyLogo
    {"company_layout_eu", false},  // 32 Layout::LayoutCompanyLogo
    {"title_layout", false},  // 33 Layout::LayoutTitle
    {"result", false},  // 34 Layout::LayoutResult
    {"tv_rating_layout", false},  // 35 Layout::LayoutPhotoRating
    {"hint_photo_cmn", false},  // 36 Layout::LayoutHintPicture
    {"survey_camera_tv", false},  // 37 Layout::LayoutSurveCameraTV
    {"survey_camera_sub", false},  // 38 Layout::LayoutSurveyCameraSub
    {"prologue_logo_layout", false},  // 39 Layout::LayoutPrologueLogo
    {"staff_credit_layout", false},  // 40 Layout::LayoutStaffCredtit
    {"map_sub_bg", false},  // 41 Layout::GuideMapBGLayout
    {"OIRAN_00", false},  // 42
    {"TNNEL_00", false},  // 43
    {"HITAN_00", false},  // 44
    {"JYUKA_00", false},  // 45
    {"CBCAR_00", false},  // 46
    {"CBCAR_main", false},  // 47
    {"CBCAR_01", false},  // 48
    {"CBCAR_main", false},  // 49
    {"CBCAR_02", false},  // 50
    {"CBCAR_main", false},  // 51
    {"CBCAR_main", false},  // 52
    {"RYOKA_1F_00", false},  // 53
    {"RYOKA_2F_00", false},  // 54
    {"RYOKA_3F_00", false},  // 55
    {"YAMAM_00", false},  // 56
    {"KOYAS_1F_00", false},  // 57
    {"KOYAS_B1_00", false},  // 58
    {"KOTTO_00", false},  // 59
    {"KOTTO_01", false},  // 60
    {"MYIGL_01", false},  // 61
    {"MYIGL_02", false},  // 62
    {"MYIGM_01", false},  // 63
    {"MYIGM_02", false},  // 64
    {"MYIGS_01", false},  // 65
    {"MYIGS_02", false},  // 66
    {"NINGY_01", false},  // 67
    {"NINGY_02", false},  // 68
    {"SUIJYO_00", false},  // 69
    {"RENNO_00", false},  // 70
    {"ZARNE_00", false},  // 71
    {"BOCHI_00", false},  // 72
    {"OIRAN_00", false},  // 73
    {"TNNEL_00", false},  // 74
    {"HITAN_00", false},  // 75
    {"JYUKA_00", false},  // 76
    {"CBCAR_00", false},  // 77
    {"CBCAR_main", false},  // 78
    {"CBCAR_01", false},  // 79
    {"CBCAR_main", false},  // 80
    {"CBCAR_02", false},  // 81
    {"CBCAR_main", false},  // 82
    {"CBCAR_main", false},  // 83
    {"RYOKA_1F_00", false},  // 84
    {"RYOKA_2F_00", false},  // 85
    {"RYOKA_3F_00", false},  // 86
    {"YAMAM_00", false},  // 87
    {"KOYAS_1F_00", false},  // 88
    {"KOYAS_B1_00", false},  // 89
    {"KOTTO_00", false},  // 90
    {"KOTTO_01", false},  // 91
    {"MYIGL_01", false},  // 92
    {"MYIGL_02", false},  // 93
    {"MYIGM_01", false},  // 94
    {"MYIGM_02", false},  // 95
    {"MYIGS_01", false},  // 96
    {"MYIGS_02", false},  // 97
    {"NINGY_01", false},  // 98
    {"NINGY_02", false},  // 99
    {"SUIJYO_00", false},  // 100
    {"RENNO_00", false},  // 101
    {"ZARNE_00", false},  // 102
    {"BOCHI_00", false},  // 103
    {"map_sub_fg", false},  // 104 Layout::GuideMapFrameLayout
    {"finder", false},  // 105 Layout::MainFinderLayout
    {"finder_vud", false},  // 106 Layout::MainFinderLayout
    {"finder_zavuro", false},  // 107 Layout::MainFinderLayout
    {"photo_mode_setting", false},  // 108 Layout::PhotoModeSettingLayout
    {"photo_mode_key_x64", false},  // 109 Layout::PhotoModeKeyLayout
    {"photo_mode_01_saturation", false},  // 110 Layout::PhotoModeCameraEffectLayout
    {"photo_mode_02_contrast", false},  // 111 Layout::PhotoModeCameraEffectLayout
    {"photo_mode_03_bgr", false},  // 112 Layout::PhotoModeCameraEffectLayout
    {"photo_mode_06_blur", false},  // 113 Layout::PhotoModeCameraEffectLayout
    {"photo_mode_08_mono", false},  // 114 Layout::PhotoModeCameraEffectLayout
    {"photo_mode_09_sepia", false},  // 115 Layout::PhotoModeCameraEffectLayout
    {"photo_mode_11_noise", false},  // 116 Layout::PhotoModeCameraEffectLayout
    {"photo_mode_12_instant", false},  // 117 Layout::PhotoModeCameraEffectLayout
    {"photo_mode_shinrei", false},  // 118 Layout::PhotoModeGhostPhenomenonLayout
    {"photo_mode_tegata", false},  // 119 Layout::PhotoModeGhostPhenomenonHandLayout
    {"cmn_msg_window", true},  // 120
    {"cmn_msg_window", true},  // 121
    {"cmn_msg_window", true},  // 122
    {"cmn_title_mission", true},  // 123
    {"cmn_title_mission", true},  // 124
    {"cmn_title_mission", true},  // 125
    {"cmn_title_mission", true},  // 126
    {"cmn_status", true},  // 127
    {"cmn_status", true},  // 128
    {"cmn_caption", true},  // 129
    {"cmn_caption", true},  // 130
    {"cmn_caption", true},  // 131
    {"cmn_caption", true},  // 132
    {"cmn_tab", true},  // 133
    {"cmn_scroll", true},  // 134
    {"cmn_scroll_move", true},  // 135
    {"cmn_scroll", true},  // 136
    {"cmn_scroll_move", true},  // 137
    {"cmn_scroll", true},  // 138
    {"cmn_scroll_move", true},  // 139
    {"cmn_scroll", true},  // 140
    {"cmn_scroll_move", true},  // 141
    {"cmn_lens", true},  // 142
    {"finder_controller", true},  // 143
    {"cmn_blackscreen", true},  // 144
    {"cmn_blackscreen", true},  // 145
    {"cmn_blackscreen", true},  // 146
    {"cmn_blackscreen", true},  // 147
    {"cmn_start_misson", true},  // 148
    {"cmn_window_select_parts", true},  // 149
    {"cmn_window_select_parts", true},  // 150
    {"cmn_window_yesno_parts", true},  // 151
    {"cmn_window_yesno_parts", true},  // 152
    {"dab_caption", false},  // 153 Layout::DABCaptionLayout
    {"dab_contentlist", false},  // 154 Layout::DABTopLayout
    {"dab_ChapterCover", false},  // 155 Layout::DABChapterTopLayout
    {"dab_artwork_base", false},  // 156 Layout::DABArtWorkBaseLayout
    {"dab_atrwork_Window", false},  // 157 Layout::DABArtWorkImageLayout
    {"dab_artwork_character", false},  // 158 Layout::DABArtWorkCharacterLayout
    {"dab_artwork_zoom", false},  // 159 Layout::DABArtWorkZoomLayout
    {"dab_tracklist", false},  // 160 Layout::DABSoundTrackBaseLayout
    {"dab_tracklist_listparts", true},  // 161
    {"dab_nowplayingwindow", false},  // 162 Layout::DABSoundTrackNoticeLayout
    {"dab_artwork_arttitle", false},  // 163 Layout::DABArtWorkCaptionLayout
};

// Kinds 164-1051 in runs: kinds first..last are prefix + (number + kind -
// first, padded to `digits`) + suffix; digits 0 is a single name.
struct ImageRun {
    int32_t first;
    int32_t last;
    const char* prefix;
    int32_t number;
    int32_t digits;
    const char* suffix;
};

const ImageRun kImageRuns[] = {
    {164, 173, "fnt_name_", 1, 2, ""},
    {174, 177, "chara_img_main_", 1, 2, ""},
    {178, 185, "chara_img_sub_", 1, 2, ""},
    {186, 186, "ITEM_ALBUM", 0, 0, ""},
    {187, 187, "ITEM_CAMERA1", 0, 0, ""},
    {188, 188, "ITEM_CAMERA2", 0, 0, ""},
    {189, 191, "ITEM_CASSETTE_", 1, 1, ""},
    {192, 192, "ITEM_DIARY_BLACK", 0, 0, ""},
    {193, 193, "ITEM_DIARY_NORMAL", 0, 0, ""},
    {194, 194, "ITEM_DIARY_OUSE", 0, 0, ""},
    {195, 195, "ITEM_DIARY_SHIRAGIKU", 0, 0, ""},
    {196, 196, "ITEM_DIARY_WHITE", 0, 0, ""},
    {197, 197, "ITEM_DIARY_VEZUDA", 0, 0, ""},
    {198, 198, "ITEM_DOLL_NEW_1", 0, 0, ""},
    {199, 199, "ITEM_DOLL_OLD_1", 0, 0, ""},
    {200, 200, "ITEM_ENBELOPE_L", 0, 0, ""},
    {201, 201, "ITEM_ENBELOPE_S", 0, 0, ""},
    {202, 202, "ITEM_FILE_1", 0, 0, ""},
    {203, 203, "ITEM_FILM_07", 0, 0, ""},
    {204, 204, "ITEM_FILM_14", 0, 0, ""},
    {205, 205, "ITEM_FILM_61", 0, 0, ""},
    {206, 206, "ITEM_FILM_90", 0, 0, ""},
    {207, 207, "ITEM_FILM_Z", 0, 0, ""},
    {208, 208, "ITEM_FLASHLIGHT", 0, 0, ""},
    {209, 209, "ITEM_GOSHIN_F", 0, 0, ""},
    {210, 210, "ITEM_HANDBOOK", 0, 0, ""},
    {211, 211, "ITEM_HEIR", 0, 0, ""},
    {212, 212, "ITEM_ZIDIZE_SCENT", 0, 0, ""},
    {213, 213, "ITEM_KAGAMI", 0, 0, ""},
    {214, 214, "ITEM_KEY_HITOANA_1", 0, 0, ""},
    {215, 215, "ITEM_KEY_HITOANA_2", 0, 0, ""},
    {216, 216, "ITEM_KEY_KOUYA_1", 0, 0, ""},
    {217, 217, "ITEM_KEY_KOUYA_2", 0, 0, ""},
    {218, 218, "ITEM_KEY_KOUYA_3A", 0, 0, ""},
    {219, 219, "ITEM_KEY_KOUYA_3B", 0, 0, ""},
    {220, 220, "ITEM_KEY_KOUYA_4", 0, 0, ""},
    {221, 221, "ITEM_KEY_MILLER", 0, 0, ""},
    {222, 224, "ITEM_KEY_NEW_", 1, 1, ""},
    {225, 225, "ITEM_KEY_SMALL_1", 0, 0, ""},
    {226, 226, "ITEM_LAMP", 0, 0, ""},
    {227, 227, "ITEM_LENS", 0, 0, ""},
    {228, 228, "ITEM_MANYOU", 0, 0, ""},
    {229, 229, "ITEM_MEMO_ZIDIZE", 0, 0, ""},
    {230, 230, "ITEM_MEMO_VUD", 0, 0, ""},
    {231, 231, "ITEM_MEMO_ZUVEDO", 0, 0, ""},
    {232, 232, "ITEM_MEMO_VIDEO", 0, 0, ""},
    {233, 233, "ITEM_NOTEBOOK_OLD", 0, 0, ""},
    {234, 236, "ITEM_OLDBOOK_", 1, 1, ""},
    {237, 237, "ITEM_ONIBIDOLL", 0, 0, ""},
    {238, 238, "ITEM_PAMPHLET", 0, 0, ""},
    {239, 239, "ITEM_PAPER_WET", 0, 0, ""},
    {240, 240, "ITEM_POWERUP", 0, 0, ""},
    {241, 241, "ITEM_REISEKI", 0, 0, ""},
    {242, 242, "ITEM_SUMI", 0, 0, ""},
    {243, 243, "ITEM_VIDEO_1", 0, 0, ""},
    {244, 244, "ITEM_PHOTO_DEADGIRL", 0, 0, ""},
    {245, 245, "ITEM_PHOTO_FUTARI", 0, 0, ""},
    {246, 246, "ITEM_PHOTO_RUVARU", 0, 0, ""},
    {247, 247, "ITEM_PHOTO_DAVI1", 0, 0, ""},
    {248, 248, "ITEM_PHOTO_DAVI2", 0, 0, ""},
    {249, 249, "ITEM_PHOTO_DIZ", 0, 0, ""},
    {250, 250, "ITEM_PHOTO_OUSE", 0, 0, ""},
    {251, 251, "ITEM_PHOTO_OUSE_1", 0, 0, ""},
    {252, 252, "ITEM_PHOTO_OUSE_2", 0, 0, ""},
    {253, 253, "ITEM_PHOTO_ROVEDO", 0, 0, ""},
    {254, 254, "ITEM_PHOTO_TOMURAI", 0, 0, ""},
    {255, 255, "ITEM_PHOTO_ZOVAVIR", 0, 0, ""},
    {256, 256, "ITEM_PHOTO_VOZI", 0, 0, ""},
    {257, 257, "MOV_EV1705_ICON", 0, 0, ""},
    {258, 258, "MOV_EV1708_ICON", 0, 0, ""},
    {259, 259, "MOV_EV1709_ICON", 0, 0, ""},
    {260, 260, "MOV_EV1711_ICON", 0, 0, ""},
    {261, 261, "MOV_EV1713_ICON", 0, 0, ""},
    {262, 262, "MOV_EV1714_ICON", 0, 0, ""},
    {263, 269, "MOV_EV", 9011, 4, "_ICON"},
    {270, 273, "MOV_EV", 9021, 4, "_ICON"},
    {274, 274, "MOV_EV9041_ICON", 0, 0, ""},
    {275, 275, "MOV_EV9042_ICON", 0, 0, ""},
    {276, 279, "MOV_EV", 9051, 4, "_ICON"},
    {280, 280, "MOV_EV9061_ICON", 0, 0, ""},
    {281, 281, "MOV_EV9071_ICON", 0, 0, ""},
    {282, 282, "MOV_EV9091_ICON", 0, 0, ""},
    {283, 283, "MOV_EV9101_ICON", 0, 0, ""},
    {284, 284, "MOV_EV9111_ICON", 0, 0, ""},
    {285, 285, "MOV_EV9121_ICON", 0, 0, ""},
    {286, 286, "MOV_EV9131_ICON", 0, 0, ""},
    {287, 287, "MOV_EV9141_ICON", 0, 0, ""},
    {288, 288, "MOV_EV9151_ICON", 0, 0, ""},
    {289, 289, "MOV_EV9161_ICON", 0, 0, ""},
    {290, 290, "MOV_EV9171_ICON", 0, 0, ""},
    {291, 291, "MOV_EV9181_ICON", 0, 0, ""},
    {292, 292, "MOV_EV9211_ICON", 0, 0, ""},
    {293, 293, "MOV_EV9221_ICON", 0, 0, ""},
    {294, 294, "MOV_EV9231_ICON", 0, 0, ""},
    {295, 295, "MOV_EV9241_ICON", 0, 0, ""},
    {296, 296, "MOV_EV9251_ICON", 0, 0, ""},
    {297, 297, "MOV_EV9261_ICON", 0, 0, ""},
    {298, 298, "MOV_EV9271_ICON", 0, 0, ""},
    {299, 299, "MOV_EV9272_ICON", 0, 0, ""},
    {300, 300, "MOV_EV9281_ICON", 0, 0, ""},
    {301, 301, "MOV_EV9301_ICON", 0, 0, ""},
    {302, 302, "MOV_EV9311_ICON", 0, 0, ""},
    {303, 305, "MOV_EV", 9321, 4, "_ICON"},
    {306, 306, "MOV_EV9331_ICON", 0, 0, ""},
    {307, 307, "MOV_EV9332_ICON", 0, 0, ""},
    {308, 308, "MOV_EV9341_ICON", 0, 0, ""},
    {309, 309, "MOV_EV9342_ICON", 0, 0, ""},
    {310, 310, "MOV_EV9351_ICON", 0, 0, ""},
    {311, 311, "MOV_EV9361_ICON", 0, 0, ""},
    {312, 312, "MOV_EV9371_ICON", 0, 0, ""},
    {313, 313, "MOV_EV9381_ICON", 0, 0, ""},
    {314, 314, "MOV_EV9431_ICON", 0, 0, ""},
    {315, 315, "MOV_EV9451_ICON", 0, 0, ""},
    {316, 319, "img_mission_", 0, 2, ""},
    {320, 320, "img_mission_03_5", 0, 0, ""},
    {321, 331, "img_mission_", 4, 2, ""},
    {332, 335, "img_mission_a", 1, 2, ""},
    {336, 339, "tit_mission_", 0, 2, ""},
    {340, 340, "tit_mission_03_5", 0, 0, ""},
    {341, 351, "tit_mission_", 4, 2, ""},
    {352, 355, "tit_mission_a", 1, 2, ""},
    {356, 359, "res_pic_", 0, 2, ""},
    {360, 360, "res_pic_03_5", 0, 0, ""},
    {361, 371, "res_pic_", 4, 2, ""},
    {372, 372, "res_pic_a01", 0, 0, ""},
    {373, 373, "res_pic_b01", 0, 0, ""},
    {374, 374, "ITEM_PHOTO_HINT_13A_1", 0, 0, ""},
    {375, 375, "ITEM_PHOTO_HINT_14A_1", 0, 0, ""},
    {376, 376, "ITEM_PHOTO_HINT_15A_1", 0, 0, ""},
    {377, 382, "ITEM_PHOTO_HINT_17B_", 1, 1, ""},
    {383, 383, "ITEM_PHOTO_HINT_17D_1", 0, 0, ""},
    {384, 384, "ITEM_PHOTO_HINT_2A_1", 0, 0, ""},
    {385, 385, "ITEM_PHOTO_HINT_2A_2", 0, 0, ""},
    {386, 386, "ITEM_PHOTO_HINT_4A_1", 0, 0, ""},
    {387, 387, "ITEM_PHOTO_HINT_5A_1", 0, 0, ""},
    {388, 388, "ITEM_PHOTO_HINT_6A_1", 0, 0, ""},
    {389, 389, "ITEM_PHOTO_HINT_6A_2", 0, 0, ""},
    {390, 393, "ITEM_PHOTO_HINT_7A_", 1, 1, ""},
    {394, 394, "ITEM_PHOTO_HINT_8A_1", 0, 0, ""},
    {395, 399, "ITEM_PHOTO_HINT_9A_", 1, 1, ""},
    {400, 403, "mission_titel_", 0, 2, ""},
    {404, 404, "mission_titel_03_5", 0, 0, ""},
    {405, 415, "mission_titel_", 4, 2, ""},
    {416, 419, "mission_titel_a", 1, 2, ""},
    {420, 420, "GLIST_BOY_K", 0, 0, ""},
    {421, 421, "GLIST_CRASH_MAN", 0, 0, ""},
    {422, 422, "GLIST_DOLL2", 0, 0, ""},
    {423, 423, "GLIST_DOLL", 0, 0, ""},
    {424, 424, "GLIST_GIRL_G", 0, 0, ""},
    {425, 425, "GLIST_GIRL_K", 0, 0, ""},
    {426, 426, "GLIST_HAKAMORI", 0, 0, ""},
    {427, 427, "GLIST_HAKOME_G", 0, 0, ""},
    {428, 428, "GLIST_HAKOME_K", 0, 0, ""},
    {429, 429, "GLIST_ISAME", 0, 0, ""},
    {430, 430, "GLIST_JISHOU_G", 0, 0, ""},
    {431, 431, "GLIST_JISHOU_K", 0, 0, ""},
    {432, 432, "GLIST_KAGOME2", 0, 0, ""},
    {433, 433, "GLIST_KAGOME", 0, 0, ""},
    {434, 434, "GLIST_KASA_WOMAN", 0, 0, ""},
    {435, 435, "GLIST_KILLER", 0, 0, ""},
    {436, 436, "GLIST_KORO_MIKO2", 0, 0, ""},
    {437, 437, "GLIST_KORO_MIKO3", 0, 0, ""},
    {438, 438, "GLIST_KORO_MIKO", 0, 0, ""},
    {439, 439, "GLIST_KUBITSURI_G", 0, 0, ""},
    {440, 440, "GLIST_KUBITSURI_K", 0, 0, ""},
    {441, 441, "GLIST_MUSUBIME", 0, 0, ""},
    {442, 442, "GLIST_NURE_MIKO", 0, 0, ""},
    {443, 443, "GLIST_OUSE2", 0, 0, ""},
    {444, 444, "GLIST_OUSE", 0, 0, ""},
    {445, 445, "GLIST_SHIRAGIKU", 0, 0, ""},
    {446, 446, "GLIST_TADASUME", 0, 0, ""},
    {447, 447, "GLIST_TALL_WOMAN", 0, 0, ""},
    {448, 448, "GLIST_TOBIORI_G", 0, 0, ""},
    {449, 449, "GLIST_TOBIORI_K", 0, 0, ""},
    {450, 453, "GLIST_TORIKO", 2, 1, ""},
    {454, 454, "GLIST_TORIKO", 0, 0, ""},
    {455, 455, "GLIST_YOMIBITO", 0, 0, ""},
    {456, 456, "GLIST_YUUKON_G", 0, 0, ""},
    {457, 457, "GLIST_YUUKON_K", 0, 0, ""},
    {458, 558, "F", 1, 2, ""},
    {559, 626, "Z", 1, 2, ""},
    {627, 648, "BOCHI_F1_", 1, 3, ""},
    {649, 654, "CBCAR00_F1_", 1, 3, ""},
    {655, 658, "CBCAR01_F1_", 1, 3, ""},
    {659, 664, "CBCAR02_F1_", 1, 3, ""},
    {665, 677, "HITAN_F1_", 1, 3, ""},
    {678, 678, "img_BOCHI", 0, 0, ""},
    {679, 679, "img_CABLE_A", 0, 0, ""},
    {680, 680, "img_CABLE_B", 0, 0, ""},
    {681, 681, "img_CBCAR", 0, 0, ""},
    {682, 682, "img_HITAN_A", 0, 0, ""},
    {683, 683, "img_HITAN_B", 0, 0, ""},
    {684, 684, "img_JYUKA_A", 0, 0, ""},
    {685, 685, "img_JYUKA_B", 0, 0, ""},
    {686, 686, "img_KOTTO", 0, 0, ""},
    {687, 687, "img_KOYAS", 0, 0, ""},
    {688, 688, "img_MYIGL", 0, 0, ""},
    {689, 689, "img_MYIGM", 0, 0, ""},
    {690, 690, "img_MYIGS", 0, 0, ""},
    {691, 691, "img_NINGY", 0, 0, ""},
    {692, 692, "img_OIRAN", 0, 0, ""},
    {693, 693, "img_ZARNE", 0, 0, ""},
    {694, 694, "img_RENNO", 0, 0, ""},
    {695, 695, "img_RYOKA_A", 0, 0, ""},
    {696, 696, "img_RYOKA_B", 0, 0, ""},
    {697, 697, "img_SUIJYO", 0, 0, ""},
    {698, 698, "img_TNNEL_A", 0, 0, ""},
    {699, 699, "img_TNNEL_B", 0, 0, ""},
    {700, 700, "img_TNNEL_C", 0, 0, ""},
    {701, 701, "img_YAMAM", 0, 0, ""},
    {702, 756, "JYUKA_F1_", 1, 3, ""},
    {757, 782, "JYUKA_F2_", 56, 3, ""},
    {783, 783, "JYUKA_F3_059", 0, 0, ""},
    {784, 784, "JYUKA_F3_075", 0, 0, ""},
    {785, 795, "JYUKA_F3_", 83, 3, ""},
    {796, 804, "JYUKA_F4_", 94, 3, ""},
    {805, 805, "JYUKA_F5_098", 0, 0, ""},
    {806, 810, "JYUKA_F5_", 102, 3, ""},
    {811, 811, "KOTTO_F1_001", 0, 0, ""},
    {812, 812, "KOTTO_F1_002", 0, 0, ""},
    {813, 815, "KOTTO_F1_", 4, 3, ""},
    {816, 816, "KOTTO_F1_008", 0, 0, ""},
    {817, 817, "KOTTO_F1_009", 0, 0, ""},
    {818, 823, "KOTTO_F2_", 9, 3, ""},
    {824, 832, "KOYAS_F1_", 1, 3, ""},
    {833, 833, "KOYAS_F1_075", 0, 0, ""},
    {834, 863, "KOYAS_F2_", 9, 3, ""},
    {864, 864, "KOYAS_F3_013", 0, 0, ""},
    {865, 865, "KOYAS_F3_015", 0, 0, ""},
    {866, 866, "KOYAS_F3_023", 0, 0, ""},
    {867, 867, "KOYAS_F3_033", 0, 0, ""},
    {868, 868, "KOYAS_F3_036", 0, 0, ""},
    {869, 904, "KOYAS_F3_", 39, 3, ""},
    {905, 919, "MYIGL_F1_", 1, 3, ""},
    {920, 920, "MYIGL_F2_006", 0, 0, ""},
    {921, 921, "MYIGL_F2_009", 0, 0, ""},
    {922, 924, "MYIGL_F2_", 16, 3, ""},
    {925, 938, "MYIGM_F1_", 1, 3, ""},
    {939, 939, "MYIGM_F2_004", 0, 0, ""},
    {940, 940, "MYIGM_F2_009", 0, 0, ""},
    {941, 948, "MYIGM_F2_", 15, 3, ""},
    {949, 967, "OIRAN_F1_", 1, 3, ""},
    {968, 983, "ZARNE_F1_", 1, 3, ""},
    {984, 984, "RENNO_F1_001", 0, 0, ""},
    {985, 1002, "RYOKA_F1_", 1, 3, ""},
    {1003, 1003, "RYOKA_F2_012", 0, 0, ""},
    {1004, 1010, "RYOKA_F2_", 19, 3, ""},
    {1011, 1017, "RYOKA_F3_", 25, 3, ""},
    {1018, 1041, "SUIJO_F1_", 1, 3, ""},
    {1042, 1051, "TNNEL_F1_", 1, 3, ""},
};

// The Finder layouts keep their data in the layout data arena.
constexpr int32_t kFinderKinds[] = {105, 106, 107};

constexpr int32_t kParts4[] = {144, 149, 151};
constexpr int32_t kParts5[] = {145, 150, 152};
constexpr int32_t kParts10[] = {120, 127, 123, 129};
constexpr int32_t kParts11[] = {129, 123};
constexpr int32_t kParts16[] = {129, 133, 134, 135};
constexpr int32_t kParts17[] = {129, 133, 134, 135};
constexpr int32_t kParts18[] = {129, 123};
constexpr int32_t kParts19[] = {134, 135, 129, 123};
constexpr int32_t kParts20[] = {146};
constexpr int32_t kParts21[] = {146};
constexpr int32_t kParts22[] = {146};
constexpr int32_t kParts23[] = {120, 123, 129, 140, 141};
constexpr int32_t kParts24[] = {120, 123, 129, 134, 135};
constexpr int32_t kParts28[] = {147, 132, 122, 128, 126};
constexpr int32_t kParts34[] = {130, 124};
constexpr int32_t kParts25[] = {129, 148};
constexpr int32_t kParts14[] = {129, 123};
constexpr int32_t kParts105[] = {142, 143};
constexpr int32_t kParts107[] = {143};
constexpr int32_t kParts106[] = {143};
constexpr int32_t kParts36[] = {129};
constexpr int32_t kParts26[] = {138, 139, 125, 121, 131};
constexpr int32_t kParts108[] = {136, 137};
constexpr int32_t kParts160[] = {161, 134, 135};

#define QM_PART_LIST(parent) {parent, kParts##parent, static_cast<int32_t>(sizeof(kParts##parent) / sizeof(int32_t))}
const LayoutPartList kPartLists[kPartListCount] = {
    QM_PART_LIST(4),  QM_PART_LIST(5),   QM_PART_LIST(10),  QM_PART_LIST(11),  QM_PART_LIST(16),  QM_PART_LIST(17),
    QM_PART_LIST(18), QM_PART_LIST(19),  QM_PART_LIST(20),  QM_PART_LIST(21),  QM_PART_LIST(22),  QM_PART_LIST(23),
    QM_PART_LIST(24), QM_PART_LIST(28),  QM_PART_LIST(34),  QM_PART_LIST(25),  QM_PART_LIST(105), QM_PART_LIST(107),
    QM_PART_LIST(106), QM_PART_LIST(14), QM_PART_LIST(36),  QM_PART_LIST(26),  QM_PART_LIST(108), QM_PART_LIST(160),
};
#undef QM_PART_LIST

// Entries of screen set 3 that name no kind but the one the mission
// chooses: GetScreenSet puts that kind in their place.
constexpr int32_t kCharaImageSlot = -1;
constexpr int32_t kMissionTitleSlot = -2;
constexpr int32_t kFinderSlot = -3;
constexpr int32_t kNameImageSlot = -4;

constexpr int32_t kSet0[] = {6, 4};
constexpr int32_t kSet1[] = {8, 7};
constexpr int32_t kSet2[] = {0, 23, 33, 24, 26};
constexpr int32_t kSet3[] = {28, 23, 1, 2, 3, 0, kCharaImageSlot, 10, kMissionTitleSlot, 27, 20, 22, kFinderSlot,
                             kNameImageSlot, 16, 17, 18, 19, 29, 36, 35, 11, 12, 13, 14, 9, 108, 109, 110, 111,
                             112, 113, 114, 115, 116, 117, 118, 119};
constexpr int32_t kSet4[] = {37, 38};
constexpr int32_t kSet5[] = {153, 154, 5};
constexpr int32_t kSet6[] = {155, 156, 157, 158, 159, 163};
constexpr int32_t kSet7[] = {160, 162};

struct ScreenSet {
    const int32_t* kinds;
    int32_t count;
};
#define QM_SET(n) {kSet##n, static_cast<int32_t>(sizeof(kSet##n) / sizeof(int32_t))}
const ScreenSet kScreenSets[kScreenSetCount] = {QM_SET(0), QM_SET(1), QM_SET(2), QM_SET(3),
                                                QM_SET(4), QM_SET(5), QM_SET(6), QM_SET(7)};
#undef QM_SET

constexpr int32_t kMissionKindCount = 4;
constexpr int32_t kFinderByMission[kMissionKindCount] = {105, 106, 105, 107};

bool ValidKind(int32_t kind)
{
    return kind >= 0 && kind < kLayoutKindCount;
}

}  // namespace

bool GetLayoutKindName(int32_t kind, char* out, size_t capacity)
{
    if (out == nullptr || capacity == 0)
        return false;
    out[0] = '\0';
    if (!ValidKind(kind))
        return false;
    int written = -1;
    if (kind < kFirstImageLayoutKind) {
        written = std::snprintf(out, capacity, "%s", kKinds[kind].stem);
    } else {
        for (const ImageRun& run : kImageRuns) {
            if (kind < run.first || kind > run.last)
                continue;
            written = run.digits == 0 ? std::snprintf(out, capacity, "%s", run.prefix)
                                      : std::snprintf(out, capacity, "%s%0*d%s", run.prefix, run.digits,
                                                      run.number + (kind - run.first), run.suffix);
            break;
        }
    }
    if (written < 0 || static_cast<size_t>(written) >= capacity) {
        out[0] = '\0';
        return false;
    }
    return true;
}

bool GetLayoutKindFile(int32_t kind, char* out, size_t capacity)
{
    if (!GetLayoutKindName(kind, out, capacity))
        return false;
    const size_t length = std::strlen(out);
    constexpr char kExtension[] = ".qscl";
    if (length + sizeof(kExtension) > capacity) {
        out[0] = '\0';
        return false;
    }
    std::memcpy(out + length, kExtension, sizeof(kExtension));
    return true;
}

bool IsImageLayoutKind(int32_t kind)
{
    return kind >= kFirstImageLayoutKind && kind < kLayoutKindCount;
}

bool IsFinderLayoutKind(int32_t kind)
{
    for (int32_t finder : kFinderKinds)
        if (kind == finder)
            return true;
    return false;
}

bool IsPartOnlyKind(int32_t kind)
{
    return kind >= 0 && kind < kFirstImageLayoutKind && kKinds[kind].partOnly;
}

const LayoutPartList* GetLayoutPartLists()
{
    return kPartLists;
}

const LayoutPartList* FindLayoutPartList(int32_t parent)
{
    for (const LayoutPartList& list : kPartLists)
        if (list.parent == parent)
            return &list;
    return nullptr;
}

int32_t GetFinderLayoutKind(int32_t missionKind)
{
    return missionKind >= 0 && missionKind < kMissionKindCount ? kFinderByMission[missionKind] : -1;
}

int32_t GetNameImageKind(int32_t missionKind)
{
    return missionKind >= 0 && missionKind < kMissionKindCount ? kFirstImageLayoutKind + missionKind : -1;
}

int32_t GetCharaImageMainKind(int32_t missionKind)
{
    // "chara_img_main_01" onwards.
    constexpr int32_t kFirstCharaImageMainKind = 174;
    return missionKind >= 0 && missionKind < kMissionKindCount ? kFirstCharaImageMainKind + missionKind : -1;
}

int32_t GetCharaImageSubKind(int32_t companionKind)
{
    // "chara_img_sub_01" onwards, one per companion kind.
    constexpr int32_t kFirstCharaImageSubKind = 178;
    constexpr int32_t kCompanionKindCount = 8;
    return companionKind >= 0 && companionKind < kCompanionKindCount ? kFirstCharaImageSubKind + companionKind : -1;
}

int32_t GetScreenSet(int32_t set, int32_t missionKind, int32_t missionTitleKind, int32_t* out, int32_t capacity)
{
    if (set < 0 || set >= kScreenSetCount || out == nullptr)
        return -1;
    int32_t count = 0;
    const ScreenSet& source = kScreenSets[set];
    for (int32_t i = 0; i < source.count; ++i) {
        int32_t kind = source.kinds[i];
        switch (kind) {
        case kCharaImageSlot:
            kind = GetCharaImageMainKind(missionKind);
            break;
        case kMissionTitleSlot:
            kind = missionTitleKind;
            break;
        case kFinderSlot:
            kind = GetFinderLayoutKind(missionKind);
            break;
        case kNameImageSlot:
            kind = GetNameImageKind(missionKind);
            break;
        default:
            break;
        }
        if (!ValidKind(kind))
            continue;
        if (count == capacity)
            return -1;
        out[count++] = kind;
    }
    return count;
}

}  // namespace Layout

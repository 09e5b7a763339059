// The pane, template and animation names of the sound track screen (kind
// 160 with its list parts, 161) and of the now-playing notice (kind 162),
// and the guide's message ids. Shared by the screen's source files.
#pragma once
#include <cstdint>

namespace Layout {

// ---- both layouts ----
inline constexpr const char* kFadeIn = "FI_ALL";
inline constexpr const char* kFadeOut = "FO_ALL";

// ---- the list ----
inline constexpr const char* kListAnchor = "root";
inline constexpr const char* kRowTemplate = "Null_list_parts";
inline constexpr const char* kRowAnchorFormat = "Null_track_ist_pos_%02d";
inline constexpr const char* kRowCursor = "Null_cursor";
inline constexpr const char* kRowBack = "R_list_off";
inline constexpr const char* kRowName = "text_listname";
inline constexpr const char* kRowCursorOn = "Cursor_ON";
inline constexpr const char* kRowCursorOff = "Cursor_OFF";
inline constexpr const char* kRowCursorLoop = "Cursor_ON_LOOP";
inline constexpr const char* kScrollFrameAnchor = "Preset_cmn_scroll";
inline constexpr const char* kScrollThumbAnchor = "Preset_cmn_scroll_move";

// ---- albums ----
struct DABAlbumTitle {
    const char* gameShown;
    const char* imageShown;
    const char* gameLeaving;
    const char* imageLeaving;
    const char* pane;
};
inline constexpr DABAlbumTitle kAlbumTitles[4] = {
    {"TITLE_GAME_1_ON", "TITLE_IMAGE_01_FI", "TITLE_GAME_1_OFF", "TITLE_IMAGE_01_FO", "Title_image"},
    {"TITLE_GAME_2_ON", "TITLE_IMAGE_02_FI", "TITLE_GAME_2_OFF", "TITLE_IMAGE_02_FO", "Title_image2"},
    {"TITLE_GAME_3_ON", "TITLE_IMAGE_03_FI", "TITLE_GAME_3_OFF", "TITLE_IMAGE_03_FO", "Title_image3"},
    {"TITLE_GAME_4_ON", "TITLE_IMAGE_04_FI", "TITLE_GAME_4_OFF", "TITLE_IMAGE_04_FO", "Title_image4"},
};
// The album logos of the package, one per album.
inline constexpr const char* kAlbumLogos[4] = {"Null_logo_album_01", "Null_logo_album_02", "Null_logo_album_03",
                                               "Null_logo_album_04"};
inline constexpr const char* kArrowLeftSide = "ArrowON_left_side";
inline constexpr const char* kArrowRightSide = "ArrowON_right_side";
inline constexpr const char* kArrowLeftOn = "TITLE_ARROW_LEFT_ON";
inline constexpr const char* kArrowRightOn = "TITLE_ARROW_RIGHT_ON";
inline constexpr const char* kArrowLeftOff = "TITLE_ARROW_LEFT_OFF";
inline constexpr const char* kArrowRightOff = "TITLE_ARROW_RIGHT_OFF";

// ---- the player's panes ----
inline constexpr const char* kPlayButtonNull = "Null_Play_button";
inline constexpr const char* kPlayButtonPane = "Play_Button";
inline constexpr const char* kPauseButtonPane = "Pause_Button";
inline constexpr const char* kLoopButtonNull = "Null_loop_button";
inline constexpr const char* kLoopButtonPane = "Loop_Button_loop";
inline constexpr const char* kElapsedPane = "elapsed_time";
inline constexpr const char* kLengthPane = "time_left";
inline constexpr const char* kTrackNamePane = "Title_Image_TrackName";
inline constexpr const char16_t* kZeroTime = u"00:00";
inline constexpr const char* kSeekBarAnimation = "SEEKBAR_GAUAGE";
inline constexpr const char* kIndicatorFlash = "INDICATOR_FLASH";
inline constexpr const char* kPlayButtonOn = "PLAY_BUTTON_ON";
inline constexpr const char* kPlayButtonOff = "PLAY_BUTTON_OFF";
inline constexpr const char* kPauseButtonOn = "PAUSE_BUTTON_ON";
inline constexpr const char* kPauseButtonOff = "PAUSE_BUTTON_OFF";
inline constexpr const char* kPlayRoll = "PLAY_BUTTON_HILIGHT_ROLL";
inline constexpr const char* kPauseRoll = "PAUSE_BUTTON_HILIGHT_ROLL";
inline constexpr const char* kPlayFlash = "PLAY_BUTTON_HILIGHT_FLASH";
inline constexpr const char* kPauseFlash = "PAUSE_BUTTON_HILIGHT_FLASH";
inline constexpr const char* kLoopOn = "LOOP_BUTTON_ON";
inline constexpr const char* kLoopOff = "LOOP_BUTTON_OFF";

// ---- the notice ----
inline constexpr const char* kNoticeWindow = "Null_NowPlayingWindow";
inline constexpr const char* kNoticeText = "music_name";

// The name message every album's first track carries: the notice's
// text before any track was started.
inline constexpr int32_t kFirstTrackName = 20168;

// ---- guide messages ----
inline constexpr int32_t kPlayLabel = 20009;
inline constexpr int32_t kJinglePlayLabel = 20028;
inline constexpr int32_t kGuideBack = 20019;
inline constexpr int32_t kGuideBackLabel = 20008;
inline constexpr int32_t kGuidePlay = 20018;
inline constexpr int32_t kGuideLoop = 20025;
inline constexpr int32_t kGuideLoopLabel = 20014;
inline constexpr int32_t kGuidePrevious = 20011;
inline constexpr int32_t kGuideNext = 20012;
inline constexpr int32_t kGuideAlbum = 20001;

}  // namespace Layout

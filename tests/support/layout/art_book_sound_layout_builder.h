// The art book's sound track layouts built in memory: the screen (kind 160)
// with every pane and animation its code names, the list part layout (161)
// with the row template, the scroll parts (134, 135, from the scroll bar's
// builder) and the now-playing notice (162). Once-animations have known
// lengths; the fades last kArtBookSoundFadeFrames.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "support/layout/hud_extras_layout_builder.h"
#include "support/layout/pane_tree_builder.h"

namespace testsupport {

constexpr uint16_t kArtBookSoundFadeFrames = 4;
constexpr uint16_t kArtBookSoundShortFrames = 2;
// The seek bar's animation covers a track in 30 frames.
constexpr uint16_t kArtBookSeekBarFrames = 30;
// The album logos' content names.
inline const char* const kArtBookAlbumLogos[4] = {"Null_logo_album_01", "Null_logo_album_02", "Null_logo_album_03",
                                                  "Null_logo_album_04"};

inline PaneSpec ArtBookSoundTrackPanes()
{
    constexpr int32_t kNull = 0;
    constexpr int32_t kPicture = 1;
    constexpr int32_t kText = 2;
    PaneSpec root = MakePane("root", kNull, 1920, 1080);
    char name[32];
    for (int32_t r = 0; r < 8; ++r) {
        std::snprintf(name, sizeof(name), "Null_track_ist_pos_%02d", r + 1);
        root.children.push_back(MakePane(name, kNull, 10, 10, 100.0f, -70.0f * static_cast<float>(r)));
    }
    root.children.push_back(MakePane("Preset_cmn_scroll", kNull, 10, 10, 800.0f, 0.0f));
    root.children.push_back(MakePane("Preset_cmn_scroll_move", kNull, 10, 10, 805.0f, 0.0f));
    for (const char* logo : kArtBookAlbumLogos)
        root.children.push_back(MakePane(logo, kPicture));
    for (const char* image : {"Title_image", "Title_image2", "Title_image3", "Title_image4", "ArrowON_left_side",
                              "ArrowON_right_side"})
        root.children.push_back(MakePane(image, kPicture));
    root.children.push_back(MakeGroup("Null_Play_button", {MakePane("Play_Button", kPicture),
                                                           MakePane("Pause_Button", kPicture)}));
    root.children.push_back(MakeGroup("Null_loop_button", {MakePane("Loop_Button_loop", kPicture)}));
    for (const char* text : {"elapsed_time", "time_left", "Title_Image_TrackName"})
        root.children.push_back(MakePane(text, kText, 300, 40));
    return root;
}

inline std::vector<AnimationSpec> ArtBookSoundTrackAnimations()
{
    std::vector<AnimationSpec> animations = {
        {"FI_ALL", 0, kArtBookSoundFadeFrames, 0, {}},
        {"FO_ALL", 0, kArtBookSoundFadeFrames, 0, {}},
        {"SEEKBAR_GAUAGE", 0, kArtBookSeekBarFrames, 0, {}},
        {"INDICATOR_FLASH", 0, 10, 1, {}},
        {"PLAY_BUTTON_HILIGHT_ROLL", 0, 10, 1, {}},
        {"PAUSE_BUTTON_HILIGHT_ROLL", 0, 10, 1, {}},
    };
    for (const char* once : {"TITLE_ARROW_LEFT_ON", "TITLE_ARROW_RIGHT_ON", "TITLE_ARROW_LEFT_OFF",
                             "TITLE_ARROW_RIGHT_OFF", "PLAY_BUTTON_ON", "PLAY_BUTTON_OFF", "PAUSE_BUTTON_ON",
                             "PAUSE_BUTTON_OFF", "PLAY_BUTTON_HILIGHT_FLASH", "PAUSE_BUTTON_HILIGHT_FLASH",
                             "LOOP_BUTTON_ON", "LOOP_BUTTON_OFF"})
        animations.push_back({once, 0, kArtBookSoundShortFrames, 0, {}});
    char name[32];
    for (int32_t a = 1; a <= 4; ++a) {
        for (const char* format : {"TITLE_GAME_%d_ON", "TITLE_GAME_%d_OFF", "TITLE_IMAGE_%02d_FI",
                                   "TITLE_IMAGE_%02d_FO"}) {
            std::snprintf(name, sizeof(name), format, a);
            animations.push_back({name, 0, kArtBookSoundShortFrames, 0, {}});
        }
    }
    return animations;
}

// A track's name: a text box that scrolls it through its box, as fast as the
// screen says.
inline PaneSpec ArtBookScrollingName(const char* name)
{
    PaneSpec spec = MakePane(name, 2, 400, 40);
    spec.scrolls = true;
    return spec;
}

// "root" > "Null_list_parts" > the row's cursor, back plate and name.
inline PaneSpec ArtBookSoundListPanes()
{
    PaneSpec row = MakeGroup("Null_list_parts", {MakePane("Null_cursor", 1), MakePane("R_list_off", 1),
                                                 ArtBookScrollingName("text_listname")});
    return MakeGroup("root", {row}, 0, 1920, 1080);
}

inline std::vector<AnimationSpec> ArtBookSoundListAnimations()
{
    return {{"FI_ALL", 0, kArtBookSoundFadeFrames, 0, {}},
            {"FO_ALL", 0, kArtBookSoundFadeFrames, 0, {}},
            {"Cursor_ON", 0, kArtBookSoundShortFrames, 0, {}},
            {"Cursor_OFF", 0, kArtBookSoundShortFrames, 0, {}},
            {"Cursor_ON_LOOP", 0, 10, 1, {}}};
}

inline PaneSpec ArtBookNoticePanes()
{
    return MakeGroup("root", {MakeGroup("Null_NowPlayingWindow", {ArtBookScrollingName("music_name")})}, 0, 1920,
                     1080);
}

inline std::vector<AnimationSpec> ArtBookNoticeAnimations()
{
    return {{"FI_ALL", 0, kArtBookSoundFadeFrames, 0, {}}, {"FO_ALL", 0, kArtBookSoundFadeFrames, 0, {}}};
}

}  // namespace testsupport

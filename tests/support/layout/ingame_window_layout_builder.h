// The in-game window's layout (kinds 20-22, one file) as a pane tree: the
// subtitle panel with its two plates and its two text lines, the text,
// message window and still pictures, the message text box with its
// speaker plate and caption, the still part's frames, captions and picture
// panes for items and photos, and the place, update and next-place notices
// the window shows and hides by name; and the subtitle's, the message
// window's and the still part's animations.
//
// Header-only.
#pragma once
#include "support/layout/pane_tree_builder.h"

namespace testsupport {

inline PaneSpec IngameWindowPanes()
{
    constexpr int32_t kNull = 0;
    constexpr int32_t kPicture = 1;
    constexpr int32_t kText = 2;
    PaneSpec subtitle = MakePane("JIMAKU_prg", kNull);
    subtitle.children = {MakePane("JIMAKU_01", kPicture), MakePane("JIMAKU_02", kPicture)};
    PaneSpec speaker = MakePane("INGAME_CHAR_NAME", kNull);
    speaker.children = {MakePane("sfnt_name", kText, 300, 30)};
    PaneSpec root = MakePane("root", kNull, 1280, 720);
    root.children = {subtitle,
                     MakePane("INGAME_TEXT", kPicture),
                     MakePane("OUTGAME_TEXT", kPicture),
                     MakePane("MSG_WIN", kPicture),
                     MakePane("sfnt_msg", kText, 800, 100),
                     speaker,
                     MakePane("caption_00", kText, 300, 30),
                     MakePane("INGAME_STILL", kPicture),
                     MakePane("OUTGAME_STILL", kPicture),
                     MakePane("PLACE", kPicture),
                     MakePane("UPDATE", kPicture),
                     MakePane("NEXT_PLACE", kPicture)};
    for (const char* frame : {"Window_02", "cmn_msg_window_eff_00", "Window_03", "cmn_msg_window_eff_01",
                              "G_img_item", "G_img_item_00", "G_img_photo", "G_img_photo_00"})
        root.children.push_back(MakePane(frame, kPicture));
    for (const char* text : {"sfnt_text_name_00", "sfnt_text_name_01", "sfnt_msg_00", "caption_01", "sfnt_msg_01",
                             "caption_04", "sfnt_text_name_02", "sfnt_text_name_04"})
        root.children.push_back(MakePane(text, kText, 300, 30));
    return root;
}

// The subtitle's opening and closing, the message window's opening, page
// turn and closing, and the still part's: once-animations of four frames.
inline std::vector<AnimationSpec> IngameWindowAnimations()
{
    constexpr uint16_t kLastFrame = 4;
    std::vector<AnimationSpec> animations;
    for (const char* name : {"JIMAKU_IN", "JIMAKU_OUT", "MSG_IN", "MSG_NEXT", "MSG_OUT", "STILL_IN", "STILL_OUT"})
        animations.push_back(AnimationSpec{name, 0, kLastFrame, 0, {}});
    return animations;
}

}  // namespace testsupport

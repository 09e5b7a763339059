// The in-game window's layout (kinds 20-22, one file) as a pane tree: the
// subtitle panel with its two plates and its two text lines, the text,
// message window and still pictures, the message text box with its
// speaker plate and caption, the full-window text's text boxes, title, page
// counter, page plates, arrows and guide lines, the still part's frames,
// captions and picture panes for items and photos, and the place, update
// and next-place notices the window shows and hides by name; and the
// subtitle's, the message window's, the full-window text's and the still
// part's animations.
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
    // The full-window text: its page in two boxes, its title, counter and
    // guide lines, its page plates and arrows.
    for (const char* page : {"sfnt_text", "sfnt_text_00"})
        root.children.push_back(MakePane(page, kText, 900, 480));
    for (const char* text : {"sfnt_text_name", "sfnt_text_name_03", "sfnt_bunshi", "sfnt_bunshi_00", "sfnt_bunbo",
                             "sfnt_bunbo_00", "caption_02", "caption_03"})
        root.children.push_back(MakePane(text, kText, 300, 30));
    for (const char* plate : {"G_text_base_01", "G_text_base_02", "G_big_arrow", "G_big_arrow_00", "G_big_arrow_01",
                              "G_big_arrow_02", "G_big_arrow_03", "G_big_arrow_04", "G_big_arrow_05", "G_big_arrow_06"})
        root.children.push_back(MakePane(plate, kPicture));
    return root;
}

// The subtitle's opening and closing, the message window's opening, page
// turn and closing, the full-window text's opening, closing and the two
// halves of its page turns, and the still part's: once-animations of four
// frames; and the full-window text's loop while it is shown.
inline std::vector<AnimationSpec> IngameWindowAnimations()
{
    constexpr uint16_t kLastFrame = 4;
    constexpr uint16_t kLoopLastFrame = 20;
    constexpr int32_t kLoop = 1;
    std::vector<AnimationSpec> animations;
    for (const char* name : {"JIMAKU_IN", "JIMAKU_OUT", "MSG_IN", "MSG_NEXT", "MSG_OUT", "TEXT_IN", "TEXT_OUT",
                             "TEXT_RIGHT", "TEXT_RIGHT_2", "TEXT_LEFT", "STILL_IN", "STILL_OUT"})
        animations.push_back(AnimationSpec{name, 0, kLastFrame, 0, {}});
    animations.push_back(AnimationSpec{"TEXT_LOOP", 0, kLoopLastFrame, kLoop, {}});
    return animations;
}

}  // namespace testsupport

// The in-game window's layout (kinds 20-22, one file) as a pane tree: the
// subtitle panel with its two lines, the text, message window and still
// pictures, the message text box, and the place, update and next-place
// notices the window shows and hides by name.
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
    PaneSpec root = MakePane("root", kNull, 1280, 720);
    root.children = {subtitle,
                     MakePane("INGAME_TEXT", kPicture),
                     MakePane("OUTGAME_TEXT", kPicture),
                     MakePane("MSG_WIN", kPicture),
                     MakePane("sfnt_msg", kText, 800, 100),
                     MakePane("INGAME_STILL", kPicture),
                     MakePane("PLACE", kPicture),
                     MakePane("UPDATE", kPicture),
                     MakePane("NEXT_PLACE", kPicture)};
    return root;
}

}  // namespace testsupport

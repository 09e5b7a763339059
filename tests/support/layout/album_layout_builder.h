// The album page's layout (kind 18) built in memory over PaneTreeBuilder:
// the edit-item, yes/no and thumbnail templates, the preview, detail, page
// and sort panes the album layout binds, the caption part (variant 129),
// and the animations it plays, short once-animations and loops.
//
// Header-only.
#pragma once
#include <string>
#include <vector>

#include "support/layout/inventory_layout_builder.h"

namespace testsupport {

inline PaneSpec AlbumPanes()
{
    std::vector<PaneSpec> thumbnail;
    for (const char* picture : {"Thumb_4_hor", "Thumb_4_ver", "Thumb_8_hor", "Thumb_8_ver", "icon_lock_s",
                                "thumb_ren4_frame", "thumb_ren8_frame", "zavuro_frame_05", "zavuro_frame_04"})
        thumbnail.push_back(MakePane(picture, kMenuPicturePane));
    thumbnail.push_back(MakeGroup("Thumb_hor", {MakePane("thumb_img_00", kMenuPicturePane)}));
    thumbnail.push_back(MakeGroup("Thumb_ver", {MakePane("thumb_img_01", kMenuPicturePane)}));
    std::vector<PaneSpec> panes = {
        MakeGroup("MENU_prg", {InventoryTextPane("sfnt_menu"), MakePane("cursor_ALL", kMenuPicturePane)}),
        MakeGroup("CURSOR_YESNO_prg", {InventoryTextPane("yes"), MakePane("cursor_yesno", kMenuPicturePane)}),
        MakePane("Edit_ALL", kMenuNullPane),
        MakeGroup("Thumbnail_prg", thumbnail),
        MakePane("Thumbnail_ALL", kMenuNullPane),
        MakePane("Thumb_cursor_prg", kMenuNullPane),
        MakePane("Sort_cursor_prg", kMenuNullPane),
        MakePane("Preset_cmn_caption", kMenuNullPane),
    };
    for (const char* picture :
         {"Tab_00", "Tab_01", "fnt_sortmenu_time_sel", "fnt_sortmenu_time_nor", "fnt_sortmenu_pt_nor",
          "fnt_sortmenu_dmg_nor", "fnt_sortmenu_list_nor", "fnt_sortmenu_mis_nor", "fnt_sortmenu_plac_nor",
          "fnt_sortmenu_time_sel_0000", "fnt_sortmenu_pt_sel", "fnt_sortmenu_dmg_sel", "fnt_sortmenu_list_sel",
          "fnt_sortmenu_mis_sel", "fnt_sortmenu_plac_sel", "Pre_photo", "Pre_photo_hor", "Pre_photo_ver",
          "Pre_photo_4_hor", "Pre_photo_4_ver", "Pre_photo_8_hor", "Pre_photo_8_ver", "capture_img_00",
          "capture_img_01", "capture_img_02", "capture_img_03", "icon_lock", "photo_no_00", "photo_no",
          "zavuro_frame_00", "zavuro_frame_01", "zavuro_frame_02", "zavuro_frame_03", "Photo_hor", "Photo_ver",
          "Photo_4_hor", "Photo_4_ver", "Photo_8_hor", "Photo_8_ver", "Arrow_det_hor", "Arrow_det_ver",
          "G_arrow_00l", "G_arrow_00r"})
        panes.push_back(MakePane(picture, kMenuPicturePane));
    for (const char* text :
         {"sfnt_target_tag_00", "sfnt_date_tag_00", "sfnt_place_tag_00", "sfnt_score_tag_00", "sfnt_target_tag_01",
          "sfnt_date_tag_01", "sfnt_place_tag_01", "sfnt_score_tag_01", "sfnt_mission_tag", "sfnt_category_tag",
          "sfnt_film_tag", "sfnt_lens_tag", "sfnt_chara_tag", "sfnt_damage_tag_00", "sfnt_targetnum_tag",
          "sfnt_target_00", "sfnt_date_00", "sfnt_place_00", "sfnt_place_03", "sfnt_score_00", "sfnt_score_pts_00",
          "sfnt_photo_no_02", "sfnt_photo_no_03", "sfnt_target_01", "sfnt_mission", "sfnt_date_01", "sfnt_place_01",
          "sfnt_place_02", "sfnt_score_01", "sfnt_score_pts_01", "sfnt_damage", "sfnt_targetnum",
          "sfnt_targetnum_count", "sfnt_category", "sfnt_film", "sfnt_lens", "sfnt_chara", "sfnt_photo_no_00",
          "sfnt_photo_no_01", "sfnt_page_num", "sfnt_page", "sfnt_total_score_num", "sfnt_total_score_count",
          "sfnt_menu_00"})
        panes.push_back(InventoryTextPane(text));
    return MakeGroup("root", panes, kMenuNullPane, 1280, 720);
}

inline std::vector<AnimationSpec> AlbumAnimations()
{
    return InventoryAnimations(
        {"BASE_LAYOUT_IN", "BASE_LAYOUT_OUT", "PREVIEW_IN", "PREVIEW_OUT", "THUMB_CURSOR_IN", "THUMB_CURSOR_OUT",
         "THUMBNAIL_IN", "THUMBNAIL_OUT", "THUMBNAIL_SELECT_OUT", "THUMBNAIL_NEXT_OUT", "THUMBNAIL_PREV_OUT",
         "THUMBNAIL_SELECT_NEXT_OUT", "THUMBNAIL_SELECT_PREV_OUT", "THUMBNAIL_NEXT_IN", "THUMBNAIL_PREV_IN",
         "THUMBNAIL_SELECT_NEXT_IN", "THUMBNAIL_SELECT_PREV_IN", "ICON_LOCK_S_IN", "ICON_LOCK_IN", "MENU_IN",
         "MENU_OUT", "MENU_IN_CURSOR", "MENU_OUT_CURSOR", "MENU_DECIDE_CURSOR", "YESNO_IN_CURSOR",
         "YESNO_DECIDE_CURSOR", "YESNO_OUT_CURSOR", "SORT_MENU_IN", "SORT_MENU_DECIDE", "DETAIL_IN", "DETAIL_OUT",
         "IN", "OUT"},
        {"BASE_LAYOUT_LOOP", "THUMB_CURSOR_LOOP", "THUMBNAIL_SELECT", "MENU_LOOP_CURSOR", "YESNO_LOOP_CURSOR",
         "SORT_MENU_LOOP", "DETAIL_LOOP"});
}

// The caption part (variant 129) in slot 0.
inline PaneSpec AlbumCaptionPanes()
{
    return MakeGroup("root", {InventoryTextPane("caption"), InventoryTextPane("caption_mission_start")},
                     kMenuNullPane, 1280, 720);
}

inline std::vector<AnimationSpec> AlbumCaptionAnimations()
{
    return InventoryAnimations({"IN", "OUT"});
}

}  // namespace testsupport

// The art book's art work layouts built in memory over the shared art book
// builder: the frame (kind 156) with its title picture and arrows, the
// picture windows (157) and character windows (158) with their
// "Null_WindowSet" template, the enlarged view (159) and the caption window
// (163), each with every animation its class plays. Animations run over
// frames 0..kArtBookAnimationFrames.
//
// Header-only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/layout/art_book_layout_builder.h"
#include "support/layout/pane_tree_builder.h"

namespace testsupport {

// Where the template's title pane sits and how high its frame is.
constexpr float kArtWorkTitleY = 5.0f;
constexpr int16_t kArtWorkWindowHeight = 600;

inline PaneSpec ArtWorkBasePanes()
{
    return ArtBookRoot({MakePane("Artwork", kArtBookPicturePane), MakePane("Null_Arrow_all", kArtBookNullPane),
                        MakePane("Null_Arrow_left", kArtBookNullPane), MakePane("Null_Arrow_right", kArtBookNullPane)});
}

inline std::vector<std::string> ArtWorkBaseTitles() { return {"Artwork", "DesignWorks", "WorldMaterial"}; }

inline PaneSpec ArtWorkCaptionPanes() { return ArtBookRoot({ArtBookTextPane("TextBox")}); }

// The caption pane of a window template, holding the title.
inline PaneSpec ArtWorkWindowCaption(float titleY)
{
    return MakeGroup("Window_caption", {MakePane("window_title", kArtBookNullPane, 10, 10, 0.0f, titleY)});
}

// The window template of the picture layout: frames, picture, caption and title.
inline PaneSpec ArtWorkImagePanes(int16_t windowHeight = kArtWorkWindowHeight, float titleY = kArtWorkTitleY)
{
    return ArtBookRoot({MakeGroup("Null_WindowSet", {MakePane("Window", kArtBookWindowPane, 400, windowHeight),
                                                     MakePane("Window_select", kArtBookWindowPane),
                                                     MakePane("sample", kArtBookPicturePane),
                                                     ArtWorkWindowCaption(titleY)})});
}

inline PaneSpec ArtWorkCharacterPanes(float titleY = kArtWorkTitleY)
{
    return ArtBookRoot({MakeGroup("Null_WindowSet", {MakePane("Chara_IMG", kArtBookPicturePane),
                                                     MakePane("Cursor_ON", kArtBookPicturePane),
                                                     ArtWorkWindowCaption(titleY)})});
}

inline std::vector<AnimationSpec> ArtWorkWindowAnimations()
{
    return ArtBookAnimations({"FI_ALL", "FO_ALL", "Cursor_ON", "Cursor_OFF"});
}

inline PaneSpec ArtWorkZoomPanes()
{
    return ArtBookRoot({MakePane("Blur", kArtBookBlurPane, kArtBookScreenWidth, kArtBookScreenHeight),
                        MakeGroup("Null_WIndowPIC", {MakePane("Window_ZOOM", kArtBookWindowPane),
                                                     MakePane("sample__now_image", kArtBookPicturePane)}),
                        MakeGroup("Null_Chara_Image", {MakePane("Chara_IMG", kArtBookPicturePane)}),
                        MakePane("Null_arrow_left", kArtBookNullPane)});
}

inline std::vector<AnimationSpec> ArtWorkZoomAnimations()
{
    return ArtBookAnimations({"ALL_FI", "ALL_FO", "ZOOM_IMAGE_NEXT_FO", "ZOOM_IMAGE_NEXT_FI"});
}

}  // namespace testsupport

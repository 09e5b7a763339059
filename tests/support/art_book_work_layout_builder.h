// The art book's art work layouts built in memory over PaneTreeBuilder: the
// frame (kind 156) with its title picture and arrows, the picture windows
// (157) and character windows (158) with their "Null_WindowSet" template,
// the enlarged view (159) and the caption window (163), each with every
// animation its class plays, of kArtWorkAnimationFrames. The title
// textures of the frame and the pictures that take a texture are listed for
// the tests to give slots and dictionary entries.
//
// Header-only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/pane_tree_builder.h"

namespace testsupport {

constexpr uint16_t kArtWorkAnimationFrames = 2;
// Where the template's title pane sits and how high its frame is.
constexpr float kArtWorkTitleY = 5.0f;
constexpr int16_t kArtWorkWindowHeight = 600;

inline std::vector<AnimationSpec> ArtWorkAnimations(const std::vector<std::string>& names)
{
    std::vector<AnimationSpec> animations;
    for (const std::string& name : names)
        animations.push_back(AnimationSpec{name, 0, kArtWorkAnimationFrames, 0, {}});
    return animations;
}

inline PaneSpec ArtWorkBasePanes()
{
    return MakeGroup("root", {MakePane("Artwork", 1), MakePane("Null_Arrow_all", 0), MakePane("Null_Arrow_left", 0),
                              MakePane("Null_Arrow_right", 0)},
                     0, 1280, 720);
}

inline std::vector<std::string> ArtWorkBaseTitles() { return {"Artwork", "DesignWorks", "WorldMaterial"}; }

inline PaneSpec ArtWorkCaptionPanes() { return MakeGroup("root", {MakePane("TextBox", 2, 400, 40)}, 0, 1280, 720); }

// The window template of the picture layout: frames, picture, caption and title.
inline PaneSpec ArtWorkImagePanes(int16_t windowHeight = kArtWorkWindowHeight, float titleY = kArtWorkTitleY)
{
    PaneSpec set = MakeGroup("Null_WindowSet", {MakePane("Window", 3, 400, windowHeight), MakePane("Window_select", 3),
                                                MakePane("sample", 1), MakePane("Cursor_ON", 0),
                                                MakeGroup("Window_caption", {MakePane("window_title", 0, 10, 10, 0.0f, titleY)})});
    return MakeGroup("root", {set}, 0, 1280, 720);
}

inline PaneSpec ArtWorkCharacterPanes(float titleY = kArtWorkTitleY)
{
    PaneSpec set = MakeGroup("Null_WindowSet", {MakePane("Chara_IMG", 1), MakePane("Cursor_ON", 1),
                                                MakeGroup("Window_caption", {MakePane("window_title", 0, 10, 10, 0.0f, titleY)})});
    return MakeGroup("root", {set}, 0, 1280, 720);
}

inline std::vector<std::string> ArtWorkWindowAnimationNames() { return {"FI_ALL", "FO_ALL", "Cursor_ON", "Cursor_OFF"}; }

inline PaneSpec ArtWorkZoomPanes()
{
    return MakeGroup("root",
                     {MakePane("Blur", 1, 1280, 720),
                      MakeGroup("Null_WIndowPIC", {MakePane("Window_ZOOM", 3), MakePane("sample__now_image", 1)}),
                      MakeGroup("Null_Chara_Image", {MakePane("Chara_IMG", 1)}), MakePane("Null_arrow_left", 0)},
                     0, 1280, 720);
}

inline std::vector<std::string> ArtWorkZoomAnimationNames()
{
    return {"ALL_FI", "ALL_FO", "ZOOM_IMAGE_NEXT_FO", "ZOOM_IMAGE_NEXT_FI"};
}

}  // namespace testsupport

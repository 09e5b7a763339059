// The art book's button guide: the caption line (kind 153) of the top and
// the art work pages, built from the guide's texts in the message work
// buffer. The music notes are added while the sound track layout has a
// track state to show.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Layout {
class DABCaptionLayout;
class DABSoundTrackBaseLayout;
}  // namespace Layout

namespace Menu {

// What the art work page shows, for its guide.
struct ArtBookCaptionView {
    bool pageView = false;  // false: a chapter top
    bool firstCategory = false;
    bool lastPageOfLastCategory = false;
};

// Sets the caption's text; nothing without a caption or message manager.
void SetArtBookTopCaption(Layout::DABCaptionLayout* caption, const Layout::DABSoundTrackBaseLayout* soundTrack);
void SetArtWorkCaption(Layout::DABCaptionLayout* caption, const Layout::DABSoundTrackBaseLayout* soundTrack,
                       const ArtBookCaptionView& view);

}  // namespace Menu

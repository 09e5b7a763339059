// The digital art book's screens of the template set: the caption strip,
// the top shelf and the chapter cover, the art work frame, windows, zoom and
// caption, and the sound track screen with its list part and now-playing
// notice, from the art book's in-memory builders. The pictures' texture
// lists are not part of these files.
#include <cstdint>
#include <vector>

#include "support/content/screens/template_layouts.h"
#include "support/layout/art_book_layout_builder.h"
#include "support/layout/art_book_sound_layout_builder.h"
#include "support/layout/art_book_work_layout_builder.h"

namespace testsupport {
namespace {

constexpr int32_t kCaption = 153;
constexpr int32_t kTop = 154;
constexpr int32_t kChapterCover = 155;
constexpr int32_t kArtWorkBase = 156;
constexpr int32_t kArtWorkImage = 157;
constexpr int32_t kArtWorkCharacter = 158;
constexpr int32_t kArtWorkZoom = 159;
constexpr int32_t kSoundTrack = 160;
constexpr int32_t kNotice = 162;
constexpr int32_t kArtWorkCaption = 163;
// Where the zoom's opening curves start: the window grows to its size and
// fades in with its picture, whose texture slides into place.
constexpr double kZoomOpeningScale = 0.8;
constexpr double kZoomOpeningScroll = 0.5;

// A linear key curve of `property` on `pane` over the zoom's opening.
CurveSpec ZoomRamp(const char* pane, int8_t property, double from, double to)
{
    const double last = kArtBookAnimationFrames;
    return {pane, property, 0, {{0.0, from, from}, {last, to, to}}};
}

// The zoom as the game's package animates its opening (ALL_FI): over a
// group of its window, the window's null pane and the enlarged picture.
LayoutPackageSpec ArtWorkZoomLayout()
{
    LayoutPackageSpec spec{ArtWorkZoomPanes(), {{"G_ZOOM_IN", {"Null_WIndowPIC", "Window_ZOOM", "sample__now_image"}}},
                           ArtWorkZoomAnimations()};
    for (AnimationSpec& animation : spec.animations)
        if (animation.name == "ALL_FI")
            animation.groups = {"G_ZOOM_IN"};
    spec.curves = {ZoomRamp("Null_WIndowPIC", curve_property::kScaleX, kZoomOpeningScale, 1.0),
                   ZoomRamp("Null_WIndowPIC", curve_property::kScaleY, kZoomOpeningScale, 1.0),
                   ZoomRamp("Window_ZOOM", curve_property::kAlpha, 0.0, 1.0),
                   ZoomRamp("sample__now_image", curve_property::kTextureTranslateV, kZoomOpeningScroll, 0.0),
                   ZoomRamp("sample__now_image", curve_property::kAlpha, 0.0, 1.0)};
    return spec;
}

}  // namespace

void AddArtBookLayouts(TemplateLayouts* layouts)
{
    layouts->AddKind(kCaption, {ArtBookCaptionPanes(), {}, ArtBookCaptionAnimations()});
    layouts->AddKind(kTop, {ArtBookTopPanes(), {}, ArtBookTopAnimations()});
    layouts->AddKind(kChapterCover, {ArtBookChapterCoverPanes(), {}, ArtBookChapterCoverAnimations()});
    layouts->AddKind(kArtWorkBase, {ArtWorkBasePanes(), {}, ArtBookAnimations({"FI_ALL", "FO_ALL"})});
    layouts->AddKind(kArtWorkImage, {ArtWorkImagePanes(), {}, ArtWorkWindowAnimations()});
    layouts->AddKind(kArtWorkCharacter, {ArtWorkCharacterPanes(), {}, ArtWorkWindowAnimations()});
    layouts->AddKind(kArtWorkZoom, ArtWorkZoomLayout());
    layouts->AddKind(kArtWorkCaption, {ArtWorkCaptionPanes(), {}, ArtBookAnimations({"WINDOW_FI", "WINDOW_FO"})});
    layouts->AddKind(kSoundTrack, {ArtBookSoundTrackPanes(), {}, ArtBookSoundTrackAnimations()});
    layouts->AddParts(kSoundTrack, {ArtBookSoundListPanes(), ScrollFramePartPanes(), ScrollThumbPartPanes()},
                      ArtBookSoundListAnimations());
    layouts->AddKind(kNotice, {ArtBookNoticePanes(), {}, ArtBookNoticeAnimations()});
}

}  // namespace testsupport

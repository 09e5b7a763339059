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

}  // namespace

void AddArtBookLayouts(TemplateLayouts* layouts)
{
    layouts->AddKind(kCaption, {ArtBookCaptionPanes(), {}, ArtBookCaptionAnimations()});
    layouts->AddKind(kTop, {ArtBookTopPanes(), {}, ArtBookTopAnimations()});
    layouts->AddKind(kChapterCover, {ArtBookChapterCoverPanes(), {}, ArtBookChapterCoverAnimations()});
    layouts->AddKind(kArtWorkBase, {ArtWorkBasePanes(), {}, ArtBookAnimations({"FI_ALL", "FO_ALL"})});
    layouts->AddKind(kArtWorkImage, {ArtWorkImagePanes(), {}, ArtWorkWindowAnimations()});
    layouts->AddKind(kArtWorkCharacter, {ArtWorkCharacterPanes(), {}, ArtWorkWindowAnimations()});
    layouts->AddKind(kArtWorkZoom, {ArtWorkZoomPanes(), {}, ArtWorkZoomAnimations()});
    layouts->AddKind(kArtWorkCaption, {ArtWorkCaptionPanes(), {}, ArtBookAnimations({"WINDOW_FI", "WINDOW_FO"})});
    layouts->AddKind(kSoundTrack, {ArtBookSoundTrackPanes(), {}, ArtBookSoundTrackAnimations()});
    layouts->AddParts(kSoundTrack, {ArtBookSoundListPanes(), ScrollFramePartPanes(), ScrollThumbPartPanes()},
                      ArtBookSoundListAnimations());
    layouts->AddKind(kNotice, {ArtBookNoticePanes(), {}, ArtBookNoticeAnimations()});
}

}  // namespace testsupport

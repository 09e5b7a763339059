// The art book menus' names for the operations of the art book layouts.
#pragma once
#include <cstdint>

#include "layout/art_book/dab_art_work_layouts.h"
#include "layout/art_book/sound_track/dab_sound_track_base_layout.h"
#include "layout/art_book/dab_top_layouts.h"

namespace Layout {

// ---- the top screens ----

inline void SelectCategory(DABTopLayout& layout, int32_t category)
{
    layout.SelectPackage(category);
}

inline void ShowChapterCursor(DABTopLayout& layout, int32_t row)
{
    layout.SetChapterRow(row);
}

inline void MoveChapterCursor(DABTopLayout& layout, int32_t row)
{
    layout.MoveChapterRow(row);
}

inline void Show(DABCaptionLayout& layout)
{
    layout.Open();
}

inline void Hide(DABCaptionLayout& layout)
{
    layout.Close();
}

// ---- the art work screens ----

inline void SetLeftArrow(DABArtWorkBaseLayout& layout, bool visible)
{
    layout.SetLeftArrowVisible(visible);
}

inline void SetRightArrow(DABArtWorkBaseLayout& layout, bool visible)
{
    layout.SetRightArrowVisible(visible);
}

inline void OpenPage(DABArtWorkWindowLayout& layout, int32_t category, int32_t page)
{
    layout.Open(category, page);
}

inline void ClosePage(DABArtWorkWindowLayout& layout, int32_t category, int32_t page)
{
    layout.Close(category, page);
}

inline void ChangeImage(DABArtWorkZoomLayout& layout, const char* image, int32_t width, int32_t height,
                        bool character)
{
    layout.RequestImage(image, width, height, character);
}

inline void SetLeftArrowAllowed(DABArtWorkZoomLayout& layout, bool allowed)
{
    layout.SetLeftArrowFlag(allowed);
}

inline void SetText(DABArtWorkCaptionLayout& layout, int32_t messageId)
{
    layout.SetMessage(messageId);
}

// ---- the sound track ----

inline void ChangeAlbum(DABSoundTrackBaseLayout& layout, int32_t category, int32_t row, bool leftward)
{
    layout.SwitchAlbum(category, row, leftward);
}

inline void PlayTrack(DABSoundTrackBaseLayout& layout, int32_t stream)
{
    layout.PlaySelected(stream);
}

inline void PauseTrack(DABSoundTrackBaseLayout& layout)
{
    layout.PauseForZoom();
}

inline void ResumeTrack(DABSoundTrackBaseLayout& layout)
{
    layout.ResumeAfterZoom();
}

inline void PlayStream(DABSoundTrackBaseLayout& layout, int32_t stream, bool layered)
{
    layout.PlayEntryStream(stream, layered);
}

inline bool IsPlaying(const DABSoundTrackBaseLayout& layout)
{
    return layout.IsTrackPlaying();
}

inline bool IsTrackButtonShown(const DABSoundTrackBaseLayout& layout)
{
    return layout.HasNoTrackStarted();
}

}  // namespace Layout

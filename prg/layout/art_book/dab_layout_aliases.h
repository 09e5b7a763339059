// The art book menus' names for the operations of the art book layouts.
#pragma once
#include <cstdint>

#include "layout/art_book/dab_sound_track_base_layout.h"

namespace Layout {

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

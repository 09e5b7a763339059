// Layout::LayoutPhotoRating: the photo rating panel that shows the points
// of a shot or a defeat. This build keeps the last record it was asked to
// show; the panel itself comes later.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/finder_hud_record.h"

namespace Layout {

struct PhotoRatingRecord {
    int32_t values[3] = {0, 0, 0};  // kind, style, points
};

class LayoutPhotoRating {
public:
    // The rating of a Finder shot; `special` for photo kind 7.
    void Show(const FinderRatingRecord& record, bool special)
    {
        finderRating = record;
        finderRatingSpecial = special;
        ++finderRatings;
    }
    FinderRatingRecord finderRating;
    bool finderRatingSpecial = false;
    int32_t finderRatings = 0;

    void ShowPoints(const PhotoRatingRecord& record, int32_t mode)
    {
        m_last = record;
        m_mode = mode;
        ++m_shown;
    }
    const PhotoRatingRecord& GetLastRecord() const { return m_last; }
    int32_t GetLastMode() const { return m_mode; }
    int32_t GetShownCount() const { return m_shown; }

    // The rating leaves the screen at once (the Finder was lowered); the
    // ghost's name card stays.
    void Reset() { ++resets; }
    // The rating starts leaving (the Finder HUD was hidden).
    void Close() { ++closes; }
    int32_t resets = 0;
    int32_t closes = 0;

    // The ghost's name card after a photo of an event ghost; showing until
    // hidden and its closing animation has run (the shell closes at once
    // unless told to keep showing).
    void ShowGhostName(int32_t ghostIndex)
    {
        m_ghostName = ghostIndex;
        m_showing = true;
    }
    void HideGhostName()
    {
        m_ghostName = -1;
        m_showing = m_keepShowing;
    }
    bool IsShowing() const { return m_showing; }
    int32_t GetGhostName() const { return m_ghostName; }
    void SetKeepShowing(bool keep)
    {
        m_keepShowing = keep;
        if (!keep && m_ghostName == -1)
            m_showing = false;
    }

private:
    PhotoRatingRecord m_last;
    int32_t m_mode = 0;
    int32_t m_shown = 0;
    int32_t m_ghostName = -1;
    bool m_showing = false;
    bool m_keepShowing = false;
};

// The panel; never null in this build.
LayoutPhotoRating* GetPhotoRating();

}  // namespace Layout

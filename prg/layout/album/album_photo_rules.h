// The display rules of the album page that need no layout: a photo's
// orientation from its roll angle, its date, the album's page count, the
// edit menu's items per tab and the sort keys' pane names.
//
// Thread rules: pure functions and constant data; any thread.
#pragma once
#include <cstdint>

namespace Layout {

struct AlbumPhotoRules {
    // Cells of a memory grid (8 x 2) and of an album page (8 x 4).
    static constexpr int32_t kGridColumns = 8;
    static constexpr int32_t kMemoryCells = 16;
    static constexpr int32_t kAlbumCells = 32;
    static constexpr int32_t kSortKeyCount = 6;
    static constexpr int32_t kEditItems = 3;

    // The sort menu's panes of each key: normal, selected, and the base
    // layout's indicator pattern.
    static const char* const kSortNormalPanes[kSortKeyCount];
    static const char* const kSortSelectedPanes[kSortKeyCount];
    static const char* const kSortIndicatorPatterns[kSortKeyCount];
};

struct PhotoOrientation {
    bool vertical;
    // The image pane's rotation: 0 or 180 degrees.
    float rotationDegrees;
};

// From the roll angle in radians (taken to degrees in float).
PhotoOrientation GetPhotoOrientation(float rollRadians);

// "year/month/day" of a capture time (microseconds since 1970, UTC) into
// `buffer`; a time past the conversion's range gives "-/-/-". The units
// written, as FormatText counts them.
int32_t FormatPhotoDate(uint64_t captureTime, char16_t* buffer, int32_t capacity);

// Pages of an album of `count` photos: 1 for an empty album.
int32_t GetAlbumPageCount(int32_t count);

// The edit menu's message of item 0-2 on a tab (0 memory, 1 album); -1
// hides the item. The album's first item unlocks a locked photo.
int32_t GetAlbumEditItemMessage(int32_t tab, int32_t item, bool locked);

// The memory tab shows the newest photo first: the ring index of display
// index `display` among `count` photos (-1 outside them).
int32_t GetMemoryRingIndex(int32_t display, int32_t count);

}  // namespace Layout

// What the album layout's source files share: the animation speed, the
// grid's columns, the yes/no answers, the sort cursor's step, and the names
// of the preview's and the detail's image panes, their texture entries and
// their placeholder pattern.
//
// Thread rules: constants, and the album's sort key read on the update thread.
#pragma once
#include <cstdint>

#include "layout/album/album_photo_rules.h"

namespace Layout::AlbumLayout {

inline constexpr float kAnimationSpeed = 1.0f;
inline constexpr int32_t kColumns = AlbumPhotoRules::kGridColumns;
// An edit-menu item without a message is hidden.
inline constexpr int32_t kNoItem = -1;
inline constexpr int32_t kChoiceYes = 0;
inline constexpr int32_t kChoiceNo = 1;
inline constexpr float kSortCursorSpacing = 242.0f;
inline constexpr const char* kPreviewPanes[2] = {"capture_img_02", "capture_img_03"};
inline constexpr const char* kPreviewEntries[2] = {"photo_img_02", "photo_img_03"};
inline constexpr const char* kDetailPanes[2] = {"capture_img_00", "capture_img_01"};
inline constexpr const char* kDetailEntries[2] = {"photo_img_00", "photo_img_01"};
inline constexpr const char* kCapturePlaceholder = "capture_img";

// The album's current sort key (0 without the album or outside 0-5).
int32_t CurrentSortKey();

}  // namespace Layout::AlbumLayout

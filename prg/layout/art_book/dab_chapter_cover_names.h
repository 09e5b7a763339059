// Content names of the chapter cover layout ("dab_ChapterCover.qscl"): the
// main-image pane of each chapter (0-3), the cover texture of each
// (category 0-2, chapter) pair, and the four chapter logo panes with their
// English-edition textures. Each lookup gives null outside its range.
//
// Thread rules: none (constant tables).
#pragma once
#include <cstdint>

namespace Layout {

constexpr int32_t kDABChapterCount = 4;
constexpr int32_t kDABCategoryCount = 3;

const char* DABCoverImagePane(int32_t chapter);
const char* DABCoverTexture(int32_t category, int32_t chapter);
const char* DABCoverLogoPane(int32_t chapter);
const char* DABCoverEnglishLogoTexture(int32_t chapter);

}  // namespace Layout

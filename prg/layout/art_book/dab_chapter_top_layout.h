// Layout::DABChapterTopLayout (kind 155, "dab_ChapterCover.qscl"): the cover
// page shown when a chapter (0-3, a package of the shelf) and a category
// (0 "Artwork", 1 "DesignWorks", 2 "WorldMaterial") are entered: the
// chapter's title animation, the chapter number and category title texts
// and the (category, chapter) cover picture. Opens with "FI_ALL", closes
// with "FO_ALL" (the art book window pattern).
//
// Thread rules: update thread; QueueDraw under the manager's layout lock.
#pragma once
#include <cstdint>

#include "layout/art_book/dab_layout_lookup.h"
#include "layout/art_book/dab_window_pattern.h"
#include "layout/object/layout_object.h"

namespace Layout {

class DABChapterTopLayout : public DABWindowLayout, public DABLayoutLookup<DABChapterTopLayout> {
public:
    static constexpr int32_t kKind = 155;

    explicit DABChapterTopLayout(LayoutInstance* instance) : DABWindowLayout(instance) {}
    ~DABChapterTopLayout() override = default;

    // Binds both handles, hides the authoring sample and, for English text
    // in the regional variant, gives the chapter logos their English
    // pictures.
    void Setup() override;

    // A chapter outside 0-3 has no title animation; a chapter or category
    // outside its range assigns no cover picture.
    void Open(int32_t chapter, int32_t category);
    void Close();

private:
    LayoutObject m_title;
};

}  // namespace Layout

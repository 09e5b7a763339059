// Layout::DABTopLayout (kind 154, "dab_contentlist.qscl"): the art book's
// top shelf of four game packages (one per chapter) with the list of five
// chapter rows beside it. The selected package is pulled out of the shelf
// and kept across openings. Unlike the other art book layouts it opens
// with "FO_ALL" and closes with "FI_ALL" (the art book window pattern).
//
// Every handle is bound to the whole layout, so that the cursor, package,
// row and button animations run side by side.
//
// Thread rules: update thread; QueueDraw under the manager's layout lock.
#pragma once
#include <cstdint>

#include "layout/art_book/dab_layout_lookup.h"
#include "layout/art_book/dab_window_pattern.h"
#include "layout/object/layout_object.h"

namespace Layout {

class DABTopLayout : public DABWindowLayout, public DABLayoutLookup<DABTopLayout> {
public:
    static constexpr int32_t kKind = 154;
    static constexpr int32_t kPackageCount = 4;
    static constexpr int32_t kChapterRowCount = 5;

    explicit DABTopLayout(LayoutInstance* instance) : DABWindowLayout(instance) {}
    ~DABTopLayout() override = default;

    // Binds the handles, poses the shelf (the selected package out, the
    // others in), hides the row highlights and writes the title, logo and
    // button texts for the text language.
    void Setup() override;

    void Open();
    void Close();

    // The selected package's cursor leaves, p's arrives, with the shoulder
    // mark of the direction. Nothing for the selected package or one
    // outside 0-3.
    void SelectPackage(int32_t package);
    // Lights row r (0-4); nothing outside.
    void SetChapterRow(int32_t row);
    // Fades the lit row's text out, then lights r; its list animation runs
    // on. Nothing for a row outside 0-4.
    void MoveChapterRow(int32_t row);

    int32_t GetSelectedPackage() const { return m_selectedPackage; }
    int32_t GetChapterRow() const { return m_chapterRow; }

private:
    void WriteTexts();
    void WriteButtonTexts();
    // The package's cursor and package animations of its highlight (or of
    // the highlight leaving) and its picture shown.
    void Highlight(int32_t package, bool highlighted);
    // Row r's highlight shown and its text animation (by "%02d" format of
    // r + 1) played afresh.
    void PlayRowText(int32_t row, const char* format);

    LayoutObject m_cursors[kPackageCount];
    LayoutObject m_packages[kPackageCount];
    LayoutObject m_rowTexts[kChapterRowCount];
    LayoutObject m_rowLists[kChapterRowCount];
    LayoutObject m_leftButton;
    LayoutObject m_rightButton;
    int32_t m_selectedPackage = 0;
    int32_t m_chapterRow = 0;
};

}  // namespace Layout

// Layout::LayoutCostumeSelect (kind 26): the costume screen of mission
// select. One character's costumes and accessories in eight visible rows
// (ownership, equipped and cursor marks and colours, the two category
// headings), the character's name, a help text in the message window part,
// a caption, a title and a scroll bar, and the live preview image in the
// pane "cos_chara_image". It reads the catalogue and the working choices of
// the state's work record, whose address the state gives it.
//
// Part slots in variant order: 0 and 1 the scroll bar's frame and thumb
// (138, 139), 2 the title (125), 3 the message window (121), 4 the caption
// (131). States: 0 hidden, 1 opening, 2 shown, 3 closing.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/layout_base.h"
#include "layout/object/layout_object.h"
#include "layout/panel/layout_scroll_bar.h"

namespace Layout {

class CostumeSelectRecord;

class LayoutCostumeSelect : public LayoutBase {
public:
    static constexpr int32_t kKind = 26;
    static constexpr int32_t kRows = 8;
    enum State : int32_t { kHidden = 0, kOpening = 1, kShown = 2, kClosing = 3 };
    // The handles of one row, in binding order.
    enum RowPart : int32_t { kBackground = 0, kCursor = 1, kName = 2, kCostumeHeading = 3, kAccessoryHeading = 4 };
    static constexpr int32_t kRowParts = 5;

    explicit LayoutCostumeSelect(LayoutInstance* instance) : LayoutBase(instance) {}
    ~LayoutCostumeSelect() override = default;

    void Setup() override;
    void Cleanup() override;
    void Update() override;
    void QueueDraw(Graphics::RenderFrame* frame, void* secondScreen) override;

    // Not owned; null reads as nothing owned or equipped.
    void SetWorkRecord(const CostumeSelectRecord* record) { m_record = record; }
    void Open(int32_t character, int32_t row);
    void Close();
    // Reads pad 0's held directions: after a character change the left or
    // right button puts the list back to its top; a move wraps when the
    // held direction says so.
    void MoveCursor(int32_t character, int32_t row, bool characterChanged);
    void Refresh(int32_t character, int32_t row);
    // Null is ignored.
    void SetPreviewTexture(void* texture);
    bool IsBusy() const { return m_state == kOpening || m_state == kClosing; }

    int32_t GetState() const { return m_state; }
    int32_t GetCharacter() const { return m_character; }
    int32_t GetCurrentRow() const { return m_row; }
    int32_t GetFirstVisibleRow() const { return m_firstRow; }
    int32_t GetWindowRow() const { return m_windowRow; }
    void* GetPreviewTexture() const { return m_previewTexture; }
    LayoutObject& Main() { return m_main; }
    LayoutObject& RowHandle(int32_t row, RowPart part) { return m_rows[row][part]; }
    LayoutObject& Window() { return m_window; }
    LayoutObject& Caption() { return m_caption; }
    LayoutObject& Title() { return m_title; }
    const CommonScrollBar& ScrollBar() const { return m_scrollBar; }

private:
    void FillRow(int32_t visibleRow, int32_t entry, bool cursor);
    void RefreshHelp(int32_t row);
    bool IsEquipped(int32_t entry) const;

    int32_t m_state = kHidden;
    int32_t m_character = 0;
    int32_t m_row = 0;
    int32_t m_firstRow = 0;
    int32_t m_windowRow = 0;
    const CostumeSelectRecord* m_record = nullptr;
    LayoutObject m_rows[kRows][kRowParts];
    LayoutObject m_main;
    LayoutObject m_caption;
    LayoutObject m_window;
    LayoutObject m_title;
    CommonScrollBar m_scrollBar;
    void* m_previewTexture = nullptr;
};

// The layout, or null while kind 26 is not loaded.
LayoutCostumeSelect* GetCostumeSelect();

}  // namespace Layout

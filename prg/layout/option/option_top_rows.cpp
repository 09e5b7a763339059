// The three scrolling pages of the option layout (basic, graphics, key
// configuration): six rows of labels with colour copies and arrows, a
// cursor, a data index and the scroll bar, opened, scrolled, changed and
// closed by the same steps.
#include <algorithm>

#include "layout/option/option_top_layout.h"
#include "layout/option/option_top_tables.h"
#include "character/option/option_manager.h"

namespace Layout {
namespace {

constexpr int32_t kLastRow = OptionTopLayout::kRows - 1;
constexpr int32_t kKeyDescription = 21082;
// Captions of an open page: three messages each.
constexpr int32_t kCaptionParts = 3;
// The graphics page: its restore command, back and change.
constexpr int32_t kGraphicPageCaption[kCaptionParts] = {21196, kOptionCaptionBack, kOptionCaptionChange};
// The key configuration page while browsing.
constexpr int32_t kKeyPageCaption[kCaptionParts] = {21195, 21184, 21183};
// The key configuration page while a key is being changed.
constexpr int32_t kKeyChangeCaption = 21185;

}  // namespace

struct OptionTopLayout::RowPage {
    LayoutObject* labels;
    LayoutObject* colours;
    LayoutObject* arrows;
    LayoutObject* cursor;
    int32_t* index;
    int32_t* previous;
    int32_t total;
    // First description index in the option table; -1: the key page's one.
    int32_t descriptions;
    // The caption of an open page (kCaptionParts messages); null for none.
    const int32_t* caption;
    int32_t openState;
    int32_t closeState;
    int32_t startState;
    int32_t endState;
    void (OptionTopLayout::*show)();
};

OptionTopLayout::RowPage OptionTopLayout::BasicPage()
{
    return {m_basicLabels,  m_basicColours,       m_basicArrows,     &m_basicCursor,     &m_basicIndex,
            &m_previousBasic, kRows,              kOptionBasicDescriptions, nullptr,     kBasicOpening,
            kBasicClosing,  kBasicChangeStart,    kBasicChangeEnd,   &OptionTopLayout::ShowBasicValues};
}

OptionTopLayout::RowPage OptionTopLayout::GraphicPage()
{
    return {m_graphicLabels,    m_graphicColours,   m_graphicArrows,           &m_graphicCursor,
            &m_graphicIndex,    &m_previousGraphic, kRows,                     kOptionGraphicDescriptions,
            kGraphicPageCaption, kGraphicOpening,    kGraphicClosing,           kGraphicChangeStart,
            kGraphicChangeEnd,  &OptionTopLayout::ShowGraphicValues};
}

OptionTopLayout::RowPage OptionTopLayout::KeyPage()
{
    return {m_keyLabels,      m_keyColours,   m_keyArrows,    &m_keyCursor,     &m_keyIndex,
            &m_previousKey,   kOptionActionCount, -1,         kKeyPageCaption, kKeyOpening,
            kKeyClosing,      kKeyChangeStart, kKeyChangeEnd, &OptionTopLayout::ShowKeyConfigValues};
}

namespace {

int32_t OptionRowDescription(int32_t first, int32_t index)
{
    return first < 0 ? kKeyDescription : OptionMessageId(first + index);
}

}  // namespace

void OptionTopLayout::OpenRows(const RowPage& page, int32_t row, bool returning)
{
    // The row is the on-screen row and indexes the six row handles.
    row = std::clamp(row, 0, kLastRow);
    m_main.SetPaneVisible("Null_cursor_prg", false);
    for (int32_t r = 0; r < kRows; ++r) {
        page.labels[r].PlayAnimation("setA_text_A_in", kSpeed, true);
        page.colours[r].PlayAnimation(r == row ? "setA_text_A_color_on" : "setA_text_A_color_off", kSpeed, true);
    }
    page.cursor->SetPanePosition(0.0f, kRowStep * static_cast<float>(row), nullptr);
    page.cursor->PlayAnimation("setA_cursor_in", kSpeed, true);
    m_plate.PlayAnimation("set_ABC_cmn_plate_in", kSpeed, true);
    if (returning) {
        WindowAnimation("CHANGE_TEXT");
    } else {
        WindowAnimation("FI_TEXT");
        CaptionAnimation("IN");
    }
    Window(OptionRowDescription(page.descriptions, row));
    if (page.caption != nullptr)
        Caption(page.caption[0], page.caption[1], page.caption[2]);
    m_cursorRow = row;
    *page.index = 0;
    *page.previous = 0;
    m_scrollBar.SetRange(kRows, page.total, 0, 0);
    m_scrollBar.Show();
    m_screenState = page.openState;
    (this->*page.show)();
}

void OptionTopLayout::SelectRow(const RowPage& page, int32_t index, bool wrapped)
{
    page.colours[m_cursorRow].PlayAnimation("setA_text_A_color_off", kSpeed, true);
    if (wrapped) {
        m_cursorRow = index != 0 ? kLastRow : 0;
    } else if (index < *page.previous) {
        m_cursorRow = m_cursorRow > 0 ? m_cursorRow - 1 : 0;
    } else if (index > *page.previous) {
        m_cursorRow = m_cursorRow < kLastRow ? m_cursorRow + 1 : kLastRow;
    }
    *page.previous = *page.index = index;
    page.colours[m_cursorRow].PlayAnimation("setA_text_A_color_on", kSpeed, true);
    page.cursor->SetPanePosition(0.0f, kRowStep * static_cast<float>(m_cursorRow), nullptr);
    WindowAnimation("CHANGE_TEXT");
    Window(OptionRowDescription(page.descriptions, index));
    m_scrollBar.SetPosition(index, m_cursorRow);
    (this->*page.show)();
}

void OptionTopLayout::StartRowChange(const RowPage& page)
{
    LayoutObject& arrows = page.arrows[m_cursorRow];
    arrows.SetPaneVisible("opt_arrow_on_L_00", false);
    arrows.SetPaneVisible("opt_arrow_on_R_00", false);
    arrows.PlayAnimation("setA_arrow_base_in", kSpeed, true);
    WindowAnimation("CHANGE_TEXT");
    m_screenState = page.startState;
}

void OptionTopLayout::ClickRow(const RowPage& page, bool left)
{
    LayoutObject& arrows = page.arrows[m_cursorRow];
    arrows.PlayAnimation(left ? "setA_arrow_L_click" : "setA_arrow_R_click", kSpeed, true);
    arrows.SetPaneVisible("opt_arrow_on_L_00", left);
    arrows.SetPaneVisible("opt_arrow_on_R_00", !left);
    WindowAnimation("CHANGE_TEXT");
}

void OptionTopLayout::EndRowChange(const RowPage& page, bool decided)
{
    LayoutObject& arrows = page.arrows[m_cursorRow];
    if (decided) {
        arrows.SetPaneVisible("opt_arrow_on_L_00", true);
        arrows.SetPaneVisible("opt_arrow_on_R_00", true);
        arrows.PlayAnimation("setA_arrow_LR_decide", kSpeed, true);
    } else {
        arrows.PlayAnimation("setA_arrow_base_out", kSpeed, true);
    }
    WindowAnimation("CHANGE_TEXT");
    Window(OptionRowDescription(page.descriptions, *page.index));
    CaptionAnimation("CHANGE");
    m_screenState = page.endState;
    (this->*page.show)();
}

void OptionTopLayout::CloseRows(const RowPage& page)
{
    for (int32_t r = 0; r < kRows; ++r)
        page.labels[r].PlayAnimation("setA_text_A_out", kSpeed, true);
    page.cursor->StopAnimation();
    page.cursor->PlayAnimation("setA_cursor_out", kSpeed, true);
    m_plate.PlayAnimation("set_ABC_cmn_plate_out", kSpeed, true);
    WindowAnimation("FO_TEXT");
    CaptionAnimation("OUT");
    m_scrollBar.Hide();
    m_screenState = page.closeState;
}

// ---- basic page ----

void OptionTopLayout::OpenBasicPage(int32_t row, bool returning) { OpenRows(BasicPage(), row, returning); }
void OptionTopLayout::SelectBasicRow(int32_t index, bool wrapped) { SelectRow(BasicPage(), index, wrapped); }

void OptionTopLayout::StartBasicChange()
{
    StartRowChange(BasicPage());
    ShowBasicValueDescription();
    CaptionAnimation("CHANGE");
    Caption(kOptionCaptionChange);
    ShowBasicValues();
}

void OptionTopLayout::ChangeBasicValue(bool left)
{
    ClickRow(BasicPage(), left);
    ShowBasicValueDescription();
    ShowBasicValues();
}

void OptionTopLayout::EndBasicChange(bool decided)
{
    EndRowChange(BasicPage(), decided);
    Caption(kOptionCaptionBack, kOptionCaptionChange);
}

void OptionTopLayout::CloseBasicPage() { CloseRows(BasicPage()); }

// ---- graphics page ----

void OptionTopLayout::OpenGraphicPage(int32_t row) { OpenRows(GraphicPage(), row, false); }
void OptionTopLayout::SelectGraphicRow(int32_t index, bool wrapped) { SelectRow(GraphicPage(), index, wrapped); }

void OptionTopLayout::StartGraphicChange()
{
    StartRowChange(GraphicPage());
    CaptionAnimation("CHANGE");
    Caption(kOptionCaptionChange);
    ShowGraphicValues();
}

void OptionTopLayout::ChangeGraphicValue(bool left)
{
    ClickRow(GraphicPage(), left);
    ShowGraphicValues();
}

void OptionTopLayout::EndGraphicChange(bool decided)
{
    EndRowChange(GraphicPage(), decided);
    Caption(kGraphicPageCaption[0], kGraphicPageCaption[1], kGraphicPageCaption[2]);
}

void OptionTopLayout::CloseGraphicPage() { CloseRows(GraphicPage()); }

// ---- key configuration page ----

void OptionTopLayout::OpenKeyConfigPage(int32_t row)
{
    Menu::OptionManager::GetInstance()->SetKeyConfigScreenOpen(true);
    OpenRows(KeyPage(), row, false);
}

void OptionTopLayout::SelectKeyConfigRow(int32_t index, bool wrapped) { SelectRow(KeyPage(), index, wrapped); }

void OptionTopLayout::StartKeyConfigChange()
{
    StartRowChange(KeyPage());
    CaptionAnimation("CHANGE");
    Caption(kKeyChangeCaption);
    ShowKeyConfigValues();
}

void OptionTopLayout::EndKeyConfigChange(bool decided)
{
    EndRowChange(KeyPage(), decided);
    ShowKeyConfigCaption();
}

void OptionTopLayout::CloseKeyConfigPage()
{
    Menu::OptionManager::GetInstance()->SetKeyConfigScreenOpen(false);
    CloseRows(KeyPage());
}

void OptionTopLayout::ShowKeyConfigCaption() { Caption(kKeyPageCaption[0], kKeyPageCaption[1], kKeyPageCaption[2]); }

}  // namespace Layout

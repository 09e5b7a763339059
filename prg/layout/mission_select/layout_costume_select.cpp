#include "layout/mission_select/layout_costume_select.h"

#include <algorithm>

#include "layout/layout_draw_item.h"
#include "layout/layout_frame_context.h"
#include "layout/layout_input.h"
#include "layout/layout_manager.h"
#include "layout/message/msg_manager.h"
#include "layout/mission_select/costume_catalogue.h"
#include "layout/mission_select/costume_select_record.h"
#include "system/input/input.h"
#include "system/input/input_actions.h"

namespace Layout {
namespace {

using Menu::CostumeCatalogue;

constexpr float kCostumeSpeed = 1.0f;
constexpr int32_t kCostumeDrawLayer = 12;
constexpr float kCostumeRowSpacing = 66.0f;
// The accessory heading sits this far below its row's place.
constexpr float kAccessoryHeadingOffset = 330.0f;
constexpr float kCostumeScrollTrack = 462.0f;
constexpr int32_t kCostumeScrollFrameVariant = 138;
constexpr int32_t kCostumeScrollThumbVariant = 139;
constexpr int32_t kCostumeTitleVariant = 125;
constexpr int32_t kCostumeWindowVariant = 121;
constexpr int32_t kCostumeCaptionVariant = 131;
constexpr const char* kRowTemplates[LayoutCostumeSelect::kRowParts] = {
    "Null_item_name_bg_prg", "Null_cursor_prg", "Null_item_name_prg", "Null_category_cos_prg",
    "Null_category_acc_prg"};
constexpr const char* kRowParent = "Null_cos_change_all";
constexpr int32_t kCostumeHeadingText = 907;
constexpr int32_t kAccessoryHeadingText = 908;
constexpr int32_t kCostumeCharacterNames[CostumeCatalogue::kCharacterCount] = {95, 101, 98, 102};
// The caption: three messages joined by blanks, in a 128-unit buffer.
constexpr int32_t kCostumeCaptionCapacity = 128;
constexpr int32_t kCostumeCaption[] = {44, 46, 48};
constexpr int32_t kCostumeOpenHelp = 0;
// Help texts by category: costumes; glasses none worn, another worn, this
// one worn; the other accessories not worn and worn.
constexpr int32_t kHelpCostume = 838;
constexpr int32_t kHelpGlassesOther = 839;
constexpr int32_t kHelpGlassesNone = 840;
constexpr int32_t kHelpGlassesThis = 841;
constexpr int32_t kHelpAccessory = 842;
constexpr int32_t kHelpAccessoryWorn = 843;
constexpr int32_t kCostumeGlassesCategory = 1;
// What an entry shows while it is neither owned nor for sale.
constexpr const char16_t* kCostumeUnknownName = u"????????";

struct NameColour {
    uint8_t r, g, b;
};
constexpr NameColour kEquippedColour{250, 130, 70};
constexpr NameColour kCursorOwnedColour{245, 200, 160};
constexpr NameColour kCursorBuyableColour{111, 179, 255};
constexpr NameColour kOtherOwnedColour{80, 70, 70};
constexpr NameColour kOtherBuyableColour{54, 65, 143};
constexpr NameColour kUnknownColour{60, 50, 50};
constexpr const char* kCostumeNamePane = "TextBox_item_name_prg";
constexpr const char* kCostumeSignalPane = "cos_signal_use";

// Pad-0 directions: a game action or the left stick.
constexpr int32_t kCostumeActionUp = 9;
constexpr int32_t kCostumeActionDown = 10;
constexpr int32_t kCostumeActionLeft = 11;
constexpr int32_t kCostumeActionRight = 12;
constexpr int32_t kCostumeLeftStick = 0;

bool IsCostumeDirectionHeld(int32_t action, int32_t direction)
{
    const System::Input::PadEntry* pad = System::Input::GetPad(0);
    return IsActionHeld(pad, action) || System::Input::IsStickDirectionHeld(pad, kCostumeLeftStick, direction, false);
}

void SetNameColour(LayoutObject* name, const NameColour& colour)
{
    name->SetTextColor(kCostumeNamePane, colour.r, colour.g, colour.b);
}

LayoutInstance* CostumePart(const LayoutBase& layout, int32_t variant)
{
    return layout.GetPartSlot(LayoutManager::FindVariantIndex(LayoutCostumeSelect::kKind, variant));
}

}  // namespace

void LayoutCostumeSelect::Setup()
{
    drawPriority = kCostumeDrawLayer;
    m_state = kHidden;
    LayoutInstance* instance = GetLayoutInstance();
    const void* context = LayoutFrameContext();
    m_main.Setup(instance, context, kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
    m_main.SetPaneVisible("cos_chara_image", false);
    int32_t index = 0;
    for (int32_t i = 0; i < kRows; ++i) {
        const float y = -kCostumeRowSpacing * static_cast<float>(i);
        for (int32_t part = 0; part < kRowParts; ++part) {
            LayoutObject& handle = m_rows[i][part];
            handle.Setup(instance, context, kHandlePart, kRowTemplates[part], kRowParent, index++, nullptr, nullptr);
            handle.SetPanePosition(0.0f, part == kAccessoryHeading ? y + kAccessoryHeadingOffset : y, nullptr);
        }
        m_rows[i][kCostumeHeading].SetMessageText("TextBox_cos", kCostumeHeadingText, false);
        m_rows[i][kAccessoryHeading].SetMessageText("TextBox_acc", kAccessoryHeadingText, false);
    }
    for (const char* pane : {"Null_category_cos_prg", "Null_category_acc_prg", "Null_item_name_bg_prg",
                             "Null_cursor_prg", "Null_item_name_prg"})
        m_main.SetPaneVisible(pane, false);
    m_caption.Setup(CostumePart(*this, kCostumeCaptionVariant), context, kHandleFollower, "Parts_caption", nullptr, 0,
                    nullptr, instance);
    m_caption.SetPaneVisible("caption_mission_start", false);
    m_window.Setup(CostumePart(*this, kCostumeWindowVariant), context, kHandleFollower, "Parts_msg_window", nullptr, 0,
                   nullptr, instance);
    m_title.Setup(CostumePart(*this, kCostumeTitleVariant), context, kHandleFollower, "Parts_title", nullptr, 0, nullptr,
                  instance);
    m_scrollBar.Setup(instance, context, "Preset_cmn_scroll", "Preset_cmn_scroll_move", kCostumeScrollTrack,
                      CostumePart(*this, kCostumeScrollFrameVariant), CostumePart(*this, kCostumeScrollThumbVariant), 0);
}

void LayoutCostumeSelect::Cleanup()
{
    m_scrollBar.Reset();
    m_state = kHidden;
}

void LayoutCostumeSelect::Open(int32_t character, int32_t row)
{
    m_state = kOpening;
    m_main.PlayAnimation("change_cos_all_in", kCostumeSpeed, true);
    m_caption.PlayAnimation("IN", kCostumeSpeed, true);
    char16_t caption[kCostumeCaptionCapacity] = {};
    if (const Message::MsgManager* messages = Message::MsgManager::GetInstance()) {
        bool first = true;
        for (int32_t id : kCostumeCaption) {
            if (!first)
                Message::MsgManager::AppendString(caption, kCostumeCaptionCapacity, u" ", false);
            messages->AppendText(caption, kCostumeCaptionCapacity, id, first);
            first = false;
        }
    }
    m_caption.SetText("caption", caption, -1);
    m_window.PlayAnimation("IN_02", kCostumeSpeed, true);
    m_window.SetMessageText("Text_00", kCostumeOpenHelp, false);
    m_title.PlayAnimation("PAUSE_IN", kCostumeSpeed, true);
    m_title.SetPaneTexture("R_fnt_title_camera", "fnt_title_costume", 0);
    m_title.SetPaneVisible("R_mssion_base", false);
    m_title.SetPaneVisible("MISSION", false);
    m_character = character;
    m_row = row;
    Refresh(character, row);
}

void LayoutCostumeSelect::Close()
{
    m_state = kClosing;
    m_main.PlayAnimation("change_cos_all_out", kCostumeSpeed, true);
    m_main.SetPaneVisible("cos_chara_image", false);
    m_caption.PlayAnimation("OUT", kCostumeSpeed, true);
    m_window.PlayAnimation("OUT_02", kCostumeSpeed, true);
    m_title.PlayAnimation("PAUSE_OUT", kCostumeSpeed, true);
    m_firstRow = 0;
}

void LayoutCostumeSelect::MoveCursor(int32_t character, int32_t row, bool characterChanged)
{
    if (characterChanged) {
        const bool left = IsCostumeDirectionHeld(kCostumeActionLeft, System::Input::kStickLeft);
        const bool right = !left && IsCostumeDirectionHeld(kCostumeActionRight, System::Input::kStickRight);
        if (left || right) {
            m_firstRow = 0;
            m_windowRow = 0;
            m_main.PlayAnimation(left ? "chara_change_L" : "chara_change_R", kCostumeSpeed, true);
            m_main.SetPaneVisible("cos_arrow_on_L", left);
            m_main.SetPaneVisible("cos_arrow_on_R", right);
        }
    } else {
        const int32_t count = CostumeCatalogue::GetEntryCount(character);
        if (IsCostumeDirectionHeld(kCostumeActionUp, System::Input::kStickUp)) {
            if (row == count - 1)
                m_firstRow = std::max(count - kRows, 0);
            else if (row < m_firstRow)
                m_firstRow = row;
        } else if (IsCostumeDirectionHeld(kCostumeActionDown, System::Input::kStickDown)) {
            if (row == 0)
                m_firstRow = 0;
            else if (row >= m_firstRow + kRows)
                m_firstRow = row - (kRows - 1);
        }
        // The window row follows the first visible row in every case, so a
        // wrap on a list shorter than the window keeps the cursor on its entry.
        m_windowRow = row - m_firstRow;
    }
    Refresh(character, row);
    m_row = row;
    m_character = character;
}

bool LayoutCostumeSelect::IsEquipped(int32_t entry) const
{
    return m_record != nullptr && m_record->IsEntryEquipped(m_character, entry);
}

void LayoutCostumeSelect::Refresh(int32_t character, int32_t row)
{
    m_character = character;
    for (LayoutObject(&handles)[kRowParts] : m_rows) {
        for (LayoutObject& handle : handles)
            handle.SetVisible(false);
        handles[kName].SetPaneVisible("G_fnt_new", false);
        handles[kName].SetPaneVisible("TextBox_price_prg", false);
    }
    if (character >= 0 && character < CostumeCatalogue::kCharacterCount)
        m_main.SetMessageText("TextBox_00", kCostumeCharacterNames[character], false);
    const int32_t count = CostumeCatalogue::GetEntryCount(character);
    const int32_t visible = std::min(count, kRows);
    for (int32_t i = 0; i < visible && m_firstRow + i < count; ++i)
        FillRow(i, m_firstRow + i, row - m_firstRow == i);
    const int32_t accessoryRow = std::max(CostumeCatalogue::GetCostumeCount(character) - m_firstRow, 0);
    for (int32_t i = 0; i < visible; ++i) {
        if (i == accessoryRow)
            m_rows[i][kAccessoryHeading].SetVisible(true);
        else if (i == 0)
            m_rows[i][kCostumeHeading].SetVisible(true);
    }
    RefreshHelp(row);
    m_scrollBar.SetRange(kRows, count, row, m_windowRow);
    m_scrollBar.SetPosition(row, m_windowRow);
}

void LayoutCostumeSelect::FillRow(int32_t visibleRow, int32_t entry, bool cursor)
{
    LayoutObject* handles = m_rows[visibleRow];
    LayoutObject& name = handles[kName];
    handles[kBackground].SetVisible(true);
    name.SetVisible(true);
    const Menu::CostumeEntryPlace place = CostumeCatalogue::SplitEntry(m_character, entry);
    const Menu::CostumeCatalogueRow* row = CostumeCatalogue::GetRow(m_character, place.category, place.row);
    if (row == nullptr)
        return;
    const bool owned = m_record != nullptr && m_record->IsEntryOwned(m_character, entry);
    const bool unknown = !owned && row->price <= 0;
    if (unknown) {
        name.SetText(kCostumeNamePane, kCostumeUnknownName, -1);
        SetNameColour(&name, kUnknownColour);
    } else {
        name.SetMessageText(kCostumeNamePane, row->nameMessageId, false);
    }
    if (IsEquipped(entry)) {
        name.SetPaneTexture(kCostumeSignalPane, "cos_signal_use", 0);
        if (owned)
            SetNameColour(&name, kEquippedColour);
    } else {
        name.SetPaneTexture(kCostumeSignalPane, cursor ? "cos_signal_on" : "cos_signal_off", 0);
        if (owned)
            SetNameColour(&name, cursor ? kCursorOwnedColour : kOtherOwnedColour);
        else if (!unknown)
            SetNameColour(&name, cursor ? kCursorBuyableColour : kOtherBuyableColour);
    }
    if (cursor) {
        handles[kCursor].SetVisible(true);
        handles[kCursor].PlayAnimation("cursol_loop", kCostumeSpeed, true);
    }
}

void LayoutCostumeSelect::RefreshHelp(int32_t entry)
{
    const Menu::CostumeEntryPlace place = CostumeCatalogue::SplitEntry(m_character, entry);
    const Menu::CostumeCatalogueRow* row = CostumeCatalogue::GetRow(m_character, place.category, place.row);
    if (row == nullptr)
        return;
    if ((m_record == nullptr || !m_record->IsEntryOwned(m_character, entry)) && row->price <= 0) {
        m_window.SetText("Text_00", kCostumeUnknownName, -1);
        return;
    }
    const bool worn = IsEquipped(entry);
    int32_t help = worn ? kHelpAccessoryWorn : kHelpAccessory;
    if (place.category == CostumeCatalogue::kCostumeCategory)
        help = kHelpCostume;
    else if (place.category == kCostumeGlassesCategory)
        help = worn ? kHelpGlassesThis
                    : (m_record != nullptr && m_record->IsCategoryWorn(m_character, kCostumeGlassesCategory) ? kHelpGlassesOther
                                                                                                      : kHelpGlassesNone);
    m_window.SetMessageText("Text_00", help, false);
}

void LayoutCostumeSelect::SetPreviewTexture(void* texture)
{
    if (texture == nullptr)
        return;
    m_previewTexture = texture;
    m_main.SetPaneVisible("cos_chara_image", true);
}

void LayoutCostumeSelect::Update()
{
    if (m_state == kHidden || GetLayoutInstance() == nullptr)
        return;
    if (m_state == kOpening && !m_main.IsAnimationPlaying())
        m_state = kShown;
    else if (m_state == kClosing && !m_main.IsAnimationPlaying())
        m_state = kHidden;
    AdvanceWithParts();
    m_window.UpdateAnchor();
    m_caption.UpdateAnchor();
    m_title.UpdateAnchor();
    m_scrollBar.Update();
}

void LayoutCostumeSelect::QueueDraw(Graphics::RenderFrame* frame, void* /*secondScreen*/)
{
    if (m_state == kHidden || GetLayoutInstance() == nullptr)
        return;
    // The costume context binds the preview image to the layout's own item.
    if (LayoutDrawItem* item = CreateDrawItem(frame)) {
        item->costumeFlag = true;
        item->texture = m_previewTexture;
        QueueLayoutDrawItem(frame, item);
    }
    for (int32_t slot = 0; slot < kLayoutPartSlots; ++slot)
        QueueInstance(frame, GetPartSlot(slot));
}

LayoutCostumeSelect* GetCostumeSelect()
{
    LayoutManager* manager = LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetLayout<LayoutCostumeSelect>(LayoutCostumeSelect::kKind) : nullptr;
}

}  // namespace Layout

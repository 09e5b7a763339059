#include "layout/ingame_window/ingame_still_part.h"

#include "item/inventory/item_state.h"
#include "layout/layout_input.h"
#include "layout/layout_kinds.h"
#include "layout/layout_manager.h"
#include "system/milestone_report.h"

namespace Layout {
namespace {

constexpr float kStillSpeed = 1.0f;
constexpr int32_t kStillSound = 148;

struct PictureRow {
    int32_t kind;  // 0 item slot, 1 collection entry
    int32_t index;
    bool photo;
};

// The rows of the picture numbers: item slots 0-23 (slot 0 four times, the
// fallback first), the photographs and the documents of the collection.
constexpr PictureRow kPictureRows[] = {
    {0, 0, false},   {0, 0, false},   {0, 0, false},   {0, 0, false},   {0, 1, false},   {0, 2, false},
    {0, 3, false},   {0, 4, false},   {0, 5, false},   {0, 6, false},   {0, 7, false},   {0, 8, false},
    {0, 9, false},   {0, 10, false},  {0, 11, false},  {0, 12, false},  {0, 13, false},  {0, 14, false},
    {0, 15, false},  {0, 16, false},  {0, 17, false},  {0, 18, false},  {0, 19, false},  {0, 20, false},
    {0, 21, false},  {0, 22, false},  {0, 23, false},  {1, 133, true},  {1, 134, true},  {1, 135, true},
    {1, 136, true},  {1, 137, true},  {1, 138, true},  {1, 139, true},  {1, 140, true},  {1, 141, true},
    {1, 142, true},  {1, 143, true},  {1, 144, true},  {1, 145, true},  {1, 307, true},  {1, 168, false},
    {1, 171, false}, {1, 172, false}, {1, 174, false}, {1, 175, false}, {1, 176, false}, {1, 177, false},
    {1, 178, false}, {1, 179, false}, {1, 181, false}, {1, 182, false}, {1, 183, false}, {1, 184, false},
    {1, 185, false}, {1, 284, false}, {1, 285, false}, {1, 286, false}, {1, 287, false}, {1, 288, false},
    {1, 289, false}, {1, 290, false}, {1, 291, false}, {1, 292, false}, {1, 293, false}, {1, 294, false},
    {1, 295, false}, {1, 296, false}, {1, 297, false}, {1, 298, false}, {1, 299, false}, {1, 300, false},
    {1, 301, false}, {1, 302, false}, {1, 303, false}, {1, 304, false}, {1, 305, false}, {1, 306, false},
};
static_assert(sizeof(kPictureRows) / sizeof(kPictureRows[0]) == 78);

const PictureRow* FindPictureRow(int32_t kind, int32_t index)
{
    for (const PictureRow& row : kPictureRows)
        if (row.kind == kind && row.index == index)
            return &row;
    return nullptr;
}

}  // namespace

IngameStillPart::~IngameStillPart()
{
    m_handle.Clear();
    m_screenCover.Clear();
}

void IngameStillPart::Setup(LayoutInstance* instance, LayoutInstance* cover, void* frameContext)
{
    m_state = kIdle;
    m_imageKind = -1;
    m_captionId = -1;
    m_handle.Setup(instance, frameContext, kHandleLayout, nullptr, nullptr, -1, nullptr, nullptr);
    m_screenCover.Setup(cover, frameContext, kHandleFollower, "root", nullptr, -1, nullptr, instance);
}

void IngameStillPart::ShowItem(int32_t slot, bool outgame)
{
    const Item::ItemState* items = Game::Baggage::BaggageManager::GetInstance();
    Request(items->GetItemImageId(slot), items->GetItemNameTextId(slot), true, outgame);
}

void IngameStillPart::ShowCollection(int32_t entry, bool outgame)
{
    const Item::ItemState* items = Game::Baggage::BaggageManager::GetInstance();
    Request(items->GetCollectionImageId(entry), items->GetCollectionNameTextId(entry),
            items->GetCollectionKind(entry) != 1, outgame);
}

void IngameStillPart::ShowByNumber(int32_t number, bool outgame)
{
    const Item::ItemState* items = Game::Baggage::BaggageManager::GetInstance();
    const PictureRow* row = nullptr;
    for (int32_t slot = 0; slot < Item::ItemState::kItemSlotCount; ++slot) {
        if (items->GetItemIconId(slot) == number) {
            row = FindPictureRow(0, slot);
            break;  // the first slot with the number decides
        }
    }
    if (row == nullptr) {
        for (int32_t entry = 0; entry < Item::ItemState::kCollectionCount; ++entry)
            if (items->GetCollectionIconId(entry) == number)
                if (const PictureRow* named = FindPictureRow(1, entry))
                    row = named;  // the last such entry wins
    }
    if (row == nullptr)
        row = &kPictureRows[0];
    if (row->kind == 0)
        Request(items->GetItemImageId(row->index), items->GetItemNameTextId(row->index), !row->photo, outgame);
    else
        Request(items->GetCollectionImageId(row->index), items->GetCollectionNameTextId(row->index), !row->photo,
                outgame);
}

void IngameStillPart::Request(int32_t imageKind, int32_t captionId, bool itemStyle, bool outgame)
{
    LayoutManager* manager = LayoutManager::GetInstance();
    const int32_t previous = m_imageKind;
    m_state = kWaiting;
    m_outgame = outgame;
    m_imageKind = imageKind;
    m_captionId = captionId;
    m_itemStyle = itemStyle;
    if (m_requestedLoad && previous != imageKind) {
        if (manager != nullptr)
            manager->PostUnload(previous);
        m_requestedLoad = false;
    }
    // A load requested for the same kind stays requested: it is released
    // once, at the close.
    if (manager != nullptr && manager->IsLayoutLoaded(imageKind)) {
        Open();
        return;
    }
    // A number that names no layout kind is never loaded: the still opens
    // without its picture instead of waiting for good, which would hold the
    // screens that wait for it (the item list) with no way out.
    if (!IsValidLayoutKind(imageKind)) {
        Open();
        return;
    }
    if (!m_requestedLoad) {
        if (manager != nullptr)
            manager->PostLoad(imageKind);
        m_requestedLoad = true;
    }
    m_handle.SetPaneVisible("OUTGAME_STILL", false);
    m_handle.SetPaneVisible("INGAME_STILL", false);
}

void IngameStillPart::Open()
{
    m_state = kOpening;
    m_handle.SetPaneVisible("OUTGAME_STILL", m_outgame);
    m_handle.SetPaneVisible("INGAME_STILL", !m_outgame);
    for (const char* pane : {"Window_02", "cmn_msg_window_eff_00", "sfnt_msg_00", "caption_01", "Window_03",
                             "cmn_msg_window_eff_01", "sfnt_msg_01", "caption_04"})
        m_handle.SetPaneVisible(pane, false);
    for (const char* pane : {"G_img_item", "G_img_item_00"})
        m_handle.SetPaneVisible(pane, m_itemStyle);
    for (const char* pane : {"G_img_photo", "G_img_photo_00"})
        m_handle.SetPaneVisible(pane, !m_itemStyle);
    m_handle.SetMessageText("sfnt_text_name_02", m_captionId, false);
    m_handle.SetMessageText("sfnt_text_name_04", m_captionId, false);
    const char* first = m_itemStyle ? "G_img_item" : "G_img_photo";
    const char* second = m_itemStyle ? "G_img_item_00" : "G_img_photo_00";
    m_handle.BindChildLayout(first, m_imageKind, 0);
    m_handle.BindChildLayout(second, m_imageKind, 0);
    m_handle.PlayAnimation("STILL_IN", kStillSpeed, true);
    if (!m_outgame)
        PlayScreenSound(kStillSound);
    System::ReportMilestone("text window: picture of image kind %d opens", static_cast<int>(m_imageKind));
}

void IngameStillPart::Close()
{
    if (m_state == kIdle || m_state == kClosing)
        return;
    m_state = kClosing;
    m_handle.PlayAnimation("STILL_OUT", kStillSpeed, true);
}

void IngameStillPart::Hide()
{
    if (m_state == kIdle)
        return;
    m_state = kIdle;
    m_handle.SetPaneVisible("INGAME_STILL", false);
    m_handle.SetPaneVisible("OUTGAME_STILL", false);
    if (m_outgame)
        m_screenCover.SetPaneVisible("cmn_blackscreen", false);
}

void IngameStillPart::Step()
{
    LayoutManager* manager = LayoutManager::GetInstance();
    const bool done = !m_handle.IsAnimationPlaying();
    if (m_state == kWaiting) {
        if (manager != nullptr && manager->IsLayoutLoaded(m_imageKind))
            Open();
    } else if (m_state == kOpening) {
        if (done)
            m_state = kShown;
    } else if (m_state == kClosing && done) {
        if (m_requestedLoad && manager != nullptr)
            manager->PostUnload(m_imageKind);
        m_requestedLoad = false;
        m_state = kIdle;
    }
}

}  // namespace Layout

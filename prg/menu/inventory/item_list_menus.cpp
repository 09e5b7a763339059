#include "menu/inventory/item_list_menus.h"

#include "item/inventory/item_state.h"
#include "menu/menu_inside.h"
#include "system/milestone_report.h"

namespace Menu {
namespace {

using Game::Baggage::BaggageManager;

constexpr int32_t kItemTabs = 5;
constexpr int32_t kSurveyTabs = 2;
// Item kinds that can be decided.
constexpr int32_t kConsumableItem = 0;
constexpr int32_t kFilmItem = 2;
// Collection kinds that can be decided.
constexpr int32_t kPhotoEntry = 1;
constexpr int32_t kHintPictureEntry = 3;
constexpr int32_t kDocumentEntry = 4;
constexpr int32_t kRecordingEntry = 6;

const BaggageManager& ItemListBaggage()
{
    return *BaggageManager::GetInstance();
}

}  // namespace

void ItemListMenuBase::SetHandler(HandlerItemList* handler)
{
    m_handler = handler;
    Reset();
}

template <class Take, class Add>
int32_t ItemListMenuBase::FillInside(int32_t inside, int32_t count, Take take, Add add)
{
    InitInside(inside, kInsideRemembers, count, 0, true);
    int32_t added = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (!take(i))
            continue;
        AddItem(inside, i);
        ++added;
        if (m_handler != nullptr)
            add(i);
    }
    if (added == 0)
        AddItem(inside, kEmptyTab);
    return added;
}

void ItemListMenuBase::OnCursorEvent()
{
    if (m_handler == nullptr)
        return;
    const int32_t value = GetSelectedValue(GetCursorX());
    if (IsChanged()) {
        if (IsMovedLeft() || IsMovedRight())
            m_handler->OnTabChanged(GetCursorX(), GetCursorY());
        else if (value != kEmptyTab)
            m_handler->OnCursorMoved(GetCursorY(), IsMovedUp(), IsWrappedY());
    }
    if (IsDecided()) {
        SetLocked(false);
        if (value != kEmptyTab)
            OnDecided(GetCursorX(), value);
    } else if (IsCancelled()) {
        SetLocked(true);
        m_handler->OnCancel();
    }
}

void ItemListMenuBase::DecideCollection(int32_t entry, bool all)
{
    switch (ItemListBaggage().GetCollectionKind(entry)) {
    case kPhotoEntry:
        m_handler->OnViewPhoto(entry);
        break;
    case kHintPictureEntry:
        m_handler->OnViewHintPicture(entry);
        break;
    case kDocumentEntry:
        if (all)
            m_handler->OnReadDocument(entry);
        break;
    case kRecordingEntry:
        if (all)
            m_handler->OnPlayRecording(entry);
        break;
    default:
        break;
    }
}

void MenuItemList::BuildItems()
{
    const BaggageManager& baggage = ItemListBaggage();
    HandlerItemList* h = m_handler;
    CreateInsides(kInsidesAreColumns, kItemTabs, true);
    const int32_t items = FillInside(
        0, BaggageManager::kItemSlotCount, [&](int32_t i) { return baggage.GetItemCount(i) > 0; },
        [h](int32_t i) { h->AddItemEntry(i); });
    const int32_t keepsakes = FillInside(
        1, BaggageManager::kCollectionCount,
        [&](int32_t i) { return baggage.IsCollectionObtained(i) && baggage.IsYosugaCollection(i); },
        [h](int32_t i) { h->AddYosugaEntry(i); });
    const int32_t collection = FillInside(
        2, BaggageManager::kCollectionCount,
        [&](int32_t i) { return baggage.IsCollectionObtained(i) && !baggage.IsYosugaCollection(i); },
        [h](int32_t i) { h->AddCollectionEntry(i); });
    const int32_t movies = FillInside(
        3, BaggageManager::kMovieCount, [&](int32_t i) { return baggage.IsMovieWatched(i); },
        [h](int32_t i) { h->AddMovieEntry(i); });
    const int32_t memos = FillInside(
        4, BaggageManager::kMemoCount, [&](int32_t i) { return baggage.IsMemoObtained(i); },
        [h](int32_t i) { h->AddMemoEntry(i); });
    System::ReportMilestone("menu: item list holds %d item(s), %d keepsake(s), %d collection record(s), %d movie(s), "
                            "%d memo(s)",
                            items, keepsakes, collection, movies, memos);
}

void MenuItemList::OnDecided(int32_t inside, int32_t value)
{
    switch (inside) {
    case 0: {
        const int32_t kind = ItemListBaggage().GetItemCategory(value);
        if (kind == kConsumableItem)
            m_handler->OnUseItem(value);
        else if (kind == kFilmItem)
            m_handler->OnLoadFilm(value);
        break;
    }
    case 1:
    case 2:
        DecideCollection(value, true);
        break;
    case 3:
        m_handler->OnPlayMovie(value);
        break;
    default:
        m_handler->OnReadMemo(value);
        break;
    }
}

void MenuItemSurveyCameraList::BuildItems()
{
    const BaggageManager& baggage = ItemListBaggage();
    HandlerItemList* h = m_handler;
    CreateInsides(kInsidesAreColumns, kSurveyTabs, true);
    FillInside(
        0, BaggageManager::kCollectionCount, [&](int32_t i) { return baggage.IsCollectionObtained(i); },
        [h](int32_t i) { h->AddCollectionEntry(i); });
    FillInside(
        1, BaggageManager::kMemoCount, [&](int32_t i) { return baggage.IsMemoObtained(i); },
        [h](int32_t i) { h->AddMemoEntry(i); });
}

void MenuItemSurveyCameraList::OnDecided(int32_t inside, int32_t value)
{
    if (inside == 0)
        DecideCollection(value, false);
    else
        m_handler->OnReadMemo(value);
}

}  // namespace Menu

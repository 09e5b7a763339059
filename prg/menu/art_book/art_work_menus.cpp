// The art work page's two menus: the grid of a page's entries and the
// chapter top's buttons.
#include "layout/art_book/digital_art_book_manager.h"
#include "menu/art_book/state_art_work.h"
#include "menu/menu_ids.h"
#include "menu/menu_inside.h"
#include "menu/menu_services.h"

namespace Menu {
namespace {

constexpr int32_t kArtWorkSoundCursor = 384;
constexpr int32_t kArtWorkSoundDecide = 385;
constexpr int32_t kArtWorkSoundBack = 386;
// Pad 0: the shoulders (with repeat), left and right (pressed), the
// stick's left and right (with repeat) and the sound track button.
constexpr int32_t kArtWorkActionPrevious = 7;
constexpr int32_t kArtWorkActionNext = 8;
constexpr int32_t kArtWorkActionLeft = 11;
constexpr int32_t kArtWorkActionRight = 12;
constexpr int32_t kArtWorkActionStickLeft = 2;
constexpr int32_t kArtWorkActionStickRight = 3;
constexpr int32_t kArtWorkActionSoundTrack = 13;

}  // namespace

void RaiseArtWorkPageActions(HandlerDigitalArtBookArtWork& handler)
{
    MenuServices* services = GetMenuServices();
    if (services->IsActionPressed(kArtWorkActionSoundTrack))
        handler.OnArtWorkSoundTrack();
    else if (services->IsActionRepeated(kArtWorkActionPrevious) || services->IsActionPressed(kArtWorkActionLeft) ||
             services->IsActionRepeated(kArtWorkActionStickLeft))
        handler.OnPrevious();
    else if (services->IsActionRepeated(kArtWorkActionNext) || services->IsActionPressed(kArtWorkActionRight) ||
             services->IsActionRepeated(kArtWorkActionStickRight))
        handler.OnNext();
}

// ---- the page's grid ----

MenuDigitalArtBookArtWork::MenuDigitalArtBookArtWork() : MenuBase(kMenuDigitalArtBookArtWork) {}

void MenuDigitalArtBookArtWork::Setup(HandlerDigitalArtBookArtWork* handler, int32_t category, int32_t page)
{
    m_handler = handler;
    m_category = category;
    m_page = page;
    ClearCursorMemory(GetMenuId());
    Reset();
    m_lastColumn = GetCursorX();
    m_lastRow = GetCursorY();
}

void MenuDigitalArtBookArtWork::Clear()
{
    m_entries.clear();
    m_entries.shrink_to_fit();
    MenuBase::Clear();
}

void MenuDigitalArtBookArtWork::BuildItems()
{
    Layout::ArtBookEntryList page;
    m_entries.clear();
    if (const Layout::DigitalArtBookManager* book = Layout::DigitalArtBookManager::GetInstance())
        book->GetPageEntries(m_category, m_page, page);
    CreateInsides(kInsidesAreRows, kRows, false);
    for (int32_t r = 0; r < kRows; ++r) {
        InitInside(r, kInsidePlain, kColumns, 0, false);
        for (int32_t c = 0; c < kColumns; ++c) {
            const Layout::DigitalArtBookEntry* found = nullptr;
            for (const Layout::DigitalArtBookEntry& entry : page)
                if (entry.column == c && entry.row == r) {
                    found = &entry;
                    break;
                }
            if (found == nullptr) {
                AddItem(r, kNoItem);
                AddUnavailableCell(c, r);
                continue;
            }
            AddItem(r, static_cast<int32_t>(m_entries.size()));
            m_entries.push_back(*found);
        }
    }
}

const Layout::DigitalArtBookEntry* MenuDigitalArtBookArtWork::GetEntry(int32_t item) const
{
    return item >= 0 && item < GetItemCount() ? &m_entries[static_cast<size_t>(item)] : nullptr;
}

void MenuDigitalArtBookArtWork::OnCursorEvent()
{
    if (m_handler == nullptr)
        return;
    MenuServices* services = GetMenuServices();
    if (IsDecided()) {
        SetCursor(m_lastColumn, m_lastRow, 0, false, true);
        SetLocked(false);
        m_handler->OnArtWorkDecided(GetCursorItem());
        services->PlaySe(kArtWorkSoundDecide);
    } else if (IsCancelled()) {
        SetCursor(m_lastColumn, m_lastRow, 0, false, true);
        SetLocked(false);
        m_handler->OnArtWorkCancel();
        services->PlaySe(kArtWorkSoundBack);
    } else if (IsChanged()) {
        const bool moved = GetCursorX() != m_lastColumn || GetCursorY() != m_lastRow;
        m_lastColumn = GetCursorX();
        m_lastRow = GetCursorY();
        m_handler->OnArtWorkCursorMoved(GetCursorItem());
        SetChanged(false);
        if (moved)
            services->PlaySe(kArtWorkSoundCursor);
    } else {
        RaiseArtWorkPageActions(*m_handler);
    }
}

// ---- the chapter top's buttons ----

MenuDigitalArtBookChapterTop::MenuDigitalArtBookChapterTop() : MenuBase(kMenuDigitalArtBookChapterTop) {}

void MenuDigitalArtBookChapterTop::Setup(HandlerDigitalArtBookArtWork* handler)
{
    m_handler = handler;
    ClearCursorMemory(GetMenuId());
    Reset();
}

void MenuDigitalArtBookChapterTop::OnCursorEvent()
{
    if (m_handler == nullptr)
        return;
    if (IsDecided()) {
        SetLocked(false);
        return;
    }
    if (IsCancelled()) {
        SetLocked(false);
        m_handler->OnArtWorkCancel();
        GetMenuServices()->PlaySe(kArtWorkSoundBack);
        return;
    }
    RaiseArtWorkPageActions(*m_handler);
}

}  // namespace Menu

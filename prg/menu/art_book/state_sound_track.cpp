#include "menu/art_book/state_sound_track.h"

#include "layout/art_book/dab_layout_aliases.h"
#include "layout/art_book/sound_track/dab_sound_track_base_layout.h"
#include "layout/art_book/digital_art_book_manager.h"
#include "layout/layout_input.h"
#include "layout/art_book/sound_track/sound_track_table.h"
#include "menu/menu_ids.h"
#include "menu/menu_inside.h"
#include "menu/menu_services.h"
#include "system/input/input.h"

namespace Menu {
namespace {

constexpr int32_t kTrackSoundDecide = 385;
constexpr int32_t kTrackSoundBack = 386;
// Pad 0: the shoulders change the category, action 4 toggles the loop.
constexpr int32_t kActionPreviousCategory = 7;
constexpr int32_t kActionNextCategory = 8;
constexpr int32_t kActionLoop = 4;
constexpr int32_t kTrackActionUp = 9;
constexpr int32_t kTrackActionDown = 10;
// The art book's screen set and the caption layout the page waits for.
constexpr int32_t kArtBookScreenSet = 7;
constexpr int32_t kArtBookCaptionKind = 153;

bool IsTrackDirectionHeld()
{
    const System::Input::PadEntry* pad = System::Input::GetPad(0);
    return Layout::IsActionHeld(pad, kTrackActionUp) || Layout::IsActionHeld(pad, kTrackActionDown);
}

int32_t CurrentArtBookCategory()
{
    const Layout::DigitalArtBookManager* manager = Layout::DigitalArtBookManager::GetInstance();
    return manager != nullptr ? manager->chapter : 0;
}

}  // namespace

MenuDigitalArtBookSoundTrack::MenuDigitalArtBookSoundTrack() : MenuBase(kMenuDigitalArtBookSoundTrack) {}

void MenuDigitalArtBookSoundTrack::Setup(HandlerDigitalArtBookSoundTrack* handler, int32_t category)
{
    m_handler = handler;
    Reset();
    SetAxisLock(kAxisLockHorizontal);
    SetCursorColumn(category, 0, true, true);
    SetCursorRow(0, 0, true, true);
    SetLocked(false);
}

void MenuDigitalArtBookSoundTrack::BuildItems()
{
    CreateInsides(kInsidesAreColumns, kSoundTrackCategoryCount, false);
    for (int32_t c = 0; c < kSoundTrackCategoryCount; ++c) {
        const int32_t count = SoundTrackCount(c);
        InitInside(c, kInsidePlain, count > 0 ? count : 1, 0, true);
        if (count == 0)
            AddItem(c, kEmptyColumn);
        for (int32_t i = 0; i < count; ++i)
            AddItem(c, i);
    }
}

void MenuDigitalArtBookSoundTrack::OnCursorEvent()
{
    if (m_handler == nullptr)
        return;
    MenuServices* services = GetMenuServices();
    m_changedByShoulder = false;
    bool leftward = false;
    const int32_t column = GetCursorX();
    int32_t target = column;
    if (services->IsActionRepeated(kActionPreviousCategory)) {
        m_changedByShoulder = true;
        leftward = true;
        target = column > 0 ? column - 1 : 0;
    } else if (services->IsActionRepeated(kActionNextCategory)) {
        m_changedByShoulder = true;
        target = column < kSoundTrackCategoryCount - 1 ? column + 1 : column;
    }
    // The shoulder's change is reported here and now, not again next frame.
    const bool shoulderMoved = target != column;
    if (shoulderMoved)
        SetCursorColumn(target, 0, false, true);
    if (shoulderMoved || IsChanged()) {
        if (m_changedByShoulder)
            m_handler->OnAlbumChanged(GetCursorX(), GetCursorY(), leftward);
        else if (GetInsideItem(GetCursorX(), GetCursorY()) != kEmptyColumn)
            m_handler->OnTrackCursorMoved(GetCursorY(), IsMovedUp());
    }
    if (services->IsActionPressed(kActionLoop))
        m_handler->OnLoopToggled();
    if (IsCancelled()) {
        m_handler->OnSoundTrackCancel();
        services->PlaySe(kTrackSoundBack);
        SetLocked(false);
    }
    if (IsDecided() && !IsTrackDirectionHeld()) {
        m_handler->OnTrackDecided(SoundTrackGetStreamId(GetCursorX(), GetCursorY()),
                                  SoundTrackGetSecondId(GetCursorX(), GetCursorY()));
        services->PlaySe(kTrackSoundDecide);
    }
    SetLocked(false);
}

StateDigitalArtBookSoundTrack::StateDigitalArtBookSoundTrack() : MenuStateBase(kStateDigitalArtBookSoundTrack) {}

void StateDigitalArtBookSoundTrack::Enter()
{
    m_menu.Setup(this, CurrentArtBookCategory());
    m_step = kWaiting;
}

void StateDigitalArtBookSoundTrack::Update()
{
    if (m_layout != nullptr && m_layout->IsBusy())
        return;
    if (m_applyRequest) {
        m_applyRequest = false;
        ApplyRequest();
        return;
    }
    MenuServices* services = GetMenuServices();
    switch (m_step) {
    case kWaiting:
        if (services->IsSetLoaded(kArtBookScreenSet) && services->IsLayoutLoaded(kArtBookCaptionKind)) {
            m_layout = Layout::DABSoundTrackBaseLayout::GetLayout();
            if (m_layout != nullptr)
                m_layout->Open();
            m_step = kRunning;
        }
        break;
    case kRunning:
        m_menu.Update();
        break;
    case kClosing:
        // The layout has finished closing once it is no longer busy.
        m_step = kLeaving;
        break;
    case kLeaving:
        RequestBack();
        m_applyRequest = true;
        break;
    default:
        break;
    }
}

void StateDigitalArtBookSoundTrack::OnAlbumChanged(int32_t category, int32_t row, bool leftward)
{
    if (m_layout != nullptr)
        Layout::ChangeAlbum(*m_layout, category, row, leftward);
}

void StateDigitalArtBookSoundTrack::OnTrackCursorMoved(int32_t row, bool movedUp)
{
    if (m_layout != nullptr)
        m_layout->MoveCursor(row, movedUp);
}

void StateDigitalArtBookSoundTrack::OnSoundTrackCancel()
{
    if (m_layout != nullptr)
        m_layout->Close();
    m_step = kClosing;
}

void StateDigitalArtBookSoundTrack::OnTrackDecided(int32_t stream, int32_t /*secondId*/)
{
    if (m_layout != nullptr)
        Layout::PlayTrack(*m_layout, stream);
}

void StateDigitalArtBookSoundTrack::OnLoopToggled()
{
    if (m_layout != nullptr)
        m_layout->ToggleLoop();
}

}  // namespace Menu

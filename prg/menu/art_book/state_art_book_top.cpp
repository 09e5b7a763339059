#include "menu/art_book/state_art_book_top.h"

#include "system/platform/share_features.h"
#include "layout/art_book/dab_layout_aliases.h"
#include "layout/art_book/digital_art_book_manager.h"
#include "layout/common/layout_common_fade.h"
#include "layout/common/layout_common_loading.h"
#include "layout/common/layout_common_window.h"
#include "menu/art_book/art_book_caption.h"
#include "menu/menu_ids.h"
#include "menu/menu_inside.h"
#include "menu/menu_services.h"
#include "system/milestone_report.h"

namespace Menu {
namespace {

constexpr int32_t kArtBookTopSoundCursor = 384;
constexpr int32_t kArtBookTopSoundDecide = 385;
constexpr int32_t kArtBookTopSoundBack = 386;
constexpr int32_t kArtBookTopActionPrevious = 7;
constexpr int32_t kArtBookTopActionNext = 8;
constexpr int32_t kArtBookTopActionSoundTrack = 13;
constexpr int32_t kArtBookTopCategoryCount = 4;
constexpr int32_t kArtBookTopChapterRows = 5;
// The chapter list's gap between the chapters and the sound track.
constexpr int32_t kArtBookTopChapterGapRow = 3;
// Frames the loading screen stays before the top opens.
constexpr int32_t kArtBookTopLoadingFrames = 180;
// Screen sets of the top page and of the sound track.
constexpr int32_t kArtBookTopScreenSet = 5;
constexpr int32_t kSoundTrackScreenSet = 7;
constexpr int32_t kArtWorkState = kStateDigitalArtBookArtWork;
constexpr int32_t kSoundTrackState = kStateDigitalArtBookSoundTrack;
// The leave question, in the art book's window.
constexpr int32_t kArtBookTopLeaveQuestion = 20015;
constexpr uint32_t kArtBookTopLeaveWindowMode = 3;

}  // namespace

// ---- the menus ----

MenuDigitalArtBookTop::MenuDigitalArtBookTop() : MenuBase(kMenuDigitalArtBookTop) {}

void MenuDigitalArtBookTop::Setup(HandlerDigitalArtBook* handler)
{
    m_handler = handler;
    ClearCursorMemory(GetMenuId());
    Reset();
}

void MenuDigitalArtBookTop::BuildItems()
{
    CreateInsides(kInsidesAreRows, 1, false);
    InitInside(0, kInsidePlain, kArtBookTopCategoryCount, 0, false);
    for (int32_t c = 0; c < kArtBookTopCategoryCount; ++c)
        AddItem(0, c);
    AddUnavailableCell(0, kArtBookTopChapterGapRow);
    SetAxisLock(kAxisLockHorizontal);
}

void MenuDigitalArtBookTop::ProcessInput()
{
    UpdateInput();
    MenuServices* services = GetMenuServices();
    const int32_t column = GetCursorX();
    int32_t target = column;
    if (services->IsActionRepeated(kArtBookTopActionPrevious) && column > 0)
        target = column - 1;
    else if (services->IsActionRepeated(kArtBookTopActionNext) && column < kArtBookTopCategoryCount - 1)
        target = column + 1;
    // The change is reported once, with its sound, by OnCursorEvent.
    m_shoulderMoved = target != column;
    if (m_shoulderMoved)
        SetCursorColumn(target, 0, false, true);
}

void MenuDigitalArtBookTop::OnCursorEvent()
{
    if (m_handler == nullptr)
        return;
    MenuServices* services = GetMenuServices();
    if (IsChanged() || m_shoulderMoved) {
        m_shoulderMoved = false;
        m_handler->OnCategoryMoved(GetCursorX());
        services->PlaySe(kArtBookTopSoundCursor);
    }
    if (IsDecided()) {
        m_handler->OnCategoryDecided();
        services->PlaySe(kArtBookTopSoundDecide);
    }
    if (IsCancelled()) {
        m_handler->OnTopCancel();
        services->PlaySe(kArtBookTopSoundBack);
    }
    SetLocked(false);
}

MenuDigitalArtBookChapter::MenuDigitalArtBookChapter() : MenuBase(kMenuDigitalArtBookChapter) {}

void MenuDigitalArtBookChapter::Setup(HandlerDigitalArtBook* handler)
{
    m_handler = handler;
    ClearCursorMemory(GetMenuId());
    Reset();
}

void MenuDigitalArtBookChapter::BuildItems()
{
    CreateInsides(kInsidesAreColumns, 1, false);
    InitInside(0, kInsidePlain, kArtBookTopChapterRows, 0, false);
    for (int32_t r = 0; r < kArtBookTopChapterRows; ++r)
        AddItem(0, r);
    AddUnavailableCell(0, kArtBookTopChapterGapRow);
}

void MenuDigitalArtBookChapter::OnCursorEvent()
{
    if (m_handler == nullptr)
        return;
    MenuServices* services = GetMenuServices();
    // The handler plays the decide sound of the sound track row.
    if (services->IsActionPressed(kArtBookTopActionSoundTrack))
        m_handler->OnSoundTrackChosen();
    if (IsChanged())
        m_handler->OnChapterMoved(GetCursorY());
    if (IsDecided()) {
        switch (GetCursorY()) {
        case 0:
            m_handler->OnChapter0Decided();
            break;
        case 1:
            m_handler->OnChapter1Decided();
            break;
        case 2:
            m_handler->OnChapter2Decided();
            break;
        case kSoundTrackRow:
            m_handler->OnSoundTrackChosen();
            break;
        default:
            break;
        }
    }
    SetLocked(false);
}

// ---- the state ----

StateDigitalArtBookTop::StateDigitalArtBookTop() : MenuStateBase(kStateDigitalArtBookTop) {}

StateDigitalArtBookTop::~StateDigitalArtBookTop()
{
    m_categories.Clear();
    m_chapters.Clear();
}

void StateDigitalArtBookTop::Enter()
{
    m_categories.Setup(this);
    m_chapters.Setup(this);
    m_step = kLoadingScreen;
    m_choice = kNoChoice;
    if (Layout::LayoutCommonLoading* loading = Layout::GetCommonLoading())
        loading->Show();
    m_loadingFrames = kArtBookTopLoadingFrames;
    if (System::AreShareFeaturesEnabled())
        System::SetShareFeaturesEnabled(false);
}

void StateDigitalArtBookTop::Exit()
{
    m_categories.Clear();
    m_chapters.Clear();
}

void StateDigitalArtBookTop::Update()
{
    if (m_topLayout != nullptr && m_topLayout->IsBusy())
        return;
    if (m_applyRequest) {
        m_applyRequest = false;
        ApplyRequest();
        return;
    }
    MenuServices* services = GetMenuServices();
    switch (m_step) {
    case kLoadingScreen:
        if (--m_loadingFrames < 0) {
            if (Layout::LayoutCommonLoading* loading = Layout::GetCommonLoading())
                loading->Hide(false);
            if (Layout::LayoutCommonFade* fade = Layout::GetCommonFade())
                fade->Reset();
            m_step = kRequestSets;
        }
        break;
    case kRequestSets:
        services->RequestLoadSet(kSoundTrackScreenSet);
        services->RequestLoadSet(kArtBookTopScreenSet);
        m_step = kOpen;
        break;
    case kOpen:
        if (services->IsSetLoaded(kArtBookTopScreenSet))
            OpenLayouts();
        break;
    case kLeavingToChild:
        if (m_captionLayout == nullptr || !m_captionLayout->IsBusy()) {
            m_applyRequest = true;
            m_topLayout = nullptr;
            m_captionLayout = nullptr;
            m_soundTrackLayout = nullptr;
            RequestPush(m_choice == kSoundTrackChoice ? kSoundTrackState : kArtWorkState);
        }
        break;
    case kLeaveConfirmation:
        UpdateLeaveConfirmation();
        break;
    case kLeavingArtBook:
        services->RequestUnloadSet(kArtBookTopScreenSet);
        if (m_soundTrackLayout != nullptr)
            m_soundTrackLayout->Cleanup();
        services->RequestUnloadSet(kSoundTrackScreenSet);
        // The unload destroys these layouts before the next update, which
        // would otherwise ask the top layout whether it is busy.
        m_topLayout = nullptr;
        m_captionLayout = nullptr;
        m_soundTrackLayout = nullptr;
        m_applyRequest = true;
        System::SetShareFeaturesEnabled(true);
        RequestBack();
        m_step = kNone;
        break;
    case kRunning:
        m_categories.Update();
        m_chapters.Update();
        break;
    default:
        break;
    }
}

void StateDigitalArtBookTop::OpenLayouts()
{
    m_soundTrackLayout = Layout::DABSoundTrackBaseLayout::GetLayout();
    m_topLayout = Layout::DABTopLayout::GetLayout();
    m_captionLayout = Layout::DABCaptionLayout::GetLayout();
    if (m_topLayout != nullptr) {
        m_topLayout->Open();
        Layout::ShowChapterCursor(*m_topLayout, m_chapters.GetCursorY());
    }
    if (m_captionLayout != nullptr) {
        SetArtBookTopCaption(m_captionLayout, m_soundTrackLayout);
        Layout::Show(*m_captionLayout);
    }
    m_step = kRunning;
}

void StateDigitalArtBookTop::UpdateLeaveConfirmation()
{
    if (Layout::IsCommonWindowDABOpen())
        return;
    if (Layout::IsCommonWindowDABYes()) {
        if (m_topLayout != nullptr)
            m_topLayout->Close();
        if (m_captionLayout != nullptr)
            Layout::Hide(*m_captionLayout);
        m_step = kLeavingArtBook;
    } else if (Layout::IsCommonWindowDABNo()) {
        m_categories.SetLocked(false);
        m_chapters.SetLocked(false);
        SetNoticeEnabled(true);
        m_step = kRunning;
    }
}

void StateDigitalArtBookTop::SetNoticeEnabled(bool enabled)
{
    if (m_soundTrackLayout != nullptr)
        m_soundTrackLayout->noticeEnabled = enabled;
}

void StateDigitalArtBookTop::OnCategoryMoved(int32_t column)
{
    System::ReportMilestone("art book: category %d", column);
    if (m_topLayout != nullptr)
        Layout::SelectCategory(*m_topLayout, column);
}

void StateDigitalArtBookTop::OnTopCancel()
{
    if (m_step != kRunning)
        return;
    Layout::OpenCommonWindowDAB(kArtBookTopLeaveQuestion, kArtBookTopLeaveWindowMode, -1, 0);
    m_step = kLeaveConfirmation;
    SetNoticeEnabled(false);
}

void StateDigitalArtBookTop::OnChapterMoved(int32_t row)
{
    if (m_topLayout != nullptr)
        Layout::MoveChapterCursor(*m_topLayout, row);
    GetMenuServices()->PlaySe(kArtBookTopSoundCursor);
}

void StateDigitalArtBookTop::CloseForChild()
{
    if (m_topLayout != nullptr)
        m_topLayout->Close();
    if (m_captionLayout != nullptr)
        Layout::Hide(*m_captionLayout);
    m_step = kLeavingToChild;
}

void StateDigitalArtBookTop::DecideChapter(int32_t row)
{
    if (m_step != kRunning)
        return;
    if (Layout::DigitalArtBookManager* book = Layout::DigitalArtBookManager::GetInstance()) {
        book->chapter = m_categories.GetCursorX();
        book->book = row;
        book->SelectBook(row);
    }
    CloseForChild();
    m_choice = row;
}

void StateDigitalArtBookTop::OnSoundTrackChosen()
{
    if (m_step != kRunning)
        return;
    CloseForChild();
    if (Layout::DigitalArtBookManager* book = Layout::DigitalArtBookManager::GetInstance())
        book->chapter = m_categories.GetCursorX();
    GetMenuServices()->PlaySe(kArtBookTopSoundDecide);
    m_choice = kSoundTrackChoice;
}

}  // namespace Menu

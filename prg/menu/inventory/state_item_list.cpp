#include "menu/inventory/state_item_list.h"

#include "game/player/player_object.h"
#include "item/inventory/item_state.h"
#include "layout/common/common_background.h"
#include "layout/inventory/inventory_menu_top_layout.h"
#include "layout/inventory/layout_inventory_item.h"
#include "layout/screen_data/inventory_subtitle_data_manager.h"
#include "layout/common/layout_common_window.h"
#include "layout/common/layout_hint_picture.h"
#include "layout/ingame_window/layout_ingame_window.h"
#include "layout/message/msg_manager.h"
#include "menu/inventory/inventory_movie.h"
#include "menu/menu_services.h"

namespace Menu {
namespace {

using Game::Baggage::BaggageManager;

constexpr int32_t kItemSoundCursor = 384;
constexpr int32_t kItemSoundDecide = 385;
constexpr int32_t kItemSoundCancel = 386;
constexpr int32_t kItemSoundRefused = 387;
constexpr int32_t kItemSoundLifeRecovery = 149;
// The yes/no questions: use the item, load the film.
constexpr int32_t kUseItemQuestion = 318;
constexpr int32_t kLoadFilmQuestion = 319;
// A yes/no question whose cursor starts on its second choice.
constexpr uint32_t kItemQuestionMode = 0x20003;
constexpr int32_t kItemQuestionAutoTimer = -1;
constexpr int32_t kItemQuestionHold = 0;
// The item slots whose use shows their own recovery.
constexpr int32_t kWetRecoverySlot = 2;
constexpr int32_t kHideGaugeRecoverySlot = 9;
// The caption of a photograph or a recording.
constexpr int32_t kStillCaption = 46;
// Decide and cancel, read while a medium is shown.
constexpr int32_t kItemActionDecide = 40;
constexpr int32_t kItemActionCancel = 41;
// The recording's music fade-out, and the inventory's music played after it.
constexpr float kRecordingStopFadeMs = 200.0f;
constexpr int32_t kInventoryMusic = 815;
// The documents (collection kind 4), marked seen when they are read.
constexpr int32_t kDocumentKind = 4;
// Survey mode's background layout.
constexpr int32_t kSurveyBackgroundKind = 0;

BaggageManager* ItemBaggage()
{
    return BaggageManager::GetInstance();
}

const char16_t* ItemMessageText(int32_t id)
{
    const Message::MsgManager* messages = Message::MsgManager::GetInstance();
    return messages != nullptr ? messages->GetText(id) : nullptr;
}

bool DecideOrCancelPressed()
{
    MenuServices* services = GetMenuServices();
    return services->IsActionPressed(kItemActionDecide) || services->IsActionPressed(kItemActionCancel);
}

}  // namespace

int32_t StepRecordingSubtitle(const Layout::SubtitleLine* lines, int32_t* index, int32_t* frame)
{
    int32_t shown = -1;
    const Layout::SubtitleLine& line = lines[*index];
    if (line.messageId != -1 && *frame >= line.startFrame) {
        shown = line.messageId;
        ++*index;
    }
    ++*frame;
    return shown;
}

StateItemList::~StateItemList()
{
    GetMenuServices()->RequestReleaseLayout(Layout::LayoutIngameWindow::kOutgameKind);
}

ItemListMenuBase& StateItemList::ActiveMenu()
{
    return m_surveyMode ? static_cast<ItemListMenuBase&>(m_surveyList) : m_itemList;
}

Layout::LayoutIngameWindow* StateItemList::FindWindow()
{
    if (m_window == nullptr)
        m_window = m_windowOverride != nullptr ? m_windowOverride : Layout::GetOutgameTextWindow();
    return m_window;
}

void StateItemList::RefreshText()
{
    if (m_top != nullptr && m_item != nullptr) {
        m_top->SetMessage(m_item->GetSelectedMessageId());
        m_top->SetCaptionText(m_item->BuildCaption());
    }
}

void StateItemList::Enter()
{
    m_viewMode = kViewList;
    m_requestPending = false;
    m_startView = false;
    m_confirmKind = kConfirmNone;
    m_top = m_topOverride != nullptr ? m_topOverride : Layout::GetInventoryMenuTop();
    m_item = m_itemOverride != nullptr ? m_itemOverride : Layout::GetInventoryItem();
    if (m_surveyMode) {
        m_surveyList.SetHandler(this);
        if (Layout::CommonBackground* background = Layout::GetCommonBackground())
            background->Show(true);
        if (m_top != nullptr)
            m_top->OpenMapTitle();
    } else {
        m_itemList.SetHandler(this);
        if (m_top != nullptr)
            m_top->ShowPageTitle(Layout::InventoryMenuTopLayout::kPageItems, true);
    }
    if (m_item != nullptr) {
        m_item->SetSurveyMode(m_surveyMode);
        m_item->Open(ActiveMenu().GetCursorX(), ActiveMenu().GetCursorY());
    }
    RefreshText();
    m_hint = m_hintOverride != nullptr ? m_hintOverride : Layout::GetHintPicture();
    GetMenuServices()->RequestLoadLayout(Layout::LayoutIngameWindow::kOutgameKind, false);
}

void StateItemList::Exit()
{
    BaggageManager* baggage = ItemBaggage();
    for (int32_t slot = 0; slot < BaggageManager::kItemSlotCount; ++slot)
        if (baggage->GetItemCount(slot) > 0)
            baggage->SetItemSeen(slot, 1);
    for (int32_t entry = 0; entry < BaggageManager::kCollectionCount; ++entry)
        if (baggage->IsCollectionObtained(entry) && baggage->GetCollectionKind(entry) != kDocumentKind)
            baggage->SetCollectionSeen(entry, 1);
    for (int32_t movie = 0; movie < BaggageManager::kMovieCount; ++movie)
        if (baggage->IsMovieWatched(movie))
            baggage->SetMovieSeen(movie, 1);
    m_itemList.Clear();
    m_surveyList.Clear();
    if (m_top != nullptr)
        m_top->Cleanup();
    if (m_item != nullptr)
        m_item->Cleanup();
    if (m_hint != nullptr)
        m_hint->Cleanup();
    MenuServices* services = GetMenuServices();
    if (m_window != nullptr) {
        m_window->SetNextPlaceShown(true);
        services->RequestReleaseLayout(Layout::LayoutIngameWindow::kOutgameKind);
        m_window = nullptr;
    }
    if (m_surveyMode)
        services->RequestDestroyLayout(kSurveyBackgroundKind);
    services->RequestDestroyLayout(Layout::LayoutInventoryItem::kKind);
    m_item = nullptr;
}

void StateItemList::Confirm()
{
    if (!Layout::GetCommonWindowResultFlag()) {
        m_confirmKind = kConfirmNone;
        return;
    }
    BaggageManager* baggage = ItemBaggage();
    if (m_confirmKind == kConfirmUseItem) {
        baggage->UseItem(m_confirmSlot);
        if (m_top != nullptr) {
            if (m_confirmSlot == kWetRecoverySlot) {
                m_top->PlayWetRecovery();
            } else if (m_confirmSlot == kHideGaugeRecoverySlot) {
                m_top->PlayHideGaugeRecovery();
            } else {
                m_top->PlayLifeRecovery();
                GetMenuServices()->PlaySe(kItemSoundLifeRecovery);
            }
        }
        m_itemList.Clear();
        if (m_item != nullptr)
            m_item->ClearTabs();
        m_itemList.SetHandler(this);
        if (m_item != nullptr)
            m_item->SetSelectedIndex(m_itemList.GetCursorY());
    } else {
        baggage->EquipFilmOfItem(m_confirmSlot);
        if (m_top != nullptr)
            m_top->RefreshFilm();
    }
    m_confirmKind = kConfirmNone;
}

void StateItemList::Update()
{
    if (Layout::LayoutIngameWindow* window = FindWindow()) {
        window->SetMenuMode(true);
        window->SetNextPlaceShown(false);
    }
    if ((m_top != nullptr && m_top->IsBusy()) || (m_item != nullptr && m_item->IsBusy()) ||
        (m_hint != nullptr && m_hint->IsBusy()) || (m_window != nullptr && m_window->IsStillBusy()))
        return;
    if (m_confirmKind != kConfirmNone) {
        if (!Layout::IsCommonWindowOpen())
            Confirm();
        return;
    }
    if (m_requestPending) {
        m_requestPending = false;
        if (m_window != nullptr)
            m_window->SetMenuMode(false);
        ApplyRequest();
        return;
    }
    if (m_startView) {
        StartView();
        m_startView = false;
        return;
    }
    UpdateView();
}

void StateItemList::EndRecording()
{
    GetMenuServices()->PlayMusic(kInventoryMusic);
    if (m_window != nullptr) {
        m_window->CloseStill();
        m_window->CloseSubtitle();
    }
    if (m_top != nullptr)
        m_top->PlayCaptionOut();
    m_viewMode = kViewList;
    m_startView = true;
}

void StateItemList::UpdateView()
{
    const bool fullTextOpen = m_window != nullptr && m_window->IsFullTextOpen();
    switch (m_viewMode) {
    case kViewList:
        ActiveMenu().Update();
        break;
    case kViewPhoto:
        if (DecideOrCancelPressed()) {
            if (m_window != nullptr)
                m_window->CloseStill();
            if (m_top != nullptr)
                m_top->FadeTextOut();
            m_viewMode = kViewList;
            m_startView = true;
        }
        break;
    case kViewHintPicture:
        if (DecideOrCancelPressed()) {
            if (m_hint != nullptr)
                m_hint->Close();
            m_viewMode = kViewList;
            m_startView = true;
        }
        break;
    case kViewRecording:
        if (DecideOrCancelPressed()) {
            GetMenuServices()->StopMusic(kRecordingStopFadeMs);
            EndRecording();
        } else if (GetMenuServices()->IsMusicBusy()) {
            const Layout::SubtitleRecord& record = Layout::InventorySubtitleDataManager::FindRecording(m_collectionEntry);
            const int32_t line = StepRecordingSubtitle(record.lines, &m_subtitleIndex, &m_subtitleFrame);
            if (line >= 0 && m_window != nullptr)
                m_window->ShowSubtitle(line);
        } else {
            EndRecording();
        }
        break;
    case kViewMovieRequested:
        if (StartPreparedInventoryMovie(ItemBaggage()->GetMovieRequestId(m_movieEntry)))
            m_viewMode = kViewMoviePlaying;
        break;
    case kViewMoviePlaying:
        // The list stayed open under the movie.
        if (EndFinishedInventoryMovie())
            m_viewMode = kViewList;
        break;
    case kViewMemo:
        if (m_top != nullptr)
            m_top->PlayCaptionOut();
        [[fallthrough]];
    case kViewDocument:
        if (!fullTextOpen) {
            m_startView = true;
            m_viewMode = kViewList;
        }
        break;
    default:
        break;
    }
}

void StateItemList::StartView()
{
    switch (m_viewMode) {
    case kViewList:
        if (m_top != nullptr)
            m_top->ShowText();
        if (m_item != nullptr)
            m_item->Open(ActiveMenu().GetCursorX(), ActiveMenu().GetCursorY());
        RefreshText();
        break;
    case kViewPhoto:
    case kViewRecording:
        if (m_window != nullptr)
            m_window->ShowStill(m_collectionEntry);
        if (m_top != nullptr) {
            m_top->SetCaptionText(ItemMessageText(kStillCaption));
            if (m_viewMode == kViewPhoto)
                m_top->FadeTextIn();
            else
                m_top->PlayCaptionIn();
        }
        if (m_viewMode == kViewRecording) {
            GetMenuServices()->PlayMusic(Layout::InventorySubtitleDataManager::FindRecording(m_collectionEntry).streamId);
            m_subtitleIndex = 0;
            m_subtitleFrame = 0;
        }
        break;
    case kViewHintPicture:
        if (m_hint != nullptr)
            m_hint->Open(m_collectionEntry, true);
        break;
    case kViewDocument:
        if (m_window != nullptr)
            m_window->ShowCollectionDocument(m_collectionEntry, true, false);
        break;
    case kViewMemo:
        if (m_window != nullptr)
            m_window->ShowMemoDocument(m_memoEntry, true, false);
        if (m_top != nullptr) {
            m_top->SetCaptionText(u"");
            m_top->PlayCaptionIn();
        }
        break;
    default:
        break;
    }
}

// ---- the list's handler ----

void StateItemList::AddItemEntry(int32_t slot)
{
    if (m_item != nullptr)
        m_item->AddItemEntry(slot);
}
void StateItemList::AddYosugaEntry(int32_t entry)
{
    if (m_item != nullptr)
        m_item->AddYosugaEntry(entry);
}
void StateItemList::AddCollectionEntry(int32_t entry)
{
    if (m_item != nullptr)
        m_item->AddCollectionEntry(entry);
}
void StateItemList::AddMovieEntry(int32_t entry)
{
    if (m_item != nullptr)
        m_item->AddMovieEntry(entry);
}
void StateItemList::AddMemoEntry(int32_t entry)
{
    if (m_item != nullptr)
        m_item->AddMemoEntry(entry);
}

void StateItemList::OnTabChanged(int32_t column, int32_t row)
{
    if (m_item != nullptr)
        m_item->SelectTab(column, row);
    RefreshText();
    GetMenuServices()->PlaySe(kItemSoundCursor);
}

void StateItemList::OnCursorMoved(int32_t row, bool movedUp, bool wrapped)
{
    if (m_item != nullptr)
        m_item->MoveCursor(row, movedUp, wrapped);
    RefreshText();
    GetMenuServices()->PlaySe(kItemSoundCursor);
}

void StateItemList::AskAboutItem(int32_t slot, int32_t question, int32_t kind)
{
    m_confirmSlot = slot;
    Layout::OpenCommonWindow(question, kItemQuestionMode, kItemQuestionAutoTimer, kItemQuestionHold,
                             ItemMessageText(ItemBaggage()->GetItemNameTextId(slot)));
    m_confirmKind = kind;
    GetMenuServices()->PlaySe(kItemSoundDecide);
}

void StateItemList::OnUseItem(int32_t slot)
{
    AskAboutItem(slot, kUseItemQuestion, kConfirmUseItem);
}

void StateItemList::OnLoadFilm(int32_t slot)
{
    const Game::Player::PlayerObject* player = Game::Player::GetPlayerObject();
    if (player != nullptr && !player->GetControlMode()) {
        GetMenuServices()->PlaySe(kItemSoundRefused);
        return;
    }
    AskAboutItem(slot, kLoadFilmQuestion, kConfirmLoadFilm);
}

void StateItemList::BeginView(int32_t mode, int32_t entry, bool wholeWindow)
{
    m_viewMode = mode;
    if (mode == kViewMemo)
        m_memoEntry = entry;
    else
        m_collectionEntry = entry;
    if (m_top != nullptr)
        m_top->HideText(wholeWindow, !m_surveyMode);
    if (m_item != nullptr)
        m_item->Close();
    m_startView = true;
    GetMenuServices()->PlaySe(kItemSoundDecide);
}

void StateItemList::OnViewPhoto(int32_t entry)
{
    BeginView(kViewPhoto, entry, false);
}
void StateItemList::OnViewHintPicture(int32_t entry)
{
    BeginView(kViewHintPicture, entry, true);
}
void StateItemList::OnReadDocument(int32_t entry)
{
    ItemBaggage()->SetCollectionSeen(entry, 1);
    BeginView(kViewDocument, entry, true);
}
void StateItemList::OnPlayRecording(int32_t entry)
{
    BeginView(kViewRecording, entry, true);
}
void StateItemList::OnReadMemo(int32_t entry)
{
    ItemBaggage()->SetMemoSeen(entry, 1);
    BeginView(kViewMemo, entry, true);
}

void StateItemList::OnPlayMovie(int32_t entry)
{
    m_viewMode = kViewMovieRequested;
    m_movieEntry = entry;
    RequestInventoryMovie(ItemBaggage()->GetMovieRequestId(entry));
    GetMenuServices()->PlaySe(kItemSoundDecide);
}

void StateItemList::OnCancel()
{
    if (m_top != nullptr) {
        if (m_surveyMode) {
            if (Layout::CommonBackground* background = Layout::GetCommonBackground())
                background->Hide();
            m_top->CloseMapTitle();
        } else {
            m_top->HidePageTitle(true);
        }
    }
    if (m_item != nullptr)
        m_item->Close();
    RequestBack();
    m_requestPending = true;
    GetMenuServices()->PlaySe(kItemSoundCancel);
}

}  // namespace Menu

// The art work page's handler: cancel, page turns across the categories,
// the sound track, and the zoom with its music.
#include "layout/art_book/dab_layout_aliases.h"
#include "menu/art_book/state_art_work.h"
#include "menu/menu_services.h"
#include "system/milestone_report.h"
#include "character/option/option_manager.h"
#include "qmgl/core/math/saturate_int.h"

namespace Menu {
namespace {

constexpr int32_t kPageSoundTurn = 388;
constexpr int32_t kPageSoundDecide = 385;
constexpr int32_t kPageLastCategory = 3;
// The category whose entries have a voice variant for the second voice
// language; its streams play layered.
constexpr int32_t kPageVoiceCategory = 3;
constexpr int32_t kPageNoStream = -1;
// Page-view sub-steps this file sets.
constexpr int32_t kPagesWaitCover = 1;
constexpr int32_t kPagesTurned = 3;
constexpr int32_t kPagesRunning = 5;
constexpr int32_t kPagesCoverReopening = 3;
// The slot a backward turn empties and the one a forward turn empties.
constexpr int32_t kTurnBackward = Layout::kArtBookNextSlot;
constexpr int32_t kTurnForward = Layout::kArtBookPreviousSlot;

Layout::DigitalArtBookManager* PagesBook()
{
    return Layout::DigitalArtBookManager::GetInstance();
}

void PlayPageSe(int32_t id)
{
    GetMenuServices()->PlaySe(id);
}

bool IsSecondVoiceLanguage()
{
    OptionManager* options = OptionManager::GetInstance();
    return options != nullptr && options->GetVoiceLanguage() != 0;
}

}  // namespace

void StateDigitalArtBookArtWork::OnArtWorkDecided(int32_t item)
{
    if (m_viewMode == kPageView)
        OpenZoom(item);
    else if (m_viewMode == kZoom)
        CloseZoom();
}

void StateDigitalArtBookArtWork::OnArtWorkCancel()
{
    if (m_viewMode == kChapterTop) {
        m_pageStep = 0;
        m_step = kClosing;
        if (m_chapterTop != nullptr)
            m_chapterTop->Close();
        if (m_caption != nullptr)
            Layout::Hide(*m_caption);
    } else if (m_viewMode == kPageView) {
        if (m_pageStep != kPagesRunning)
            return;
        // Cancel in the page view leaves the art work at once, not for the
        // chapter top.
        m_pageStep = 0;
        m_step = kClosing;
        CloseOldPage(m_page);
        if (m_base != nullptr)
            m_base->Close();
        if (m_caption != nullptr)
            Layout::Hide(*m_caption);
    } else {
        CloseZoom();
    }
}

void StateDigitalArtBookArtWork::OpenPageView(int32_t mode)
{
    m_viewMode = kPageView;
    if (m_chapterTop != nullptr)
        m_chapterTop->Close();
    m_pageStep = kPagesWaitCover;
    if (Layout::DigitalArtBookManager* book = PagesBook())
        book->LoadPageTextures(m_category, m_page, mode * 2, false);
}

void StateDigitalArtBookArtWork::OnPrevious()
{
    Layout::DigitalArtBookManager* book = PagesBook();
    if (book == nullptr || !book->IsPageSlotReady(Layout::kArtBookPreviousSlot))
        return;
    if (m_viewMode == kChapterTop) {
        if (m_category == 0)
            return;
        m_previousCategory = m_category;
        --m_category;
        m_page = book->GetLastPage(m_category);
        book->ShiftPageSlots(kTurnBackward);
        OpenPageView(0);
    } else if (m_page <= 1) {
        StopImageMusic();
        book->ShiftPageSlots(kTurnBackward);
        book->LoadPageTextures(m_category, m_page, Layout::kArtBookPreviousSlot, true);
        ClosePageView();
    } else {
        m_previousPage = m_page;
        --m_page;
        CloseOldPage(m_previousPage);
        m_pageStep = kPagesTurned;
        book->ShiftPageSlots(kTurnBackward);
        book->LoadPageTextures(m_category, m_page, Layout::kArtBookPreviousSlot, false);
    }
    PlayPageSe(kPageSoundTurn);
}

void StateDigitalArtBookArtWork::OnNext()
{
    Layout::DigitalArtBookManager* book = PagesBook();
    if (book == nullptr || !book->IsPageSlotReady(Layout::kArtBookNextSlot))
        return;
    if (m_viewMode == kChapterTop) {
        book->ShiftPageSlots(kTurnForward);
        OpenPageView(1);
    } else if (IsLastPage()) {
        if (m_category == kPageLastCategory)
            return;
        StopImageMusic();
        ClosePageView();
        m_previousCategory = m_category;
        ++m_category;
        m_page = 1;
        book->ShiftPageSlots(kTurnForward);
        book->LoadPageTextures(m_category, m_page, Layout::kArtBookNextSlot, true);
    } else {
        m_previousPage = m_page;
        ++m_page;
        CloseOldPage(m_previousPage);
        m_pageStep = kPagesTurned;
        book->ShiftPageSlots(kTurnForward);
        book->LoadPageTextures(m_category, m_page, Layout::kArtBookNextSlot, false);
    }
    PlayPageSe(kPageSoundTurn);
}

void StateDigitalArtBookArtWork::OnArtWorkCursorMoved(int32_t item)
{
    if (m_image != nullptr)
        m_image->SetCursor(item);
    if (m_character != nullptr)
        m_character->SetCursor(item);
    if (m_viewMode == kZoom)
        FollowZoom(item);
    const Layout::DigitalArtBookEntry* entry = m_artWork.GetEntry(item);
    if (entry != nullptr && entry->hasCaption != 0 && m_imageCaption != nullptr)
        Layout::SetText(*m_imageCaption, entry->captionTextId);
}

void StateDigitalArtBookArtWork::OnArtWorkSoundTrack()
{
    if (m_viewMode == kZoom)
        return;
    if (m_viewMode == kPageView) {
        CloseOldPage(m_page);
        if (m_base != nullptr)
            m_base->Close();
    } else if (m_chapterTop != nullptr) {
        m_chapterTop->Close();
    }
    if (m_caption != nullptr)
        Layout::Hide(*m_caption);
    m_goToSoundTrack = true;
    PlayPageSe(kPageSoundDecide);
    m_step = kClosing;
}

void StateDigitalArtBookArtWork::CloseOldPage(int32_t page)
{
    if (m_image != nullptr)
        Layout::ClosePage(*m_image, m_category, page);
    if (m_character != nullptr)
        Layout::ClosePage(*m_character, m_category, page);
    if (m_imageCaption != nullptr)
        m_imageCaption->Close();
}

void StateDigitalArtBookArtWork::ClosePageView()
{
    if (m_base != nullptr)
        m_base->Close();
    CloseOldPage(m_page);
    if (m_viewMode == kZoom) {
        if (m_zoom != nullptr)
            m_zoom->Close();
        if (m_caption != nullptr)
            Layout::Show(*m_caption);
        if (m_base != nullptr)
            m_base->SetArrowsVisible(true);
        if (m_soundTrack != nullptr)
            m_soundTrack->noticeBlocked = false;
    }
    m_viewMode = kChapterTop;
    m_chapterTopStep = kPagesCoverReopening;
}

// ---- the zoom ----

void StateDigitalArtBookArtWork::SetZoomLeftArrow(int32_t item)
{
    // On the last page of the last category the right-hand entries of the
    // grid have no page to turn to.
    const bool lastEdge = m_viewMode != kChapterTop && IsLastPageOfLastCategory() && (item == 1 || item == 3);
    if (m_zoom != nullptr)
        Layout::SetLeftArrowAllowed(*m_zoom, !lastEdge);
}

void StateDigitalArtBookArtWork::OpenZoom(int32_t item)
{
    const Layout::DigitalArtBookEntry* entry = m_artWork.GetEntry(item);
    if (entry == nullptr)
        return;
    SetZoomLeftArrow(item);
    if (m_zoom != nullptr) {
        m_zoom->Open(entry->hasZoomImage != 0 ? entry->zoomImageName : entry->imageName,
                     Math::SaturateToInt32(entry->width), Math::SaturateToInt32(entry->height), entry->characterKind > 0);
    }
    if (m_base != nullptr)
        m_base->SetArrowsVisible(false);
    ChangeZoomMusic(*entry);
    System::ReportMilestone("art book: zoom opens on item %d, %s", item,
                            entry->hasZoomImage != 0 ? entry->zoomImageName : entry->imageName);
    if (m_caption != nullptr)
        Layout::Hide(*m_caption);
    if (m_soundTrack != nullptr)
        m_soundTrack->noticeBlocked = true;
    m_viewMode = kZoom;
}

void StateDigitalArtBookArtWork::FollowZoom(int32_t item)
{
    const Layout::DigitalArtBookEntry* entry = m_artWork.GetEntry(item);
    if (entry == nullptr)
        return;
    SetZoomLeftArrow(item);
    if (m_zoom != nullptr)
        Layout::ChangeImage(*m_zoom, entry->hasZoomImage != 0 ? entry->zoomImageName : entry->imageName,
                            Math::SaturateToInt32(entry->width), Math::SaturateToInt32(entry->height),
                            entry->characterKind > 0);
    ChangeZoomMusic(*entry);
}

void StateDigitalArtBookArtWork::ChangeZoomMusic(const Layout::DigitalArtBookEntry& entry)
{
    int32_t stream = entry.voiceId;
    if (m_category == kPageVoiceCategory && IsSecondVoiceLanguage())
        stream = entry.voiceIdEnglish;
    if (m_soundTrack == nullptr)
        return;
    if (stream != kPageNoStream) {
        // A new stream replaces the last; the track is paused only once.
        if (m_noZoomMusic)
            Layout::PauseTrack(*m_soundTrack);
        Layout::PlayStream(*m_soundTrack, stream, m_category == kPageVoiceCategory);
        m_noZoomMusic = false;
    } else if (!m_noZoomMusic) {
        Layout::ResumeTrack(*m_soundTrack);
        m_noZoomMusic = true;
    }
}

void StateDigitalArtBookArtWork::CloseZoom()
{
    if (m_zoom != nullptr)
        m_zoom->Close();
    if (m_caption != nullptr)
        Layout::Show(*m_caption);
    if (m_base != nullptr)
        m_base->SetArrowsVisible(true);
    if (!m_noZoomMusic && m_soundTrack != nullptr)
        Layout::ResumeTrack(*m_soundTrack);
    m_noZoomMusic = true;
    if (m_soundTrack != nullptr)
        m_soundTrack->noticeBlocked = false;
    m_viewMode = kPageView;
}

void StateDigitalArtBookArtWork::StopImageMusic()
{
    if (m_noZoomMusic || m_soundTrack == nullptr)
        return;
    Layout::PauseTrack(*m_soundTrack);
    Layout::ResumeTrack(*m_soundTrack);
    m_noZoomMusic = true;
}

}  // namespace Menu

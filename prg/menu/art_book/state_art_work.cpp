#include "menu/art_book/state_art_work.h"

#include "layout/art_book/dab_layout_aliases.h"
#include "menu/art_book/art_book_caption.h"
#include "menu/menu_ids.h"
#include "menu/menu_services.h"
#include "system/milestone_report.h"

namespace Menu {
namespace {

// The art work screen set and the layouts it waits for besides.
constexpr int32_t kArtWorkScreenSet = 6;
constexpr int32_t kArtWorkCaptionKind = Layout::DABCaptionLayout::kKind;
constexpr int32_t kArtWorkSoundTrackKind = Layout::DABSoundTrackBaseLayout::kKind;
constexpr int32_t kArtWorkLastCategory = 3;
// Sub-steps of the chapter top and of the page view.
constexpr int32_t kCoverOpening = 1;
constexpr int32_t kCoverRunning = 2;
constexpr int32_t kCoverReopening = 3;
constexpr int32_t kPageWaitCover = 1;
constexpr int32_t kPageOpen = 2;
constexpr int32_t kPageTurned = 3;
constexpr int32_t kPageRunning = 5;

template <class T>
bool IsLayoutIdle(const T* layout)
{
    return layout == nullptr || !layout->IsBusy();
}

Layout::DigitalArtBookManager* ArtBook()
{
    return Layout::DigitalArtBookManager::GetInstance();
}

}  // namespace

StateDigitalArtBookArtWork::StateDigitalArtBookArtWork() : MenuStateBase(kStateDigitalArtBookArtWork) {}

StateDigitalArtBookArtWork::~StateDigitalArtBookArtWork()
{
    m_artWork.Clear();
    m_chapterTopMenu.Clear();
}

void StateDigitalArtBookArtWork::Enter()
{
    m_step = kWaitLayouts;
    m_page = 1;
    Layout::DigitalArtBookManager* book = ArtBook();
    m_category = book != nullptr ? book->chapter : 0;
    m_previousCategory = m_category;
    m_chapter = book != nullptr ? book->book : 0;
    m_artWork.Setup(this, m_category, m_page);
    m_chapterTopMenu.Setup(this);
    GetMenuServices()->RequestLoadSet(kArtWorkScreenSet);
    if (book != nullptr)
        book->PrepareChapterCover(m_category);
    m_viewMode = kChapterTop;
    m_noZoomMusic = true;
    m_goToSoundTrack = false;
}

void StateDigitalArtBookArtWork::Exit()
{
    m_artWork.Clear();
    if (Layout::DigitalArtBookManager* book = ArtBook())
        book->ReleaseAllTextures();
}

void StateDigitalArtBookArtWork::Resume()
{
    m_base = nullptr;
    GetMenuServices()->RequestLoadSet(kArtWorkScreenSet);
    if (m_viewMode == kPageView)
        m_pageStep = kPageWaitCover;
    m_step = kWaitLayouts;
}

void StateDigitalArtBookArtWork::Update()
{
    if (!IsLayoutIdle(m_base))
        return;
    if (m_applyRequest) {
        m_applyRequest = false;
        ApplyRequest();
        return;
    }
    MenuServices* services = GetMenuServices();
    switch (m_step) {
    case kWaitLayouts:
        if (services->IsSetLoaded(kArtWorkScreenSet) && services->IsLayoutLoaded(kArtWorkCaptionKind) &&
            services->IsLayoutLoaded(kArtWorkSoundTrackKind)) {
            TakeLayouts();
            m_step = kOpen;
        }
        break;
    case kOpen:
        if (m_viewMode == kChapterTop) {
            // The cover's chapter (0-3) and category (0-2) are this state's
            // category and chapter: the same values under the menus' names.
            if (m_chapterTop != nullptr)
                m_chapterTop->Open(m_category, m_chapter);
            m_chapterTopStep = kCoverOpening;
        }
        SetCaptionText();
        if (m_caption != nullptr)
            Layout::Show(*m_caption);
        m_step = kRunning;
        break;
    case kRunning:
        UpdateViews();
        break;
    case kClosing:
        if (IsLayoutIdle(m_chapterTop) && IsLayoutIdle(m_caption)) {
            services->RequestUnloadSet(kArtWorkScreenSet);
            // The unload destroys the set's layouts before an update that
            // would ask the frame whether it is busy: all are forgotten
            // (TakeLayouts takes them again once the set is back).
            ForgetLayouts();
            m_step = m_goToSoundTrack ? kToSoundTrack : kBack;
            m_goToSoundTrack = false;
        }
        break;
    case kToSoundTrack:
    case kBack:
        if (!services->IsSetLoaded(kArtWorkScreenSet)) {
            m_applyRequest = true;
            if (m_step == kToSoundTrack)
                RequestPush(kStateDigitalArtBookSoundTrack);
            else
                RequestBack();
            m_step = kNone;
        }
        break;
    default:
        break;
    }
}

void StateDigitalArtBookArtWork::TakeLayouts()
{
    m_chapterTop = Layout::DABChapterTopLayout::GetLayout();
    m_base = Layout::DABArtWorkBaseLayout::GetLayout();
    m_image = Layout::DABArtWorkImageLayout::GetLayout();
    m_character = Layout::DABArtWorkCharacterLayout::GetLayout();
    m_zoom = Layout::DABArtWorkZoomLayout::GetLayout();
    m_caption = Layout::DABCaptionLayout::GetLayout();
    m_imageCaption = Layout::DABArtWorkCaptionLayout::GetLayout();
    m_soundTrack = Layout::DABSoundTrackBaseLayout::GetLayout();
    if (m_zoom != nullptr)
        m_zoom->SetWindowLayouts(m_image, m_character);
}

void StateDigitalArtBookArtWork::ForgetLayouts()
{
    m_chapterTop = nullptr;
    m_base = nullptr;
    m_image = nullptr;
    m_character = nullptr;
    m_zoom = nullptr;
    m_caption = nullptr;
    m_imageCaption = nullptr;
    m_soundTrack = nullptr;
}

void StateDigitalArtBookArtWork::UpdateViews()
{
    if (m_viewMode == kChapterTop)
        UpdateChapterTop();
    else
        UpdatePageView();
}

void StateDigitalArtBookArtWork::UpdateChapterTop()
{
    switch (m_chapterTopStep) {
    case kCoverOpening:
        if (IsLayoutIdle(m_chapterTop)) {
            SetCaptionText();
            m_chapterTopStep = kCoverRunning;
        }
        break;
    case kCoverRunning:
        m_chapterTopMenu.Update();
        break;
    case kCoverReopening:
        if (IsLayoutIdle(m_image)) {
            SetCaptionText();
            if (m_chapterTop != nullptr)
                m_chapterTop->Open(m_category, m_chapter);
            m_chapterTopStep = kCoverRunning;
        }
        break;
    default:
        break;
    }
}

void StateDigitalArtBookArtWork::UpdatePageView()
{
    const Layout::DigitalArtBookManager* book = ArtBook();
    const bool pageReady = book != nullptr && book->IsCurrentPageReady();
    switch (m_pageStep) {
    case kPageWaitCover:
        if (IsLayoutIdle(m_chapterTop) && pageReady) {
            if (m_base != nullptr)
                m_base->Open();
            m_pageStep = kPageOpen;
        }
        break;
    case kPageOpen:
        OpenPage();
        break;
    case kPageTurned:
        if (IsLayoutIdle(m_image) && IsLayoutIdle(m_character) && pageReady)
            m_pageStep = kPageOpen;
        break;
    case kPageRunning:
        if (IsLayoutIdle(m_zoom) && IsLayoutIdle(m_image) && IsLayoutIdle(m_character))
            m_artWork.Update();
        break;
    default:
        break;
    }
}

void StateDigitalArtBookArtWork::OpenPage()
{
    m_artWork.Clear();
    m_artWork.Setup(this, m_category, m_page);
    OnArtWorkCursorMoved(m_artWork.GetCursorItem());
    if (m_base != nullptr) {
        Layout::SetRightArrow(*m_base, !(m_viewMode != kChapterTop && IsLastPageOfLastCategory()));
        Layout::SetLeftArrow(*m_base, !(m_viewMode == kChapterTop && m_category == 0));
    }
    if (m_image != nullptr)
        Layout::OpenPage(*m_image, m_category, m_page);
    if (m_character != nullptr)
        Layout::OpenPage(*m_character, m_category, m_page);
    if (m_imageCaption != nullptr)
        m_imageCaption->Open();
    SetCaptionText();
    m_pageStep = kPageRunning;
    System::ReportMilestone("art book: page %d of category %d opens, %d entries", m_page, m_category,
                            m_artWork.GetItemCount());
}

void StateDigitalArtBookArtWork::SetCaptionText()
{
    ArtBookCaptionView view;
    view.pageView = m_viewMode != kChapterTop;
    view.firstCategory = m_category == 0;
    view.lastPageOfLastCategory = IsLastPageOfLastCategory();
    SetArtWorkCaption(m_caption, m_soundTrack, view);
}

bool StateDigitalArtBookArtWork::IsLastPage() const
{
    const Layout::DigitalArtBookManager* book = ArtBook();
    return book != nullptr && book->IsLastPage(m_category, m_page);
}

bool StateDigitalArtBookArtWork::IsLastPageOfLastCategory() const
{
    return m_category == kArtWorkLastCategory && IsLastPage();
}

}  // namespace Menu

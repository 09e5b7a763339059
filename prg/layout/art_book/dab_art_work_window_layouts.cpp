#include "layout/art_book/dab_art_work_window_layouts.h"

#include <string>

#include "layout/art_book/dab_window_pattern.h"
#include "layout/art_book/digital_art_book_manager.h"
#include "layout/resource/layout_data_resource.h"
#include "layout/layout_frame_context.h"
#include "qmgl/core/math/saturate_int.h"
#include "qmgl/scl/layout.h"

namespace Layout {
namespace {

constexpr int32_t kArtWorkWindowTextureSlot = 0;
constexpr float kCursorHidden = 0.0f;
constexpr float kCursorShown = 1.0f;
constexpr float kHalf = 0.5f;
// Priorities of the picture and the character windows.
constexpr int32_t kImageWindowPriority = 11;
constexpr int32_t kCharacterWindowPriority = 12;

bool IsWindowIndex(int32_t index) { return index >= 0 && index < DABArtWorkWindowLayout::kWindowCount; }

// The page's entries; none for a chapter the catalogue does not hold.
ArtBookEntryList PageEntries(int32_t chapter, int32_t page)
{
    ArtBookEntryList entries;
    if (const DigitalArtBookManager* book = DigitalArtBookManager::GetInstance())
        book->GetPageEntries(chapter, page, entries);
    // A page has windows for its first six entries only.
    if (entries.size() > static_cast<size_t>(DABArtWorkWindowLayout::kWindowCount))
        entries.resize(static_cast<size_t>(DABArtWorkWindowLayout::kWindowCount));
    return entries;
}

}  // namespace

DABArtWorkWindowLayout::DABArtWorkWindowLayout(LayoutInstance* instance, const Traits& traits)
    : LayoutBase(instance), m_traits(traits)
{
}

DABArtWorkWindowLayout::~DABArtWorkWindowLayout()
{
    for (int32_t i = 0; i < kWindowCount; ++i) {
        m_windows[i].Clear();
        m_cursors[i].Clear();
    }
}

void DABArtWorkWindowLayout::Setup()
{
    m_state = kHidden;
    drawPriority = m_traits.priority;
    LayoutInstance* instance = GetLayoutInstance();
    for (int32_t i = 0; i < kWindowCount; ++i) {
        m_windows[i].Setup(instance, LayoutFrameContext(), kHandlePart, "Null_WindowSet", "root", i, nullptr,
                           nullptr);
        m_cursors[i].CopyFrom(m_windows[i]);
        m_windows[i].SeekAnimation("Cursor_ON", kCursorHidden);
        m_windows[i].SetPaneVisible("Window_caption", false);
    }
    LayoutObject whole;
    BindDABHandle(whole, instance);
    whole.SetPaneVisible("Null_WindowSet", false);
    m_referenceHeight = m_traits.referenceHeight != 0 ? m_traits.referenceHeight : whole.GetPaneHeight("Window");
    int32_t x = 0;
    int32_t y = 0;
    whole.GetPanePosition("window_title", &x, &y);
    m_titlePosition = y;
}

void DABArtWorkWindowLayout::Open(int32_t chapter, int32_t page)
{
    m_chapter = chapter;
    m_page = page;
    m_state = kPageRequested;
}

void DABArtWorkWindowLayout::Close(int32_t chapter, int32_t page)
{
    const ArtBookEntryList entries = PageEntries(chapter, page);
    for (size_t i = 0; i < entries.size(); ++i)
        if (Shows(entries[i]))
            PlayDABAnimation(m_windows[i], "FO_ALL");
    m_state = kFadingOut;
}

void DABArtWorkWindowLayout::SetCursor(int32_t index)
{
    if (index == m_cursor)
        return;
    // The art work state passes -1 for an empty page: no window to light.
    if (IsWindowIndex(m_cursor))
        PlayDABAnimation(m_cursors[m_cursor], "Cursor_OFF");
    if (IsWindowIndex(index))
        PlayDABAnimation(m_cursors[index], "Cursor_ON");
    m_cursor = index;
}

void DABArtWorkWindowLayout::Update()
{
    if (m_state == kHidden)
        return;
    switch (m_state) {
    case kPageRequested: {
        const DigitalArtBookManager* book = DigitalArtBookManager::GetInstance();
        if (!m_traits.waitsForPage) {
            BuildPage();
            m_state = kPageBuilt;
        } else if (book != nullptr && book->IsCurrentPageReady()) {
            m_state = kTexturesReady;
        }
        break;
    }
    case kTexturesReady:
        BuildPage();
        m_state = kPageBuilt;
        break;
    case kPageBuilt:
        StartFadeIn();
        m_state = kFadingIn;
        break;
    case kFadingIn:
    case kFadingOut:
        if (!AnyWindowAnimates())
            m_state = kSettled;
        break;
    default:
        break;
    }
    if (const LayoutInstance* instance = GetLayoutInstance())
        instance->AdvanceFrame();
}

void DABArtWorkWindowLayout::QueueDraw(Graphics::RenderFrame* frame, void* /*secondScreen*/)
{
    if (m_state >= kPageBuilt)
        QueueInstance(frame, GetLayoutInstance());
}

bool DABArtWorkWindowLayout::Shows(const DigitalArtBookEntry& entry) const
{
    return m_traits.characters ? entry.characterKind >= 1 : entry.characterKind == 0;
}

void DABArtWorkWindowLayout::BuildPage()
{
    const DigitalArtBookManager* book = DigitalArtBookManager::GetInstance();
    LayoutInstance* instance = GetLayoutInstance();
    if (book != nullptr && instance != nullptr)
        book->RegisterCurrentPageTextures(instance->GetLayout());
    for (LayoutObject& window : m_windows)
        window.SetVisible(false);
    const ArtBookEntryList entries = PageEntries(m_chapter, m_page);
    for (size_t e = 0; e < entries.size(); ++e) {
        const DigitalArtBookEntry& entry = entries[e];
        if (!Shows(entry))
            continue;
        const int32_t i = static_cast<int32_t>(e);
        LayoutObject& window = m_windows[i];
        window.SetPanePositionInt(entry.x, entry.y, nullptr);
        const int32_t lift = Math::SaturateToInt32((entry.height - static_cast<float>(m_referenceHeight)) * kHalf);
        window.SetPanePositionInt(entry.captionX, entry.captionOffsetY + m_titlePosition - lift, "Window_caption");
        FitWindow(i, entry);
        AssignPicture(i, m_traits.picturePane, entry.imageName);
    }
}

void DABArtWorkWindowLayout::AssignPicture(int32_t index, const char* pane, const char* image)
{
    const DigitalArtBookManager* book = DigitalArtBookManager::GetInstance();
    const char* registered = book != nullptr ? book->GetRegisteredTextureName(image) : "";
    const LayoutInstance* instance = GetLayoutInstance();
    const qmgl::scl::CLayout* layout = instance != nullptr ? instance->GetLayout() : nullptr;
    qmgl::scl::S_RESOURCE_VALUE* value =
        layout != nullptr && registered[0] != '\0' ? layout->FindResource(registered) : nullptr;
    // Texture operations find panes by their whole names.
    const std::string paneName = MakePartName(index, pane);
    LayoutObject& window = m_windows[index];
    // A picture the page set does not hold leaves the pane empty rather
    // than showing what an earlier page put there.
    if (value == nullptr)
        window.ClearPaneTexture(paneName.c_str(), kArtWorkWindowTextureSlot);
    else
        window.SetPaneTextureResource(paneName.c_str(), value, kArtWorkWindowTextureSlot);
}

void DABArtWorkWindowLayout::StartFadeIn()
{
    const ArtBookEntryList entries = PageEntries(m_chapter, m_page);
    for (size_t e = 0; e < entries.size(); ++e) {
        if (!Shows(entries[e]))
            continue;
        if (IsWindowIndex(m_cursor)) {
            m_cursors[m_cursor].SeekAnimation("Cursor_ON", kCursorShown);
            m_cursors[m_cursor].ApplyAnimation();
        }
        LayoutObject& window = m_windows[e];
        PlayDABAnimation(window, "FI_ALL");
        if (!window.IsVisible())
            window.SetVisible(true);
    }
}

bool DABArtWorkWindowLayout::AnyWindowAnimates() const
{
    for (const LayoutObject& window : m_windows)
        if (window.IsAnimationPlaying())
            return true;
    return false;
}

// ---- the two kinds of window ----

DABArtWorkImageLayout::DABArtWorkImageLayout(LayoutInstance* instance)
    : DABArtWorkWindowLayout(instance, Traits{kImageWindowPriority, false, "sample", false, 0})
{
}

void DABArtWorkImageLayout::FitWindow(int32_t index, const DigitalArtBookEntry& entry)
{
    LayoutObject& window = GetWindowHandle(index);
    const int16_t frameWidth = Math::SaturateToInt16(entry.width + kFrameMargin);
    const int16_t frameHeight = Math::SaturateToInt16(entry.height + kFrameMargin);
    window.SetWindowPaneSize("Window", frameWidth, frameHeight);
    window.SetWindowPaneSize("Window_select", frameWidth, frameHeight);
    window.SetPaneSize("sample", Math::SaturateToInt16(entry.width), Math::SaturateToInt16(entry.height));
}

DABArtWorkCharacterLayout::DABArtWorkCharacterLayout(LayoutInstance* instance)
    : DABArtWorkWindowLayout(instance, Traits{kCharacterWindowPriority, true, "Chara_IMG", true, kReferenceHeight})
{
}

void DABArtWorkCharacterLayout::FitWindow(int32_t index, const DigitalArtBookEntry& entry)
{
    // Kind 1 has a second picture for its highlight.
    constexpr int32_t kKindWithCursorPicture = 1;
    LayoutObject& window = GetWindowHandle(index);
    window.SetPaneSize("Cursor_ON", Math::SaturateToInt16(entry.width), Math::SaturateToInt16(entry.height));
    window.SetPaneSize("Chara_IMG", Math::SaturateToInt16(entry.width), Math::SaturateToInt16(entry.height));
    if (entry.characterKind == kKindWithCursorPicture)
        AssignPicture(index, "Cursor_ON", entry.highlightImageName);
}

}  // namespace Layout

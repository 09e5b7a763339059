#include "layout/ingame_window/layout_ingame_window.h"

#include <algorithm>

#include "system/pause_manager.h"
#include "item/inventory/item_state.h"
#include "layout/text/format_text.h"
#include "layout/resource/layout_data_resource.h"
#include "layout/layout_draw_item.h"
#include "layout/layout_frame_context.h"
#include "layout/layout_manager.h"
#include "layout/message/msg_manager.h"
#include "character/option/option_manager.h"

namespace Layout {
namespace {

LayoutIngameWindow* g_installedWindow = nullptr;

constexpr int32_t kItemMessageFormat = 3011;
constexpr int32_t kItemMessageFormat2 = 3007;
constexpr int32_t kFullTextCollectionKind = 4;
constexpr int32_t kWindowCoverKind = 146;
constexpr int32_t kHudOnlyDrawContext = 4;
constexpr int32_t kRaisedHiddenScreenState = 5;
constexpr const char* kDrawContextHiddenPanes[] = {"INGAME_TEXT", "PLACE", "MSG_WIN", "INGAME_STILL", "UPDATE",
                                                   "NEXT_PLACE"};

const char16_t* TextOf(int32_t id)
{
    const Message::MsgManager* messages = Message::MsgManager::GetInstance();
    const char16_t* text = messages != nullptr ? messages->GetText(id) : nullptr;
    return text != nullptr ? text : u"";
}

LayoutIngameWindow* WindowOfKind(int32_t kind)
{
    LayoutManager* manager = LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetLayout<LayoutIngameWindow>(kind) : nullptr;
}

}  // namespace

LayoutIngameWindow::~LayoutIngameWindow()
{
    m_window.Clear();
}

void LayoutIngameWindow::Setup()
{
    m_ready = true;
    m_raised = false;
    m_pendingCollection = kNoPendingCollection;
    drawPriority = 5;
    void* context = LayoutFrameContext();
    LayoutInstance* instance = GetLayoutInstance();
    m_fullText.Setup(instance, context);
    m_picture.Setup(instance, GetPartSlot(LayoutManager::FindVariantIndex(kKind, kWindowCoverKind)), context);
    m_message.Setup(instance, context);
    m_nextPlace.Setup(instance, context);
    m_notice.Setup(instance, context);
    m_place.Setup(instance, context);
    m_subtitle.Setup(instance, context);
    m_window.Setup(instance, context, kHandleLayout, nullptr, nullptr, -1, nullptr, nullptr);
}

void LayoutIngameWindow::Cleanup()
{
    m_fullText.Stop();
    m_picture.Stop();
    m_message.Stop();
    m_nextPlace.Stop();
    m_notice.Stop();
    m_place.Stop();
    m_subtitle.Stop();
    m_ready = false;
}

void LayoutIngameWindow::Update()
{
    if (!m_ready || GetLayoutInstance() == nullptr)
        return;
    const bool paused = Game::PauseManager::GetInstance()->GetPauseLevel() != 0;
    const LayoutManager* manager = LayoutManager::GetInstance();
    const int32_t drawContext = manager != nullptr ? manager->GetDrawContextKind() : 0;
    if (m_raised) {
        if (drawContext == kHudOnlyDrawContext && paused)
            return;
    } else if (paused || drawContext == kHudOnlyDrawContext) {
        m_notice.Step();
        return;
    }
    m_fullText.Step();
    m_picture.Step();
    m_message.Step();
    m_nextPlace.Step();
    m_notice.Step();
    m_place.Step();
    m_subtitle.Step();
    if (!m_fullText.IsOpen() && !m_message.IsOpen() && m_pendingCollection != kNoPendingCollection) {
        m_mirrorToSecond = false;
        const Item::ItemState* items = Game::Baggage::BaggageManager::GetInstance();
        if (items->GetCollectionKind(m_pendingCollection) == kFullTextCollectionKind) {
            m_fullText.outgame = m_raised;
            m_fullText.SetTitle(items->GetCollectionNameTextId(m_pendingCollection));
            m_fullText.SetMessage(items->GetCollectionBodyTextId(m_pendingCollection), true, true);
            m_fullText.Open(false);
        }
        m_pendingCollection = kNoPendingCollection;
    }
    AdvanceWithParts();
}

void LayoutIngameWindow::QueueDraw(Graphics::RenderFrame* frame, void* /*secondScreen*/)
{
    if (!m_ready || GetLayoutInstance() == nullptr)
        return;
    const LayoutManager* manager = LayoutManager::GetInstance();
    const int32_t drawContext = manager != nullptr ? manager->GetDrawContextKind() : 0;
    const bool textless = drawContext == 3 || drawContext == kHudOnlyDrawContext;
    bool visible[std::size(kDrawContextHiddenPanes)] = {};
    if (textless) {
        for (size_t i = 0; i < std::size(kDrawContextHiddenPanes); ++i) {
            visible[i] = m_window.IsPaneVisible(kDrawContextHiddenPanes[i]);
            m_window.SetPaneVisible(kDrawContextHiddenPanes[i], false);
        }
    }
    LayoutDrawItem* item = GetLayoutInstance()->CreateDrawItem(frame);
    // No second-screen list is ever passed: the mirrored copy is not made.
    const bool raisedAway = m_raised && manager != nullptr && manager->GetScreenState() == kRaisedHiddenScreenState;
    if (!raisedAway) {
        QueueLayoutDrawItem(frame, item);
        for (int32_t slot = 0; slot < kLayoutPartSlots; ++slot)
            QueueInstance(frame, GetPartSlot(slot));
    }
    if (textless) {
        for (size_t i = 0; i < std::size(kDrawContextHiddenPanes); ++i)
            m_window.SetPaneVisible(kDrawContextHiddenPanes[i], visible[i]);
    }
}

void LayoutIngameWindow::ShowMessage(int32_t id, bool lockInput)
{
    m_mirrorToSecond = false;
    if (id != m_message.GetMessageId())
        m_picture.Close();
    m_message.SetMessage(id, lockInput, true);
    m_message.Open(nullptr);
}

void LayoutIngameWindow::ShowMessageMirrored(int32_t id, bool lockInput)
{
    ShowMessage(id, lockInput);
    m_mirrorToSecond = true;
}

void LayoutIngameWindow::ShowFormatted(int32_t nameId, int32_t formatId, int32_t count, int32_t extraId)
{
    m_message.SetMessage(nameId, true, true);
    const char16_t* format = TextOf(formatId);
    const char16_t* name = TextOf(nameId);
    const char16_t* extra = TextOf(extraId);
    switch (Menu::OptionManager::GetInstance()->GetTextLanguage()) {
    case 0:
        FormatText(m_itemText, kItemTextCapacity, format, name, count, extra);
        break;
    case 1:
    case 2:
    case 3:
        FormatText(m_itemText, kItemTextCapacity, format, name, count);
        break;
    case 4:
    case 5:
        FormatText(m_itemText, kItemTextCapacity, format, count, extra, name);
        break;
    default:
        break;
    }
    m_message.SetSpeakerName(0);
    m_message.Open(m_itemText);
}

void LayoutIngameWindow::ShowItemMessage(int32_t slot, int32_t extraId, int32_t count)
{
    m_mirrorToSecond = false;
    const Item::ItemState* items = Game::Baggage::BaggageManager::GetInstance();
    const int32_t nameId = items->GetItemNameTextId(slot);
    if (nameId != m_message.GetMessageId())
        m_picture.Close();
    ShowFormatted(nameId, kItemMessageFormat, count, extraId);
    m_picture.ShowByNumber(items->GetItemIconId(slot), false);
}

void LayoutIngameWindow::ShowItemMessage2(int32_t slot, int32_t extraId, int32_t count)
{
    m_mirrorToSecond = false;
    const Item::ItemState* items = Game::Baggage::BaggageManager::GetInstance();
    if (m_message.GetMessageId() != kItemMessageFormat2)
        m_picture.Close();
    std::fill(std::begin(m_itemText), std::end(m_itemText), u'\0');
    ShowFormatted(items->GetItemNameTextId(slot), kItemMessageFormat2, count, extraId);
    m_picture.ShowByNumber(items->GetItemIconId(slot), false);
}

void LayoutIngameWindow::ShowFormattedMessage(int32_t nameId, int32_t formatId, int32_t count, int32_t extraId)
{
    m_mirrorToSecond = false;
    if (formatId != m_message.GetMessageId())
        m_picture.Close();
    std::fill(std::begin(m_itemText), std::end(m_itemText), u'\0');
    ShowFormatted(nameId, formatId, count, extraId);
}

bool LayoutIngameWindow::IsItemMessageShowing(int32_t slot) const
{
    return IsMessageShowing(Game::Baggage::BaggageManager::GetInstance()->GetItemNameTextId(slot));
}

void LayoutIngameWindow::ShowFullText(int32_t id, bool closeAllowed, bool lockInput)
{
    m_mirrorToSecond = false;
    m_fullText.SetMessage(id, lockInput, true);
    m_fullText.Open(closeAllowed);
}

void LayoutIngameWindow::OpenFullText(int32_t captionId, int32_t textId, bool closeAllowed, bool lockInput)
{
    m_mirrorToSecond = false;
    m_fullText.outgame = m_raised;
    m_fullText.SetTitle(captionId);
    m_fullText.SetMessage(textId, lockInput, true);
    m_fullText.Open(closeAllowed);
}

void LayoutIngameWindow::ShowCollectionText(int32_t entry, bool closeAllowed, bool lockInput)
{
    const Item::ItemState* items = Game::Baggage::BaggageManager::GetInstance();
    if (items->GetCollectionKind(entry) == kFullTextCollectionKind)
        OpenFullText(items->GetCollectionNameTextId(entry), items->GetCollectionBodyTextId(entry), closeAllowed, lockInput);
}

void LayoutIngameWindow::ShowMemoText(int32_t memo, bool closeAllowed, bool lockInput)
{
    const Item::ItemState* items = Game::Baggage::BaggageManager::GetInstance();
    OpenFullText(items->GetMemoNameTextId(memo), items->GetMemoBodyTextId(memo), closeAllowed, lockInput);
}

void LayoutIngameWindow::ShowSubtitle(int32_t id)
{
    const int32_t voice = Menu::OptionManager::GetInstance()->GetVoiceLanguage();
    m_mirrorToSecond = false;
    m_subtitle.SetOffset(0, m_raised ? 50 : 0);
    m_subtitle.SetMessage(SubtitleIdForVoice(id, voice), false, false);
    m_subtitle.Open();
}

bool LayoutIngameWindow::IsShowingMessage(int32_t id) const
{
    return m_fullText.IsShowing(id) || m_message.IsShowing(id) || m_subtitle.IsShowing(id);
}

void LayoutIngameWindow::SetRaised(bool raised)
{
    m_raised = raised;
    drawPriority = raised ? kMenuModePriority : kNormalPriority;
}

bool LayoutIngameWindow::IsPictureBusy() const
{
    const int32_t state = m_picture.GetState();
    return state != IngameStillPart::kIdle && state != IngameStillPart::kShown;
}

void LayoutIngameWindow::SetNextPlaceVisible(bool visible)
{
    if (IsNextPlaceOpen() || !visible)
        m_window.SetPaneVisible("NEXT_PLACE", visible);
}

void LayoutIngameWindow::SetNextPlaceShown(bool shown)
{
    m_window.SetPaneVisible("NEXT_PLACE", shown && IsPictureOpen());
}

LayoutIngameWindow* GetIngameTextWindow()
{
    return g_installedWindow != nullptr ? g_installedWindow : WindowOfKind(LayoutIngameWindow::kKind);
}

LayoutIngameWindow* GetOutgameTextWindow() { return WindowOfKind(LayoutIngameWindow::kOutgameKind); }

LayoutIngameWindow* GetIngameTextWindow2() { return WindowOfKind(LayoutIngameWindow::kSecondKind); }

void SetIngameTextWindow(LayoutIngameWindow* window) { g_installedWindow = window; }

bool IsTextWindowBusy()
{
    const LayoutIngameWindow* window = GetIngameTextWindow();
    return window != nullptr && (window->IsFullTextOpen() || window->IsMessageOpen());
}

}  // namespace Layout

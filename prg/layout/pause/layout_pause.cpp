#include "layout/pause/layout_pause.h"

#include <cmath>
#include <cstdio>

#include "host/os/local_time.h"
#include "layout/pause/last_saved_text.h"
#include "layout/resource/layout_data_resource.h"
#include "layout/layout_frame_context.h"
#include "layout/layout_manager.h"
#include "layout/pause/mission_panel.h"
#include "layout/message/msg_manager.h"
#include "layout/layout_menu_services.h"
#include "qmgl/scl/pane/pane.h"

namespace Layout {
namespace {

constexpr float kPauseSpeed = 1.0f;
constexpr int32_t kPauseDrawLayer = 13;
// Part slots.
constexpr int32_t kSlotBlackScreen = 0;
constexpr int32_t kSlotCaption = 1;
constexpr int32_t kSlotWindow = 2;
constexpr int32_t kSlotStatus = 3;
constexpr int32_t kSlotMissionTitle = 4;
// Labels and descriptions by item id; item 0 in a movie pause.
constexpr int32_t kLabels[LayoutPause::kMaxItems] = {707, 711, 713, 715, 719, 961, 717};
constexpr int32_t kDescriptions[LayoutPause::kMaxItems] = {708, 712, 714, 716, 720, 989, 718};
constexpr int32_t kMovieResumeLabel = 709;
constexpr int32_t kMovieResumeDescription = 710;
// The caption: two messages joined by a blank.
constexpr int32_t kCaptionFirst = 46;
constexpr int32_t kCaptionSecond = 44;
constexpr int32_t kCaptionCapacity = 256;
constexpr int32_t kPauseEmptyMessage = 0;
// Moves of an item root smaller than this are no moves.
constexpr float kSmallestMove = 0.0011920929f;

void Bind(LayoutObject* handle, LayoutInstance* instance)
{
    handle->Setup(instance, LayoutFrameContext(), kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
}

int64_t SystemCalendar()
{
    return host::os::CurrentUnixSeconds();
}

}  // namespace

int32_t LayoutPause::ShownPlayTime(double frames)
{
    return Layout::ShownPlayTime(frames);
}

int32_t LayoutPause::Label(int32_t id) const
{
    if (id == 0 && IsMoviePause())
        return kMovieResumeLabel;
    return id >= 0 && id < kMaxItems ? kLabels[id] : kPauseEmptyMessage;
}

int32_t LayoutPause::Description(int32_t id) const
{
    if (id == 0 && IsMoviePause())
        return kMovieResumeDescription;
    return id >= 0 && id < kMaxItems ? kDescriptions[id] : kPauseEmptyMessage;
}

void LayoutPause::Setup()
{
    drawPriority = kPauseDrawLayer;
    m_state = kClosed;
    LayoutInstance* instance = GetLayoutInstance();
    Bind(&m_base, instance);
    m_base.AddPane("R_wave");
    m_base.AddPane("fnt_save");
    m_head.CopyFrom(m_base);
    for (int32_t i = 0; i < kMaxItems; ++i) {
        m_items[i].Setup(instance, LayoutFrameContext(), kHandlePart, "MENU_prg", nullptr, i, nullptr, nullptr);
        if (i == 0)
            continue;
        char name[32];
        std::snprintf(name, sizeof(name), "Null_MENU_prg_%04d", i);
        const qmgl::scl::CPane* anchor = m_base.FindPane(name);
        qmgl::scl::CPane* root = m_items[i].GetRootPane();
        if (anchor == nullptr || root == nullptr)
            continue;
        const auto to = anchor->GetTranslation();
        const auto from = root->GetTranslation();
        if (std::fabs(to.x - from.x) > kSmallestMove || std::fabs(to.y - from.y) > kSmallestMove ||
            std::fabs(to.z - from.z) > kSmallestMove)
            m_items[i].SetPanePosition(to.x, to.y, nullptr);
    }
    m_base.SetPaneVisible("MENU_prg", false);
    const void* context = LayoutFrameContext();
    m_blackScreen.Setup(GetPartSlot(kSlotBlackScreen), context, kHandleFollower, "cmn_blackscreen", nullptr, 0,
                        nullptr, instance);
    m_caption.Setup(GetPartSlot(kSlotCaption), context, kHandleFollower, "cmn_caption", nullptr, 0, nullptr, instance);
    m_window.Setup(GetPartSlot(kSlotWindow), context, kHandleFollower, "cmn_msg_window", nullptr, 0, nullptr,
                   instance);
    m_missionTitle.Setup(GetPartSlot(kSlotMissionTitle), context, kHandleFollower, "cmn_title_mission", nullptr, 0,
                         nullptr, instance);
    m_caption.SetPaneVisible("caption_mission_start", false);
    m_status.Setup(GetPartSlot(kSlotStatus), context, "cmn_status");
}

void LayoutPause::AddItem(int32_t id)
{
    if (m_itemCount < kMaxItems)
        m_itemIds[m_itemCount++] = id;
}

void LayoutPause::ResetItems()
{
    m_itemCount = 0;
    for (int32_t& id : m_itemIds)
        id = kNoItem;
}

bool LayoutPause::IsMoviePause() const
{
    LayoutMenuServices* services = GetLayoutMenuServices();
    return m_moviePause && services->IsMovieReady() && services->IsMovieCurrent();
}

void LayoutPause::Open(int32_t position, int32_t id, bool moviePause, bool blackScreenIn)
{
    m_moviePause = moviePause;
    m_state = kOpening;
    m_base.PlayAnimation("IN", kPauseSpeed, true);
    m_head.PlayAnimation("head_loop", kPauseSpeed, true);
    for (LayoutObject& item : m_items)
        item.SetVisible(false);
    for (int32_t i = 0; i < m_itemCount; ++i) {
        m_items[i].SetVisible(true);
        m_items[i].PlayAnimation("MENU_IN", kPauseSpeed, true);
        m_items[i].SetPaneVisible("cursor_ALL", i == position);
        m_items[i].SetMessageText("sfnt_menu", Label(m_itemIds[i]), false);
    }
    if (blackScreenIn)
        m_blackScreen.PlayAnimation("IN_SLOW", kPauseSpeed, true);
    m_caption.PlayAnimation("IN", kPauseSpeed, true);
    char16_t caption[kCaptionCapacity] = {};
    if (const Message::MsgManager* messages = Message::MsgManager::GetInstance()) {
        messages->AppendText(caption, kCaptionCapacity, kCaptionFirst, true);
        Message::MsgManager::AppendString(caption, kCaptionCapacity, u" ", false);
        messages->AppendText(caption, kCaptionCapacity, kCaptionSecond, false);
    }
    m_caption.SetText("caption", caption, -1);
    m_window.PlayAnimation("IN", kPauseSpeed, true);
    m_window.SetMessageText("Text", Description(id), false);
    m_missionTitle.PlayAnimation("PAUSE_IN", kPauseSpeed, true);
    RefreshMissionPanel();
    if (IsMoviePause())
        m_status.HideAll();
    else
        m_status.Show(true);
    RefreshLastSaved();
}

void LayoutPause::SetCursor(int32_t position, int32_t id)
{
    for (int32_t i = 0; i < m_itemCount; ++i)
        m_items[i].SetPaneVisible("cursor_ALL", i == position);
    m_window.SetMessageText("Text", Description(id), false);
}

void LayoutPause::Close(bool withBlackScreen)
{
    m_state = withBlackScreen ? kClosing : kClosingToSubScreen;
    m_base.PlayAnimation("OUT", kPauseSpeed, true);
    for (int32_t i = 0; i < m_itemCount; ++i)
        m_items[i].PlayAnimation("MENU_OUT", kPauseSpeed, true);
    if (withBlackScreen)
        m_blackScreen.PlayAnimation("OUT_SLOW", kPauseSpeed, true);
    m_caption.PlayAnimation("OUT", kPauseSpeed, true);
    m_window.PlayAnimation("OUT", kPauseSpeed, true);
    m_missionTitle.PlayAnimation("PAUSE_OUT", kPauseSpeed, true);
    if (!IsMoviePause())
        m_status.Hide(true);
}

void LayoutPause::RefreshMissionPanel()
{
    m_missionTitle.SetPaneTexture("R_fnt_title_camera", "fnt_title_pause", 0);
    if (IsMoviePause()) {
        m_missionTitle.SetPaneVisible("MISSION", false);
        return;
    }
    m_missionTitle.SetPaneVisible("MISSION", true);
    FillMissionPanel(&m_missionTitle);
}

void LayoutPause::RefreshLastSaved()
{
    if (IsMoviePause()) {
        m_base.SetPaneVisible("LAST_SAVED", false);
        return;
    }
    const int64_t now = m_clock != nullptr ? m_clock() : SystemCalendar();
    WriteLastSaved(&m_base, LastSavedPanes{"LAST_SAVED", "sfnt_lastplace", "sfnt_lastroom", "sfnt_lastdate"}, now);
}

void LayoutPause::Update()
{
    LayoutInstance* instance = GetLayoutInstance();
    if (m_state == kClosed || instance == nullptr)
        return;
    if (m_state == kOpening && !m_base.IsAnimationPlaying()) {
        for (int32_t i = 0; i < m_itemCount; ++i)
            m_items[i].PlayAnimation("MENU_LOOP", kPauseSpeed, true);
        m_state = kShown;
    } else if (m_state == kClosing && !m_base.IsAnimationPlaying()) {
        m_state = kClosed;
    } else if (m_state == kClosingToSubScreen && !m_base.IsAnimationPlaying()) {
        m_state = kShown;
    }
    AdvanceWithParts();
    m_blackScreen.UpdateAnchor();
    m_caption.UpdateAnchor();
    m_window.UpdateAnchor();
    m_missionTitle.UpdateAnchor();
    m_status.Update();
}

void LayoutPause::QueueDraw(Graphics::RenderFrame* frame, void* /*secondScreen*/)
{
    if (m_state == kClosed)
        return;
    QueueInstance(frame, GetPartSlot(kSlotBlackScreen));
    QueueInstance(frame, GetLayoutInstance());
    for (int32_t slot = kSlotCaption; slot < kLayoutPartSlots; ++slot)
        QueueInstance(frame, GetPartSlot(slot));
}

LayoutPause* GetLayoutPause()
{
    LayoutManager* manager = LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetLayout<LayoutPause>(LayoutPause::kKind) : nullptr;
}

}  // namespace Layout

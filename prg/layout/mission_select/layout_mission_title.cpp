#include "layout/mission_select/layout_mission_title.h"

#include "layout/services/layout_story_services.h"
#include "layout/layout_frame_context.h"
#include "layout/layout_input.h"
#include "layout/layout_manager.h"
#include "layout/screen_data/mission_data_manager.h"
#include "layout/message/msg_manager.h"
#include "layout/layout_menu_services.h"
#include "system/input/input.h"

namespace Layout {
namespace {

constexpr float kMissionTitleTitleSpeed = 1.0f;
constexpr int32_t kTitleCaptionVariant = 129;
constexpr int32_t kTitlePartVariant = 148;
// Pad-0 actions: close (and turn on), turn on, turn back.
constexpr int32_t kActionClose = 29;
constexpr int32_t kActionNextPage = 31;
constexpr int32_t kActionPreviousPage = 32;
constexpr int32_t kActionPreviousPageAlt = 61;
constexpr int32_t kSoundPageTurned = 386;
constexpr int32_t kSoundClosed = 385;
// Caption messages: close, next page, previous page.
constexpr int32_t kCaptionClose = 66;
constexpr int32_t kCaptionNext = 67;
constexpr int32_t kCaptionPrevious = 46;
constexpr int32_t kMaterialSlot = 0;

void PlayTitleSound(int32_t id)
{
    GetLayoutMenuServices()->PlaySe(id);
}

}  // namespace

void LayoutMissionTitle::Setup()
{
    m_windowState = kWindowIdle;
    m_titleState = kTitleIdle;
    LayoutInstance* instance = GetLayoutInstance();
    const void* context = LayoutFrameContext();
    m_main.Setup(instance, context, kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
    m_caption.Setup(GetPartSlot(LayoutManager::FindVariantIndex(kKind, kTitleCaptionVariant)), context,
                    kHandleFollower, "Parts_00", nullptr, 0, nullptr, instance);
    m_caption.SetPaneVisible("caption", false);
}

void LayoutMissionTitle::Cleanup()
{
    m_windowState = kWindowIdle;
    m_titleState = kTitleIdle;
}

bool LayoutMissionTitle::IsPrevPageInput(System::Input::PadEntry* pad)
{
    return IsActionTriggered(pad, kActionPreviousPage) || IsActionTriggered(pad, kActionPreviousPageAlt);
}

bool LayoutMissionTitle::IsNextPageInput(System::Input::PadEntry* pad)
{
    return IsActionTriggered(pad, kActionNextPage) || IsActionTriggered(pad, kActionClose);
}

void LayoutMissionTitle::Open(int32_t startPoint)
{
    m_windowState = kWindowOpening;
    m_titleState = kTitleOpening;
    m_main.PlayAnimation("IN", kMissionTitleTitleSpeed, true);
    Layout::MissionStartFacts start;
    const Layout::MissionStartFacts* point = Layout::FindMissionStart(startPoint, &start);
    const MissionRecord& record = MissionDataManager::GetMission(point != nullptr ? point->missionRecordIndex : -1);
    m_main.BindChildLayout("img_mission_00", record.picture, kMaterialSlot);
    m_main.BindChildLayout("img_mission_00e", record.picture, kMaterialSlot);
    LayoutInstance* instance = GetLayoutInstance();
    m_title.Setup(GetPartSlot(LayoutManager::FindVariantIndex(kKind, kTitlePartVariant)), LayoutFrameContext(),
                  kHandleFollower, record.anchorPane, nullptr, 0, nullptr, instance);
    m_title.RebindChildLayout("tit_mission_00", record.titleLettering, kMaterialSlot);
    m_title.RebindChildLayout("tit_mission_00e", record.titleLettering, kMaterialSlot);
    m_title.PlayAnimation("MISSION_TITLE_IN", kMissionTitleTitleSpeed, true);
    SetMessage(record.file11Text, false, false);
    ShowPage();
}

void LayoutMissionTitle::ShowPage()
{
    BuildDisplayText();
    m_main.SetText("TextBox_01", GetDisplayText(), -1);
    RefreshCaption();
}

void LayoutMissionTitle::RefreshCaption()
{
    Message::MsgManager* messages = Message::MsgManager::GetInstance();
    if (messages == nullptr)
        return;
    char16_t* buffer = messages->GetWorkBuffer();
    const int32_t capacity = Message::MsgManager::GetWorkBufferSize();
    buffer[0] = u'\0';
    if (m_windowState == kWindowReading && GetPageCount() > 1) {
        const bool last = IsLastPage();
        if (!IsFirstPage() || last) {
            messages->AppendText(buffer, capacity, kCaptionPrevious, true);
            Message::MsgManager::AppendString(buffer, capacity, u" ", false);
        }
        messages->AppendText(buffer, capacity, last ? kCaptionClose : kCaptionNext, false);
    } else {
        messages->AppendText(buffer, capacity, kCaptionClose, true);
    }
    m_caption.SetText("caption_mission_start", buffer, -1);
}

void LayoutMissionTitle::ReadInput()
{
    System::Input::PadEntry* pad = System::Input::GetPad(0);
    if (m_windowState == kWindowWaiting) {
        if (IsActionTriggered(pad, kActionClose)) {
            m_caption.PlayAnimation("OUT", kMissionTitleTitleSpeed, true);
            m_windowState = kWindowShowingText;
            m_main.PlayAnimation("IN2", kMissionTitleTitleSpeed, true);
            RefreshCaption();
        }
        return;
    }
    bool turned = false;
    if (!IsLastPage() && IsNextPageInput(pad)) {
        NextPage();
        turned = true;
    } else if (!IsFirstPage() && IsPrevPageInput(pad)) {
        PrevPage();
        turned = true;
    }
    if (turned) {
        ShowPage();
        PlayTitleSound(kSoundPageTurned);
    } else if (IsLastPage() && IsActionTriggered(pad, kActionClose)) {
        PlayTitleSound(kSoundClosed);
        m_windowState = kWindowClosing;
        m_titleState = kTitleClosing;
        m_caption.PlayAnimation("OUT", kMissionTitleTitleSpeed, true);
        m_main.PlayAnimation("OUT", kMissionTitleTitleSpeed, true);
        m_title.PlayAnimation("MISSION_TITLE_OUT", kMissionTitleTitleSpeed, true);
    }
}

void LayoutMissionTitle::Update()
{
    if (IsIdle())
        return;
    switch (m_windowState) {
    case kWindowOpening:
        if (!m_main.IsAnimationPlaying()) {
            m_caption.PlayAnimation("IN", kMissionTitleTitleSpeed, true);
            m_windowState = kWindowWaiting;
        }
        break;
    case kWindowWaiting:
    case kWindowReading:
        ReadInput();
        break;
    case kWindowShowingText:
        if (!m_main.IsAnimationPlaying() && !m_caption.IsAnimationPlaying()) {
            m_caption.PlayAnimation("IN", kMissionTitleTitleSpeed, true);
            m_windowState = kWindowReading;
            RefreshCaption();
        }
        break;
    case kWindowClosing:
        if (!m_main.IsAnimationPlaying())
            m_windowState = kWindowIdle;
        break;
    default:
        break;
    }
    if (m_titleState == kTitleOpening && !m_title.IsAnimationPlaying())
        m_titleState = kTitleShown;
    else if (m_titleState == kTitleClosing && !m_title.IsAnimationPlaying())
        m_titleState = kTitleIdle;
    AdvanceWithParts();
}

void LayoutMissionTitle::QueueDraw(Graphics::RenderFrame* frame, void* /*secondScreen*/)
{
    if (!IsIdle())
        QueueWithParts(frame);
    m_title.UpdateAnchor();
}

LayoutMissionTitle* GetMissionTitle()
{
    LayoutManager* manager = LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetLayout<LayoutMissionTitle>(LayoutMissionTitle::kKind) : nullptr;
}

}  // namespace Layout

#include "layout/common/layout_common_window.h"

#include <algorithm>
#include <cstdio>

#include "layout/text/format_text.h"
#include "layout/resource/layout_data_resource.h"
#include "layout/layout_frame_context.h"
#include "layout/layout_input.h"
#include "layout/layout_manager.h"
#include "layout/message/msg_manager.h"
#include "layout/text/text_sequences.h"
#include "system/input/input.h"
#include "system/input/input_actions.h"

namespace Layout {
namespace {

constexpr float kWindowSpeed = 1.0f;
// The labels of an Open that is not labelled: messages 314 and 315.
constexpr int32_t kPlainLabels = -0x7fffffff;
constexpr int32_t kLabelSetCount = 6;
constexpr int32_t kFirstLabelMessage = 21014;
constexpr int32_t kOkMessage = 316;
constexpr int32_t kYesLabelMessage = 314;
constexpr int32_t kNoLabelMessage = 315;
constexpr int32_t kChoiceRowHeight = 75;
constexpr int32_t kLineHeight = 48;
constexpr int32_t kLineShift = 24;

constexpr int32_t kActionUp = 9;
constexpr int32_t kActionDown = 10;
constexpr int32_t kActionLeft = 11;
constexpr int32_t kActionRight = 12;
constexpr int32_t kActionDecide = 40;
constexpr int32_t kActionCancel = 41;

constexpr int32_t kSoundCursor = 384;
constexpr int32_t kSoundDecide = 385;
constexpr int32_t kSoundCancel = 386;

bool StickRepeated(const System::Input::PadEntry* pad, int32_t direction)
{
    return pad != nullptr && System::Input::IsStickDirectionRepeated(pad, 0, direction, false);
}

}  // namespace

LayoutCommonWindow::~LayoutCommonWindow()
{
    m_mainHandle.Clear();
    for (LayoutObject& handle : m_yesNoHandles)
        handle.Clear();
    for (LayoutObject& handle : m_choiceHandles)
        handle.Clear();
    m_backdropHandle.Clear();
}

void LayoutCommonWindow::ResetFields()
{
    m_state = kClosed;
    m_modeWord = 0;
    m_windowType = 0;
    m_cursor = 0;
    m_prevCursor = 0;
    m_itemCount = 0;
    m_decided = false;
    firstResult = false;
    secondResult = false;
    thirdResult = false;
    m_holdTimer = 0;
    m_closePending = false;
    m_messageId = -1;
    m_autoTimer = -1;
    std::fill(std::begin(m_choiceIds), std::end(m_choiceIds), -1);
}

LayoutInstance* LayoutCommonWindow::PartInstance(int32_t partKind) const
{
    return GetPartSlot(LayoutManager::FindVariantIndex(m_kind, partKind));
}

void LayoutCommonWindow::SetupWindow(int32_t kind, const PartKinds& parts, bool prepare)
{
    m_kind = kind;
    m_parts = parts;
    drawPriority = 14;
    ResetFields();
    void* context = LayoutFrameContext();
    m_mainHandle.Setup(GetLayoutInstance(), context, kHandleLayout, nullptr, nullptr, -1, nullptr, nullptr);
    char anchor[64];
    for (int32_t i = 0; i < 2; ++i) {
        std::snprintf(anchor, sizeof(anchor), "Preset_cmn_window_yesno_parts_%04d", i + 1);
        m_yesNoHandles[i].Setup(PartInstance(parts.yesNo), context, kHandlePartFollower, anchor, "CURSOR_YESNO_prg",
                                i, "root", GetLayoutInstance());
    }
    for (int32_t i = 0; i < 3; ++i) {
        std::snprintf(anchor, sizeof(anchor), "Preset_cmn_window_select_parts_%04d", i + 1);
        m_choiceHandles[i].Setup(PartInstance(parts.choices), context, kHandlePartFollower, anchor,
                                 "CURSOR_SELECT_prg", i, "root", GetLayoutInstance());
    }
    m_backdropHandle.Setup(PartInstance(parts.backdrop), context, kHandleLayout, nullptr, nullptr, -1, nullptr,
                           nullptr);
    m_setUp = true;
    if (!prepare)
        return;
    for (const char* name : {"IN", "LOOP", "OUT"})
        m_mainHandle.PrepareAnimation(name);
    for (const char* name : {"IN", "OUT"})
        m_backdropHandle.PrepareAnimation(name);
    for (LayoutObject& handle : m_yesNoHandles)
        for (const char* name : {"IN_CURSOR_yesno", "IN_LOOP_yesno", "IN_OUT_yesno"})
            handle.PrepareAnimation(name);
    for (LayoutObject& handle : m_choiceHandles)
        for (const char* name : {"IN_CURSOR_select", "IN_LOOP_select", "IN_OUT_select"})
            handle.PrepareAnimation(name);
}

void LayoutCommonWindow::Setup()
{
    SetupWindow(kKind, PartKinds{151, 149, 144}, true);
}

void LayoutCommonWindowDAB::Setup()
{
    SetupWindow(kKind, PartKinds{152, 150, 145}, false);
}

void LayoutCommonWindow::Cleanup()
{
    ResetFields();
}

void LayoutCommonWindow::Open(int32_t messageId, uint32_t modeWord, int32_t autoTimer, int32_t holdTimer,
                              int32_t choiceId1, int32_t choiceId2, int32_t choiceId3, Args args)
{
    OpenWith(kPlainLabels, -1, messageId, modeWord, autoTimer, holdTimer, {choiceId1, choiceId2, choiceId3}, args);
}

void LayoutCommonWindow::OpenLabeled(int32_t labelSet, int32_t messageId, uint32_t modeWord, int32_t autoTimer,
                                     int32_t holdTimer, int32_t choiceId1, int32_t choiceId2, int32_t choiceId3,
                                     Args args)
{
    OpenWith(labelSet, -1, messageId, modeWord, autoTimer, holdTimer, {choiceId1, choiceId2, choiceId3}, args);
}

void LayoutCommonWindow::OpenInLanguage(int32_t language, int32_t messageId, uint32_t modeWord, int32_t autoTimer,
                                        int32_t holdTimer)
{
    OpenWith(language, language, messageId, modeWord, autoTimer, holdTimer, {-1, -1, -1}, {});
}

void LayoutCommonWindow::OpenWith(int32_t labelSet, int32_t textLanguage, int32_t messageId, uint32_t modeWord,
                                  int32_t autoTimer, int32_t holdTimer, const int32_t (&choiceIds)[3], Args args)
{
    if (!m_setUp)
        Setup();
    m_holdTimer = holdTimer;
    std::copy(std::begin(choiceIds), std::end(choiceIds), m_choiceIds);
    m_modeWord = modeWord;
    m_messageId = messageId;
    m_autoTimer = autoTimer;
    m_state = kOpening;
    m_closePending = false;
    m_decided = false;
    firstResult = false;
    secondResult = false;
    thirdResult = false;

    // A missing text leaves the cleared buffer; an overlong result is cut.
    std::fill(std::begin(m_text), std::end(m_text), u'\0');
    const Message::MsgManager* messages = Message::MsgManager::GetInstance();
    const char16_t* format = messages == nullptr ? nullptr
                             : textLanguage >= 0  ? messages->GetTextInLanguage(textLanguage, messageId)
                                                  : messages->GetText(messageId);
    if (format != nullptr)
        FormatTextList(m_text, kTextCapacity, format, args);
    m_text[kTextCapacity - 1] = u'\0';
    m_mainHandle.SetText("Text", m_text, -1);
    LayOut(labelSet);
}

void LayoutCommonWindow::LayOut(int32_t labelSet)
{
    m_windowType = static_cast<int32_t>(m_modeWord & 0xFFFFu);
    const int32_t initialBits = static_cast<int32_t>((m_modeWord >> 16) & 0xFFu);
    const int32_t initial = initialBits != 0 ? initialBits - 1 : 0;
    const int32_t lines = CountMessageLines();

    m_mainHandle.SetPaneVisible("ok", false);
    m_mainHandle.SetPaneVisible("caption", false);
    for (LayoutObject& handle : m_yesNoHandles)
        handle.SetVisible(false);
    for (LayoutObject& handle : m_choiceHandles)
        handle.SetVisible(false);
    m_mainHandle.PlayAnimation("IN", kWindowSpeed, true);
    if (noBackdrop)
        m_backdropHandle.SetPaneVisible("root", false);
    else
        m_backdropHandle.PlayAnimation("IN", kWindowSpeed, true);

    const int32_t shift = lines > 3 ? (3 - lines) * kLineShift : 0;
    const int32_t beyondThree = lines > 3 ? (lines - 3) * kLineHeight : 0;
    int32_t textY = 0;
    int32_t extra = 0;
    switch (m_windowType) {
    case kMessage:
        m_itemCount = 0;
        textY = -48;
        extra = lines > 5 ? (lines - 5) * kLineHeight : 0;
        break;
    case kOk:
        m_itemCount = 0;
        m_mainHandle.SetPaneVisible("ok", true);
        m_mainHandle.SetPanePositionInt(0, shift, "ok_prg");
        m_mainHandle.SetMessageText("ok", kOkMessage, false);
        extra = beyondThree;
        break;
    case kYesNo:
        m_itemCount = 2;
        m_cursor = m_prevCursor = initial;
        for (int32_t i = 0; i < 2; ++i) {
            LayoutObject& handle = m_yesNoHandles[i];
            handle.SetVisible(true);
            handle.PlayAnimation("IN_CURSOR_yesno", kWindowSpeed, true);
            handle.SetPaneVisible("cursor_yesno", i == m_cursor);
            handle.SetPanePositionInt(0, shift, nullptr);
            if (labelSet == kPlainLabels)
                handle.SetMessageText("yes", i == 0 ? kYesLabelMessage : kNoLabelMessage, false);
            else if (labelSet >= 0 && labelSet < kLabelSetCount)
                handle.SetMessageText("yes", kFirstLabelMessage + 2 * labelSet + i, false);
        }
        extra = beyondThree;
        break;
    case kChoices: {
        m_itemCount = 0;
        while (m_itemCount < 3 && m_choiceIds[m_itemCount] != -1)
            ++m_itemCount;
        m_cursor = m_prevCursor = initial;
        const int32_t offset = (kChoiceRowHeight * m_itemCount - kChoiceRowHeight) / 2;
        for (int32_t k = 0; k < m_itemCount; ++k) {
            LayoutObject& handle = m_choiceHandles[k];
            handle.SetVisible(true);
            handle.PlayAnimation("IN_CURSOR_select", kWindowSpeed, true);
            handle.SetPaneVisible("cursor_select", k == m_cursor);
            handle.SetPanePositionInt(0, offset + shift, nullptr);
            handle.SetMessageText("select_01", m_choiceIds[k], false);
        }
        textY = offset;
        extra = (lines > 3 ? kLineShift * lines : 0) + kChoiceRowHeight * m_itemCount - kChoiceRowHeight;
        break;
    }
    default:
        break;
    }
    m_mainHandle.SetPanePositionInt(0, textY, "Text_prg");
    m_mainHandle.SetWindowPaneSize("Window_00", 1496, static_cast<int16_t>(340 + extra));
    m_mainHandle.SetWindowPaneSize("Window_01", 732, static_cast<int16_t>(472 + extra));
}

int32_t LayoutCommonWindow::CountMessageLines() const
{
    const Message::MsgManager* messages = Message::MsgManager::GetInstance();
    const char16_t* text = messages != nullptr ? messages->GetText(m_messageId) : nullptr;
    if (text == nullptr)
        return 1;
    return CountTextLines(text);
}

void LayoutCommonWindow::RequestClose()
{
    if (m_state != kOpening && m_state != kWaiting)
        return;
    if (m_holdTimer > 0)
        m_closePending = true;
    else
        m_state = kCloseRequested;
}

void LayoutCommonWindow::Close(bool immediately)
{
    if (m_state != kOpening && m_state != kWaiting)
        return;
    if (immediately || m_holdTimer <= 0)
        m_state = kCloseRequested;
    else
        m_closePending = true;
}

void LayoutCommonWindow::StartClosing()
{
    m_state = kClosing;
    m_mainHandle.SetAnimationFrame(-1);
    m_mainHandle.PlayAnimation("OUT", kWindowSpeed, true);
    if (!noBackdrop)
        m_backdropHandle.PlayAnimation("OUT", kWindowSpeed, true);
    const bool anyResult = firstResult || secondResult || thirdResult;
    if (m_windowType == kYesNo) {
        for (LayoutObject& handle : m_yesNoHandles) {
            handle.SetAnimationFrame(-1);
            handle.PlayAnimation("IN_OUT_yesno", kWindowSpeed, true);
        }
        if (!firstResult && !secondResult) {
            firstResult = m_cursor == 0;
            secondResult = m_cursor == 1;
        }
    } else if (m_windowType == kChoices) {
        for (int32_t k = 0; k < m_itemCount; ++k) {
            m_choiceHandles[k].SetAnimationFrame(-1);
            m_choiceHandles[k].PlayAnimation("IN_OUT_select", kWindowSpeed, true);
        }
        if (!anyResult) {
            firstResult = m_cursor == 0;
            secondResult = m_cursor == 1;
            thirdResult = m_cursor == 2;
        }
    }
}

void LayoutCommonWindow::ShowCursorPane()
{
    if (m_windowType == kYesNo) {
        for (int32_t i = 0; i < 2; ++i)
            m_yesNoHandles[i].SetPaneVisible("cursor_yesno", i == m_cursor);
    } else {
        for (int32_t k = 0; k < m_itemCount; ++k)
            m_choiceHandles[k].SetPaneVisible("cursor_select", k == m_cursor);
    }
}

void LayoutCommonWindow::HandleInput()
{
    if (m_decided)
        return;
    const System::Input::PadEntry* pad = System::Input::GetPad(0);
    bool moved = false;
    if (m_itemCount > 1) {
        const bool yesNo = m_windowType == kYesNo;
        const int32_t backAction = yesNo ? kActionLeft : kActionUp;
        const int32_t onAction = yesNo ? kActionRight : kActionDown;
        const int32_t backStick = yesNo ? System::Input::kStickLeft : System::Input::kStickUp;
        const int32_t onStick = yesNo ? System::Input::kStickRight : System::Input::kStickDown;
        if (IsActionRepeated(pad, backAction) || StickRepeated(pad, backStick)) {
            --m_cursor;
            moved = true;
        } else if (IsActionRepeated(pad, onAction) || StickRepeated(pad, onStick)) {
            ++m_cursor;
            moved = true;
        }
        const int32_t clamped = std::clamp(m_cursor, 0, m_itemCount - 1);
        if (clamped != m_cursor) {
            m_cursor = clamped;
            moved = false;  // the cursor does not wrap
        }
    }
    if (m_cursor != m_prevCursor) {
        if (moved)
            PlayScreenSound(kSoundCursor);
        m_prevCursor = m_cursor;
        ShowCursorPane();
    }
    if (m_windowType == kOk || m_windowType == kChoices) {
        if (IsActionTriggered(pad, kActionDecide)) {
            m_decided = true;
            PlayScreenSound(kSoundDecide);
        }
    } else if (m_windowType == kYesNo) {
        if (IsActionTriggered(pad, kActionDecide)) {
            m_decided = true;
            PlayScreenSound(kSoundDecide);
        } else if (IsActionTriggered(pad, kActionCancel)) {
            secondResult = true;
            m_decided = true;
            PlayScreenSound(kSoundCancel);
        }
    }
}

void LayoutCommonWindow::Update()
{
    if (m_state == kClosed || m_windowType == 0)
        return;
    if (m_state == kOpening) {
        if (!m_mainHandle.IsAnimationPlaying()) {
            m_mainHandle.PlayAnimation("LOOP", kWindowSpeed, true);
            if (m_windowType >= kMessage && m_windowType <= kChoices)
                m_state = kWaiting;
        }
    } else if (m_state == kWaiting) {
        if (m_autoTimer > 0 && --m_autoTimer == 0) {
            const int32_t automatic = static_cast<int32_t>((m_modeWord >> 24) & 0xFu);
            if (automatic != 0)
                m_cursor = automatic - 1;
            PlayScreenSound(kSoundCursor);
            RequestClose();
        }
        if (m_holdTimer > 0) {
            if (--m_holdTimer == 0 && m_closePending) {
                m_closePending = false;
                m_state = kCloseRequested;
            }
        } else if (m_windowType != kMessage) {
            HandleInput();
            if (m_decided)
                RequestClose();
        }
    } else if (m_state == kCloseRequested) {
        StartClosing();
    } else if (m_state == kClosing) {
        if (!m_mainHandle.IsAnimationPlaying()) {
            m_state = kClosed;
            m_windowType = 0;
        }
    }
    if (GetLayoutInstance() != nullptr)
        GetLayoutInstance()->AdvanceFrame();
    for (LayoutObject& handle : m_yesNoHandles)
        handle.UpdateAnchor();
    for (LayoutObject& handle : m_choiceHandles)
        handle.UpdateAnchor();
    for (int32_t slot = 0; slot < kLayoutPartSlots; ++slot)
        if (LayoutInstance* part = GetPartSlot(slot))
            part->AdvanceFrame();
}

void LayoutCommonWindow::QueueDraw(Graphics::RenderFrame* frame, void* /*secondScreen*/)
{
    if (m_state == kClosed || m_windowType == 0 || GetLayoutInstance() == nullptr)
        return;
    QueueInstance(frame, PartInstance(m_parts.backdrop));
    QueueInstance(frame, GetLayoutInstance());
    QueueInstance(frame, PartInstance(m_parts.yesNo));
    QueueInstance(frame, PartInstance(m_parts.choices));
}

void LayoutCommonWindow::Suspend()
{
    if (m_state == kOpening || m_state == kWaiting) {
        m_saved.messageId = m_messageId;
        m_saved.modeWord = (m_modeWord & ~0xFF0000u) | (static_cast<uint32_t>(m_cursor + 1) & 0xFFu) << 16;
        m_saved.autoTimer = m_autoTimer;
        m_saved.holdTimer = m_holdTimer;
        std::copy(std::begin(m_choiceIds), std::end(m_choiceIds), m_saved.choiceIds);
        m_state = kCloseRequested;
    } else {
        m_saved = SavedWindow{};
    }
}

void LayoutCommonWindow::Resume()
{
    if (m_saved.messageId == -1)
        return;
    const SavedWindow saved = m_saved;
    OpenWith(kPlainLabels, -1, saved.messageId, saved.modeWord, saved.autoTimer, saved.holdTimer, saved.choiceIds, {});
    m_saved = SavedWindow{};
}

namespace {
LayoutCommonWindow* g_installedCommonWindow = nullptr;
LayoutCommonWindowDAB* g_installedCommonWindowDAB = nullptr;
}  // namespace

LayoutCommonWindow* GetCommonWindow()
{
    if (g_installedCommonWindow != nullptr)
        return g_installedCommonWindow;
    LayoutManager* manager = LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetLayout<LayoutCommonWindow>(LayoutCommonWindow::kKind) : nullptr;
}

void SetCommonWindow(LayoutCommonWindow* window) { g_installedCommonWindow = window; }

void SetCommonWindowDAB(LayoutCommonWindowDAB* window) { g_installedCommonWindowDAB = window; }

LayoutCommonWindowDAB* GetCommonWindowDAB()
{
    if (g_installedCommonWindowDAB != nullptr)
        return g_installedCommonWindowDAB;
    LayoutManager* manager = LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetLayout<LayoutCommonWindowDAB>(LayoutCommonWindowDAB::kKind) : nullptr;
}

void CloseCommonWindow(bool immediately)
{
    if (LayoutCommonWindow* window = GetCommonWindow())
        window->Close(immediately);
}
bool IsCommonWindowOpen()
{
    const LayoutCommonWindow* window = GetCommonWindow();
    return window != nullptr && window->IsOpen();
}

bool GetCommonWindowResultFlag()
{
    const LayoutCommonWindow* window = GetCommonWindow();
    return window != nullptr && window->firstResult;
}
bool IsCommonWindowFirstChoice() { return GetCommonWindowResultFlag(); }
bool IsCommonWindowNo()
{
    const LayoutCommonWindow* window = GetCommonWindow();
    return window != nullptr && window->secondResult;
}
bool IsCommonWindowSecondChoice() { return IsCommonWindowNo(); }
bool IsCommonWindowThirdChoice()
{
    const LayoutCommonWindow* window = GetCommonWindow();
    return window != nullptr && window->thirdResult;
}
void SuspendCommonWindow()
{
    if (LayoutCommonWindow* window = GetCommonWindow())
        window->Suspend();
}
void ResumeCommonWindow()
{
    if (LayoutCommonWindow* window = GetCommonWindow())
        window->Resume();
}
bool IsCommonWindowDABOpen()
{
    const LayoutCommonWindowDAB* window = GetCommonWindowDAB();
    return window != nullptr && window->IsOpen();
}
bool IsCommonWindowDABYes()
{
    const LayoutCommonWindowDAB* window = GetCommonWindowDAB();
    return window != nullptr && window->firstResult;
}
bool IsCommonWindowDABNo()
{
    const LayoutCommonWindowDAB* window = GetCommonWindowDAB();
    return window != nullptr && window->secondResult;
}

}  // namespace Layout

#include "layout/caption/btn_caption_layout.h"

#include <cstdio>

#include "layout/services/hud_player.h"
#include "host/os/keyboard_layout.h"
#include "layout/caption/btn_caption_keys.h"
#include "layout/finder/pane_search.h"
#include "layout/resource/layout_data_resource.h"
#include "layout/layout_draw_item.h"
#include "layout/object/layout_object.h"
#include "layout/layout_system.h"
#include "layout/message/msg_manager.h"
#include "layout/object/layout_panes.h"
#include "character/option/option_manager.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/pane/text/text_box_pane.h"
#include "system/input/input.h"
#include "system/milestone_report.h"

namespace Layout {
namespace {

using qmgl::scl::CPane;

constexpr const char* kIconSlotNames[BtnCaptionLayout::kIconSlots] = {"icon00", "icon01"};
constexpr const char* kIconPartName = "icon_parts";
// Where the under-word panel sits inside the bar.
constexpr float kUnderWordX = 80.0f;
constexpr float kUnderWordY = 5.0f;
// Kind and message of the bar that moves up while the Finder is raised.
constexpr int32_t kFinderRaiseKind = 5;
constexpr int32_t kFinderRaiseMessage = 13;
// Kinds whose keyboard form shows the hold indicators.
constexpr int32_t kHoldKindA = 4;
constexpr int32_t kHoldKindB = 9;
constexpr const char* kKeyPictureOff = "btn_PCKey_%s_off";
constexpr const char* kKeyPictureOn = "btn_PCKey_%s_on";
// Room for a picture pane or entry name, terminator included.
constexpr size_t kPictureNameSize = 96;
constexpr char16_t kSpaceText[] = u" ";
constexpr uint8_t kCaptionTextBoxKind = 2;

// The box's current string is `length` units of `text` (up to a terminator
// it may hold).
bool ShowsText(const qmgl::scl::CTextBoxPane* box, const char16_t* text, int32_t length)
{
    const char16_t* current = box->GetCurrentText();
    if (current == nullptr || length < 0)
        return false;
    const size_t units = static_cast<size_t>(length);
    for (size_t i = 0; i < units; ++i) {
        if (current[i] != text[i] || current[i] == 0)
            return false;
    }
    return current[units] == 0;
}

CPane* FirstChild(CPane* pane) { return pane != nullptr && pane->GetChildCount() != 0 ? pane->GetChild(0) : nullptr; }

bool IsFinderRaised()
{
    const Layout::HudPlayer* player = Layout::GetHudPlayer();
    return player != nullptr && player->IsFinderRaised();
}

const char* KeyNameOfAction(int32_t action)
{
    return GetCaptionKeyName(Menu::OptionManager::GetInstance()->GetKeyAssignment(action));
}

}  // namespace

BtnCaptionLayout::BtnCaptionLayout(LayoutInstance* instance)
    // Unset pad state: the opposite of the pad query, so that the first
    // Apply binds the pictures once.
    : LayoutParts(instance), m_padPresent(!System::Input::IsPadConnected(0))
{
    BindPanes();
    ApplyIcon(0);
    ApplyIcon(1);
    ApplyCaptionText();
}

BtnCaptionLayout::~BtnCaptionLayout()
{
    for (CPane* slot : m_iconSlots)
        DetachPane(FirstChild(slot));
}

void BtnCaptionLayout::BindPanes()
{
    LayoutInstance* instance = GetLayoutInstance();
    CPane* caption = FindLayoutPane(instance, "cmn_btn_caption");
    SetRootPane(caption);
    if (caption != nullptr) {
        const Math::Vector4 base = caption->GetTranslation();
        m_baseX = base.x;
        m_baseY = base.y;
    }
    for (int32_t i = 0; i < kIconSlots; ++i)
        m_iconSlots[i] = FindChildPane(caption, kIconSlotNames[i]);
    m_plusIcon = FindChildPane(caption, "plus_icon");
    ShowPaneIfAny(m_plusIcon, false);
    m_captionText = FindChildPane(caption, "caption_text");
    m_underWordPanel = FindChildPane(caption, "Under_Word_panel");
    if (m_underWordPanel != nullptr) {
        m_underWordPanel->SetVisible(false);
        m_underWordPanel->SetTranslation(kUnderWordX, kUnderWordY, 0.0f);
    }

    ShowPaneIfAny(FindLayoutPane(instance, kIconPartName), false);
    for (int32_t i = 0; i < kIconSlots; ++i) {
        if (instance == nullptr || m_iconSlots[i] == nullptr)
            continue;
        instance->ClonePart(kIconPartName, kIconSlotNames[i], i);
        if (CPane* root = instance->GetPartRoot(kIconPartName, i)) {
            const Math::Matrix44* world = m_iconSlots[i]->GetWorldMatrix();
            const Math::Vector4 at = world != nullptr ? world->r[3] : m_iconSlots[i]->GetTranslation();
            root->SetTranslation(at.x, at.y, at.z);
        }
    }

    if (caption != nullptr)
        caption->UpdateMatrixTree(nullptr, false);
    ShowPaneIfAny(FindLayoutPane(instance, "cmn_fade"), false);
    ShowPaneIfAny(FindChildPane(caption, "Null_HOLD_TEXT"), true);
    m_holdOn = FindChildPane(caption, "HOLD_ON");
    ShowPaneIfAny(m_holdOn, false);
    m_holdOff = FindChildPane(caption, "HOLD_OFF");
    ShowPaneIfAny(m_holdOff, false);
}

int32_t BtnCaptionLayout::GetIconKind(int32_t slot) const
{
    return slot >= 0 && slot < kIconSlots ? m_record.iconKinds[slot] : -1;
}

int32_t BtnCaptionLayout::GetIconVariant(int32_t slot) const
{
    return slot >= 0 && slot < kIconSlots ? m_record.iconVariants[slot] : -1;
}

void BtnCaptionLayout::Apply(const CaptionRecord& record)
{
    m_record = record;
    PlaceBar();
    ApplyIcon(0);
    ApplyIcon(1);
    ApplyCaptionText();
    const bool pad = System::Input::IsPadConnected(0);
    ApplyHoldIndicators(pad);
    if (pad != m_padPresent) {
        m_padPresent = pad;
        BindButtonPictures(!pad);
    }
}

void BtnCaptionLayout::PlaceBar()
{
    CPane* caption = GetRootPane();
    if (caption == nullptr)
        return;
    const bool raised = m_record.iconKinds[0] == kFinderRaiseKind && m_record.messageId == kFinderRaiseMessage &&
                        Menu::OptionManager::GetInstance()->GetBasicOptionWord() != 0 && IsFinderRaised();
    caption->SetTranslation(m_baseX, raised ? m_baseY + kFinderRaiseOffset : m_baseY, 0.0f);
}

void BtnCaptionLayout::ApplyHoldIndicators(bool pad)
{
    const int32_t kind = m_record.iconKinds[0];
    const bool holdKind = (kind == kHoldKindA || kind == kHoldKindB) && !pad;
    ShowPaneIfAny(m_holdOn, holdKind && m_record.iconVariants[0] == 1);
    ShowPaneIfAny(m_holdOff, holdKind && m_record.iconVariants[0] == 0);
}

CPane* BtnCaptionLayout::IconRoot(int32_t slot) const
{
    return slot >= 0 && slot < kIconSlots ? FirstChild(FirstChild(m_iconSlots[slot])) : nullptr;
}

void BtnCaptionLayout::ApplyIcon(int32_t slot)
{
    CPane* root = IconRoot(slot);
    if (root != nullptr) {
        const int32_t kind = m_record.iconKinds[slot];
        const int32_t variant = m_record.iconVariants[slot];
        root->SetVisible(kind != -1);
        for (uint32_t c = 0; c < root->GetChildCount(); ++c) {
            CPane* kindPane = root->GetChild(c);
            kindPane->SetVisible(static_cast<int32_t>(c) == kind);
            for (uint32_t g = 0; g < kindPane->GetChildCount(); ++g)
                kindPane->GetChild(g)->SetVisible(static_cast<int32_t>(g) == variant);
        }
    }
    if (slot == 1)
        ShowPaneIfAny(m_plusIcon, m_record.iconKinds[1] != -1);
}

void BtnCaptionLayout::ApplyCaptionText()
{
    if (m_captionText == nullptr)
        return;
    m_captionText->SetVisible(m_record.iconKinds[0] != -1 && m_record.messageId != -1);
    if (m_record.messageId != -1)
        SetCaptionText(m_captionText, m_record.messageId / 1000, m_record.messageId);
}

void BtnCaptionLayout::SetCaptionText(CPane* pane, int32_t /*file*/, int32_t id)
{
    Message::MsgManager* messages = Message::MsgManager::GetInstance();
    if (messages != nullptr)
        messages->SetEntryIndex(id);
    if (pane == nullptr || pane->GetKindCode() != kCaptionTextBoxKind)
        return;
    const char16_t* text = kSpaceText;
    int32_t length = 1;
    if (id >= 0) {
        text = messages != nullptr ? messages->GetText(id) : nullptr;
        length = messages != nullptr ? static_cast<int32_t>(messages->GetTextLength(id)) : 0;
    }
    if (text == nullptr)
        return;
    auto* box = static_cast<qmgl::scl::CTextBoxPane*>(pane);
    // The bar is fed every step: the same text again would take the lock,
    // stale the measurement and queue a new string for nothing.
    if (ShowsText(box, text, length))
        return;
    const LayoutSystemLock held;
    box->SetText(text, length);
}

const char* BtnCaptionLayout::GetIconKeyName(int32_t kind, int32_t variant)
{
    const int32_t action = GetCaptionIconAction(kind, variant);
    return action < 0 ? kKeyPictureOff : KeyNameOfAction(action);
}

void BtnCaptionLayout::BindButtonPictures(bool keyboard)
{
    ++m_pictureBinds;
    const uint32_t keyboardLayout = host::os::GetKeyboardLayout();
    for (int32_t slot = 0; slot < kIconSlots; ++slot) {
        for (int32_t i = 0; i < kCaptionPictureCount; ++i) {
            const CaptionPicture* picture = GetCaptionPicture(i);
            char pane[kPictureNameSize];
            const int paneLength = std::snprintf(pane, sizeof(pane), "%02d_%s", slot, picture->name);
            if (paneLength < 0 || static_cast<size_t>(paneLength) >= sizeof(pane))
                continue;
            if (!keyboard) {
                SetPaneTexture(pane, picture->name, 0);
                continue;
            }
            // A key index without a name (99, or a byte past the table) binds nothing.
            const char* key = KeyNameOfAction(picture->action);
            if (key == nullptr)
                continue;
            // The stick's pictures keep their key names on every layout.
            if (picture->kind != kCaptionStickKind)
                key = ReplaceCaptionKeyName(key, keyboardLayout);
            char entry[kPictureNameSize];
            const int entryLength = std::snprintf(entry, sizeof(entry), picture->on ? kKeyPictureOn : kKeyPictureOff, key);
            if (entryLength > 0 && static_cast<size_t>(entryLength) < sizeof(entry))
                SetPaneTexture(pane, entry, 0);
        }
    }
    System::ReportMilestone("captions: %s pictures bound", keyboard ? "keyboard key" : "pad button");
}

void BtnCaptionLayout::SetPaneTexture(const char* paneName, const char* resourceName, int32_t slot)
{
    LayoutObject handle;
    handle.Setup(GetLayoutInstance(), nullptr, kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
    handle.SetPaneTexture(paneName, resourceName, slot);
}

void BtnCaptionLayout::Draw(Graphics::RenderFrame* frame)
{
    QueueLayoutDrawItem(frame, CreateDrawItem(frame));
}

}  // namespace Layout

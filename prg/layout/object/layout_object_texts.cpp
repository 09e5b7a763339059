// The text operations of a layout handle: texts and message texts into
// text panes, with the keyboard rules of players without a pad.
#include <string>

#include "layout/resource/layout_data_resource.h"
#include "layout/object/layout_object.h"
#include "layout/layout_system.h"
#include "layout/text/layout_text_rules.h"
#include "layout/message/msg_manager.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/text/text_box_pane.h"
#include "qmgl/scl/pane/text/text_scroller.h"
#include "system/input/input.h"

namespace Layout {
namespace {

constexpr uint8_t kTextBoxKind = 2;
constexpr int32_t kWholeText = -1;  // the pane measures the text itself

bool HasPad()
{
    return System::Input::IsPadConnected(0);
}

}  // namespace

void LayoutObject::SetText(const char* name, const char16_t* text, int32_t length)
{
    SetTextPane(name, text, length, true);
}

void LayoutObject::SetTextUnlocked(const char* name, const char16_t* text, int32_t length)
{
    SetTextPane(name, text, length, false);
}

qmgl::scl::CTextBoxPane* LayoutObject::FindTextBox(const char* name) const
{
    qmgl::scl::CPane* pane = nullptr;
    if (IsPart()) {
        pane = FindPane(name);
    } else if (qmgl::scl::CLayout* layout = m_instance != nullptr ? m_instance->GetLayout() : nullptr) {
        pane = layout->FindPane(name);
    }
    if (pane == nullptr || pane->GetKindCode() != kTextBoxKind)
        return nullptr;
    return static_cast<qmgl::scl::CTextBoxPane*>(pane);
}

void LayoutObject::SetTextScrollSpeed(const char* name, float speed)
{
    if (qmgl::scl::CTextBoxPane* box = name != nullptr ? FindTextBox(name) : nullptr)
        box->GetScrollerAccess()->SetSpeed(speed);
}

bool LayoutObject::IsTextScrolling(const char* name) const
{
    const qmgl::scl::CTextBoxPane* box = name != nullptr ? FindTextBox(name) : nullptr;
    const qmgl::scl::CTextScroller* scroller = box != nullptr ? box->GetScroller() : nullptr;
    return scroller != nullptr && scroller->IsMoving(false) && scroller->GetSpeed() > 0.0f;
}

void LayoutObject::SetTextPane(const char* name, const char16_t* text, int32_t length, bool lock)
{
    if (name == nullptr || text == nullptr)
        return;
    qmgl::scl::CTextBoxPane* box = FindTextBox(name);
    if (box == nullptr)
        return;
    std::u16string widened;
    if (!HasPad() && HasWideningGlyphs(text)) {
        widened.resize(GetWidenedLength(text) + 1);
        if (WidenButtonGlyphs(text, widened.data(), widened.size())) {
            text = widened.c_str();
            length = kWholeText;
        }
    }
    if (lock) {
        const LayoutSystemLock held;
        box->SetText(text, length);
    } else {
        box->SetText(text, length);
    }
}

void LayoutObject::SetMessageText(const char* name, int32_t id, bool remember)
{
    SetMessage(name, id, remember, true);
}

void LayoutObject::SetMessageTextUnlocked(const char* name, int32_t id, bool remember)
{
    SetMessage(name, id, remember, false);
}

void LayoutObject::SetMessage(const char* name, int32_t id, bool remember, bool lock)
{
    RemapMessageId(&id);
    Message::MsgManager* messages = Message::MsgManager::GetInstance();
    if (messages == nullptr)
        return;
    SetTextPane(name, messages->GetText(id), static_cast<int32_t>(messages->GetTextLength(id)), lock);
    if (remember)
        messages->SetEntryIndex(id);
}

void LayoutObject::RemapMessageId(int32_t* id)
{
    if (id != nullptr)
        *id = Layout::RemapMessageId(*id, HasPad());
}

}  // namespace Layout

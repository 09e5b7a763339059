#include "layout/inventory/caption_text.h"

#include "layout/message/msg_manager.h"

namespace Layout {
namespace {

constexpr char16_t kEmptyCaption[] = u"";

Message::MsgManager* CaptionMessages()
{
    return Message::MsgManager::GetInstance();
}

}  // namespace

CaptionText::CaptionText()
{
    if (Message::MsgManager* messages = CaptionMessages())
        messages->GetWorkBuffer()[0] = u'\0';
}

CaptionText& CaptionText::Append(int32_t id)
{
    if (Message::MsgManager* messages = CaptionMessages())
        messages->AppendText(messages->GetWorkBuffer(), Message::MsgManager::GetWorkBufferSize(), id, false);
    return *this;
}

CaptionText& CaptionText::Blank()
{
    if (Message::MsgManager* messages = CaptionMessages())
        Message::MsgManager::AppendString(messages->GetWorkBuffer(), Message::MsgManager::GetWorkBufferSize(), u" ",
                                          false);
    return *this;
}

const char16_t* CaptionText::Text() const
{
    Message::MsgManager* messages = CaptionMessages();
    return messages != nullptr ? messages->GetWorkBuffer() : kEmptyCaption;
}

}  // namespace Layout

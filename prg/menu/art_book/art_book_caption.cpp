#include "menu/art_book/art_book_caption.h"

#include <initializer_list>

#include "layout/art_book/dab_layout_aliases.h"
#include "layout/message/msg_manager.h"

namespace Menu {
namespace {

// A text id of the guide, or the blank between its groups.
constexpr int32_t kCaptionBlank = -1;
constexpr int32_t kCaptionDecide = 20013;
constexpr int32_t kCaptionSelect = 20005;
constexpr int32_t kCaptionBack = 20019;
constexpr int32_t kCaptionTopBack = 20010;
constexpr int32_t kCaptionArtWorkBack = 20008;
constexpr int32_t kCaptionCategory = 20018;
constexpr int32_t kCaptionTopCategory = 20003;
constexpr int32_t kCaptionPrevious = 20011;
constexpr int32_t kCaptionNext = 20012;
constexpr int32_t kCaptionTurn = 20001;
constexpr int32_t kCaptionZoom = 20002;
constexpr int32_t kCaptionMusicButton = 20027;
constexpr int32_t kCaptionMusic = 20026;

// The caption's text in the message work buffer, started afresh.
class CaptionText {
public:
    explicit CaptionText(Message::MsgManager* messages) : m_messages(messages)
    {
        Message::MsgManager::AppendString(Buffer(), Message::MsgManager::GetWorkBufferSize(), u"", true);
    }
    void Add(std::initializer_list<int32_t> ids)
    {
        for (int32_t id : ids)
            Message::MsgManager::AppendString(Buffer(), Message::MsgManager::GetWorkBufferSize(),
                                             id == kCaptionBlank ? u" " : m_messages->GetText(id), false);
    }
    const char16_t* Text() { return Buffer(); }

private:
    char16_t* Buffer() { return m_messages->GetWorkBuffer(); }
    Message::MsgManager* m_messages;
};

bool HasTrackState(const Layout::DABSoundTrackBaseLayout* soundTrack)
{
    return soundTrack != nullptr && (Layout::IsPlaying(*soundTrack) || Layout::IsTrackButtonShown(*soundTrack));
}

}  // namespace

void SetArtBookTopCaption(Layout::DABCaptionLayout* caption, const Layout::DABSoundTrackBaseLayout* soundTrack)
{
    Message::MsgManager* messages = Message::MsgManager::GetInstance();
    if (caption == nullptr || messages == nullptr)
        return;
    CaptionText text(messages);
    text.Add({kCaptionDecide, kCaptionSelect, kCaptionBlank, kCaptionBack, kCaptionTopBack, kCaptionBlank,
              kCaptionCategory, kCaptionTopCategory});
    if (HasTrackState(soundTrack))
        text.Add({kCaptionBlank, kCaptionMusicButton, kCaptionMusic});
    caption->SetText(text.Text());
}

void SetArtWorkCaption(Layout::DABCaptionLayout* caption, const Layout::DABSoundTrackBaseLayout* soundTrack,
                       const ArtBookCaptionView& view)
{
    Message::MsgManager* messages = Message::MsgManager::GetInstance();
    if (caption == nullptr || messages == nullptr)
        return;
    CaptionText text(messages);
    text.Add({kCaptionDecide, kCaptionSelect, kCaptionBlank, kCaptionBack, kCaptionArtWorkBack, kCaptionBlank});
    const bool firstCover = !view.pageView && view.firstCategory;
    if (!firstCover)
        text.Add({kCaptionPrevious});
    if (firstCover || !(view.pageView && view.lastPageOfLastCategory))
        text.Add({kCaptionNext});
    text.Add({kCaptionTurn, kCaptionBlank});
    if (view.pageView)
        text.Add({kCaptionCategory, kCaptionZoom});
    if (HasTrackState(soundTrack)) {
        if (view.pageView)
            text.Add({kCaptionBlank});
        text.Add({kCaptionMusicButton, kCaptionMusic});
    }
    caption->SetText(text.Text());
}

}  // namespace Menu

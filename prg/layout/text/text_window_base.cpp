#include "layout/text/text_window_base.h"

#include <algorithm>
#include <iterator>

#include "layout/message/msg_manager.h"
#include "layout/text/text_sequences.h"
#include "system/input/input_actions.h"

namespace Layout {
namespace {

constexpr char16_t kLineBreak = u'\n';

bool StartsPage(const TextPiece& piece)
{
    return piece.sequence && piece.code[0] == u'0' && piece.code[1] == u'0';
}

bool IsWaitCode(const TextPiece& piece)
{
    return piece.sequence && piece.code[0] == u'0' && piece.code[1] == u'1';
}

// Tracks the page of each piece: the count of code-00 sequences so far.
class PageCounter {
public:
    // The page of the piece; a code 00 moves on first.
    int32_t Page(const TextPiece& piece)
    {
        if (StartsPage(piece))
            ++m_starts;
        return m_starts > 0 ? m_starts - 1 : 0;
    }
    int32_t Starts() const { return m_starts; }

private:
    int32_t m_starts = 0;
};

}  // namespace

const char16_t* TextWindowBase::FetchText() const
{
    return Message::MsgManager::GetInstance()->GetText(m_messageId);
}

void TextWindowBase::SetMessage(int32_t id, bool lockInput, bool applyLock)
{
    m_messageId = id;
    m_currentPage = 0;
    if (id != kNoMessage) {
        PageCounter pages;
        TextSequenceWalker walker(FetchText());
        TextPiece piece;
        while (walker.Next(&piece))
            pages.Page(piece);
        m_pageCount = std::max(pages.Starts(), 1);
    }
    if (applyLock)
        System::Input::SetLayoutInputLock(lockInput && id != kNoMessage);
}

void TextWindowBase::BuildDisplayText()
{
    std::fill(std::begin(m_displayText), std::end(m_displayText), 0);
    const char16_t* text = FetchText();
    if (text == nullptr)
        return;
    int32_t out = 0;
    constexpr int32_t kLimit = kTextWindowBufferSize - 1;
    PageCounter pages;
    TextSequenceWalker walker(text);
    TextPiece piece;
    while (walker.Next(&piece) && out < kLimit) {
        const int32_t page = pages.Page(piece);
        if (page != m_currentPage || (piece.sequence && piece.code[0] == u'0'))
            continue;
        for (int32_t i = 0; i < piece.length && out < kLimit; ++i)
            m_displayText[out++] = piece.start[i];
    }
    while (out > 0 && m_displayText[out - 1] == kLineBreak)
        m_displayText[--out] = 0;
}

int32_t TextWindowBase::NextPage()
{
    if (m_currentPage < m_pageCount - 1)
        ++m_currentPage;
    return m_currentPage;
}

int32_t TextWindowBase::PrevPage()
{
    if (m_currentPage > 0)
        --m_currentPage;
    return m_currentPage;
}

int32_t TextWindowBase::CountPageCharacters() const
{
    int32_t count = 0;
    PageCounter pages;
    TextSequenceWalker walker(FetchText());
    TextPiece piece;
    while (walker.Next(&piece)) {
        const int32_t page = pages.Page(piece);
        if (page == m_currentPage && !piece.sequence && *piece.start != kLineBreak)
            ++count;
    }
    return count;
}

int32_t TextWindowBase::GetPageWaitFrames() const
{
    PageCounter pages;
    TextSequenceWalker walker(FetchText());
    TextPiece piece;
    while (walker.Next(&piece)) {
        const int32_t page = pages.Page(piece);
        if (IsWaitCode(piece) && page == m_currentPage) {
            const int64_t frames = 2 * static_cast<int64_t>(ReadDecimal(piece.parameter, piece.parameterLength));
            return frames > INT32_MAX ? INT32_MAX : static_cast<int32_t>(frames);
        }
    }
    return 0;
}

}  // namespace Layout

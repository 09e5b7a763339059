// Layout::TextWindowBase: the paging engine of the windows that show a long
// message page by page. It holds one message id, counts the pages (a page
// starts at each code-00 sequence; text before the first belongs to page
// 0), and builds the current page into a 1,024-unit display buffer: plain
// units of the page, and its sequences whose code does not begin with '0'
// (those are drawn or acted on by the text tags); sequences whose code
// begins with '0' are dropped. The text is fetched again from the message
// manager by every operation that reads it.
//
// Derived windows decide which input turns pages and what a page turn does.
//
// Thread rules: update thread.
#pragma once
#include <cstdint>

namespace System::Input {
struct PadEntry;
}

namespace Layout {

constexpr int32_t kTextWindowBufferSize = 1024;
constexpr int32_t kNoMessage = -1;

class TextWindowBase {
public:
    TextWindowBase() = default;

    virtual bool IsPrevPageInput(System::Input::PadEntry* /*pad*/) { return false; }
    virtual bool IsNextPageInput(System::Input::PadEntry* /*pad*/) { return false; }
    virtual void UpdatePaging() {}

    // Page 0 of the message; -1 ends it (the page count stays). With
    // applyLock the layout input lock follows lockInput for a message.
    void SetMessage(int32_t id, bool lockInput, bool applyLock);
    void BuildDisplayText();
    int32_t NextPage();
    int32_t PrevPage();
    bool IsLastPage() const { return m_currentPage >= m_pageCount - 1; }
    bool IsFirstPage() const { return m_currentPage <= 0; }
    bool HasMessage() const { return m_messageId != kNoMessage; }
    bool IsMessage(int32_t id) const { return m_messageId == id; }
    int32_t GetMessageId() const { return m_messageId; }
    int32_t GetCurrentPage() const { return m_currentPage; }
    int32_t GetPageCount() const { return m_pageCount; }
    const char16_t* GetDisplayText() const { return m_displayText; }
    // Units of the current page that are neither line breaks nor part of a
    // sequence.
    int32_t CountPageCharacters() const;
    // 2 x N for the first code 01 with parameter N on the current page.
    int32_t GetPageWaitFrames() const;

protected:
    ~TextWindowBase() = default;

private:
    const char16_t* FetchText() const;

    int32_t m_messageId = kNoMessage;
    int32_t m_currentPage = 0;
    int32_t m_pageCount = 0;
    char16_t m_displayText[kTextWindowBufferSize] = {};
};

}  // namespace Layout

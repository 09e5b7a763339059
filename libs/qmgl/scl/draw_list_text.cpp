// Text runs of a draw list: the run's string, glyph records and extra bytes
// are copied into the list's bump block, and one text record per line goes
// into the record array reserved at set-up (never grown here).
#include <cstring>

#include "qmgl/scl/layout_draw_list.h"
#include "qmgl/scl/layout_text.h"

namespace qmgl::scl {

bool CLayoutDrawList::AddTextRun(const void* mainSource, const void* shadowSource, const void* outlineSource,
                                 const S_TEXT_STYLE* style, const void* glyphs, uint32_t glyphCount,
                                 const void* extra, uint32_t extraSize, uint8_t byteOption, int32_t intOption,
                                 ITextLineSource* lines)
{
    const char16_t* string = style != nullptr ? style->text : nullptr;
    uint64_t stringBytes = 0;
    if (string != nullptr) {
        const int32_t length = TextDisplayLength(string, -1, true);
        stringBytes = (static_cast<uint64_t>(length < 0 ? 0 : length) + 1) * sizeof(char16_t);
    }
    const uint64_t glyphBytes = glyphs != nullptr ? uint64_t{glyphCount} * kGlyphRecordSize : 0;
    const uint64_t extraBytes = extra != nullptr ? extraSize : 0;

    S_TEXT_RUN_RECORD record;
    std::memset(&record, 0, sizeof(record));
    record.mainSource = mainSource;
    record.shadowSource = shadowSource;
    record.outlineSource = outlineSource;
    if (style != nullptr)
        CopyTextStyle(&record.style, style);
    record.byteOption = byteOption;
    record.intOption = intOption;

    const uint64_t total = stringBytes + glyphBytes + extraBytes;
    const uint8_t* glyphCopy = nullptr;
    if (total != 0) {
        if (m_bump.base == nullptr || total > m_bump.size || m_bump.used > m_bump.size - total)
            return false;
        uint8_t* p = m_bump.base + m_bump.used;
        m_bump.used += total;
        if (stringBytes != 0) {
            // The copy ends with a terminator even when the display length
            // stopped short of the string's own end.
            std::memcpy(p, string, stringBytes - sizeof(char16_t));
            std::memset(p + stringBytes - sizeof(char16_t), 0, sizeof(char16_t));
            record.style.text = reinterpret_cast<const char16_t*>(p);
        }
        if (glyphBytes != 0) {
            std::memcpy(p + stringBytes, glyphs, glyphBytes);
            glyphCopy = p + stringBytes;
        }
        if (extraBytes != 0) {
            std::memcpy(p + stringBytes + glyphBytes, extra, extraBytes);
            record.second = p + stringBytes + glyphBytes;
            record.secondLength = static_cast<uint32_t>(extraBytes);
        }
    }

    if (lines == nullptr) {
        if (glyphBytes != 0) {
            record.text = glyphCopy;
            record.length = glyphCount;
        }
        record.selector = 1;
        if (m_textRecords.GetCount() >= m_textRecords.GetCapacity())
            return false;
        return m_textRecords.Add(record);
    }
    uint8_t first = 1;
    uint32_t lineStart = 0;
    while (!lines->IsExhausted()) {
        uint32_t lineEnd = lines->GetLineEnd();
        // A line source that runs backwards or past the glyphs gives an empty line.
        if (lineEnd < lineStart || lineEnd > glyphCount)
            lineEnd = lineStart;
        record.text = glyphBytes != 0 ? glyphCopy + uint64_t{lineStart} * kGlyphRecordSize : nullptr;
        record.length = glyphBytes != 0 ? lineEnd - lineStart : 0;
        record.selector = first;
        if (m_textRecords.GetCount() >= m_textRecords.GetCapacity() || !m_textRecords.Add(record))
            return false;
        lineStart = lineEnd;
        first = 0;
    }
    return true;
}

}  // namespace qmgl::scl

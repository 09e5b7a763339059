// Text runs of a draw list: the run's string, glyph records and extra bytes
// are copied into the list's bump block, and one text record per line goes
// into the record array reserved at set-up (never grown here). A text
// pane's text job becomes one text draw job per chunk on the job queue.
#include <cstring>

#include "qmgl/scl/container/container_interfaces.h"
#include "qmgl/scl/render/layout_display.h"
#include "qmgl/scl/render/layout_draw_list.h"
#include "qmgl/scl/layout_job_queue.h"
#include "qmgl/scl/layout_system.h"
#include "qmgl/scl/layout_text.h"
#include "qmgl/scl/text/text_command.h"

namespace qmgl::scl {

namespace {

// A read-only look at `count` elements the caller keeps alive.
template <class T>
class CSpanLook final : public IContainerOnlyLook<T> {
public:
    CSpanLook(const T* data, uint32_t count) : m_data(data), m_count(data != nullptr ? count : 0) {}
    const T* At(uint32_t index) const override { return m_data + index; }
    T* At(uint32_t index) override { return const_cast<T*>(m_data + index); }
    uint32_t GetCount() const override { return m_count; }
    uint32_t GetCapacity() const override { return m_count; }
    int32_t GetContainerKind() const override { return 0; }
    bool IsEmpty() const override { return m_count == 0; }
    uint64_t GetAllocatedSize() const override { return uint64_t{m_count} * sizeof(T); }

private:
    const T* m_data;
    uint32_t m_count;
};

// Text pane jobs: the first chunk clears the target, later ones add to it.
constexpr uint8_t kClearTargetFirst = 1;
constexpr uint8_t kDrawOverTarget = 0;

}  // namespace

bool CLayoutDrawList::AddTextJob(const S_TEXT_JOB_REQUEST& request)
{
    CLayoutJobQueue* queue = m_owner != nullptr ? m_owner->GetJobQueue() : nullptr;
    CLayoutSystem* system = GetCurrentLayoutSystem();
    if (m_recording == 0 || queue == nullptr || system == nullptr || request.target == nullptr ||
        request.style == nullptr || (request.commands == nullptr && request.commandCount != 0))
        return false;
    const CSpanLook<S_TEXT_COMMAND> commands(request.commands, request.commandCount);
    const CSpanLook<uint8_t> bytes(request.bytes, request.byteCount);
    S_TEXT_DRAW_JOB_CREATE_CTX context;
    context.mainTarget = request.target;
    context.commands = &commands;
    context.bytes = &bytes;
    context.style = request.style;

    // Every job is made before any is posted, so a refused chunk leaves the
    // queue as it was and the target is never half drawn.
    const bool chunked = request.chunkEnds != nullptr;
    const uint32_t chunks = chunked ? request.chunkEnds->GetCount() : 1;
    prvt::S_SCL_ARRAY_EX<CLayoutJob*> jobs;
    jobs.SetAllocator(m_holder);
    jobs.Reserve(chunks > 0 ? chunks : 1);
    bool made = true;
    uint32_t previous = 0;
    uint32_t end = 0;
    while (made && (chunked ? request.chunkEnds->Pop(&end) : previous < request.commandCount)) {
        if (!chunked)
            end = request.commandCount;
        // An end past the commands or before the last one names no chunk.
        if (end > request.commandCount || end < previous) {
            made = false;
            break;
        }
        if (end == previous)
            continue;
        context.first = static_cast<int32_t>(previous);
        context.count = static_cast<int32_t>(end - previous);
        context.option = jobs.IsEmpty() ? kClearTargetFirst : kDrawOverTarget;
        CLayoutJob* job = CreateLayoutJob(system->GetJobCreateInfo(), kJobTextDraw, &context);
        if (job == nullptr || !jobs.Add(job)) {
            if (job != nullptr)
                job->Destroy();
            made = false;
        }
        previous = end;
    }
    uint32_t posted = 0;
    if (made) {
        // Under the pending lock the chunks enter the queue together.
        queue->EnterPending();
        const uint32_t before = queue->GetPendingCount();
        while (posted < jobs.GetCount() && queue->Post(*jobs.At(posted)))
            ++posted;
        if (posted < jobs.GetCount()) {
            made = false;
            queue->CancelPendingFrom(before);  // destroys the ones posted
        }
        queue->LeavePending();
    }
    if (!made) {
        for (uint32_t i = posted; i < jobs.GetCount(); ++i)
            (*jobs.At(i))->Destroy();
    }
    jobs.Release();
    return made;
}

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

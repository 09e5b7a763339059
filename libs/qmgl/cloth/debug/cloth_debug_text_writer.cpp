#include "qmgl/cloth/debug/cloth_debug_text_writer.h"

#include <cstring>

#include "qmgl/cloth/debug/cloth_profiler.h"
#include "qmgl/cloth/debug/profile_report.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/stream/output_stream.h"

namespace qmgl {
namespace {

void PutU32(uint8_t* at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(v >> (8 * i));
}

void PutU64(uint8_t* at, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        at[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

DebugTextWriter::DebugTextWriter(COutputStream* stream, IMemoryAllocator* allocator)
    : m_stream(stream), m_allocator(allocator)
{
    if (m_allocator == nullptr) {
        CEngineContext* context = GetEngineContext();
        m_allocator = context != nullptr ? context->GetAllocator() : nullptr;
    }
    if (m_stream == nullptr)
        return;
    uint8_t header[kHeaderBytes] = {};
    PutU32(header, kStreamKind);
    const int64_t rate = GetTimerTickRate();
    PutU64(header + 8, rate > 0 ? static_cast<uint64_t>(rate) : 0);
    Put(header, sizeof(header));
}

void DebugTextWriter::Put(const void* data, uint64_t bytes)
{
    if (m_stream == nullptr || m_failed)
        return;
    // A short write (a full disk) loses the rest of the dump: remember it.
    if (m_stream->Write(data, 0, bytes) != bytes)
        m_failed = true;
}

void DebugTextWriter::PutField(const char* text)
{
    uint8_t field[kFieldBytes] = {};
    if (text != nullptr)
        std::memcpy(field, text, strnlen(text, kFieldBytes));
    Put(field, sizeof(field));
}

bool DebugTextWriter::BeginRecord(CClothProfiler* profiler, int32_t kind)
{
    if (profiler == nullptr || m_stream == nullptr)
        return false;
    uint8_t record[kRecordBytes] = {};
    uint32_t ids[3] = {};
    profiler->GetIds(&ids[0], &ids[1], &ids[2]);
    for (int i = 0; i < 3; ++i)
        PutU32(record + 4 * i, ids[i]);
    PutU32(record + 12, profiler->GetFrameCount());
    PutU32(record + 16, profiler->GetMarkCount());
    PutU32(record + 20, static_cast<uint32_t>(kind));
    Put(record, sizeof(record));
    m_recordKind = static_cast<uint32_t>(kind);
    m_itemCount = 0;
    return true;
}

bool DebugTextWriter::OpenRecord(uint32_t, const void*)
{
    return false;
}

void DebugTextWriter::WriteString(const char* name, const char* value)
{
    Put("S:--", 4);
    PutField(name);
    PutField(value);
    ++m_itemCount;
}

void DebugTextWriter::WriteNumber(const char* name, float value)
{
    Put("D:--", 4);
    PutField(name);
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    uint8_t number[4];
    PutU32(number, bits);
    Put(number, sizeof(number));
    ++m_itemCount;
}

void DebugTextWriter::WriteProfileReport(CClothProfiler* profiler, bool fold)
{
    if (profiler == nullptr || m_allocator == nullptr)
        return;
    ProfileReport report;
    if (!report.Build(*profiler, m_allocator, fold))
        return;
    uint32_t count = 0;
    for (const ProfileReportNode* n = report.Root(); n != nullptr; n = n->next)
        ++count;
    uint8_t head[kReportHeadBytes] = {};
    PutU32(head, count);
    Put(head, sizeof(head));
    for (const ProfileReportNode* n = report.Root(); n != nullptr; n = n->next) {
        const ProfileStatistics s = report.Statistics(*n);
        uint8_t entry[kReportNodeBytes] = {};
        PutU32(entry, n->key);
        PutU32(entry + 4, n->framesPresent);
        PutU64(entry + 8, s.total);
        PutU64(entry + 16, s.mean);
        PutU64(entry + 24, s.maximum);
        PutU64(entry + 32, s.variance);
        Put(entry, sizeof(entry));
    }
}

}  // namespace qmgl

#include "qmgl/script/module/script_global_segment.h"

#include <cstring>
#include <new>

#include "qmgl/script/script_allocator.h"
#include "qmgl/script/module/script_module.h"

namespace qmgl {
namespace {

// Alignment of the cell array.
constexpr uint64_t kCellAlignment = 128;
// Alignment of a fixed segment's header block.
constexpr uint64_t kSegmentBlockAlignment = 16;
// Cell counts are 16-bit.
constexpr uint32_t kMaximumCells = 0xFFFF;
// Native indices of registered natives start after the built-ins.
constexpr uint32_t kFirstRegisteredNative = kScriptBuiltinCount;

}  // namespace

CScriptGlobalSegment* CScriptGlobalSegment::Create(const S_SCRIPT_SEGMENT_RECORD& record)
{
    if (record.program == nullptr)
        return nullptr;
    const uint32_t staticCells = record.program->GetStaticCellCount();
    // The cell count is 16-bit: a sum that wraps would make the copy of the
    // static cells overrun the cells, so it is refused.
    const uint32_t cellCount = staticCells + record.extraCells;
    if (record.borrowed == nullptr && cellCount > kMaximumCells)
        return nullptr;
    void* block = ScriptAllocate(record.allocator, sizeof(CScriptGlobalSegment));
    if (block == nullptr)
        return nullptr;
    auto* segment = new (block) CScriptGlobalSegment(record.allocator);
    segment->m_builtins = record.program->GetMachine();

    if (record.borrowed != nullptr) {
        segment->m_flags |= kBorrowed;
        segment->m_data = record.borrowed;
        segment->m_natives = reinterpret_cast<ScriptNativeFunction*>(record.borrowed + 1);
        return segment;
    }
    const S_SCRIPT_SCOPE scope{0, static_cast<uint16_t>(staticCells), record.program->GetHeader()->code.first};
    if (!segment->InitStorage(cellCount, record.nativeReserve, record.growable, scope)) {
        Destroy(segment);
        return nullptr;
    }
    if (staticCells > 0)
        std::memcpy(segment->m_data->cells, record.program->GetStaticCellBytes(), staticCells * sizeof(S_SCRIPT_CELL));
    // A fix-up out of range leaves the cells before it written; creation goes on.
    record.program->ApplyFixups(segment, 0, staticCells);
    return segment;
}

bool CScriptGlobalSegment::InitStorage(uint32_t cellCount, uint64_t reserve, bool growable,
                                       const S_SCRIPT_SCOPE& scope)
{
    if (growable) {
        m_data = static_cast<S_SCRIPT_SEGMENT_DATA*>(ScriptAllocate(m_allocator, sizeof(S_SCRIPT_SEGMENT_DATA)));
        if (m_data == nullptr)
            return false;
        *m_data = S_SCRIPT_SEGMENT_DATA{};
        m_nativeAllocator = m_allocator;
        if (!ReserveNatives(reserve))
            return false;
    } else {
        if (reserve > (UINT32_MAX - sizeof(S_SCRIPT_SEGMENT_DATA)) / sizeof(ScriptNativeFunction))
            return false;
        const uint64_t size = (sizeof(S_SCRIPT_SEGMENT_DATA) + reserve * sizeof(ScriptNativeFunction) +
                               kSegmentBlockAlignment - 1) / kSegmentBlockAlignment * kSegmentBlockAlignment;
        void* block = ScriptAllocateAligned(m_allocator, size, kSegmentBlockAlignment);
        if (block == nullptr)
            return false;
        m_data = static_cast<S_SCRIPT_SEGMENT_DATA*>(block);
        *m_data = S_SCRIPT_SEGMENT_DATA{};
        m_data->block = block;
        m_data->blockSize = static_cast<uint32_t>(size);
        m_data->nativeCapacity = reserve;
        m_natives = reinterpret_cast<ScriptNativeFunction*>(m_data + 1);
    }
    m_data->cellCount = static_cast<uint16_t>(cellCount);
    m_data->cells = static_cast<S_SCRIPT_CELL*>(
        ScriptAllocateAligned(m_allocator, uint64_t{cellCount} * sizeof(S_SCRIPT_CELL), kCellAlignment));
    if (m_data->cells == nullptr)
        return false;
    m_data->scope = scope;
    return true;
}

bool CScriptGlobalSegment::ReserveNatives(uint64_t count)
{
    if (m_data->nativeCapacity >= count)
        return true;
    if (m_nativeAllocator == nullptr)
        return false;
    auto* grown = static_cast<ScriptNativeFunction*>(
        ScriptAllocate(m_nativeAllocator, count * sizeof(ScriptNativeFunction)));
    if (grown == nullptr)
        return false;
    if (m_data->nativeCount > 0)
        std::memcpy(grown, m_natives, m_data->nativeCount * sizeof(ScriptNativeFunction));
    ScriptFree(m_nativeAllocator, m_natives);
    m_natives = grown;
    m_data->nativeCapacity = count;
    return true;
}

CScriptGlobalSegment* CScriptGlobalSegment::CreateCopy(const CScriptGlobalSegment* source,
                                                       const S_SCRIPT_SEGMENT_COPY_RECORD& record)
{
    if (source == nullptr || source->m_data == nullptr)
        return nullptr;
    const S_SCRIPT_SEGMENT_DATA& from = *source->m_data;
    const uint32_t cellCount = uint32_t{from.cellCount} + record.extraCells;
    if (cellCount > kMaximumCells)
        return nullptr;
    void* block = ScriptAllocate(record.allocator, sizeof(CScriptGlobalSegment));
    if (block == nullptr)
        return nullptr;
    auto* segment = new (block) CScriptGlobalSegment(record.allocator);
    segment->m_builtins = source->m_builtins;
    if (!segment->InitStorage(cellCount, from.nativeCapacity, source->m_nativeAllocator != nullptr, from.scope) ||
        !segment->ReserveNatives(from.nativeCount)) {
        Destroy(segment);
        return nullptr;
    }
    if (from.cellCount > 0)
        std::memcpy(segment->m_data->cells, from.cells, from.cellCount * sizeof(S_SCRIPT_CELL));
    if (from.nativeCount > 0)
        std::memcpy(segment->m_natives, source->m_natives, from.nativeCount * sizeof(ScriptNativeFunction));
    segment->m_data->nativeCount = from.nativeCount;
    return segment;
}

void CScriptGlobalSegment::Release()
{
    if (m_nativeAllocator != nullptr) {
        ScriptFree(m_nativeAllocator, m_natives);
        m_nativeAllocator = nullptr;
        if (m_data != nullptr) {
            m_data->nativeCount = 0;
            m_data->nativeCapacity = 0;
        }
    }
    m_natives = nullptr;
    if (m_data != nullptr && (m_flags & kBorrowed) == 0) {
        ScriptFree(m_allocator, m_data->cells);
        ScriptFree(m_allocator, m_data);
    }
    m_data = nullptr;
    m_pageCache.Release();
}

void CScriptGlobalSegment::Destroy(CScriptGlobalSegment* segment)
{
    if (segment == nullptr)
        return;
    IMemoryAllocator* allocator = segment->m_allocator;
    segment->Release();
    segment->~CScriptGlobalSegment();
    ScriptFree(allocator, segment);
}

uint16_t CScriptGlobalSegment::AddNative(ScriptNativeFunction function)
{
    if (m_data == nullptr)
        return kScriptNoNative;
    // The index is 16-bit and 0xFFFF means none: refuse before it is reached.
    const uint64_t index = m_data->nativeCount + kFirstRegisteredNative;
    if (index >= kScriptNoNative)
        return kScriptNoNative;
    if (m_data->nativeCount == m_data->nativeCapacity && !ReserveNatives(m_data->nativeCount * 2 + 2))
        return kScriptNoNative;
    m_natives[m_data->nativeCount++] = function;
    return static_cast<uint16_t>(index);
}

bool CScriptGlobalSegment::GetNative(uint32_t index, ScriptNativeFunction* function) const
{
    if (m_data == nullptr || index >= m_data->nativeCount + kFirstRegisteredNative)
        return false;
    if (index < kFirstRegisteredNative)
        return m_builtins != nullptr && m_builtins->Get(function, static_cast<int32_t>(index));
    *function = m_natives[index - kFirstRegisteredNative];
    return true;
}

S_SCRIPT_CELL* CScriptGlobalSegment::GetCellRange(uint32_t first, uint32_t count) const
{
    if (m_data == nullptr || uint64_t{first} + count > m_data->cellCount)
        return nullptr;
    return m_data->cells + first;
}

uint16_t CScriptGlobalSegment::GetCellIndex(const S_SCRIPT_CELL* cell) const
{
    if (m_data == nullptr)
        return 0xFFFF;
    const uintptr_t begin = reinterpret_cast<uintptr_t>(m_data->cells);
    const uintptr_t at = reinterpret_cast<uintptr_t>(cell);
    if (at < begin || (at - begin) / sizeof(S_SCRIPT_CELL) >= m_data->cellCount)
        return 0xFFFF;
    return static_cast<uint16_t>((at - begin) / sizeof(S_SCRIPT_CELL));
}

bool CScriptGlobalSegment::SetCell(const S_SCRIPT_CELL& cell, uint32_t index)
{
    if (m_data == nullptr || index >= m_data->cellCount)
        return false;
    m_data->cells[index] = cell;
    return true;
}

bool CScriptGlobalSegment::WriteCells(uint32_t first, uint32_t count, const S_SCRIPT_CELL* source)
{
    S_SCRIPT_CELL* cells = GetCellRange(first, count);
    if (cells == nullptr)
        return false;
    if (count > 0)
        std::memcpy(cells, source, count * sizeof(S_SCRIPT_CELL));
    return true;
}

}  // namespace qmgl

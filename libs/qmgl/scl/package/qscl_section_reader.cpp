#include "qmgl/scl/package/qscl_section_reader.h"

#include "qmgl/scl/package/qscl_bytes.h"

#include <cstring>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/scl/container/allocator_holder.h"

namespace qmgl::scl::prvt {

using qscl::LoadU16;
using qscl::LoadU32;

void CQSCLFileReaderTemplate::SetAllocators(IMemoryAllocator* allocator, IMemoryAllocator* fallback)
{
    m_allocator = allocator;
    m_fallback = fallback;
}

void CQSCLFileReaderTemplate::SetStream(CByteArrayInputStream* stream)
{
    m_stream = stream;
    m_streamBase = stream != nullptr ? stream->GetPosition() : 0;
}

uint64_t CQSCLFileReaderTemplate::GetFileOffset() const
{
    return m_stream != nullptr ? m_stream->GetPosition() - m_streamBase : 0;
}

bool CQSCLFileReaderTemplate::ReadSectionRecord(qscl::S_SECTION_INFO* out)
{
    if (m_stream == nullptr)
        return false;
    const uint64_t offset = GetFileOffset();
    uint8_t record[qscl::kSectionRecordSize];
    if (m_stream->Read(record, 0, sizeof(record)) != sizeof(record))
        return false;
    out->type = LoadU32(record);
    out->totalSize = LoadU32(record + 4);
    out->recordAreaSize = LoadU32(record + 8);
    out->restSize = LoadU32(record + 12);
    out->dictionaryCount = LoadU16(record + 16);
    out->recordCount = LoadU16(record + 18);
    out->dataOffset = LoadU32(record + 20);
    out->dictionaryOffset = LoadU32(record + 24);
    out->fileOffset = offset;
    // The total must be the sum of its parts and the body must be there:
    // otherwise the next record would be looked for at two different places,
    // or the body would be parsed from bytes that were never read.
    const uint64_t body = uint64_t{out->recordAreaSize} + out->restSize;
    if (uint64_t{out->totalSize} != qscl::kSectionRecordSize + body)
        return false;
    return body <= m_stream->GetRemaining();
}

bool CQSCLFileReaderTemplate::SkipSectionBody(const qscl::S_SECTION_INFO& info)
{
    const uint64_t body = uint64_t{info.totalSize} - qscl::kSectionRecordSize;
    return m_stream != nullptr && m_stream->Skip(body) == body;
}

void CQSCLFileReaderTemplate::FreeBuffer()
{
    if (m_body != nullptr && m_bufferOwner != nullptr)
        m_bufferOwner->Free(m_body);
    m_body = nullptr;
    m_bodySize = 0;
    m_bufferOwner = nullptr;
}

bool CQSCLFileReaderTemplate::LoadSection(const qscl::S_SECTION_INFO& info)
{
    FreeBuffer();
    m_dictionary.clear();
    m_loaded = false;
    if (m_stream == nullptr)
        return false;
    m_section = info;
    if (info.totalSize == 0) {
        // No section records at all: an empty section 0.
        m_section = qscl::S_SECTION_INFO{};
        m_section.fileOffset = info.fileOffset;
        m_loaded = true;
        return true;
    }
    const uint64_t size = uint64_t{info.totalSize} - qscl::kSectionRecordSize;
    if (m_stream->GetRemaining() < size)
        return false;
    if (size > 0) {
        IMemoryAllocator* owners[2] = {m_allocator, m_fallback};
        for (IMemoryAllocator* owner : owners) {
            if (owner == nullptr)
                continue;
            m_body = static_cast<uint8_t*>(owner->Allocate(size, &kLayoutTag));
            if (m_body != nullptr) {
                m_bufferOwner = owner;
                break;
            }
        }
        if (m_body == nullptr)
            return false;
        m_bodySize = size;
        if (m_stream->Read(m_body, 0, size) != size) {
            FreeBuffer();
            return false;
        }
    }
    if (!ParseDictionary()) {
        FreeBuffer();
        m_dictionary.clear();
        return false;
    }
    m_loaded = true;
    return true;
}

bool CQSCLFileReaderTemplate::ParseDictionary()
{
    if (m_section.dictionaryCount == 0)
        return true;
    // An offset below the record would point back before the body.
    if (m_section.dictionaryOffset < qscl::kSectionRecordSize)
        return false;
    uint64_t position = uint64_t{m_section.dictionaryOffset} - qscl::kSectionRecordSize;
    if (position > m_bodySize)
        return false;
    m_dictionary.reserve(m_section.dictionaryCount);
    for (uint32_t e = 0; e < m_section.dictionaryCount; ++e) {
        if (m_bodySize - position < qscl::kDictionaryEntryHeadSize)
            return false;
        S_DICTIONARY_INFO entry{};
        entry.kind = LoadU32(m_body + position);
        entry.count = LoadU32(m_body + position + 8);
        position += qscl::kDictionaryEntryHeadSize;
        // Each item needs at least its offset word: a larger count cannot be true.
        if (entry.count > (m_bodySize - position) / 4)
            return false;
        entry.tablePosition = position;
        position += uint64_t{entry.count} * 4;
        entry.itemsPosition = position;
        uint64_t walked = 0;
        for (uint32_t i = 0; i < entry.count; ++i) {
            // Items lie back to back; an offset elsewhere would make the
            // lookup and the walk disagree.
            if (LoadU32(m_body + entry.tablePosition + uint64_t{i} * 4) != walked)
                return false;
            if (m_bodySize - position < 4)
                return false;
            const uint32_t length = LoadU32(m_body + position);
            position += 4;
            if (length > m_bodySize - position)
                return false;
            position += length;
            walked += uint64_t{4} + length;
        }
        m_dictionary.push_back(entry);
    }
    return true;
}

bool CQSCLFileReaderTemplate::NextSection()
{
    if (!m_loaded || m_stream == nullptr)
        return false;
    const uint64_t next = m_section.fileOffset + m_section.totalSize;
    // A package without records has no next section.
    if (m_section.totalSize == 0 || m_streamBase + next > m_stream->GetSize())
        return false;
    m_stream->Seek(m_streamBase + next);
    qscl::S_SECTION_INFO info{};
    if (!ReadSectionRecord(&info))
        return false;
    return LoadSection(info);
}

bool CQSCLFileReaderTemplate::ReadRecord(uint32_t index, void* buffer, uint32_t capacity) const
{
    if (buffer != nullptr)
        std::memset(buffer, 0, capacity);
    // No records: nothing to divide the area by.
    if (!m_loaded || buffer == nullptr || m_section.recordCount == 0 || index >= m_section.recordCount)
        return false;
    const uint64_t size = m_section.recordAreaSize / m_section.recordCount;
    // More records than bytes in their area is a damaged count, not thousands
    // of empty records for the caller to build.
    if (size == 0 || size > capacity)
        return false;
    const uint64_t position = uint64_t{index} * size;
    if (position + size > m_bodySize)
        return false;
    std::memcpy(buffer, m_body + position, size);
    return true;
}

bool CQSCLFileReaderTemplate::HasData(uint64_t offset, uint64_t size) const
{
    if (!m_loaded || m_section.dataOffset < qscl::kSectionRecordSize)
        return false;
    const uint64_t start = uint64_t{m_section.dataOffset} - qscl::kSectionRecordSize;
    return start <= m_bodySize && offset <= m_bodySize - start && size <= m_bodySize - start - offset;
}

bool CQSCLFileReaderTemplate::ReadData(uint64_t offset, void* buffer, uint64_t size) const
{
    if (!HasData(offset, size))
        return false;
    const uint64_t start = uint64_t{m_section.dataOffset} - qscl::kSectionRecordSize;
    if (size > 0)
        std::memcpy(buffer, m_body + start + offset, size);
    return true;
}

const uint8_t* CQSCLFileReaderTemplate::GetItem(uint32_t kind, int32_t index, uint32_t* length) const
{
    if (!m_loaded || index < 0)
        return nullptr;
    for (const S_DICTIONARY_INFO& entry : m_dictionary) {
        if (entry.kind != kind)
            continue;
        if (static_cast<uint32_t>(index) >= entry.count)
            return nullptr;
        const uint64_t position = entry.itemsPosition + LoadU32(m_body + entry.tablePosition + static_cast<uint64_t>(index) * 4);
        if (length != nullptr)
            *length = LoadU32(m_body + position);
        return m_body + position + 4;
    }
    return nullptr;
}

void CQSCLFileReaderTemplate::Close()
{
    FreeBuffer();
    m_dictionary.clear();
    m_loaded = false;
    m_stream = nullptr;
    m_streamBase = 0;
    m_section = qscl::S_SECTION_INFO{};
}

}  // namespace qmgl::scl::prvt

// The section loader of the layout package reader: walks the section
// records of a package stream, loads one section body at a time into a
// buffer of its own (one allocation per section, from the reader's
// allocator or else the fallback) and answers record, data and dictionary
// reads from it.
//
// Every size is checked when the section is loaded: the record's total size
// must be 28 + record area + rest and lie within the stream, the dictionary
// must lie inside the body with each item where the walk finds it, and data
// reads must lie inside the body. A short or inconsistent section fails.
//
// Thread rules: one reader, one thread.
#pragma once
#include <cstdint>
#include <vector>

#include "qmgl/scl/package/qscl_format.h"

namespace qmgl {
class CByteArrayInputStream;
class IMemoryAllocator;
}  // namespace qmgl

namespace qmgl::scl::prvt {

// One dictionary entry of the loaded section (positions within the body).
struct S_DICTIONARY_INFO {
    uint32_t kind;
    uint32_t count;
    uint64_t tablePosition;  // the n item offsets
    uint64_t itemsPosition;  // where offset 0 points
};

class CQSCLFileReaderTemplate {
public:
    CQSCLFileReaderTemplate() = default;
    CQSCLFileReaderTemplate(const CQSCLFileReaderTemplate&) = delete;
    CQSCLFileReaderTemplate& operator=(const CQSCLFileReaderTemplate&) = delete;
    ~CQSCLFileReaderTemplate() { Close(); }

    void SetAllocators(IMemoryAllocator* allocator, IMemoryAllocator* fallback);
    // Takes the stream from its current position (file offset 0 there).
    void SetStream(CByteArrayInputStream* stream);
    CByteArrayInputStream* GetStream() const { return m_stream; }
    uint64_t GetFileOffset() const;

    // Reads a 28-byte section record at the stream position; false when short.
    bool ReadSectionRecord(qscl::S_SECTION_INFO* out);
    // Skips the body of a section whose record was just read; false when its
    // sizes disagree or it runs past the stream.
    bool SkipSectionBody(const qscl::S_SECTION_INFO& info);
    // Loads the body of `info` (its record read just before), replacing the
    // section loaded so far. A record of total size 0 stands for an empty
    // section (a package without section records).
    bool LoadSection(const qscl::S_SECTION_INFO& info);
    // Reads the record that follows the loaded section and loads it.
    bool NextSection();
    bool IsSectionLoaded() const { return m_loaded; }
    const qscl::S_SECTION_INFO& GetSection() const { return m_section; }

    // Record `index`: record-area size / record count bytes copied into
    // `buffer`, whose `capacity` bytes are cleared first (a shorter record
    // reads with a zero tail). False for no section, no records, an index
    // past the count, or a record longer than `capacity`.
    bool ReadRecord(uint32_t index, void* buffer, uint32_t capacity) const;
    // Bytes of one stored record (0 without records).
    uint32_t GetRecordSize() const
    {
        return m_section.recordCount != 0 ? m_section.recordAreaSize / m_section.recordCount : 0;
    }
    // `size` bytes at `offset` of the data area; false outside the body.
    bool ReadData(uint64_t offset, void* buffer, uint64_t size) const;
    // True when [offset, offset + size) of the data area lies in the body.
    bool HasData(uint64_t offset, uint64_t size) const;
    // Item `index` of the first dictionary entry of `kind`; null when there
    // is no such entry or the index is negative or not below its count.
    const uint8_t* GetItem(uint32_t kind, int32_t index, uint32_t* length) const;

    // Frees the section buffer and forgets the stream; safe to repeat.
    void Close();

private:
    bool ParseDictionary();
    void FreeBuffer();

    IMemoryAllocator* m_allocator = nullptr;
    IMemoryAllocator* m_fallback = nullptr;
    IMemoryAllocator* m_bufferOwner = nullptr;  // which of the two gave m_body
    CByteArrayInputStream* m_stream = nullptr;
    uint64_t m_streamBase = 0;
    uint8_t* m_body = nullptr;
    uint64_t m_bodySize = 0;
    qscl::S_SECTION_INFO m_section{};
    bool m_loaded = false;
    std::vector<S_DICTIONARY_INFO> m_dictionary;
};

}  // namespace qmgl::scl::prvt

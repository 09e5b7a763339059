// Debug information of a script program: its source-file names, a line
// table mapping code positions to a file and line, and a table of names,
// read from a stream laid out as (all little-endian):
//   file names  u16 count; per entry: u16 length L, u32 hash (not kept), L bytes, one terminator byte
//   line table  u32 count; per entry: u32 code position, u16 file index, u16 line
//   names       u16 count; per entry: u16 length L, u32 name hash, L bytes, one terminator byte
//
// Texts are not copied: they point into the stream's buffer, which must
// outlive the object. The line entries and the names each get a hashed
// index (2^k buckets, k the smallest with 2^k >= the count; one bucket for a
// count of 0 or 1): lines keyed by position >> 2 and ascending position
// within a bucket, names keyed by hash and descending name within a bucket
// (a greater byte first, and of two names one the prefix of the other the
// longer first). Every table comes from the creation allocator.
// Read once, then read-only: any thread may look up.
#pragma once
#include <cstdint>

#include "qmgl/script/module/script_text_view.h"
#include "qmgl/script/script_vector.h"

namespace qmgl {

class CScriptInputStream;
class IMemoryAllocator;

struct S_SCRIPT_DEBUG_RECORD {
    IMemoryAllocator* allocator;
    CScriptInputStream* stream;
};

struct S_SCRIPT_LINE_ENTRY {
    uint32_t position;
    uint16_t fileIndex;
    uint16_t line;
};

struct S_SCRIPT_DEBUG_NAME {
    const char* text;
    uint64_t length;
    uint32_t hash;
};

// The answer of FindFile when no file matches.
constexpr uint16_t kScriptNoFile = 0xFFFF;

class CScriptDebugInfo {
public:
    // Reads a new object from the stream's current position; null when the
    // stream has no buffer, a read falls short, a count does not fit in the
    // bytes left or an allocation fails (nothing is left allocated).
    static CScriptDebugInfo* Create(const S_SCRIPT_DEBUG_RECORD& record);
    explicit CScriptDebugInfo(IMemoryAllocator* allocator);
    virtual ~CScriptDebugInfo();
    CScriptDebugInfo(const CScriptDebugInfo&) = delete;
    CScriptDebugInfo& operator=(const CScriptDebugInfo&) = delete;
    // The same reading into this object, replacing its tables.
    bool Read(const S_SCRIPT_DEBUG_RECORD& record);
    // Runs the destructor and frees the object through its allocator.
    void Destroy();

    // The entry with exactly this position.
    bool FindPosition(S_SCRIPT_LINE_ENTRY* entry, uint32_t position) const;
    // Bisection over the entries in stream order (meaningful when they are
    // ascending): the entry at the position, else the first after it, else the last.
    bool FindPositionOrdered(S_SCRIPT_LINE_ENTRY* entry, uint32_t position) const;
    // The entry of a line of the file, or the first entry after a line that
    // has none of its own.
    bool FindLine(S_SCRIPT_LINE_ENTRY* entry, CScriptTextView file, uint16_t line) const;
    // The first file, in stream order, whose name ends with `name`; kScriptNoFile when none.
    uint16_t FindFile(CScriptTextView name) const;
    // Empty views when out of range.
    CScriptTextView GetFileName(uint16_t index) const;
    CScriptTextView GetName(uint16_t index) const;
    bool GetName(uint16_t index, CScriptTextView* name) const;
    // True when the text's last bytes equal the whole of `stored`.
    static bool EndsWith(CScriptTextView text, CScriptTextView stored);

    uint64_t GetFileCount() const { return m_files.Size(); }
    uint64_t GetLineCount() const { return m_lines.Size(); }
    uint64_t GetNameCount() const { return m_names.Size(); }
    uint32_t GetLineMask() const { return m_lineMask; }
    uint32_t GetNameMask() const { return m_nameMask; }
    // mask + 2 positions in the index: bucket b runs from start b to start b + 1.
    const CScriptVector<uint64_t>& GetLineBuckets() const { return m_lineBuckets; }
    const CScriptVector<uint64_t>& GetNameBuckets() const { return m_nameBuckets; }
    const CScriptVector<uint32_t>& GetLineIndex() const { return m_lineIndex; }
    const CScriptVector<uint16_t>& GetNameIndex() const { return m_nameIndex; }

private:
    bool ReadFiles(CScriptInputStream* stream);
    bool ReadLines(CScriptInputStream* stream);
    bool ReadNames(CScriptInputStream* stream);
    void BuildLineBuckets();
    void BuildNameBuckets();

    IMemoryAllocator* m_allocator;
    CScriptVector<CScriptTextView> m_files;
    CScriptVector<S_SCRIPT_LINE_ENTRY> m_lines;
    CScriptVector<uint32_t> m_lineIndex;
    CScriptVector<uint64_t> m_lineBuckets;
    uint32_t m_lineMask = 0;
    CScriptVector<uint16_t> m_nameIndex;
    CScriptVector<S_SCRIPT_DEBUG_NAME> m_names;
    CScriptVector<uint64_t> m_nameBuckets;
    uint32_t m_nameMask = 0;
    const uint8_t* m_buffer = nullptr;
};

}  // namespace qmgl

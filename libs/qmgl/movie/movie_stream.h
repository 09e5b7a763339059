// qmgl::CMovieStream: the description of a movie container, the "SV1G"
// header (24 bytes, little-endian) followed by an entry table of
// {uint32 offset, uint32 size} byte ranges, and then the data area. The data
// area holds the movie data itself (in memory), or the NUL-terminated UTF-16
// path of the file that the entries lie in.
//
// The header, the table and the data area live in one allocation right
// behind the object. Creation reads untrusted bytes: the header and every
// size are checked (64-bit arithmetic) before anything is allocated.
//
// Thread rules: built on one thread, then read-only; the count is not
// thread-safe (the player that holds it is the only user while it plays).
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"

namespace qmgl {

class CInputStream;
class IMemoryAllocator;

// The header's magic, the bytes "SV1G" read as a little-endian word.
constexpr uint32_t kMovieStreamMagic = 0x47315653;
// The only version read: the bytes "0000".
constexpr uint32_t kMovieStreamVersion = 0x30303030;
// Bytes of the fixed header in front of the entry table.
constexpr uint32_t kMovieStreamHeaderSize = 24;
// Bytes of one entry of the table.
constexpr uint32_t kMovieStreamEntrySize = 8;

struct S_MOVIE_STREAM_HEADER {
    uint32_t magic;
    uint32_t version;
    uint32_t totalSize;    // the whole container in bytes
    uint32_t tableOffset;  // from the start of the header
    uint32_t reserved;     // read by nobody; the game's own header stores 10
    uint32_t entryCount;
};
static_assert(sizeof(S_MOVIE_STREAM_HEADER) == kMovieStreamHeaderSize, "header layout");

struct S_MOVIE_STREAM_ENTRY {
    uint32_t offset;
    uint32_t size;
};
static_assert(sizeof(S_MOVIE_STREAM_ENTRY) == kMovieStreamEntrySize, "entry layout");

class CMovieStream final : public CResource {
public:
    // Reads the header and the table from `input` (positioned at the
    // header) and allocates the object with a data area of `extraSize`
    // bytes, or, with `sizeFromHeader`, of totalSize minus the table end,
    // written back to `extraSize`. One reference, or null.
    static CMovieStream* Create(CInputStream* input, IMemoryAllocator* allocator,
                                uint64_t& extraSize, bool sizeFromHeader);
    // Create with the UTF-16 form of `path` (8-bit text of the process code
    // page) as the data area.
    static CMovieStream* CreateWithPath(CInputStream* input, const char* path,
                                        IMemoryAllocator* allocator);
    // Create with no data area of its own: the data pointer is the caller's
    // `data`, which must outlive the stream.
    static CMovieStream* CreateWithData(CInputStream* input, const void* data,
                                        IMemoryAllocator* allocator);
    // Create with the size from the header, then the data area read from
    // the input; null on a short read.
    static CMovieStream* Load(CInputStream* input, IMemoryAllocator* allocator);

    void Destroy() override;

    const S_MOVIE_STREAM_HEADER& GetHeader() const { return *m_header; }
    uint32_t GetEntryCount() const { return m_header->entryCount; }
    // Entry `index`, false when there is none or it lies outside the table.
    bool GetEntry(uint32_t index, S_MOVIE_STREAM_ENTRY* entry) const;
    bool IsInMemory() const { return m_inMemory != 0; }
    const void* GetData() const { return m_data; }
    uint64_t GetDataSize() const { return m_dataSize; }
    // The file path when the stream is not in memory, else null.
    const char16_t* GetPath() const;
    IMemoryAllocator* GetAllocator() const { return m_allocator; }

private:
    CMovieStream() = default;
    ~CMovieStream() override = default;

    uint8_t* Table() { return reinterpret_cast<uint8_t*>(this + 1); }
    const uint8_t* Table() const { return reinterpret_cast<const uint8_t*>(this + 1); }

    IMemoryAllocator* m_allocator = nullptr;
    S_MOVIE_STREAM_HEADER* m_header = nullptr;  // the copy right behind the object
    const void* m_data = nullptr;
    uint64_t m_tableEnd = 0;   // header plus table, from the header copy's start
    uint64_t m_dataSize = 0;   // bytes of the own data area
    uint8_t m_inMemory = 0;
};

}  // namespace qmgl

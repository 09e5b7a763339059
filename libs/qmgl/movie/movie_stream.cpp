#include "qmgl/movie/movie_stream.h"

#include <cstring>
#include <new>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/file/stream/input_stream.h"
#include "qmgl/core/file/path_text.h"
#include "qmgl/core/memory_allocator.h"

namespace qmgl {

namespace {

// Allocation category of movie objects.
constexpr S_ALLOCATION_TAG kMovieStreamTag{19, 0};
// Largest data area a stream is made with: far above any movie file, and
// small enough that no size sum below can overflow.
constexpr uint64_t kMaxMovieDataArea = uint64_t{1} << 40;
// The own data area starts on this boundary behind the table, so that a
// UTF-16 path in it is aligned.
constexpr uint64_t kDataAreaAlignment = 8;

uint32_t ReadLe32(const uint8_t* p)
{
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) |
           (uint32_t{p[3]} << 24);
}

uint64_t AlignMovieBlock(uint64_t value)
{
    return (value + kDataAreaAlignment - 1) & ~(kDataAreaAlignment - 1);
}

}  // namespace

CMovieStream* CMovieStream::Create(CInputStream* input, IMemoryAllocator* allocator,
                                   uint64_t& extraSize, bool sizeFromHeader)
{
    if (input == nullptr || allocator == nullptr)
        return nullptr;
    uint8_t raw[kMovieStreamHeaderSize];
    if (input->Read(raw, 0, sizeof(raw)) != sizeof(raw))
        return nullptr;
    S_MOVIE_STREAM_HEADER header;
    header.magic = ReadLe32(raw);
    header.version = ReadLe32(raw + 4);
    header.totalSize = ReadLe32(raw + 8);
    header.tableOffset = ReadLe32(raw + 12);
    header.reserved = ReadLe32(raw + 16);
    header.entryCount = ReadLe32(raw + 20);
    if (header.magic != kMovieStreamMagic || header.version != kMovieStreamVersion)
        return nullptr;
    // The table may not overlap the header nor end beyond the container;
    // the sums are 64-bit so that no count wraps them.
    const uint64_t tableEnd =
        uint64_t{header.tableOffset} + uint64_t{kMovieStreamEntrySize} * header.entryCount;
    if (header.tableOffset < kMovieStreamHeaderSize || tableEnd > header.totalSize)
        return nullptr;
    uint64_t dataSize = extraSize;
    if (sizeFromHeader)
        dataSize = header.totalSize - tableEnd;
    if (dataSize > kMaxMovieDataArea)
        return nullptr;

    const uint64_t dataOffset = AlignMovieBlock(tableEnd);
    void* memory = allocator->AllocateAligned(sizeof(CMovieStream) + dataOffset + dataSize,
                                              alignof(CMovieStream), &kMovieStreamTag);
    if (memory == nullptr)
        return nullptr;
    CMovieStream* stream = ::new (memory) CMovieStream();
    stream->m_allocator = allocator;
    stream->m_header = reinterpret_cast<S_MOVIE_STREAM_HEADER*>(stream->Table());
    std::memcpy(stream->m_header, &header, sizeof(header));
    stream->m_tableEnd = tableEnd;
    stream->m_dataSize = dataSize;
    stream->m_data = stream->Table() + dataOffset;
    if (tableEnd > kMovieStreamHeaderSize) {
        const uint64_t rest = tableEnd - kMovieStreamHeaderSize;
        if (input->Read(stream->Table(), kMovieStreamHeaderSize, rest) != rest) {
            stream->Destroy();
            return nullptr;
        }
    }
    if (sizeFromHeader)
        extraSize = dataSize;
    stream->SetReferenceCount(1);
    return stream;
}

CMovieStream* CMovieStream::CreateWithPath(CInputStream* input, const char* path,
                                           IMemoryAllocator* allocator)
{
    if (path == nullptr)
        return nullptr;
    const uint64_t length = std::strlen(path);
    uint64_t extra = 2 * length + 2;
    CMovieStream* stream = Create(input, allocator, extra, false);
    if (stream == nullptr)
        return nullptr;
    // A UTF-16 text never has more units than its UTF-8 form has bytes.
    char16_t* wide = static_cast<char16_t*>(const_cast<void*>(stream->m_data));
    if (ConvertPathToWide(path, wide, static_cast<int32_t>(length + 1)) < 0) {
        stream->Destroy();
        return nullptr;
    }
    stream->m_inMemory = 0;
    return stream;
}

CMovieStream* CMovieStream::CreateWithData(CInputStream* input, const void* data,
                                           IMemoryAllocator* allocator)
{
    if (data == nullptr)
        return nullptr;
    uint64_t extra = 0;
    CMovieStream* stream = Create(input, allocator, extra, false);
    if (stream == nullptr)
        return nullptr;
    stream->m_data = data;
    stream->m_inMemory = 1;
    return stream;
}

CMovieStream* CMovieStream::Load(CInputStream* input, IMemoryAllocator* allocator)
{
    uint64_t extra = 0;
    CMovieStream* stream = Create(input, allocator, extra, true);
    if (stream == nullptr)
        return nullptr;
    // The data area follows the table in the container: it is read from
    // where the input stands after the table.
    void* area = const_cast<void*>(stream->m_data);
    if (extra > 0 && input->Read(area, 0, extra) != extra) {
        stream->Destroy();
        return nullptr;
    }
    // Every entry must lie inside the data area that was read.
    for (uint32_t i = 0; i < stream->GetEntryCount(); ++i) {
        S_MOVIE_STREAM_ENTRY entry;
        if (!stream->GetEntry(i, &entry) ||
            uint64_t{entry.offset} + entry.size > stream->m_dataSize) {
            stream->Destroy();
            return nullptr;
        }
    }
    stream->m_inMemory = 1;
    return stream;
}

void CMovieStream::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    this->~CMovieStream();
    allocator->Free(this);
}

bool CMovieStream::GetEntry(uint32_t index, S_MOVIE_STREAM_ENTRY* entry) const
{
    const uint64_t offset =
        uint64_t{m_header->tableOffset} + uint64_t{kMovieStreamEntrySize} * index;
    if (entry == nullptr || index >= m_header->entryCount || offset + 8 > m_tableEnd)
        return false;
    entry->offset = ReadLe32(Table() + offset);
    entry->size = ReadLe32(Table() + offset + 4);
    return true;
}

const char16_t* CMovieStream::GetPath() const
{
    return m_inMemory != 0 ? nullptr : static_cast<const char16_t*>(m_data);
}

}  // namespace qmgl

// Fuzzes the movie container reader: Load over the input as it stands, then
// CreateWithPath over it, each from a heap copy of exactly the input's size.
// A stream that is made must describe a table and, for Load, entries that
// lie inside what was read.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_check.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/movie/movie_stream.h"

namespace {

using fuzz::Check;

// A plain heap allocator: every block its own malloc, so that the address
// sanitizer sees any write past an object.
class MovieStreamHeapAllocator final : public qmgl::IMemoryAllocator {
public:
    int64_t GetMaxFreeBlockSize() override { return INT64_MAX; }
    int64_t GetUsedSizeOfCategory(uint16_t) override { return 0; }
    int64_t GetUsedSize() override { return 0; }
    int64_t GetTotalSize() override { return INT64_MAX; }
    void* Allocate(uint64_t size, const qmgl::S_ALLOCATION_TAG*) override
    {
        return size > (uint64_t{1} << 28) ? nullptr : std::malloc(size);
    }
    void* AllocateCleared(uint64_t size, const qmgl::S_ALLOCATION_TAG* tag) override
    {
        return Allocate(size, tag);
    }
    void* AllocateAligned(uint64_t size, uint64_t, const qmgl::S_ALLOCATION_TAG* tag) override
    {
        return Allocate(size, tag);
    }
    void* AllocateAlignedCleared(uint64_t size, uint64_t,
                                 const qmgl::S_ALLOCATION_TAG* tag) override
    {
        return Allocate(size, tag);
    }
    void* Reallocate(void*, uint64_t, const qmgl::S_ALLOCATION_TAG*) override { return nullptr; }
    void* ReallocateAligned(void*, uint64_t, uint64_t, const qmgl::S_ALLOCATION_TAG*) override
    {
        return nullptr;
    }
    void Free(void* pointer) override { std::free(pointer); }
    int32_t GetAllocationCount() override { return 0; }
    int64_t GetPeakUsedSize() override { return 0; }
    int64_t ResetPeakUsedSize() override { return 0; }
    int64_t GetAllocationSize(void*) override { return 0; }
    bool IsThreadSafe() override { return true; }
    const qmgl::S_ALLOCATION_TAG* GetAllocationTag(void*) override { return nullptr; }
    qmgl::CMemoryAllocator* GetMemoryAllocator() override { return nullptr; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> buffer(data, data + size);
    const uint8_t* bytes = buffer.empty() ? reinterpret_cast<const uint8_t*>("") : buffer.data();
    MovieStreamHeapAllocator allocator;

    qmgl::CByteArrayInputStream input;
    Check(input.Open(bytes, 0, buffer.size()));
    if (qmgl::CMovieStream* stream = qmgl::CMovieStream::Load(&input, &allocator)) {
        Check(stream->IsInMemory());
        Check(stream->GetDataSize() <= size);
        for (uint32_t i = 0; i < stream->GetEntryCount(); ++i) {
            qmgl::S_MOVIE_STREAM_ENTRY entry{};
            Check(stream->GetEntry(i, &entry));
            Check(uint64_t{entry.offset} + entry.size <= stream->GetDataSize());
        }
        stream->ReleaseReference();
    }

    Check(input.Open(bytes, 0, buffer.size()));
    if (qmgl::CMovieStream* stream =
            qmgl::CMovieStream::CreateWithPath(&input, "RES:/movie/EV0101.wmv", &allocator)) {
        Check(stream->GetPath() != nullptr && stream->GetPath()[0] == u'R');
        stream->ReleaseReference();
    }
    return 0;
}

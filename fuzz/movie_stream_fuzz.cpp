// Fuzzes the movie container reader: Load over the input as it stands, then
// CreateWithPath over it, each from a heap copy of exactly the input's size.
// A stream that is made must describe a table and, for Load, entries that
// lie inside what was read.
#include <cstdint>
#include <vector>

#include "fuzz_check.h"
#include "fuzz_exact_heap_allocator.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/movie/movie_stream.h"

namespace {

using fuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> buffer(data, data + size);
    const uint8_t* bytes = buffer.empty() ? reinterpret_cast<const uint8_t*>("") : buffer.data();
    fuzzsupport::ExactHeapAllocator allocator;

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

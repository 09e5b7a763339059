#include "support/movie/movie_header_writer.h"

#include "support/byte_writer.h"

namespace testsupport {

std::vector<uint8_t> WriteMovieContainer(const MovieHeaderSpec& spec)
{
    const uint32_t tableOffset =
        spec.tableOffset >= 0 ? static_cast<uint32_t>(spec.tableOffset) : 24u;
    const uint32_t count = spec.entryCount >= 0 ? static_cast<uint32_t>(spec.entryCount)
                                                : static_cast<uint32_t>(spec.entries.size());
    const uint32_t natural = static_cast<uint32_t>(
        (tableOffset > 24 ? tableOffset : 24) + 8 * spec.entries.size() + spec.data.size());
    ByteWriter w;
    w.Chars(spec.magic).Chars(spec.version);
    w.U32(spec.totalSize >= 0 ? static_cast<uint32_t>(spec.totalSize) : natural);
    w.U32(tableOffset).U32(spec.reserved).U32(count);
    if (tableOffset > 24)
        w.Fill(tableOffset - 24);
    for (const MovieEntrySpec& e : spec.entries)
        w.U32(e.offset).U32(e.size);
    w.Bytes(spec.data.data(), spec.data.size());
    return w.Take();
}

std::vector<uint8_t> WriteGameMovieHeader()
{
    MovieHeaderSpec spec;
    spec.entries.push_back({0, 0});
    return WriteMovieContainer(spec);
}

}  // namespace testsupport

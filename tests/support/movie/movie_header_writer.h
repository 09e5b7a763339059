// Writes movie containers: the 24-byte "SV1G" header, the entry table and
// the data area, with every header field open to override so that tests can
// build bad headers.
#pragma once
#include <cstdint>
#include <vector>

namespace testsupport {

struct MovieEntrySpec {
    uint32_t offset = 0;
    uint32_t size = 0;
};

struct MovieHeaderSpec {
    const char* magic = "SV1G";
    const char* version = "0000";
    std::vector<MovieEntrySpec> entries;
    std::vector<uint8_t> data;
    // Unset (-1): the natural value (24 for the table offset; header, table
    // and data for the total size; the number of entries for the count).
    int64_t tableOffset = -1;
    int64_t totalSize = -1;
    int64_t entryCount = -1;
    uint32_t reserved = 10;
};

// The container bytes; the table sits at tableOffset (padded with zeros
// from 24), the data right behind the table.
std::vector<uint8_t> WriteMovieContainer(const MovieHeaderSpec& spec);

// The game's own 32-byte header: one entry {0, 0} that stands for a whole
// file opened by path.
std::vector<uint8_t> WriteGameMovieHeader();

}  // namespace testsupport

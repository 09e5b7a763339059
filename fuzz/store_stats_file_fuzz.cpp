// The local store's achievements file: whatever the bytes, the reader either
// refuses them or yields records that the writer turns back into the same bytes.
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "host/store/stats_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<host::store::StatsRecord> records;
    if (!host::store::ParseStatsFile(data, size, &records))
        return 0;
    const std::vector<uint8_t> rebuilt = host::store::BuildStatsFile(records);
    if (rebuilt.size() != size || !std::equal(rebuilt.begin(), rebuilt.end(), data))
        std::abort();
    return 0;
}

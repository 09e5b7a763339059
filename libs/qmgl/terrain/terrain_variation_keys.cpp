#include <algorithm>

#include "qmgl/terrain/terrain_data.h"

namespace qmgl {

uint32_t CTerrainDataQMFK::GetVariationKeys(uint32_t* out, uint32_t capacityBytes) const
{
    const uint32_t room = capacityBytes / sizeof(uint32_t);
    uint32_t count = 0;
    if (room >= 1)
        out[count++] = kTerrainDefaultVariationKey;
    if (room >= 2)
        out[count++] = kTerrainSecondVariationKey;
    // The file's keys behind the two base keys, kept sorted and distinct.
    for (uint32_t i = 0; i < m_counts.ranges && count < room; ++i) {
        const uint32_t key = RangeVariationKey(i);
        if (key == 0)
            continue;
        uint32_t* sorted = out + 2;
        uint32_t* end = out + count;
        uint32_t* at = std::lower_bound(sorted, end, key);
        if (at != end && *at == key)
            continue;
        std::copy_backward(at, end, end + 1);
        *at = key;
        ++count;
    }
    return count;
}

uint32_t CTerrainDataQMFC::GetVariationKeys(uint32_t* out, uint32_t capacityBytes) const
{
    const uint32_t room = capacityBytes / sizeof(uint32_t);
    if (room == 1) {
        out[0] = kTerrainSimpleVariationKey;
        return 1;
    }
    if (room < 3)
        return 0;
    out[0] = kTerrainSimpleVariationKey;
    out[1] = kTerrainDefaultVariationKey;
    out[2] = kTerrainSecondVariationKey;
    return 3;
}

}  // namespace qmgl

// Mesh cloth groups (NUNO 5) for the solver part's tests and fuzz seeds:
// a hanging column variant and a model file holding groups beside
// optional grid entries. Header-only.
#pragma once
#include <cstdint>
#include <vector>

#include "../cloth_grid_rig.h"
#include "support/model/g1m_writer.h"

namespace clothtest {

// A column of n nodes 10 apart hanging from the first (fixed) one, with a
// distance source per link, one weight source per node and a chain.
inline testsupport::G1MMeshVariantSpec Column(uint32_t n)
{
    testsupport::G1MMeshVariantSpec v;
    for (uint32_t i = 0; i < n; ++i) {
        testsupport::G1MMeshNodeSpec node;
        node.y = -10.0f * static_cast<float>(i);
        node.parent = i == 0 ? -1 : static_cast<int32_t>(i) - 1;
        node.flags = i == 0 ? 1u : 0u;
        v.nodes.push_back(node);
        if (i != 0) {
            v.distance.push_back({static_cast<int32_t>(i) - 1, static_cast<int32_t>(i), 1});
            v.weights.push_back({static_cast<int32_t>(i), 0, 10.0f * static_cast<float>(i)});
        }
    }
    testsupport::G1MMeshVariantSpec::Chain chain;
    for (uint32_t i = 0; i < n; ++i)
        chain.nodes.push_back(i);
    v.chains.push_back(chain);
    return v;
}

inline std::vector<uint8_t> MeshModel(const std::vector<testsupport::G1MMeshGroupSpec>& groups,
                               const std::vector<testsupport::G1MGridClothSpec>& grids = {})
{
    testsupport::G1MWriter writer = SolverModelWriter();
    std::vector<testsupport::ByteWriter> entries;
    if (!grids.empty())
        entries.push_back(testsupport::G1MGridClothEntry(grids));
    entries.push_back(testsupport::G1MMeshClothEntry(groups));
    writer.Chunk("NUNO", "3300", testsupport::G1MEntryList(entries));
    return writer.Build();
}

}  // namespace clothtest

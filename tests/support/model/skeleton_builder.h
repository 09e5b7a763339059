// A small builder of chained skeletons for the joint tests: chain lengths,
// one parent per joint (-1 for chain roots, or an attach id with bit 31),
// the id map and the scale flag, as a skeleton chunk spec for the G1M
// writer. Joints are laid out chain by chain as the engine expects.
#pragma once
#include <cstdint>
#include <random>
#include <vector>

#include "support/model/g1m_writer.h"

namespace testsupport {

struct ChainSkeletonSpec {
    std::vector<int16_t> chainLengths{0};  // joints after each chain's root
    std::vector<int32_t> parents;          // one per joint; empty: each joint under the one before
    std::vector<int16_t> ids;              // id -> joint; empty: the identity map
    bool scaled = false;                   // the bind records carry a scale
    // Joints past the chains (never propagated).
    int32_t spareJoints = 0;
};

inline G1MSkeletonSpec BuildChainSkeleton(const ChainSkeletonSpec& spec)
{
    G1MSkeletonSpec skeleton;
    int32_t joints = spec.spareJoints;
    for (int16_t length : spec.chainLengths)
        joints += length + 1;
    skeleton.flags = static_cast<uint32_t>(spec.chainLengths.size() - 1) << 1 | (spec.scaled ? 1u : 0u);
    skeleton.extra = spec.chainLengths;
    skeleton.ids = spec.ids;
    if (skeleton.ids.empty())
        for (int32_t j = 0; j < joints; ++j)
            skeleton.ids.push_back(static_cast<int16_t>(j));
    skeleton.joints.resize(static_cast<size_t>(joints));
    int32_t root = 0;
    for (int16_t length : spec.chainLengths) {
        for (int32_t k = root; k <= root + length; ++k)
            skeleton.joints[static_cast<size_t>(k)].parent = k == root ? -1 : k - 1;
        root += length + 1;
    }
    for (size_t k = 0; k < spec.parents.size() && k < skeleton.joints.size(); ++k)
        skeleton.joints[k].parent = spec.parents[k];
    return skeleton;
}

// Random chains over `joints` joints, each non-root joint's parent drawn from
// the joints before it in its own chain.
inline ChainSkeletonSpec RandomChains(std::mt19937& random, int32_t chains, int32_t joints)
{
    ChainSkeletonSpec spec;
    spec.chainLengths.assign(static_cast<size_t>(chains), 0);
    for (int32_t left = joints - chains; left > 0; --left)
        ++spec.chainLengths[random() % static_cast<uint32_t>(chains)];
    int32_t root = 0;
    for (int16_t length : spec.chainLengths) {
        spec.parents.push_back(-1);
        for (int32_t k = root + 1; k <= root + length; ++k)
            spec.parents.push_back(root + static_cast<int32_t>(random() % static_cast<uint32_t>(k - root)));
        root += length + 1;
    }
    return spec;
}

}  // namespace testsupport

// Chain records of a cloth mesh: the nodes of a sheet laid out as chains in
// two directions (rows and columns), each chain packed as a header and one
// element per node, one record after another in a buffer of the caller.
//
// The builders walk the layout's link records once, when a part is set up;
// FillClothChainGeometry refreshes the per-step fields (directions,
// violations, couplings) from node positions. None of this keeps state; a
// chain buffer belongs to the thread that steps its part.
#pragma once
#include <cstddef>
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

// The layout's per-node link record. A negative index ends a chain.
struct ClothChainLink {
    int32_t unused;
    int32_t nextSecond;        // next node in the second direction
    int32_t parent;            // parent node
    int32_t nextFirst;         // next node in the first direction
    float restLengthSecond;    // rest length to the next node in the second direction
    float restLengthFirst;     // rest length to the next node in the first direction
};
static_assert(sizeof(ClothChainLink) == 24, "the link record is 24 bytes");

// Chain flags.
constexpr uint32_t kClothChainFirstPinned = 1u << 0;  // the first node is pinned
constexpr uint32_t kClothChainLastPinned = 1u << 1;   // the node the walk stopped at is pinned
constexpr uint32_t kClothChainClosed = 1u << 2;       // the walk came back to the first node

// One node of a chain.
struct ClothChainElement {
    Math::Vector4 direction;  // unit vector to the next node of the chain (per step)
    float violation;          // segment length minus rest length (per step)
    float restLength;         // rest length to the next node of the chain
    float coupling;           // minus the dot of this direction with the previous one (per step)
    int32_t node;             // node index
};
static_assert(sizeof(ClothChainElement) == 32, "an element is two float4s");

// A chain's header; its nodeCount elements follow it directly.
struct alignas(16) ClothChain {
    uint32_t nodeCount;
    uint32_t flags;
    uint32_t unused[2];

    ClothChainElement* Elements() { return reinterpret_cast<ClothChainElement*>(this + 1); }
    const ClothChainElement* Elements() const { return reinterpret_cast<const ClothChainElement*>(this + 1); }
    // The record after this one.
    ClothChain* Next() { return reinterpret_cast<ClothChain*>(Elements() + nodeCount); }
    const ClothChain* Next() const { return reinterpret_cast<const ClothChain*>(Elements() + nodeCount); }
};
static_assert(sizeof(ClothChain) == 16, "the chain header is 16 bytes");

// What the chain code reads of a mesh part's layout: its link records and
// the chains' start nodes (the first-direction chains first).
struct ClothChainLayout {
    const ClothChainLink* links = nullptr;
    uint32_t linkCount = 0;  // nodes of the part; indexes at or above it end a chain
    const int32_t* startNodes = nullptr;
    uint32_t chainCountFirst = 0;
    uint32_t chainCountSecond = 0;
};

// Bytes of all chain records (16 per header and 32 per node); rowBytes gets
// the solver rows the longest chain needs (16 per node).
size_t ClothChainsScratchSize(const ClothChainLayout& layout, size_t* rowBytes);

// Write one chain per start node walking the first-direction (X) or
// second-direction (Y) links; returns the address after the last record.
// A walk stops at a negative or out-of-range link, on returning to its first
// node (a closed loop), and after linkCount nodes, so a malformed cycle that
// misses the first node cannot run away.
ClothChain* BuildClothChainsX(ClothChain* out, uint32_t chainCount, uint32_t pinnedCount, const ClothChainLink* links,
                              uint32_t linkCount, const int32_t* startNodes);
ClothChain* BuildClothChainsY(ClothChain* out, uint32_t chainCount, uint32_t pinnedCount, const ClothChainLink* links,
                              uint32_t linkCount, const int32_t* startNodes);

// Directions, violations and couplings from node positions (x, y, z used).
// The last element of an open chain gets a zero direction and violation; a
// segment of zero length gets a zero direction.
void FillClothChainGeometry(ClothChain& chain, const Math::Vector4* positions);

}  // namespace qmgl

#include "qmgl/cloth/part/cloth_chain.h"

#include <cmath>

namespace qmgl {

namespace {

// Bytes of one solver row (sub-diagonal, diagonal, super-diagonal, right side).
constexpr size_t kRowBytes = 16;

enum class Direction { kFirst, kSecond };

int32_t NextOf(const ClothChainLink& link, Direction direction)
{
    return direction == Direction::kFirst ? link.nextFirst : link.nextSecond;
}

float RestOf(const ClothChainLink& link, Direction direction)
{
    return direction == Direction::kFirst ? link.restLengthFirst : link.restLengthSecond;
}

// Walks one chain; calls visit(node, rest) per node. Returns the flags.
template <typename Visit>
uint32_t Walk(const ClothChainLink* links, uint32_t linkCount, uint32_t pinnedCount, int32_t start, Direction direction,
              Visit&& visit)
{
    uint32_t flags = 0;
    if (static_cast<uint32_t>(start) < pinnedCount)
        flags |= kClothChainFirstPinned;
    if (start < 0 || static_cast<uint32_t>(start) >= linkCount)
        return flags;
    int32_t node = start;
    for (uint32_t steps = 0; steps < linkCount; ++steps) {
        const ClothChainLink& link = links[node];
        visit(node, RestOf(link, direction));
        const int32_t next = NextOf(link, direction);
        if (next == start) {
            flags |= kClothChainClosed;
            node = next;
            break;
        }
        node = next;
        if (next < 0 || static_cast<uint32_t>(next) >= linkCount)
            break;
    }
    // Unsigned, so a chain ending on a negative link never counts as pinned.
    if (static_cast<uint32_t>(node) < pinnedCount)
        flags |= kClothChainLastPinned;
    return flags;
}

ClothChain* Build(ClothChain* out, uint32_t chainCount, uint32_t pinnedCount, const ClothChainLink* links,
                  uint32_t linkCount, const int32_t* startNodes, Direction direction)
{
    for (uint32_t c = 0; c < chainCount; ++c) {
        ClothChain* chain = out;
        chain->nodeCount = 0;
        chain->unused[0] = chain->unused[1] = 0;
        ClothChainElement* elements = chain->Elements();
        chain->flags = Walk(links, linkCount, pinnedCount, startNodes[c], direction, [&](int32_t node, float rest) {
            ClothChainElement& e = elements[chain->nodeCount++];
            e = ClothChainElement{};
            e.node = node;
            e.restLength = rest;
        });
        out = chain->Next();
    }
    return out;
}

uint32_t CountNodes(const ClothChainLayout& layout, int32_t start, Direction direction)
{
    uint32_t count = 0;
    Walk(layout.links, layout.linkCount, 0, start, direction, [&](int32_t, float) { ++count; });
    return count;
}

}  // namespace

size_t ClothChainsScratchSize(const ClothChainLayout& layout, size_t* rowBytes)
{
    size_t nodes = 0;
    size_t longest = 0;
    const uint32_t total = layout.chainCountFirst + layout.chainCountSecond;
    for (uint32_t c = 0; c < total; ++c) {
        const Direction direction = c < layout.chainCountFirst ? Direction::kFirst : Direction::kSecond;
        const size_t n = CountNodes(layout, layout.startNodes[c], direction);
        nodes += n;
        if (n > longest)
            longest = n;
    }
    if (rowBytes != nullptr)
        *rowBytes = kRowBytes * longest;
    return 16 * (static_cast<size_t>(total) + 2 * nodes);
}

ClothChain* BuildClothChainsX(ClothChain* out, uint32_t chainCount, uint32_t pinnedCount, const ClothChainLink* links,
                              uint32_t linkCount, const int32_t* startNodes)
{
    return Build(out, chainCount, pinnedCount, links, linkCount, startNodes, Direction::kFirst);
}

ClothChain* BuildClothChainsY(ClothChain* out, uint32_t chainCount, uint32_t pinnedCount, const ClothChainLink* links,
                              uint32_t linkCount, const int32_t* startNodes)
{
    return Build(out, chainCount, pinnedCount, links, linkCount, startNodes, Direction::kSecond);
}

void FillClothChainGeometry(ClothChain& chain, const Math::Vector4* positions)
{
    const uint32_t n = chain.nodeCount;
    if (n == 0)
        return;
    ClothChainElement* e = chain.Elements();
    const bool closed = (chain.flags & kClothChainClosed) != 0;
    const uint32_t segments = closed ? n : n - 1;
    for (uint32_t j = 0; j < n; ++j) {
        e[j].direction = Math::Vector4{};
        e[j].violation = 0.0f;
        if (j >= segments)
            continue;
        const Math::Vector4& a = positions[e[j].node];
        const Math::Vector4& b = positions[e[(j + 1) % n].node];
        const float dx = b.x - a.x;
        const float dy = b.y - a.y;
        const float dz = b.z - a.z;
        const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (length > 0.0f) {
            const float inverse = 1.0f / length;
            e[j].direction = Math::Vector4{dx * inverse, dy * inverse, dz * inverse, 0.0f};
        }
        e[j].violation = length - e[j].restLength;
    }
    for (uint32_t j = 0; j < n; ++j) {
        if (j == 0 && !closed) {
            e[0].coupling = 0.0f;
            continue;
        }
        const Math::Vector4& u = e[j].direction;
        const Math::Vector4& p = e[j == 0 ? n - 1 : j - 1].direction;
        e[j].coupling = -(u.x * p.x + u.y * p.y + u.z * p.z);
    }
}

}  // namespace qmgl

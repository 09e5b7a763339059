// Internal: the layout of a cloth part's trailing block (and of grown shape
// storage): n shape slots, the lock, then one or two snapshot buffers with
// room for n shape pointers each, every piece on a 16-byte boundary.
#pragma once
#include <cstdint>

#include "qmgl/cloth/cloth_part.h"
#include "qmgl/core/native_critical_section.h"

namespace qmgl::cloth_layout {

constexpr uint64_t kAlignment = 16;
// More shape slots than this are never reserved (a part's shapes come from
// a few collision groups).
constexpr uint32_t kMaximumShapes = 1u << 16;

using SnapshotHeader = ClothPartSnapshot;

inline uint64_t AlignUp(uint64_t v)
{
    return (v + kAlignment - 1) / kAlignment * kAlignment;
}

struct Offsets {
    uint64_t lock;
    uint64_t snapshot[2];
    uint64_t end;
};

inline Offsets Layout(uint32_t shapes, uint32_t buffers)
{
    Offsets at{};
    at.lock = AlignUp(uint64_t{shapes} * sizeof(ClothShapeInstance));
    const uint64_t snapshotBytes = AlignUp(sizeof(SnapshotHeader) + uint64_t{shapes} * sizeof(void*));
    at.snapshot[0] = at.lock + AlignUp(sizeof(NativeCriticalSection));
    at.snapshot[1] = at.snapshot[0] + snapshotBytes;
    at.end = at.snapshot[0] + snapshotBytes * buffers;
    return at;
}

inline uint64_t ShapeBlockBytes(uint32_t shapes, uint32_t buffers)
{
    return Layout(shapes, buffers).end;
}

// The most slots whose block fits into `bytes`; 0 also when not even the
// block of no slots fits (the caller checks that).
inline uint32_t CapacityFor(uint64_t bytes, uint32_t buffers)
{
    const uint64_t base = ShapeBlockBytes(0, buffers);
    if (bytes <= base)
        return 0;
    const uint64_t perShape = sizeof(ClothShapeInstance) + sizeof(void*) * buffers;
    uint64_t n = (bytes - base) / perShape;
    if (n > kMaximumShapes)
        n = kMaximumShapes;
    while (n > 0 && ShapeBlockBytes(static_cast<uint32_t>(n), buffers) > bytes)
        --n;
    while (n < kMaximumShapes && ShapeBlockBytes(static_cast<uint32_t>(n + 1), buffers) <= bytes)
        ++n;
    return static_cast<uint32_t>(n);
}

}  // namespace qmgl::cloth_layout

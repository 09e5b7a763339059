// Collision::CollisionData: a stage's collision data (".cod"), read in place
// over its loaded file image, which the data resource keeps. The file is a
// keyed table whose keys are known by hash only: a table of collision nodes
// (offsets, a value, a shape block, the node's flag-set list and face runs),
// a table of flag sets (surface attribute bits), the sorted collision
// entries (four int32 each) and their name pool.
//
// Every offset, row, index and run the file gives is checked against what
// it points into before it is read: a bad one reads as absent (an empty
// name, an empty body, mask 0), never outside the image.
//
// System::FileDataResource<Collision::CollisionData> builds one at set-up;
// a second parse (a reload) frees the first object before building the next.
#pragma once
#include <cstdint>

#include "qmx/data/keyed_table.h"
#include "system/resource/file/file_data_resource.h"

namespace qmgl {
class CCollisionObject;
class CCollisionSystem;
class CCollisionWorld;
class IMemoryAllocator;
}  // namespace qmgl

namespace Collision {

class BodyRef;

// One collision entry as stored (16 bytes).
struct CollisionEntry {
    uint32_t nameOffset;  // into the name pool: a length byte, then the text
    int32_t node;         // row of the node table
    int32_t flags;        // >= 0: flag-set row of the whole object; < 0: -faces
    int32_t number;       // kept by the stage
};
static_assert(sizeof(CollisionEntry) == 16, "entries are 16 bytes in the file");

// Receives one attribute mask per face, in face order.
using FaceSink = void (*)(void* user, uint64_t mask);

// Number of attribute bits a flag set can hold.
constexpr uint32_t kFlagSetBitCount = 38;

struct CollisionData {
    qmx::data::KeyedTable root;
    qmx::data::KeyedTable nodes;
    qmx::data::KeyedTable flagSets;
    uint32_t entryCount = 0;
    const CollisionEntry* entries = nullptr;
    const uint8_t* namePool = nullptr;
    uint32_t namePoolSize = 0;
    // The whole image, as the resource holds it.
    const uint8_t* image = nullptr;
    uint64_t size = 0;
    // Temporary per-face mask arrays come from here; null gives mask 0.
    qmgl::IMemoryAllocator* allocator = nullptr;

    CollisionData() = default;
    // Parses `image` at once.
    CollisionData(const uint8_t* image, uint64_t size, qmgl::IMemoryAllocator* allocator);

    // Fills the record from a file image; missing or malformed parts stay
    // empty. An entry array whose element count is not a multiple of four
    // keeps its whole entries only.
    void Parse(const uint8_t* image, uint64_t size);

    // The body of `entry`'s node: its offsets and value, and an object from
    // its shape block made with `system` (null: the engine's) and added to
    // `world`. `out` is left empty for a refused node or no shape.
    void MakeBody(const CollisionEntry* entry, qmgl::CCollisionWorld* world, qmgl::CCollisionSystem* system,
                  BodyRef* out) const;
    // Bit i set when flag key i is present as a bool (its value is not
    // consulted). 0 for a row outside the table.
    uint64_t ReadFlagSet(int32_t row) const;
    // The entry's attribute mask; per face, every face's mask goes to the
    // sink first (at most GetFaceCount masks; a run naming a list element
    // that does not exist ends the walk).
    uint64_t ReadAttributes(const CollisionEntry* entry, FaceSink sink, void* user, bool perFace) const;
    // The entry's name, or {null, 0} when it does not lie in the pool.
    const char* GetEntryName(const CollisionEntry* entry, uint32_t* length) const;
    // The first entry after `entry` whose name offset differs, or the end.
    const CollisionEntry* FindRunEnd(const CollisionEntry* entry) const;
    static uint32_t GetFaceCount(const CollisionEntry* entry);
};

// The object a shape block makes by its magic (G1CO, QHM_, "_BVH", "_PLH"),
// with one reference for the caller; null for another magic or a refused
// block. A null system is the engine's.
qmgl::CCollisionObject* MakeShapeObject(const void* block, uint64_t size, qmgl::CCollisionSystem* system);

}  // namespace Collision

namespace System {

template <>
void FileDataResource<Collision::CollisionData>::ParseProduct();
template <>
void FileDataResource<Collision::CollisionData>::DestroyProduct();
template <>
Collision::CollisionData* FileDataResource<Collision::CollisionData>::GetProduct() const;

}  // namespace System

// qmgl::CCollisionData: what a G1CO collision data image made, a counted
// holder of the collision objects (in no world) and of the mesh or
// polyhedron resource behind them. Game code takes the objects it wants
// (adding its own references) and releases the holder.
//
// A G1CO image: a 16-byte header {magic "G1CO" (bytes "OC1G"), u32 version
// >= 50, u8 unread, s8 extra header length, s8 record count >= 1, u8
// content kind (1 mesh, 2 polyhedron, else primitives), u32 total size},
// then at 16 + extra header length either one "_BVH" or "_PLH" section, or
// one shape-kind byte per record (0 box, 1 sphere, 2 cylinder, 3 capsule;
// other values skipped) followed by the records back to back (80, 20, 40
// and 40 bytes of floats).
//
// Every record and section is checked against the image's size before it
// is read; any refusal gives null having kept nothing.
//
// Thread rules: loaded on the thread that parses files; the holder's count
// is not thread-safe.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"

namespace qmgl {

class CCollisionObject;
class CCollisionSystem;
class CInputStream;
class CMeshResource;
class CPolyhedronResource;
class IMemoryAllocator;

// "G1CO" read from the most significant byte: the bytes "OC1G".
constexpr uint32_t kCollisionDataMagic = 0x4731434Fu;
constexpr uint32_t kMinCollisionDataVersion = 50;
constexpr uint64_t kCollisionDataHeaderSize = 16;

class CCollisionData final : public CResource {
public:
    enum : uint8_t { kContentPrimitives = 0, kContentMesh = 1, kContentPolyhedron = 2 };

    // The parse of an image of `size` bytes; the image stays the caller's.
    static CCollisionData* Load(CCollisionSystem* system, const void* image, uint64_t size);
    // The header, then the rest of the total size, from a stream.
    static CCollisionData* Read(CCollisionSystem* system, CInputStream* stream);
    void Destroy() override;

    // Objects made (null where the pool had no slot), at most the record count.
    uint64_t GetObjectCount() const { return m_count; }
    uint64_t GetCapacity() const { return m_capacity; }
    CCollisionObject* GetObject(uint64_t i) const { return i < m_count ? m_objects[i] : nullptr; }
    CMeshResource* GetMesh() const { return m_mesh; }
    CPolyhedronResource* GetPolyhedron() const { return m_polyhedron; }

private:
    CCollisionData(IMemoryAllocator* allocator, CCollisionObject** objects, uint64_t capacity);
    ~CCollisionData() override;
    bool LoadPrimitives(CCollisionSystem* system, const uint8_t* body, uint64_t available);

    IMemoryAllocator* m_allocator;
    CCollisionObject** m_objects;
    uint64_t m_capacity;
    uint64_t m_count = 0;
    CMeshResource* m_mesh = nullptr;
    CPolyhedronResource* m_polyhedron = nullptr;
};

namespace collision {

// The object a stand-alone collision block makes, chosen by its leading
// magic (G1CO: its first object, QHM_: a height map, "_BVH": a mesh,
// "_PLH": a polyhedron), with one reference for the caller. Null for any
// other block, a refused one, or when no object could be made.
CCollisionObject* CreateObjectFromBlock(CCollisionSystem* system, const void* block, uint64_t size);

}  // namespace collision
}  // namespace qmgl

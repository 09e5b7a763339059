#include "character/collision/collision_data.h"

#include <cstring>
#include <new>

#include "character/collision/collision_body.h"
#include "qmgl/collision/collision_data.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/core/memory_allocator.h"
#include "system/resource/package_image.h"

namespace Collision {
namespace {

using qmx::data::KeyedTable;

// Root keys.
constexpr uint32_t kNodesKey = 0x5B324C4Du;
constexpr uint32_t kFlagSetsKey = 0x190B60AAu;
constexpr uint32_t kEntriesKey = 0xA4F787C5u;
constexpr uint32_t kNamePoolKey = 0xF6DE1DE3u;
// Node keys.
constexpr uint32_t kRotationKey = 0x08ACF0D3u;
constexpr uint32_t kPositionKey = 0x6FAA0AC7u;
constexpr uint32_t kValueKey = 0x16E332AAu;
constexpr uint32_t kShapeKey = 0xECA952CDu;
constexpr uint32_t kFlagListKey = 0x190B60AAu;
constexpr uint32_t kFaceRunsKey = 0x89AF0C8Au;

constexpr uint32_t kFlagKeys[kFlagSetBitCount] = {
    0x2AEABB39u, 0xFFDFB986u, 0x88929169u, 0xF296AFBCu, 0xBA7B0B18u, 0x9AFDB91Bu, 0x72D609F8u, 0x98C32DB6u,
    0x3C63DA11u, 0x60A5EA45u, 0x46116E61u, 0xB1CD1344u, 0xCB568B0Fu, 0xC509174Fu, 0xCFCBA212u, 0x26D02E2Du,
    0xB9B6B0C0u, 0x02946308u, 0xE0DAD826u, 0x98B2B485u, 0x417A313Fu, 0xAE62BC81u, 0x4EF1F74Au, 0xBD2E5057u,
    0xD9A6BB6Bu, 0x9C5B0575u, 0xB174C052u, 0xB1554BA1u, 0xF5FD3FB8u, 0x1A0E2C48u, 0xDABA43B6u, 0xD1AE6FF0u,
    0x600E1223u, 0xED718926u, 0x80F4198Cu, 0x7834B57Eu, 0xFEEE1B59u, 0x064BC9B7u};

// Value kinds (the type word's top byte).
constexpr uint32_t kKindBool = 0x01u;
constexpr uint32_t kKindInt = 0x02u;
constexpr uint32_t kKindIntArray = 0x12u;
constexpr uint32_t kKindFloatArray = 0x14u;
constexpr uint32_t kKindTable = 0x40u;
constexpr uint32_t kKindFirstBlob = 0x81u;
constexpr uint32_t kCountMask = 0x00FFFFFFu;

constexpr qmgl::S_ALLOCATION_TAG kMaskTag{System::kPackageTagCategory, 0};

KeyedTable::Value LookUp(const KeyedTable& table, const KeyedTable::RowView& row, uint32_t hash)
{
    const System::PackageKey key(hash);
    return KeyedTable::GetValue(row, KeyedTable::MakeEntryRef(KeyedTable::FindEntry(table, key.Get())));
}

uint32_t KindOf(const KeyedTable::Value& value)
{
    return value.type >> 24;
}

// The words of an int32 array value, or null (count 0). Word reads need
// the array aligned.
const int32_t* IntArray(const KeyedTable::Value& value, uint32_t* count)
{
    *count = 0;
    if (value.pointer == nullptr || KindOf(value) != kKindIntArray ||
        reinterpret_cast<uintptr_t>(value.pointer) % 4 != 0)
        return nullptr;
    *count = value.type & kCountMask;
    return *count != 0 ? static_cast<const int32_t*>(value.pointer) : nullptr;
}

// `count` floats of a float array value of exactly that many, or false.
bool Floats(const KeyedTable::Value& value, uint32_t count, float* out)
{
    if (value.pointer == nullptr || KindOf(value) != kKindFloatArray || (value.type & kCountMask) != count ||
        value.size < uint64_t{count} * 4)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t bits = System::ReadPackageWord(static_cast<const uint8_t*>(value.pointer) + i * 4);
        std::memcpy(&out[i], &bits, 4);
    }
    return true;
}

KeyedTable NestedTable(const KeyedTable& root, const KeyedTable::RowView& row, uint32_t hash)
{
    const KeyedTable::Value value = LookUp(root, row, hash);
    if (value.pointer == nullptr || KindOf(value) != kKindTable)
        return KeyedTable{};
    return KeyedTable::FromData(value.pointer, value.size);
}

// Row `row` of a table, when the table has it: below its row count (the
// header's word 6) and inside its block.
constexpr uint64_t kRowCountOffset = 24;

KeyedTable::RowView RowOf(const KeyedTable& table, int32_t row)
{
    if (row < 0 || table.block == nullptr ||
        static_cast<uint32_t>(row) >= System::ReadPackageWord(table.block + kRowCountOffset))
        return KeyedTable::RowView{};
    return KeyedTable::GetRow(table, static_cast<uint32_t>(row));
}

}  // namespace

qmgl::CCollisionObject* MakeShapeObject(const void* block, uint64_t size, qmgl::CCollisionSystem* system)
{
    if (system == nullptr)
        system = qmgl::CCollisionSystem::GetInstance();
    return qmgl::collision::CreateObjectFromBlock(system, block, size);
}

CollisionData::CollisionData(const uint8_t* data, uint64_t bytes, qmgl::IMemoryAllocator* memory)
    : allocator(memory)
{
    Parse(data, bytes);
}

void CollisionData::Parse(const uint8_t* data, uint64_t bytes)
{
    image = data;
    size = bytes;
    root = KeyedTable::FromData(data, bytes);
    const KeyedTable::RowView row = KeyedTable::GetRow(root, 0);
    nodes = NestedTable(root, row, kNodesKey);
    flagSets = NestedTable(root, row, kFlagSetsKey);
    uint32_t elements = 0;
    const int32_t* words = IntArray(LookUp(root, row, kEntriesKey), &elements);
    entryCount = elements / 4;
    entries = entryCount != 0 ? reinterpret_cast<const CollisionEntry*>(words) : nullptr;
    const KeyedTable::Value pool = LookUp(root, row, kNamePoolKey);
    namePool = nullptr;
    namePoolSize = 0;
    if (pool.pointer != nullptr && KindOf(pool) >= kKindFirstBlob) {
        namePool = static_cast<const uint8_t*>(pool.pointer);
        namePoolSize = pool.type & kCountMask;
    }
}

void CollisionData::MakeBody(const CollisionEntry* entry, qmgl::CCollisionWorld* world,
                             qmgl::CCollisionSystem* system, BodyRef* out) const
{
    if (entry == nullptr)
        return;
    const KeyedTable::RowView row = RowOf(nodes, entry->node);
    if (row.cells == nullptr)
        return;
    const KeyedTable::Value shape = LookUp(nodes, row, kShapeKey);
    if (shape.pointer == nullptr || KindOf(shape) < kKindFirstBlob)
        return;
    float rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (!Floats(LookUp(nodes, row, kRotationKey), 4, rotation)) {
        rotation[0] = rotation[1] = rotation[2] = 0.0f;
        rotation[3] = 1.0f;
    }
    float position[3] = {0.0f, 0.0f, 0.0f};
    if (!Floats(LookUp(nodes, row, kPositionKey), 3, position))
        position[0] = position[1] = position[2] = 0.0f;
    int32_t value = 0;
    const KeyedTable::Value number = LookUp(nodes, row, kValueKey);
    if (number.pointer != nullptr && KindOf(number) == kKindInt && number.size >= 4)
        value = static_cast<int32_t>(System::ReadPackageWord(static_cast<const uint8_t*>(number.pointer)));
    qmgl::CCollisionObject* object = MakeShapeObject(shape.pointer, shape.type & kCountMask, system);
    if (object == nullptr)
        return;
    BodyRef::Make(out, object, world, Math::Quaternion{rotation[0], rotation[1], rotation[2], rotation[3]},
                  Math::Vector4{position[0], position[1], position[2], 0.0f}, Math::Vector4{1.0f, 1.0f, 1.0f, 1.0f},
                  value);
    object->ReleaseReference();
}

uint64_t CollisionData::ReadFlagSet(int32_t row) const
{
    const KeyedTable::RowView cells = RowOf(flagSets, row);
    if (cells.cells == nullptr)
        return 0;
    uint64_t mask = 0;
    for (uint32_t i = 0; i < kFlagSetBitCount; ++i) {
        const KeyedTable::Value flag = LookUp(flagSets, cells, kFlagKeys[i]);
        if (flag.pointer != nullptr && KindOf(flag) == kKindBool)
            mask |= uint64_t{1} << i;
    }
    return mask;
}

uint64_t CollisionData::ReadAttributes(const CollisionEntry* entry, FaceSink sink, void* user, bool perFace) const
{
    if (entry == nullptr)
        return 0;
    if (entry->flags >= 0)
        return ReadFlagSet(entry->flags);
    const KeyedTable::RowView row = RowOf(nodes, entry->node);
    uint32_t listCount = 0;
    const int32_t* list = IntArray(LookUp(nodes, row, kFlagListKey), &listCount);
    if (list == nullptr)
        return 0;
    if (!perFace)
        return ReadFlagSet(list[0]);
    uint32_t runCount = 0;
    const int32_t* runs = IntArray(LookUp(nodes, row, kFaceRunsKey), &runCount);
    if (runs == nullptr || allocator == nullptr)
        return 0;
    auto* masks = static_cast<uint64_t*>(
        allocator->AllocateAligned(uint64_t{listCount} * sizeof(uint64_t), alignof(uint64_t), &kMaskTag));
    if (masks == nullptr)
        return 0;
    for (uint32_t i = 0; i < listCount; ++i)
        masks[i] = ReadFlagSet(list[i]);
    // Runs may not pass more masks than the entry has faces, nor name a list
    // element that is not there.
    uint64_t left = GetFaceCount(entry);
    for (uint32_t r = 0; r < runCount && left != 0; ++r) {
        const uint32_t word = static_cast<uint32_t>(runs[r]);
        const uint32_t index = word & 0xFFFFu;
        if (index >= listCount)
            break;
        uint64_t length = uint64_t{word >> 16} + 1;
        if (length > left)
            length = left;
        left -= length;
        if (sink != nullptr) {
            for (uint64_t k = 0; k < length; ++k)
                sink(user, masks[index]);
        }
    }
    const uint64_t result = masks[0];
    allocator->Free(masks);
    return result;
}

const char* CollisionData::GetEntryName(const CollisionEntry* entry, uint32_t* length) const
{
    *length = 0;
    if (entry == nullptr || namePool == nullptr || entry->nameOffset >= namePoolSize)
        return nullptr;
    const uint32_t count = namePool[entry->nameOffset];
    if (count > namePoolSize - entry->nameOffset - 1)
        return nullptr;
    *length = count;
    return reinterpret_cast<const char*>(namePool + entry->nameOffset + 1);
}

const CollisionEntry* CollisionData::FindRunEnd(const CollisionEntry* entry) const
{
    const CollisionEntry* end = entries + entryCount;
    if (entry == nullptr || entry < entries || entry >= end)
        return end;
    const CollisionEntry* next = entry + 1;
    while (next < end && next->nameOffset == entry->nameOffset)
        ++next;
    return next;
}

uint32_t CollisionData::GetFaceCount(const CollisionEntry* entry)
{
    if (entry == nullptr || entry->flags >= 0)
        return 0;
    return static_cast<uint32_t>(-static_cast<int64_t>(entry->flags));
}

}  // namespace Collision

namespace System {

template <>
void FileDataResource<Collision::CollisionData>::DestroyProduct()
{
    if (m_product == nullptr)
        return;
    static_cast<Collision::CollisionData*>(m_product)->~CollisionData();
    m_productAllocator->Free(m_product);
    m_product = nullptr;
}

template <>
void FileDataResource<Collision::CollisionData>::ParseProduct()
{
    DestroyProduct();
    static constexpr qmgl::S_ALLOCATION_TAG kTag{kPackageTagCategory, 0};
    // A failed allocation leaves no object; the allocator is still recorded.
    void* memory = m_allocator != nullptr
                       ? m_allocator->AllocateAligned(sizeof(Collision::CollisionData),
                                                      alignof(Collision::CollisionData), &kTag)
                       : nullptr;
    m_productAllocator = m_allocator;
    if (memory != nullptr)
        m_product = ::new (memory) Collision::CollisionData(image, size, m_allocator);
}

template <>
Collision::CollisionData* FileDataResource<Collision::CollisionData>::GetProduct() const
{
    return IsSetUp() ? static_cast<Collision::CollisionData*>(m_product) : nullptr;
}

}  // namespace System

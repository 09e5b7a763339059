#include "qmgl/model/draw/mesh_cloth_reference.h"

#include <cstring>

#include "qmgl/model/g1m/g1m_attachment_records.h"
#include "qmgl/model/g1m/g1m_model.h"

namespace qmgl {
namespace {

constexpr uint16_t kSecondaryTablesBit = 0x8000;
constexpr uint16_t kReferenceMask = 0x7FFF;
constexpr uint32_t kGroupReferenceFirst = 20000;
constexpr uint32_t kVertexSetReferenceFirst = 10000;
constexpr uint32_t kReferenceRange = 10000;
// Header words of the tables' records (byte offsets).
constexpr uint32_t kTableRecordsOffset = 8;     // {count, 4 bytes} before the records
constexpr uint32_t kRecordNodeCountOffset = 4;  // kind 1, kind 3 and vertex sets
constexpr uint32_t kGroupRecordCountOffset = 8;
constexpr uint32_t kGroupCountRecordOffset = 16;  // which record holds the group's node count
constexpr uint32_t kGroupRecordsPointerOffset = 40;

uint32_t LoadWord(const uint8_t* bytes, uint32_t offset)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes + offset, sizeof(value));
    return value;
}

// Record `index` of a {count, 4 bytes, records} table, or null.
const uint8_t* TableRecord(const uint8_t* table, uint32_t index, uint32_t recordBytes)
{
    if (table == nullptr || index >= LoadWord(table, 0))
        return nullptr;
    return table + kTableRecordsOffset + static_cast<uint64_t>(index) * recordBytes;
}

// The node count of a record, or false when the table or record is not there.
bool RecordWord(const uint8_t* table, uint32_t index, uint32_t recordBytes, uint32_t* count)
{
    const uint8_t* record = TableRecord(table, index, recordBytes);
    if (record == nullptr)
        return false;
    *count = LoadWord(record, kRecordNodeCountOffset);
    return true;
}

bool GroupNodeCount(const uint8_t* groups, uint32_t index, uint32_t* count)
{
    const uint8_t* group = TableRecord(groups, index, kClothKind5GroupBytes);
    if (group == nullptr)
        return false;
    const uint32_t which = LoadWord(group, kGroupCountRecordOffset);
    const uint8_t* records = nullptr;
    std::memcpy(&records, group + kGroupRecordsPointerOffset, sizeof(records));
    if (records == nullptr || which >= LoadWord(group, kGroupRecordCountOffset))
        return false;
    *count = LoadWord(records + static_cast<uint64_t>(which) * kClothKind5RecordBytes, 0);
    return true;
}

bool FindNodeCount(const S_CLOTH_REFERENCE_TABLES& tables, uint16_t reference, uint32_t* count)
{
    *count = 0;
    const uint32_t e = reference & kReferenceMask;
    if (e >= kGroupReferenceFirst && e < kGroupReferenceFirst + kReferenceRange) {
        if (tables.kind5 != nullptr)
            return GroupNodeCount(tables.kind5, e - kGroupReferenceFirst, count);
        return RecordWord(tables.kind3, e - kGroupReferenceFirst, kClothKind3RecordBytes, count);
    }
    if (e >= kVertexSetReferenceFirst && e < kVertexSetReferenceFirst + kReferenceRange)
        return RecordWord(tables.vertexSets, e - kVertexSetReferenceFirst, kClothVertexSetRecordBytes, count);
    return RecordWord(tables.kind1, e, kClothKind1RecordBytes, count);
}

}  // namespace

uint32_t ClothReferenceNodeCount(const S_CLOTH_REFERENCE_TABLES& tables, uint16_t reference)
{
    uint32_t count = 0;
    FindNodeCount(tables, reference, &count);
    return count;
}

bool FindMeshClothNodeCount(const CG1MModel* model, const CG1MModel* secondary, uint16_t reference, uint32_t* count)
{
    *count = 0;
    const CG1MModel* source = (reference & kSecondaryTablesBit) != 0 ? secondary : model;
    if (source == nullptr)
        return false;
    S_CLOTH_REFERENCE_TABLES tables;
    tables.kind1 = source->GetCloth(1);
    tables.kind3 = source->GetCloth(3);
    tables.kind5 = source->GetCloth(5);
    tables.vertexSets = source->GetClothVertexSets();
    return FindNodeCount(tables, reference, count);
}

uint32_t MeshClothNodeCount(const CG1MModel* model, const CG1MModel* secondary, uint16_t reference)
{
    uint32_t count = 0;
    FindMeshClothNodeCount(model, secondary, reference, &count);
    return count;
}

}  // namespace qmgl

// The node count of the cloth a mesh entry's 16-bit cloth reference names,
// which the joint and cloth binding of a cloth-bound entry needs.
//
// Reference e (bit 15 set: the tables of the secondary model):
//   20000-29999: the cloth kind-5 group e - 20000 when the model has cloth
//                kind 5 (the count of the group's record named by its
//                header word at byte 16), else cloth kind-3 record e - 20000;
//   10000-19999: cloth vertex set e - 10000;
//   otherwise:   cloth kind-1 record e.
// Each table is {32-bit count, 4 bytes, records}; kind-5 groups are
// {36 header bytes, 4 bytes, pointer to the group's 160-byte records}.
// Thread rules: none; reads only.
#pragma once
#include <cstdint>

namespace qmgl {

class CG1MModel;

struct S_CLOTH_REFERENCE_TABLES {
    const uint8_t* kind1 = nullptr;
    const uint8_t* kind3 = nullptr;
    const uint8_t* kind5 = nullptr;
    const uint8_t* vertexSets = nullptr;
};

// 0 when the named table, record or group record does not exist: a stale
// reference binds no cloth nodes rather than reading past a table.
uint32_t ClothReferenceNodeCount(const S_CLOTH_REFERENCE_TABLES& tables, uint16_t reference);
// The same on a model's tables; bit 15 takes `secondary`'s (0 without one).
uint32_t MeshClothNodeCount(const CG1MModel* model, const CG1MModel* secondary, uint16_t reference);
// The same, false (count 0) when the named table, record or group record
// does not exist.
bool FindMeshClothNodeCount(const CG1MModel* model, const CG1MModel* secondary, uint16_t reference, uint32_t* count);

}  // namespace qmgl

// Stage::StageModelEntry: one placed instance of a stage model group, the
// thing a stage object binds. An entry is a model entry (a model object
// made from the instance's model) or a marker entry (no model, a pointer to
// the instance's marker record). Its owner interface says where its
// transform and alpha come from: unbound entries use the static transform
// of the object file and alpha 1; an entry bound to a stage object asks the
// object.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {
class CModelObject;
class IMemoryAllocator;
}  // namespace qmgl
namespace Graphics {
struct ModelOperationTable;
}

namespace Stage {

struct StageMarkerRecord;
struct StageTransformRecord;

// Index word: bits 0-23 the entry's index in its group, 24-30 the
// instance's kind bits, 31 a marker entry.
constexpr uint32_t kEntryIndexMask = 0x00FFFFFFu;
constexpr uint32_t kEntryMarkerBit = 0x80000000u;
constexpr uint32_t kEntryListFourBit = 1u << 25;   // also appended to stage-model list 4
constexpr uint32_t kEntryListOneBit = 1u << 26;    // list 1 instead of list 0
constexpr uint32_t kEntryHiddenBit = 1u << 27;     // skipped by the draw
constexpr uint32_t kEntryListThreeBit = 1u << 28;  // also list 3
constexpr uint32_t kEntryListTwoBit = 1u << 29;    // list 2 instead of list 0 (bit 26 clear)
constexpr uint32_t kEntryNoCullBit = 1u << 30;     // no distance or size test

// What the stage does with a model object. A missing entry does nothing.
struct StageModelOperations {
    void (*getBounds)(const qmgl::CModelObject* model, Math::Vector4* min, Math::Vector4* max) = nullptr;
    void (*update)(qmgl::CModelObject* model, float dt) = nullptr;
    void (*prepareFrame)(qmgl::CModelObject* model) = nullptr;
    void (*setWorldMatrix)(qmgl::CModelObject* model, const Math::Matrix44& matrix) = nullptr;
    // False when the model has no such joint.
    bool (*getJointMatrix)(qmgl::CModelObject* model, int32_t joint, Math::Matrix44* out) = nullptr;
    // The model to queue for this frame.
    qmgl::CModelObject* (*frameModel)(qmgl::CModelObject* model) = nullptr;
    // Tears the model down and frees it to its allocator.
    void (*destroy)(qmgl::CModelObject* model, qmgl::IMemoryAllocator* allocator) = nullptr;
    // What motion playback writes through.
    const Graphics::ModelOperationTable* motion = nullptr;
};

// A model object with its allocator and operations.
struct StageModelHolder {
    qmgl::IMemoryAllocator* allocator = nullptr;
    qmgl::CModelObject* model = nullptr;
    const StageModelOperations* operations = nullptr;
};

class StageObject;

// Where an entry's transform and alpha come from.
struct StageEntryOwnerInterface {
    bool (*usesStaticTransform)(const StageObject* owner);
    void (*writeTransform)(const StageObject* owner, Math::Matrix44* out);
    float (*alpha)(const StageObject* owner);
};

// Answers true, writes nothing, gives 1.0.
extern const StageEntryOwnerInterface kUnboundEntryOwner;

struct StageModelEntry {
    StageObject* owner = nullptr;
    const StageEntryOwnerInterface* ownerInterface = &kUnboundEntryOwner;
    uint32_t indexWord = 0;
    StageModelHolder model;                          // model entries
    const StageMarkerRecord* marker = nullptr;       // marker entries
    const StageTransformRecord* transform = nullptr;  // the group's record of this entry, or null

    bool IsMarker() const { return (indexWord & kEntryMarkerBit) != 0; }
    bool HasModel() const { return model.model != nullptr && model.operations != nullptr; }
    uint32_t GetIndex() const { return indexWord & kEntryIndexMask; }
    // The static transform (scale times matrix) when the owner uses it,
    // then the owner's transform written over it.
    void GetTransform(Math::Matrix44* out) const;
};

// diag(sx, sy, sz, 1) times the record's matrix; identity for null.
Math::Matrix44 ScaledTransform(const StageTransformRecord* record);

}  // namespace Stage

namespace Stage::StageObjectModel {

// Clears the hidden bit for true, sets it for false.
void SetVisible(StageModelEntry* entry, bool visible);

}  // namespace Stage::StageObjectModel

// The mesh parts a game model draws, built once when the model is made:
// for each of its two sets (0 the main set, 1 the second-pass set) the
// entries of the mesh group its control table names for that set at the
// model's index (ModelControlTable::getModelRecord), in the group's order.
// The group's first A entries are its first-range parts (drawn opaque,
// front to back), its B entries its second-range parts (drawn after them,
// back to front). Each part carries its entry's shader slot (the slot the
// draw context bound for its name; -1 leaves it out of every draw), its
// entry kind as the draw kind (1 a part bound to cloth nodes), its palette
// offset and the entry itself as the record the sub-mesh draw reads.
//
// GetModelPrimitiveSet is the scene coordinators' primitive-set source
// (SetPrimitiveSetSource) that the program installs at start-up.
//
// Thread rules: built and released with the model on the update thread;
// read on the render thread while the model belongs to a frame record being
// drawn (the frame hand-off keeps the two apart).
#pragma once
#include <cstdint>

namespace qmgl {
class CModelObject;
class IMemoryAllocator;
struct S_ALLOCATION_TAG;
struct S_MESH_PART;
}  // namespace qmgl

namespace Graphics {

struct CustomPrimitiveSet;  // custom_scene_coordinator.h
struct ModelControlTable;

// The two sets' parts of one model, in one block.
struct ModelPrimitiveSets {
    qmgl::S_MESH_PART* parts = nullptr;  // set 0's parts, then set 1's
    uint32_t counts[2] = {};
    int32_t column = -1;               // the model index the sets were built for
    qmgl::IMemoryAllocator* allocator = nullptr;  // owns `parts`
    const void* reportedData = nullptr;  // the model data told as drawing nothing
};

// Builds both sets of `model` through its control table from `allocator`;
// false, nothing held, when the block cannot be had. A model whose main
// set has no parts is reported in the log, once per model data while a
// model of it lives.
bool BuildModelPrimitiveSets(qmgl::CModelObject* model, const ModelControlTable& control,
                             qmgl::IMemoryAllocator* allocator, const qmgl::S_ALLOCATION_TAG* tag,
                             ModelPrimitiveSets* sets);
void ReleaseModelPrimitiveSets(ModelPrimitiveSets* sets);

// The parts of a factory-made model's set `kind` (0 or 1) at model index
// `index`: none for another object, another kind or an index other than
// the model's own.
CustomPrimitiveSet GetModelPrimitiveSet(const qmgl::CModelObject* model, uint8_t kind, uint8_t index);

}  // namespace Graphics

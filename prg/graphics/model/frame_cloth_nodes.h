// A cloth model's node values for one frame. What the render thread draws
// is the frame record one frame later, while the live model's cloth goes on
// stepping; so the frame's draw record of a cloth model carries a copy of
// its cloth's node values, made from the frame's allocator when the model
// is queued, as a copy of the model would (its ClothOperator lists), and
// the draw of its cloth-bound parts reads that copy.
//
// Thread rules: the copy is made on the update thread while the frame is
// filled; the render thread reads it while it draws that frame.
#pragma once
#include <cstdint>

namespace qmgl {
class CModelObject;
class IMemoryAllocator;
}  // namespace qmgl

namespace Graphics {

struct ClothOperator;

// The node values of `model`'s cloth set (spring sheets in the first list,
// vertex sheets in the second), copied into `frameAllocator`, which keeps
// them for the frame. Null for a model without cloth, a cloth without such
// parts, or when the copy cannot be had.
const ClothOperator* CopyFrameClothNodes(qmgl::CModelObject* model, qmgl::IMemoryAllocator* frameAllocator);

// The vertices the cloth-bound parts of `model`'s main set draw from
// `nodes`: for each such part with a sub-mesh, the node count of the list
// entry its reference names (none for a reference beyond the lists).
uint32_t CountDrawnClothVertices(qmgl::CModelObject* model, const ClothOperator& nodes);

}  // namespace Graphics

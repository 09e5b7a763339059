// Letting go of a character's model: the frame records the update thread
// has built name the model object (and, through it, its pose and matrix
// memory) until the render thread has drawn them, so the tear-down waits
// out the render side's destruction passes of the resource setup queue,
// then runs on the update side (the model's arena and its tear-down belong
// there).
// Without a published queue, or without memory for the carriers, the model
// goes at once.
//
// Thread rules: update thread (characters release their models there).
#pragma once

namespace qmgl {
class IMemoryAllocator;
}

namespace Character {

// Tears `model` down through `operations` (a Graphics::ModelOperationTable,
// or null) and frees it with `allocator` (null: its owner frees it), once
// no frame may name it. Nothing for a null model.
void ReleaseModelAfterFrames(qmgl::IMemoryAllocator* allocator, void* model, const void* operations);

}  // namespace Character

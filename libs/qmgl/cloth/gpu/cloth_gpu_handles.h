// The cloth set's GPU handles: one buffer set per solver-object part, made
// on the device the creator table names, so that a set built with the GPU
// path mirrors its list-4 parts. A GPU cloth set is then run as
//   Create(..., gpuPath true, WithClothGpuHandles(creators, device)),
//   SetGpuSolver(solver on the same device), SetModeBits(kModeGpu);
// and per frame StepGpu(dt, true) on the owner's thread, StepGpu(dt, false)
// where the device's display list is recorded, the device runs it, and
// Update(dt) reads the results back.
#pragma once

#include "qmgl/cloth/cloth_set.h"

namespace qmgl {

// The buffer set of `part` on `device`, from the set's allocator, with one
// reference; null without a device, for a part that is not a solver-object
// part, or when a buffer cannot be made.
CResource* CreateClothGpuHandle(CClothSet* set, CClothPart* part, CGraphicsDevice* device);
// `creators` with the GPU handle creator and its device filled in.
ClothPartCreators WithClothGpuHandles(const ClothPartCreators& creators, CGraphicsDevice* device);

}  // namespace qmgl

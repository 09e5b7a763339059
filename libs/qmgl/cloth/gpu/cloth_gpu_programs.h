// The CPU forms of the cloth compute kernels on the GPU stand-in: each runs
// the kernel of cloth_gpu_kernels.h over the views and "$Globals" bound at
// its dispatch, for as many threads as the dispatch's groups hold.
#pragma once
#include <cstdint>

namespace host::gpu {
class Device;
}

namespace qmgl {

// Installs the eleven programs for the kernels' containers, or with
// install false takes them away again.
void RegisterClothGpuPrograms(host::gpu::Device* device, bool install);
// The hash of a kernel's container (the key its program is registered for).
uint64_t ClothGpuKernelHash(uint32_t kernel);

}  // namespace qmgl

// The CPU implementation of the morph kernel that the GPU stand-in runs on
// each dispatch of the kernel (host::gpu::CpuProgram). Reads outside a bound
// buffer give 0 and writes outside the output are dropped, as a GPU does
// with buffer views, so a dispatch with wrong bindings cannot leave them.
#pragma once

namespace host::gpu {
struct BoundState;
struct DrawArguments;
}  // namespace host::gpu

namespace qmgl {

void RunMorphKernel(const host::gpu::BoundState& state, const host::gpu::DrawArguments& arguments, void* user);

}  // namespace qmgl

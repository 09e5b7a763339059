// CPU implementations of the engine's own built-in programs. The stand-in
// never runs shader code, but a program whose bytecode hash has a registered
// implementation runs that function on each valid draw (keyed by the bound
// pixel shader) or dispatch (keyed by the compute shader), with everything
// the pipeline has bound. Content shaders never run.
//
// The function runs on the thread that executes the work on the immediate
// context (for command lists: the thread that calls ExecuteCommandList).
#pragma once
#include <cstddef>
#include <cstdint>

namespace host::gpu {

struct BoundState;

enum class WorkKind : uint8_t {
    Draw,
    DrawIndexed,
    DrawInstanced,
    DrawIndexedInstanced,
    DrawAuto,
    Dispatch,
};

struct DrawArguments {
    WorkKind kind = WorkKind::Draw;
    uint32_t vertexCount = 0;
    uint32_t instanceCount = 1;
    uint32_t startVertex = 0;
    uint32_t startInstance = 0;
    uint32_t indexCount = 0;
    uint32_t startIndex = 0;
    int32_t baseVertex = 0;
    uint32_t groupCount[3] = {0, 0, 0};
};

using CpuProgram = void (*)(const BoundState& state, const DrawArguments& arguments, void* user);

// The identity of a program: a 64-bit hash of its whole bytecode container.
uint64_t HashShaderBytecode(const void* bytecode, size_t length);

}  // namespace host::gpu

#include "host/gpu/shader/cpu_program.h"

namespace host::gpu {

uint64_t HashShaderBytecode(const void* bytecode, size_t length)
{
    // FNV-1a over every byte: stable across runs and builds.
    uint64_t hash = 0xCBF29CE484222325ull;
    const auto* bytes = static_cast<const uint8_t*>(bytecode);
    for (size_t i = 0; i < length; ++i) {
        hash ^= bytes[i];
        hash *= 0x100000001B3ull;
    }
    return hash;
}

}  // namespace host::gpu

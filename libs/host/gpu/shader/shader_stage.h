// Pipeline stages, numbered as the engine numbers them everywhere.
#pragma once
#include <cstdint>

namespace host::gpu {

enum class ShaderStage : uint8_t {
    Vertex = 0,
    Hull = 1,
    Domain = 2,
    Geometry = 3,
    Pixel = 4,
    Compute = 5,
};

constexpr uint32_t kShaderStageCount = 6;

constexpr uint32_t StageIndex(ShaderStage stage) { return static_cast<uint32_t>(stage); }

}  // namespace host::gpu

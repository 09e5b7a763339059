#include "qmgl/device/device_lookup.h"

#include <cfloat>
#include <cstring>

#include "host/gpu/resource/state_desc.h"

namespace qmgl {
namespace {

// Filter and mip values of the sampler key.
constexpr uint32_t kFilterLinear = 1;
constexpr uint32_t kFilterAnisotropic = 2;
constexpr uint32_t kMipNone = 0;
constexpr uint32_t kMipLinear = 2;

// In the vertex-declaration usage order of the content tools.
constexpr const char* kInputNames[kSemanticCount] = {
    "POSITION", "BLENDWEIGHT", "BLENDINDICES", "NORMAL", "PSIZE",  "TEXCOORD", "TANGENT",
    "BINORMAL", "TESSFACTOR",  "POSITIONT",    "COLOR",  "FOG",    "DEPTH",    "SAMPLE",
};
constexpr const char* kOutputNames[kSemanticCount] = {
    "SV_Position", "BLENDWEIGHT", "BLENDINDICES", "NORMAL", "PSIZE",  "TEXCOORD", "TANGENT",
    "BINORMAL",    "TESSFACTOR",  "POSITIONT",    "COLOR",  "FOG",    "SV_Depth", "SAMPLE",
};

}  // namespace

uint32_t MakeSamplerFilter(uint32_t magnification, uint32_t minification, uint32_t mip, float* maxLod,
                           bool comparison)
{
    if (maxLod != nullptr)
        *maxLod = mip == kMipNone ? 0.0f : FLT_MAX;
    uint32_t filter;
    if (magnification == kFilterAnisotropic || minification == kFilterAnisotropic) {
        filter = host::gpu::kFilterAnisotropic;
    } else {
        filter = 0;
        if (minification == kFilterLinear)
            filter |= 0x10;
        if (magnification == kFilterLinear)
            filter |= 0x04;
        if (mip == kMipLinear)
            filter |= 0x01;
    }
    return comparison ? filter | host::gpu::kFilterComparison : filter;
}

uint32_t FindSemanticIndex(const char* name, bool systemValueNames)
{
    if (name == nullptr)
        return kSemanticNotFound;
    const char* const* names = systemValueNames ? kOutputNames : kInputNames;
    for (uint32_t code = 0; code < kSemanticCount; ++code) {
        if (std::strcmp(name, names[code]) == 0)
            return code;
    }
    return kSemanticNotFound;
}

const char* GetSemanticName(uint32_t code, bool systemValueNames)
{
    if (code >= kSemanticCount)
        return nullptr;
    return systemValueNames ? kOutputNames[code] : kInputNames[code];
}

}  // namespace qmgl

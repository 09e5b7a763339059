#include "graphics/shadow/shadow_parameters.h"

#include <cstring>

#include "graphics/shadow/tarq5_shadow_mapper.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "qmgl/shader/shadow/shadow_mapper.h"

namespace Graphics {
namespace {

// The settings block and the index of its "sbias" row, with the row's
// current value; false when there is none to write.
bool ReadShadowVector(qmgl::CShadowMapper* mapper, qmgl::CShaderParameterSet** set, int32_t* row, float value[4])
{
    if (mapper == nullptr || mapper->GetSettings() == nullptr)
        return false;
    *set = mapper->GetSettings();
    *row = (*set)->FindParameter("sbias");
    if (*row < 0 || *row >= (*set)->GetParameterCount())
        return false;
    const qmgl::S_SHADER_PARAMETER& record = (*set)->Records()[*row];
    const uint8_t* data = qmgl::CShaderParameterSet::ValueData(record);
    if (data == nullptr || qmgl::CShaderParameterSet::WritableBytes(record) < 4 * sizeof(float))
        return false;
    std::memcpy(value, data, 4 * sizeof(float));
    return true;
}

}  // namespace

bool SetShadowAlphaThreshold(qmgl::CShadowMapper* mapper, float threshold)
{
    qmgl::CShaderParameterSet* set = nullptr;
    int32_t row = -1;
    float v[4];
    if (!ReadShadowVector(mapper, &set, &row, v))
        return false;
    set->SetVector4(row, v[0], v[1], v[2], threshold);
    return true;
}

bool SetShadowDepthBias(qmgl::CShadowMapper* mapper, float slopeBias, float bias, bool reversedDepth)
{
    if (mapper == nullptr)
        return false;
    mapper->SetBiasParameters(slopeBias, bias);
    mapper->SetWorldBias(-1.0f);
    qmgl::CShaderParameterSet* set = nullptr;
    int32_t row = -1;
    float v[4];
    if (!ReadShadowVector(mapper, &set, &row, v))
        return false;
    const float sign = reversedDepth ? -1.0f : 1.0f;
    set->SetVector4(row, sign * slopeBias * 0.5f, sign * bias, v[2], v[3]);
    return true;
}

bool SetShadowDepthBias(qmgl::CShadowMapper* mapper, float slopeBias, float bias)
{
    return SetShadowDepthBias(mapper, slopeBias, bias, IsReversedDepthMapper(mapper));
}

}  // namespace Graphics

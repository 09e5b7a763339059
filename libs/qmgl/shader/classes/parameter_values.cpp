#include "qmgl/shader/classes/parameter_values.h"

#include <algorithm>
#include <cstring>

#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace qmgl {

Math::Vector4 ReadParameterVector(const CShaderParameterSet* set, int32_t index)
{
    Math::Vector4 v{0, 0, 0, 0};
    if (set == nullptr || index < 0 || index >= set->GetParameterCount())
        return v;
    const S_SHADER_PARAMETER& record = set->Records()[index];
    const uint8_t* data = CShaderParameterSet::ValueData(record);
    const uint64_t bytes = std::min<uint64_t>(CShaderParameterSet::WritableBytes(record), sizeof(v));
    if (data != nullptr)
        std::memcpy(&v, data, bytes);
    return v;
}

Math::Vector4 ReadParameterVector(const CShaderParameterSet* set, const char* name)
{
    return set != nullptr ? ReadParameterVector(set, set->FindParameter(name)) : Math::Vector4{0, 0, 0, 0};
}

bool IsParameterDirty(const CShaderParameterSet* set, int32_t index)
{
    return set != nullptr && index >= 0 && index < set->GetParameterCount() &&
           (set->m_dirtyMask & CShaderParameterSet::DirtyBit(index)) != 0;
}

}  // namespace qmgl

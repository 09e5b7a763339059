// The "GBuffer" accessory of shaders that write the G-buffer. At
// construction it registers the shader's G-buffer type (attributes
// "ShaderType", "DepthInMRT", "MRTNum"; the first shader of a type keeps its
// record) in the type registry; before each draw it gives the shader a draw
// id ("drawID", pixel stage) from the draw-id callback, when the shader's
// programs use it. "nMtrID" starts at 0 and is left to the application.
#pragma once
#include <cstdint>

#include "qmgl/shader/accessory/shader_accessory.h"
#include "qmgl/shader/accessory/shader_accessory_creator.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace qmgl {

class CGBufferAccessory final : public CShaderAccessory {
public:
    // False for a negative type, or a new type the registry cannot take.
    bool Construct(const S_SHADER_ACCESSORY_ENTRY* entry);

    const S_SHADER_PARAMETER_TABLE* BindParameters(const S_SHADER_PARAMETER_TABLE* table) override;
    bool InitParameters(CShader* shader) override;
    void Apply(CShader* shader) override;

private:
    S_SHADER_PARAMETER_TABLE m_table{};
    int32_t m_parameterCount = 0;  // 0: binds nothing
};

class CGBufferCreator final : public CShaderAccessoryCreator {
public:
    CGBufferCreator() : CShaderAccessoryCreator("GBuffer") {}
    uint32_t GetParameterCount(const S_SHADER_ACCESSORY_ENTRY*) const override;
    uint64_t GetObjectSize(const S_SHADER_ACCESSORY_ENTRY*) const override { return sizeof(CGBufferAccessory); }
    bool Construct(void* memory, const S_SHADER_ACCESSORY_ENTRY* entry, CShaderFile* file) override;
};

// Registers the creator (built on the first call) and answers it.
CGBufferCreator* GetGBufferCreator();

}  // namespace qmgl

// The effect shader: the shader the effect system draws its particle
// batches with. The object begins with the effect interface part (what the
// effect system calls), followed by the shader part; a shader created in
// one block therefore starts at the interface part, not at its CShader.
// This is the class's outline: its 22 parameters and its place in the
// class hierarchy; the drawing behaviour comes with the effect drawing.
//
// Thread rules: the render thread.
#pragma once

#include "qmgl/shader/shader.h"

namespace qmgl {

struct S_SHADER_PARAMETER_TABLE;

// What the effect system calls on a shader it draws particle batches with.
class IEffectShader {
public:
    virtual ~IEffectShader() = default;
};

class CQMGLEffectShaderBase : public CShader {};

class CQMGLEffectShader : public IEffectShader, public CQMGLEffectShaderBase {
public:
    // Parameters 0-21 of the shader's own set.
    static const S_SHADER_PARAMETER_TABLE* GetParameterRange();
};

// Parameters of the effect shader.
constexpr uint32_t kEffectShaderParameterCount = 22;

}  // namespace qmgl

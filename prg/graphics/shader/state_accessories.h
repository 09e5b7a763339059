// The game's render-state accessories. Each sets fixed-function state for
// the draws of the shader that carries it and puts the state back at the
// shader's End; every change goes through the device's recorded state, so a
// command is recorded only when a value really changes.
//   "AlphaTest"  alpha test on from Apply; End restores the switch seen there.
//   "ResetCull"  cull code from "nUICullMode" (0 none, 1 back, 2 front).
//   "FieldBlend" blending on for targets 0-2 with colour writes kept and
//                alpha writes off, depth writes off, the blend word from
//                "nUIBlendType" (0-6) and the constant depth bias
//                "fUIDepthBias".
// Values outside those tables keep the current state.
//
// Thread rules: the creators are made by their registration functions while
// the renderer is built; the accessories run on the render thread.
#pragma once
#include <cstdint>

#include "qmgl/shader/accessory/shader_accessory_creator.h"

namespace Graphics {

class AlphaTestAccessoryCreator final : public qmgl::CShaderAccessoryCreator {
public:
    AlphaTestAccessoryCreator() : CShaderAccessoryCreator("AlphaTest") {}
    uint32_t GetParameterCount(const qmgl::S_SHADER_ACCESSORY_ENTRY*) const override;
    uint64_t GetObjectSize(const qmgl::S_SHADER_ACCESSORY_ENTRY*) const override;
    bool Construct(void* memory, const qmgl::S_SHADER_ACCESSORY_ENTRY* entry, qmgl::CShaderFile* file) override;
};

class ResetCullAccessoryCreator final : public qmgl::CShaderAccessoryCreator {
public:
    ResetCullAccessoryCreator() : CShaderAccessoryCreator("ResetCull") {}
    uint32_t GetParameterCount(const qmgl::S_SHADER_ACCESSORY_ENTRY*) const override;
    uint64_t GetObjectSize(const qmgl::S_SHADER_ACCESSORY_ENTRY*) const override;
    bool Construct(void* memory, const qmgl::S_SHADER_ACCESSORY_ENTRY* entry, qmgl::CShaderFile* file) override;
};

class FieldBlendAccessoryCreator final : public qmgl::CShaderAccessoryCreator {
public:
    FieldBlendAccessoryCreator() : CShaderAccessoryCreator("FieldBlend") {}
    uint32_t GetParameterCount(const qmgl::S_SHADER_ACCESSORY_ENTRY*) const override;
    uint64_t GetObjectSize(const qmgl::S_SHADER_ACCESSORY_ENTRY*) const override;
    bool Construct(void* memory, const qmgl::S_SHADER_ACCESSORY_ENTRY* entry, qmgl::CShaderFile* file) override;
};

// Register the creators (the first call builds and links each one).
void GetAlphaTestAccessoryCreator();
void GetResetCullAccessoryCreator();
void GetFieldBlendAccessoryCreator();

// How many draws each kind has applied its state to since the program
// started (the run's frame figures print them).
struct StateAccessoryApplies {
    uint64_t alphaTest = 0;
    uint64_t resetCull = 0;
    uint64_t fieldBlend = 0;
};
StateAccessoryApplies GetStateAccessoryApplies();

// The blend word of a "nUIBlendType" value and the cull code of a
// "nUICullMode" value; false outside their tables.
bool FieldBlendWord(int32_t type, uint32_t* word);
bool ResetCullCode(int32_t mode, uint32_t* code);

}  // namespace Graphics

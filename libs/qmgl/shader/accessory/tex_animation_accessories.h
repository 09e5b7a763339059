// Texture-animation accessories: before each draw they scroll (and flip
// through a grid of cells) the texture coordinates of one channel, from two
// float4 inputs in the shader's own set (animation: speed x, y, offset z, w;
// cell: columns, rows, seconds per cell, first cell) and the render
// context's "vTimer" (seconds within the period, whole periods, period
// length), into half of one of "txTrs01" .. "txTrs67": constant slot a goes
// to selectable position 14 + a / 2, x, y for even a and z, w for odd a.
//
// Thirteen single-channel accessories ("TexAnimationColor0" ..
// "TexAnimationDirtMaskMap") each animate one channel; "TexAnimationAll"
// animates all thirteen, the lowest channel winning on a shared slot.
#pragma once
#include <cstdint>
#include <new>

#include "qmgl/shader/accessory/shader_accessory.h"
#include "qmgl/shader/accessory/shader_accessory_creator.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace qmgl {

constexpr int32_t kTexAnimationChannels = 13;
// Texture-transform constant slots: four float4 constants, two slots each.
constexpr int32_t kTexTransformSlots = 8;
// The first of the four constants in the render context's selectable set.
constexpr int32_t kTexTransformFirst = 14;

// Writes the animation of own-set parameters `index` and `index + 1` into
// constant slot `slot`. False, writing nothing, when the slot is outside
// 0-7 or the bound programs do not use its constant.
bool EvaluateTexAnimation(CShader* shader, int32_t index, int32_t slot);

class CTexAnimationAccessory final : public CShaderAccessory {
public:
    explicit CTexAnimationAccessory(int32_t channel);
    const S_SHADER_PARAMETER_TABLE* BindParameters(const S_SHADER_PARAMETER_TABLE* table) override;
    bool InitParameters(CShader* shader) override;
    void Apply(CShader* shader) override;
    void RegisterBindings(CShader* shader) override;
    int32_t GetChannel() const { return m_channel; }
    // Channels 4-12: the constant slot a pass binding list gave (0 until one does).
    int32_t GetTarget() const { return m_target; }

private:
    S_SHADER_PARAMETER_TABLE m_table{};
    int32_t m_channel;
    int32_t m_target = 0;
};

class CTexAnimationAllAccessory final : public CShaderAccessory {
public:
    CTexAnimationAllAccessory();
    const S_SHADER_PARAMETER_TABLE* BindParameters(const S_SHADER_PARAMETER_TABLE* table) override;
    bool InitParameters(CShader* shader) override;
    void Apply(CShader* shader) override;
    void RegisterBindings(CShader* shader) override;
    // -1: the channel has no constant slot.
    int32_t GetTarget(int32_t channel) const;

private:
    S_SHADER_PARAMETER_TABLE m_table{};
    int32_t m_targets[kTexAnimationChannels];
};

class CTexAnimationCreator final : public CShaderAccessoryCreator {
public:
    CTexAnimationCreator(const char* name, int32_t channel) : CShaderAccessoryCreator(name), m_channel(channel) {}
    uint32_t GetParameterCount(const S_SHADER_ACCESSORY_ENTRY*) const override { return 2; }
    uint64_t GetObjectSize(const S_SHADER_ACCESSORY_ENTRY*) const override { return sizeof(CTexAnimationAccessory); }
    // False for a channel above 12.
    bool Construct(void* memory, const S_SHADER_ACCESSORY_ENTRY* entry, CShaderFile* file) override;

private:
    int32_t m_channel;
};

class CTexAnimationAllCreator final : public CShaderAccessoryCreator {
public:
    CTexAnimationAllCreator() : CShaderAccessoryCreator("TexAnimationAll") {}
    uint32_t GetParameterCount(const S_SHADER_ACCESSORY_ENTRY*) const override { return 2 * kTexAnimationChannels; }
    uint64_t GetObjectSize(const S_SHADER_ACCESSORY_ENTRY*) const override { return sizeof(CTexAnimationAllAccessory); }
    bool Construct(void* memory, const S_SHADER_ACCESSORY_ENTRY*, CShaderFile*) override
    {
        new (memory) CTexAnimationAllAccessory;
        return true;
    }
};

// Builds the thirteen single-channel creators, in channel order, on the first call.
void RegisterTexAnimationCreators();
CTexAnimationAllCreator* GetTexAnimationAllCreator();

}  // namespace qmgl

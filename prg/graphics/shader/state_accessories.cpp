#include "graphics/shader/state_accessories.h"

#include <atomic>
#include <new>

#include "graphics/shader/game_shader_accessory.h"
#include "graphics/frame/render_state.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/shader/shader.h"

namespace Graphics {
namespace {

// Stage masks of the descriptors: 0 no stage, 2 the pixel stage.
constexpr uint8_t kStateNoStage = 0;
constexpr uint8_t kStatePixelStage = 2;

const qmgl::S_SHADER_PARAMETER_DESC kAlphaTestParameters[] = {
    {"fUIATest", kStatePixelStage, qmgl::kParameterFloat, 0},
};
const qmgl::S_SHADER_PARAMETER_DESC kResetCullParameters[] = {
    {"nUICullMode", kStateNoStage, qmgl::kParameterInt, 0},
};
enum FieldBlendParameter : int32_t { kBlendType, kBlendDepthBias, kFieldBlendParameterCount };
const qmgl::S_SHADER_PARAMETER_DESC kFieldBlendParameters[kFieldBlendParameterCount] = {
    {"nUIBlendType", kStateNoStage, qmgl::kParameterInt, 0},
    {"fUIDepthBias", kStateNoStage, qmgl::kParameterFloat, 0},
};

// Blend words for all targets: colour = alpha function of each type.
constexpr uint32_t kFieldBlendWords[] = {
    0x00554400,  // 0 ADD, SRC_ALPHA, INV_SRC_ALPHA: ordinary alpha blend
    0x00114400,  // 1 ADD, SRC_ALPHA, ONE: additive by alpha
    0x00111100,  // 2 ADD, ONE, ONE: additive
    0x00114422,  // 3 REV_SUBTRACT, SRC_ALPHA, ONE: subtract by alpha
    0x00111122,  // 4 REV_SUBTRACT, ONE, ONE: subtract
    0x00998800,  // 5 ADD, DEST_ALPHA, INV_DEST_ALPHA
    0x00118800,  // 6 ADD, DEST_ALPHA, ONE
};
// Cull codes: 1 none, 2 back faces, 3 front faces.
constexpr uint32_t kResetCullCodes[] = {1, 2, 3};
// Colour targets a field-blended draw writes.
constexpr uint32_t kFieldBlendTargets = 3;
constexpr uint32_t kColourBits = 7, kAlphaBit = 8;

// The applies counted; render thread writes, the figures read them once it
// has ended.
std::atomic<uint64_t> g_alphaTestApplies{0};
std::atomic<uint64_t> g_resetCullApplies{0};
std::atomic<uint64_t> g_fieldBlendApplies{0};

void CountApply(std::atomic<uint64_t>& count) { count.fetch_add(1, std::memory_order_relaxed); }

class AlphaTestAccessory final : public GameShaderAccessory {
public:
    AlphaTestAccessory() : GameShaderAccessory(1, kAlphaTestParameters) {}
    void Apply(qmgl::CShader* shader) override
    {
        qmgl::CGraphicsDevice* device = shader->GetDevice();
        if (device == nullptr)
            return;
        CountApply(g_alphaTestApplies);
        m_saved = device->IsAlphaTestEnabled() ? 1 : 0;
        SetAlphaTest(device, true);
    }
    void End(qmgl::CShader* shader) override
    {
        qmgl::CGraphicsDevice* device = shader->GetDevice();
        if (device != nullptr)
            SetAlphaTest(device, m_saved != 0);
    }

private:
    uint8_t m_saved = 0;
};

class ResetCullAccessory final : public GameShaderAccessory {
public:
    ResetCullAccessory() : GameShaderAccessory(1, kResetCullParameters) {}
    bool Begin(qmgl::CShader* shader) override
    {
        if (shader->GetDevice() != nullptr)
            m_saved = shader->GetDevice()->GetCullMode();
        return true;
    }
    void Apply(qmgl::CShader* shader) override
    {
        CountApply(g_resetCullApplies);
        uint32_t code = 0;
        if (ResetCullCode(ReadInt(shader, Index(0)), &code))
            SetCullMode(shader->GetDevice(), code);
    }
    void End(qmgl::CShader* shader) override { SetCullMode(shader->GetDevice(), m_saved); }

private:
    uint32_t m_saved = 1;
};

class FieldBlendAccessory final : public GameShaderAccessory {
public:
    FieldBlendAccessory() : GameShaderAccessory(kFieldBlendParameterCount, kFieldBlendParameters) {}
    bool Begin(qmgl::CShader* shader) override
    {
        qmgl::CGraphicsDevice* device = shader->GetDevice();
        if (device == nullptr)
            return true;
        for (uint32_t t = 0; t < kFieldBlendTargets; ++t) {
            const uint32_t mask = device->GetColorWriteMask(t);
            m_blend[t] = device->IsBlendEnabled(t) ? 1 : 0;
            m_alphaWrite[t] = (mask & kAlphaBit) != 0 ? 1 : 0;
            m_colourMask[t] = static_cast<uint8_t>(mask & kColourBits);
        }
        m_blendWord = device->GetBlendFunction(0);
        m_depthWrite = device->IsDepthWriteEnabled() ? 1 : 0;
        m_bias[0] = device->GetDepthBiasSlope();
        m_bias[1] = device->GetDepthBiasConstant();
        SetDepthWrite(device, false);
        for (uint32_t t = 0; t < kFieldBlendTargets; ++t) {
            SetTargetBlendEnable(device, t, true);
            SetColorWrite(device, t, m_colourMask[t] != 0, false);
        }
        return true;
    }
    void Apply(qmgl::CShader* shader) override
    {
        qmgl::CGraphicsDevice* device = shader->GetDevice();
        if (device == nullptr)
            return;
        CountApply(g_fieldBlendApplies);
        uint32_t word = 0;
        if (FieldBlendWord(ReadInt(shader, Index(kBlendType)), &word))
            SetBlendModeAll(device, word);
        device->SetDepthBias(0.0f, ReadFloat(shader, Index(kBlendDepthBias)));
    }
    void End(qmgl::CShader* shader) override
    {
        qmgl::CGraphicsDevice* device = shader->GetDevice();
        if (device == nullptr)
            return;
        for (uint32_t t = 0; t < kFieldBlendTargets; ++t) {
            SetTargetBlendEnable(device, t, m_blend[t] != 0);
            SetColorWrite(device, t, m_colourMask[t] != 0, m_alphaWrite[t] != 0);
        }
        SetBlendModeAll(device, m_blendWord);
        SetDepthWrite(device, m_depthWrite != 0);
        device->SetDepthBias(m_bias[0], m_bias[1]);
    }

private:
    uint8_t m_blend[kFieldBlendTargets] = {};
    uint8_t m_alphaWrite[kFieldBlendTargets] = {};
    uint8_t m_colourMask[kFieldBlendTargets] = {};
    uint32_t m_blendWord = 0;
    uint8_t m_depthWrite = 0;
    float m_bias[2] = {};
};

}  // namespace

StateAccessoryApplies GetStateAccessoryApplies()
{
    StateAccessoryApplies applies;
    applies.alphaTest = g_alphaTestApplies.load(std::memory_order_relaxed);
    applies.resetCull = g_resetCullApplies.load(std::memory_order_relaxed);
    applies.fieldBlend = g_fieldBlendApplies.load(std::memory_order_relaxed);
    return applies;
}

bool FieldBlendWord(int32_t type, uint32_t* word)
{
    if (type < 0 || type >= static_cast<int32_t>(sizeof(kFieldBlendWords) / sizeof(kFieldBlendWords[0])))
        return false;
    *word = kFieldBlendWords[type];
    return true;
}

bool ResetCullCode(int32_t mode, uint32_t* code)
{
    if (mode < 0 || mode >= static_cast<int32_t>(sizeof(kResetCullCodes) / sizeof(kResetCullCodes[0])))
        return false;
    *code = kResetCullCodes[mode];
    return true;
}

uint32_t AlphaTestAccessoryCreator::GetParameterCount(const qmgl::S_SHADER_ACCESSORY_ENTRY*) const { return 1; }
uint64_t AlphaTestAccessoryCreator::GetObjectSize(const qmgl::S_SHADER_ACCESSORY_ENTRY*) const
{
    return sizeof(AlphaTestAccessory);
}
bool AlphaTestAccessoryCreator::Construct(void* memory, const qmgl::S_SHADER_ACCESSORY_ENTRY*, qmgl::CShaderFile*)
{
    if (memory == nullptr)
        return false;
    new (memory) AlphaTestAccessory;
    return true;
}

uint32_t ResetCullAccessoryCreator::GetParameterCount(const qmgl::S_SHADER_ACCESSORY_ENTRY*) const { return 1; }
uint64_t ResetCullAccessoryCreator::GetObjectSize(const qmgl::S_SHADER_ACCESSORY_ENTRY*) const
{
    return sizeof(ResetCullAccessory);
}
bool ResetCullAccessoryCreator::Construct(void* memory, const qmgl::S_SHADER_ACCESSORY_ENTRY*, qmgl::CShaderFile*)
{
    if (memory == nullptr)
        return false;
    new (memory) ResetCullAccessory;
    return true;
}

uint32_t FieldBlendAccessoryCreator::GetParameterCount(const qmgl::S_SHADER_ACCESSORY_ENTRY*) const
{
    return kFieldBlendParameterCount;
}
uint64_t FieldBlendAccessoryCreator::GetObjectSize(const qmgl::S_SHADER_ACCESSORY_ENTRY*) const
{
    return sizeof(FieldBlendAccessory);
}
bool FieldBlendAccessoryCreator::Construct(void* memory, const qmgl::S_SHADER_ACCESSORY_ENTRY*, qmgl::CShaderFile*)
{
    if (memory == nullptr)
        return false;
    new (memory) FieldBlendAccessory;
    return true;
}

void GetAlphaTestAccessoryCreator()
{
    static AlphaTestAccessoryCreator creator;
    creator.EnsureLinked();
}

void GetResetCullAccessoryCreator()
{
    static ResetCullAccessoryCreator creator;
    creator.EnsureLinked();
}

void GetFieldBlendAccessoryCreator()
{
    static FieldBlendAccessoryCreator creator;
    creator.EnsureLinked();
}

}  // namespace Graphics

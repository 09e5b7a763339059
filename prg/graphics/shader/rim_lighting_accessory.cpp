#include "graphics/shader/rim_lighting_accessory.h"

#include <new>

#include "graphics/frame/render_state.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/shader/shader.h"

namespace Graphics {
namespace {

// Stage masks: 3 vertex and pixel, 0 no stage.
constexpr uint8_t kRimBothStages = 3;
constexpr uint8_t kRimNoStage = 0;
enum RimParameter : int32_t { kRimVector, kRimSharp, kRimScale, kRimParameterCount };
const qmgl::S_SHADER_PARAMETER_DESC kRimParameters[kRimParameterCount] = {
    {"cRim", kRimBothStages, qmgl::kParameterFloat4, 0},
    {"rmSharp", kRimNoStage, qmgl::kParameterFloat, 0},
    {"rmScale", kRimNoStage, qmgl::kParameterFloat, 0},
};
constexpr float kRimDefault = 2.0f;
// "Target" = 2: the material owns "cRim".
constexpr int32_t kRimTargetMaterial = 2;
// Stencil: the pass's layer bits are kept, the rim bit replaces the
// G-buffer bit, and the test reads the character bits.
constexpr uint32_t kRimKeepBits = 0x38;
constexpr uint32_t kRimBit = 0x80;
constexpr uint32_t kRimReadMask = 0xF8;

bool s_characterPass = false;

}  // namespace

CTarq5RimLightingAccessory::CTarq5RimLightingAccessory(bool target)
    : GameShaderAccessory(kRimParameterCount, kRimParameters), m_target(target)
{
}

void CTarq5RimLightingAccessory::SetCharacterPass(bool on) { s_characterPass = on; }
bool CTarq5RimLightingAccessory::IsCharacterPass() { return s_characterPass; }

bool CTarq5RimLightingAccessory::InitParameters(qmgl::CShader* shader)
{
    qmgl::CShaderParameterSet* set = shader->GetOwnSet();
    if (set != nullptr) {
        set->SetFloatVector(Index(kRimSharp), qmgl::kParameterFloat, &kRimDefault);
        set->SetFloatVector(Index(kRimScale), qmgl::kParameterFloat, &kRimDefault);
    }
    return true;
}

bool CTarq5RimLightingAccessory::Begin(qmgl::CShader* shader)
{
    m_stencilSaved = false;
    qmgl::CGraphicsDevice* device = shader->GetDevice();
    if (!s_characterPass || device == nullptr)
        return true;
    m_savedReference = device->GetStencilReference();
    m_stencilSaved = true;
    SetStencilFunction(device, kCompareAlways, (m_savedReference & kRimKeepBits) | kRimBit, kRimReadMask);
    return true;
}

void CTarq5RimLightingAccessory::Apply(qmgl::CShader* shader)
{
    qmgl::CShaderParameterSet* set = shader->GetOwnSet();
    if (m_target || set == nullptr)
        return;
    const uint64_t changed =
        qmgl::CShaderParameterSet::DirtyBit(Index(kRimSharp)) | qmgl::CShaderParameterSet::DirtyBit(Index(kRimScale));
    if ((set->m_dirtyMask & changed) == 0)
        return;
    const float sharp = ReadFloat(shader, Index(kRimSharp));
    const float scale = ReadFloat(shader, Index(kRimScale));
    set->SetVector4(Index(kRimVector), scale, scale, scale, sharp);
}

void CTarq5RimLightingAccessory::End(qmgl::CShader* shader)
{
    if (!s_characterPass || !m_stencilSaved)
        return;
    m_stencilSaved = false;
    SetStencilFunction(shader->GetDevice(), kCompareAlways, m_savedReference, kRimReadMask);
}

uint32_t CTarq5RimLightingAccessoryCreator::GetParameterCount(const qmgl::S_SHADER_ACCESSORY_ENTRY*) const
{
    return kRimParameterCount;
}

uint64_t CTarq5RimLightingAccessoryCreator::GetObjectSize(const qmgl::S_SHADER_ACCESSORY_ENTRY*) const
{
    return sizeof(CTarq5RimLightingAccessory);
}

bool CTarq5RimLightingAccessoryCreator::Construct(void* memory, const qmgl::S_SHADER_ACCESSORY_ENTRY* entry,
                                                  qmgl::CShaderFile*)
{
    const qmgl::S_SHADER_ACCESSORY_ATTRIBUTE* target = entry != nullptr ? qmgl::FindAttribute(entry, "Target") : nullptr;
    if (memory == nullptr || target == nullptr)
        return false;
    new (memory) CTarq5RimLightingAccessory(target->value == kRimTargetMaterial);
    return true;
}

void GetRimLightingAccessoryCreator()
{
    static CTarq5RimLightingAccessoryCreator creator;
    creator.EnsureLinked();
}

}  // namespace Graphics

#include "qmgl/shader/classes/pass_state_override.h"

#include <cstring>

#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/shader/shader.h"
#include "qmgl/shader/shader_file.h"

namespace qmgl {
namespace {


uint32_t StateBlockBytes(const CShader& shader)
{
    return shader.GetFile() != nullptr ? shader.GetFile()->GetHeader().stateBlockSize : 0;
}

}  // namespace

void RecordStateSwitch(CGraphicsDevice* device, uint32_t opcode, uint32_t argument)
{
    const uint32_t word = MakeCommand(opcode, argument);
    device->RecordStateCommand(&word, 1);
}

int32_t GetStateWord(const CShader& shader, bool pending, uint32_t index)
{
    const uint8_t* block = pending ? const_cast<CShader&>(shader).GetPendingStateBlock()
                                   : shader.GetCurrentStateBlock();
    if (block == nullptr || (uint64_t{index} + 1) * 4 > StateBlockBytes(shader))
        return 0;
    int32_t value = 0;
    std::memcpy(&value, block + 4ull * index, sizeof(value));
    return value;
}

int32_t ReadStateBlockWord(const CShader& shader, const void* block, uint32_t index)
{
    int32_t value = 0;
    if (block != nullptr && (uint64_t{index} + 1) * 4 <= StateBlockBytes(shader))
        std::memcpy(&value, static_cast<const uint8_t*>(block) + 4ull * index, sizeof(value));
    return value;
}

bool SetPendingStateWord(CShader& shader, uint32_t index, int32_t value)
{
    uint8_t* block = shader.GetPendingStateBlock();
    if (block == nullptr || (uint64_t{index} + 1) * 4 > StateBlockBytes(shader))
        return false;
    if (GetStateWord(shader, true, index) == value)
        return false;
    std::memcpy(block + 4ull * index, &value, sizeof(value));
    shader.MarkStateBlockDirty();
    return true;
}

const S_TEXTURE_SET_ELEMENT* FindRegisteredInput(const CShader& shader, int32_t code)
{
    const int32_t entry = ShaderBindingEntryIndex(code);
    if (entry < 0)
        return nullptr;
    const S_SHADER_BINDING_ENTRY& binding = shader.GetBindingTable().first[entry];
    if (binding.sampler == kNoSamplerSlot && binding.constant == kNoConstantSlot)
        return nullptr;
    const S_TEXTURE_SET_DESC& desc = shader.GetTextureSet();
    const uint32_t count = desc.elementCount < kTextureSetElements ? desc.elementCount : kTextureSetElements;
    if (binding.elementIndex < 0 || static_cast<uint32_t>(binding.elementIndex) >= count)
        return nullptr;
    const S_TEXTURE_SET_ELEMENT& element = desc.elements[binding.elementIndex];
    // An element left over from another draw is not this id's.
    return element.firstBinding == static_cast<uint16_t>(code) ? &element : nullptr;
}

void ApplyPassStateOverride(CShader& shader, uint32_t blendField, uint32_t flagField)
{
    if (!shader.HasSeveralOptions(kOptionStateBlock))
        return;
    shader.RefreshStateBlockIfDirty();
    shader.RefreshProgramOptions();
    const S_TEXTURE_SET_ELEMENT* input = FindRegisteredInput(shader, kPassStateInputCode);
    if (input == nullptr)
        return;
    const int32_t blend = GetStateWord(shader, false, blendField);
    if (input->texCoordSet != 0 && blend != 1) {
        SetPendingStateWord(shader, blendField, 1);
    } else if (input->texCoordSet == 0 && blend == 1) {
        const bool keep = shader.HasOption(kOptionTextureLayout) &&
                          (shader.GetTextureLayout().flags & kTextureLayoutKeepsBlend) != 0;
        if (!keep)
            SetPendingStateWord(shader, blendField, 0);
    }
    const bool flagWanted = input->secondBinding == kPassStateFlagCode;
    if (flagWanted != (GetStateWord(shader, false, flagField) != 0))
        SetPendingStateWord(shader, flagField, flagWanted ? 1 : 0);
}

}  // namespace qmgl

#include "qmgl/model/draw/mesh_draw_state.h"

#include <cstring>

#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/model/g1m/g1m_attachment_records.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/g1m/g1m_records.h"
#include "qmgl/model/draw/mesh_cloth_reference.h"
#include "qmgl/shader/shader.h"
#include "qmgl/shader/shader_texture_set.h"

namespace qmgl {
namespace {

static_assert(sizeof(S_G1M_MATERIAL) == sizeof(S_TEXTURE_SET_DESC), "a material record is a texture-set description");
// Render state 4 travels as the alpha reference with function code 4.
constexpr uint32_t kRenderStateFour = 4;
constexpr uint32_t kJointMatrixRowBytes = 16;
// The material of submeshes without one: no textures, no special map.
const S_G1M_MATERIAL kEmptyMaterial = {0, 0, 0xFFFF, 0, {}};

// Record `index` of the model's hair sets {count, 4 bytes, records}, or null.
const uint8_t* HairSetRecord(const uint8_t* table, uint32_t index)
{
    if (table == nullptr)
        return nullptr;
    uint32_t count = 0;
    std::memcpy(&count, table, sizeof(count));
    return index < count ? table + 8 + static_cast<uint64_t>(index) * kHairSetRecordBytes : nullptr;
}

uint32_t ReadInputFormatWord(const uint8_t* bytes, uint32_t offset)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes + offset, sizeof(value));
    return value;
}

}  // namespace

void CMeshDrawState::Reset()
{
    lastInputFormat = nullptr;
    lastMaterial = nullptr;
    lastTextures = nullptr;
    lastTextureBase = 0;
    lastShader = nullptr;
    lastFormatShader = nullptr;
    renderState4 = -1;
}

void CMeshDrawState::EmitSubmeshDraw(const S_G1M_SUBMESH& submesh, CGraphicsDevice* device, const CG1MModel* source)
{
    const S_G1M_LAYOUT& layout = *(*source->GetVertexLayouts())[submesh.layoutIndex];
    const S_G1M_INDEX_BUFFER& indices = (*source->GetIndexBuffers())[submesh.indexBufferIndex];
    device->BindVertexFormat(layout.format);
    device->BindIndexBuffer(indices.buffer);
    const S_G1M_BUFFER_TABLE& buffers = *source->GetVertexBuffers();
    for (uint32_t stream = 0; stream < layout.streamCount; ++stream) {
        const S_G1M_BUFFER& buffer = buffers[layout.BufferIndices()[stream]];
        device->BindVertexBuffer(stream, buffer.buffer, buffer.stride, buffer.offset);
    }
    const bool instanced = instanceObject != nullptr;
    const uint32_t instanceCount = instances.instanceCount[drawMode == 1 ? 1 : 0];
    for (uint32_t r = 0; r < submesh.rangeCount; ++r) {
        const S_G1M_DRAW_RANGE& range = submesh.Ranges()[r];
        const uint32_t first = range.firstIndex + indices.firstIndex;
        const uint32_t words = instanced ? 4 : 3;
        uint32_t* command = device->ReserveCommand(words);
        if (command == nullptr)
            continue;
        command[0] = MakeCommand(instanced ? DL_DRAW_INDEXED_INSTANCED : DL_DRAW_INDEXED, range.primitive);
        command[1] = first;
        command[2] = range.indexCount;
        if (instanced)
            command[3] = instanceCount;
        device->CountDrawCommand();
    }
}

const S_G1M_INPUT_FORMAT* CMeshDrawState::InputFormatOf(const S_G1M_SUBMESH& submesh) const
{
    const CG1MModel* source = (submesh.flags & 1) != 0 ? model : secondary;
    const S_G1M_INPUT_FORMAT_TABLE* table = source != nullptr ? source->GetInputFormats() : nullptr;
    if (table == nullptr || submesh.inputFormatIndex >= table->count)
        return nullptr;
    return &(*table)[submesh.inputFormatIndex];
}

bool CMeshDrawState::BindFormat(const S_G1M_SUBMESH& submesh, CShader* shader, CGraphicsDevice* device,
                                bool writeState)
{
    const S_G1M_INPUT_FORMAT* record = InputFormatOf(submesh);
    if (record == nullptr)
        return false;
    if (record == lastInputFormat && shader == lastFormatShader)
        return true;
    shader->SetInputFormat(ReadInputFormatWord(record->bytes, kInputFormatFlagsOffset),
                           reinterpret_cast<const float*>(record->bytes));
    lastInputFormat = record;
    lastFormatShader = shader;
    const int32_t state = record->bytes[kInputFormatRenderStateOffset];
    if (writeState && state != renderState4) {
        uint32_t* command = device->ReserveCommand(1);
        if (command != nullptr) {
            command[0] = MakeCommand(DL_SET_ALPHA_FUNCTION, kRenderStateFour | static_cast<uint32_t>(state) << 8);
            renderState4 = state;
        }
    }
    return true;
}

bool CMeshDrawState::BindInputFormat(const S_G1M_SUBMESH& submesh, CShader* shader, CGraphicsDevice* device)
{
    return BindFormat(submesh, shader, device, true);
}

bool CMeshDrawState::BindInputFormatMode1(const S_G1M_SUBMESH& submesh, CShader* shader, CGraphicsDevice* device)
{
    return BindFormat(submesh, shader, device, drawMode == 1);
}

bool CMeshDrawState::BeginEntry(CShader* shader)
{
    const bool instancedBlock = instances.instanceCount[0] != 0 || instances.instanceCount[1] != 0;
    if (instancedBlock) {
        if (instances.instanceCount[drawMode == 1 ? 1 : 0] == 0)
            return false;
        if (hooks != nullptr)
            hooks->SetUpInstances(*this, shader);
    }
    entryMatrices = nullptr;
    if (instances.jointMatrices != nullptr) {
        uint64_t offset = static_cast<uint64_t>(entry->paletteOffset) * instances.rowsPerJoint * kJointMatrixRowBytes;
        if (instances.matrixMode == 2)
            offset *= 2;
        entryMatrices = instances.jointMatrices + offset;
    }
    return true;
}

void CMeshDrawState::BindMaterial(const S_G1M_SUBMESH& submesh, CShader* shader)
{
    const S_G1M_MATERIAL* material = submesh.materialIndex == kNoMaterialIndex
                                         ? &kEmptyMaterial
                                         : &(*model->GetMaterials())[submesh.materialIndex];
    // A new shader has not seen the material yet either.
    if (material != lastMaterial || textures != lastTextures || textureBase != lastTextureBase ||
        shader != lastShader) {
        shader->SetMaterialTextures(*reinterpret_cast<const S_TEXTURE_SET_DESC*>(material), textures, textureBase);
        lastMaterial = material;
        lastTextures = textures;
        lastTextureBase = textureBase;
    }
}

void CMeshDrawState::DrawWith(CShader* shader, CGraphicsDevice* device, int32_t formatBinding, bool cloth)
{
    if (entry == nullptr || model == nullptr || shader == nullptr || device == nullptr)
        return;
    if (!BeginEntry(shader))
        return;
    const uint32_t clothNodes = cloth ? MeshClothNodeCount(model, secondary, entry->e) : 0;
    const S_G1M_SUBMESH_TABLE& submeshes = *model->GetSubmeshes();
    for (uint32_t i = 0; i < entry->submeshCount; ++i) {
        const S_G1M_SUBMESH& submesh = *submeshes[entry->Submeshes()[i]];
        if (hooks != nullptr)
            hooks->BindJoints(*this, submesh, shader, clothNodes);
        if (formatBinding == 0) {
            if (const S_G1M_INPUT_FORMAT* record = InputFormatOf(submesh))
                shader->SetInputFormat(ReadInputFormatWord(record->bytes, kInputFormatFlagsOffset),
                                       reinterpret_cast<const float*>(record->bytes));
        } else if (formatBinding == 1) {
            BindInputFormat(submesh, shader, device);
        } else {
            BindInputFormatMode1(submesh, shader, device);
        }
        BindMaterial(submesh, shader);
        if (hooks != nullptr)
            hooks->SetSubmeshConstants(*this, submesh, shader);
        shader->ApplyParameters();
        EmitSubmeshDraw(submesh, device, model);
        lastShader = shader;
    }
}

void CMeshDrawState::DrawHairEntry(CShader* shader, int32_t passes, int32_t subPasses)
{
    if (entry == nullptr || model == nullptr || shader == nullptr)
        return;
    const S_G1M_SUBMESH_TABLE& submeshes = *model->GetSubmeshes();
    const uint8_t* hairSet = HairSetRecord(model->GetHairSets(), entry->e);
    for (uint32_t i = 0; i < entry->submeshCount; ++i) {
        const S_G1M_SUBMESH& submesh = *submeshes[entry->Submeshes()[i]];
        BindMaterial(submesh, shader);
        if (hooks != nullptr)
            hooks->SetSubmeshConstants(*this, submesh, shader);
        shader->ApplyParameters();
        lastShader = shader;
        if (!shader->BeginHair())
            continue;
        for (int32_t j = 0; j < passes; ++j) {
            if (!shader->BeginHairPass(j))
                continue;
            for (int32_t k = 0; k < subPasses; ++k) {
                if (!shader->BeginHairSubPass(k))
                    continue;
                shader->SetHairSet(hairSet);
                shader->DrawHair();
            }
            shader->EndHairPass();
        }
        shader->EndHair();
    }
}

}  // namespace qmgl

#include "graphics/shader/classes/ghost_shaders.h"

#include <cstring>

#include "graphics/shader/classes/deferred_shader.h"
#include "graphics/shader/parameter_range.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/effect/draw/effect_draw_context.h"
#include "qmgl/effect/draw/effect_primitive_recorder.h"
#include "qmgl/effect/shader/effect_draw_routines.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "qmgl/shader/shader_creation.h"

namespace Graphics {
namespace {

constexpr uint8_t kGhostStageNone = 0;
constexpr uint8_t kGhostStageVertex = 1;
constexpr uint8_t kGhostStagePixel = 2;
const qmgl::S_SHADER_PARAMETER_DESC kGhostParameters[6] = {
    {"vGhostParam", kGhostStagePixel, qmgl::kParameterFloat4, 0},
    {"fGhostTexBlendCoef", kGhostStageNone, qmgl::kParameterFloat, 0},
    {"fGhostTexBlendRate", kGhostStageNone, qmgl::kParameterFloat, 0},
    {"mW2V", kGhostStageVertex, qmgl::kParameterMatrix, 0},
    {"vGhostDepth", kGhostStageVertex, qmgl::kParameterFloat4, 0},
    {"vGhostAlpha", kGhostStageVertex, qmgl::kParameterFloat4, 0},
};

// Batch words of a ghost particle batch: the topology in the low three bits
// of the first word, the vertex count above bit 8 (above bit 9 for 64-byte
// vertices, whose start is halved too).
constexpr uint32_t kGhostTopologyMask = 7;
constexpr uint32_t kGhostCountShift = 8;
constexpr uint32_t kGhostWideCountShift = 9;

float ParameterFloat(const qmgl::CShaderParameterSet* set, int32_t index)
{
    if (set == nullptr || index < 0 || index >= set->GetParameterCount())
        return 0.0f;
    const qmgl::S_SHADER_PARAMETER& record = set->Records()[index];
    const uint8_t* data = qmgl::CShaderParameterSet::ValueData(record);
    if (data == nullptr || qmgl::CShaderParameterSet::WritableBytes(record) < sizeof(float))
        return 0.0f;
    float value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

void StoreGhostVector(qmgl::CShaderParameterSet* set, int32_t index, const Math::Vector4& v)
{
    if (index >= 0 && index < set->GetParameterCount())
        set->SetVector4(index, v.x, v.y, v.z, v.w);
}

}  // namespace

const qmgl::S_SHADER_PARAMETER_TABLE* CTarq5Ghost00Shader::GetParameterRange()
{
    static qmgl::S_SHADER_PARAMETER_TABLE range{};
    return LinkParameterRange(&range, qmgl::ClassParameterTable<qmgl::CShader>(), 6, kGhostParameters);
}

void CTarq5Ghost00Shader::ResetMembers()
{
    ghostColor = {0.0f, 1.0f / 255.0f, 0.0f, 0.0f};
    ghostDepth = {0.0f, 1.0f, 2.0f, 0.0f};
    ghostAlpha = {1.0f, 1.0f, 1.0f, 1.0f};
    worldToView = Math::IdentityMatrix();
    if (qmgl::CShaderParameterSet* set = GetOwnSet()) {
        const int32_t first = static_cast<int32_t>(GetParameterRange()->firstIndex);
        set->SetValuePointer(first + kGhostWorldToView, &worldToView, sizeof worldToView);
    }
}

void CTarq5Ghost00Shader::Destroy()
{
    ResetMembers();
    CShader::Destroy();
}

bool CTarq5Ghost00Shader::InitParameters()
{
    if (!CShader::InitParameters())
        return false;
    ResetMembers();
    return true;
}

void CTarq5Ghost00Shader::ApplyParameters()
{
    if (qmgl::CShaderParameterSet* set = GetOwnSet()) {
        const int32_t first = static_cast<int32_t>(GetParameterRange()->firstIndex);
        float w = ghostColor.w * ParameterFloat(set, first + kGhostTexBlendCoef);
        if (w >= 1.0f)
            w = 1.0f;
        StoreGhostVector(set, first + kGhostParam, {ghostColor.x, ghostColor.y, ghostColor.z, w});
        StoreGhostVector(set, first + kGhostDepth, ghostDepth);
        StoreGhostVector(set, first + kGhostAlpha, ghostAlpha);
        CurrentViewBlock view;
        if (IsParameterUsed(set, first + kGhostWorldToView) && ReadCurrentViewBlock(GetRenderContext(), &view)) {
            Math::Matrix44 transposed;
            for (int row = 0; row < 4; ++row) {
                const float* from = &view.worldToView.r[row].x;
                (&transposed.r[0].x)[row] = from[0];
                (&transposed.r[1].x)[row] = from[1];
                (&transposed.r[2].x)[row] = from[2];
                (&transposed.r[3].x)[row] = from[3];
            }
            SetMatrixParameterIfChanged(set, first + kGhostWorldToView, transposed);
        }
    }
    CShader::ApplyParameters();
}

void GhostEffectShader::DrawBatch(qmgl::CEffectDrawContext* context, const qmgl::S_EFFECT_DRAW_BATCH* batch)
{
    DrawGhostBatch(this, context, batch);
}

bool GhostEffectShader::BeginPass(int32_t)
{
    return CQMGLEffectShader::BeginPass(passIndex);
}

void GhostEffectShader::ApplyParameters()
{
    SetFlags(GetFlags() | qmgl::kShaderChoosePrograms);
    WriteBindingTexture(this, kGhostTextureBinding, ghostTexture);
    CQMGLEffectShader::ApplyParameters();
}

bool GhostEffectShader::InitParameters()
{
    if (!CQMGLEffectShader::InitParameters())
        return false;
    ghostTexture = nullptr;
    passIndex = 1;
    return true;
}

void DrawGhostBatch(qmgl::CShader* shader, qmgl::CEffectDrawContext* context, const qmgl::S_EFFECT_DRAW_BATCH* batch)
{
    qmgl::CGraphicsDevice* device = shader != nullptr ? shader->GetDevice() : nullptr;
    if (device == nullptr && context != nullptr)
        device = context->GetDevice();
    if (device == nullptr || batch == nullptr)
        return;
    // The device keeps the recorded states: each command goes out only on a change.
    const uint32_t depthTest = qmgl::MakeCommand(qmgl::DL_SET_DEPTH_TEST, 1);
    device->RecordStateCommand(&depthTest, 1);
    const uint32_t depthWrite = qmgl::MakeCommand(qmgl::DL_SET_DEPTH_WRITE, 1);
    device->RecordStateCommand(&depthWrite, 1);

    qmgl::CTexture* white = context != nullptr ? context->GetWhiteTexture() : nullptr;
    const qmgl::S_TEXTURE* fallback = white != nullptr ? &white->Record() : nullptr;
    device->SetPixelTexture(0, qmgl::ResolveEffectTexture(batch, batch->textureIndex, fallback));

    const uint32_t topology = batch->word0 & kGhostTopologyMask;
    if ((batch->flags & qmgl::kEffectBatchIndirect) != 0) {
        const uint32_t words[4] = {qmgl::MakeCommand(qmgl::DL_DRAW_INSTANCED_INDIRECT, topology), batch->firstUnit,
                                   static_cast<uint32_t>(batch->argument),
                                   static_cast<uint32_t>(batch->argument >> 32)};
        device->RecordDrawCommand(words, 4);
        return;
    }
    const bool wide = (batch->flags & qmgl::kEffectBatchWideVertex) != 0;
    const uint32_t start = wide ? batch->firstUnit / 2 : batch->firstUnit;
    const uint32_t count = batch->word0 >> (wide ? kGhostWideCountShift : kGhostCountShift);
    const uint32_t words[3] = {qmgl::MakeCommand(qmgl::DL_DRAW, topology), start, count};
    device->RecordDrawCommand(words, 3);
}

}  // namespace Graphics

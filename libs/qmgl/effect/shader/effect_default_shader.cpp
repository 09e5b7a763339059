#include "qmgl/effect/shader/effect_default_shader.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/shader_program.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/effect/draw/effect_draw_context.h"
#include "qmgl/effect/shader/effect_draw_routines.h"
#include "qmgl/effect/draw/effect_primitive_recorder.h"

namespace qmgl {
namespace {

// Camera record rows 15-18: the view-projection matrix.
constexpr uint32_t kViewProjectionFloat = 15 * 4;
// Fog record: colour (four floats), mode, near, far.
constexpr uint32_t kFogModeAt = 4, kFogNearAt = 5, kFogFarAt = 6;
constexpr int32_t kFogOff = 0, kFogLinear = 1, kFogSquared = 3;
constexpr uint32_t kAlphaFunction = 6;
constexpr uint32_t kStencilOperations = 3;

void UploadConstant(CGraphicsDevice* device, uint32_t opcode, uint32_t handle, const void* values, uint32_t count)
{
    if (handle == 0)
        return;  // the program has no such constant
    uint32_t* words = device->ReserveCommand(2 + count);
    if (words == nullptr)
        return;
    words[0] = MakeCommand(opcode, count);
    words[1] = handle;
    std::memcpy(words + 2, values, 4ull * count);
}

template <class Program>
void ReleaseProgram(Program** program)
{
    if (*program != nullptr) {
        (*program)->ReleaseReference();
        *program = nullptr;
    }
}

}  // namespace

float EffectFogExponent()
{
    static const float exponent = static_cast<float>(std::log(0.05) / std::log(2.0));
    return exponent;
}

bool CEffectDefaultShader::Initialize(CGraphicsDevice* device)
{
    if (device == nullptr)
        return false;
    if (m_vertex == nullptr) {
        const S_EFFECT_SHADER_BYTES code = GetEffectDefaultProgram(EffectDefaultProgram::kVertex);
        m_vertex = device->CreateVertexShader(code.bytes, code.size);
        if (m_vertex == nullptr)
            return false;
    }
    if (m_modulate == nullptr) {
        const S_EFFECT_SHADER_BYTES code = GetEffectDefaultProgram(EffectDefaultProgram::kModulate);
        m_modulate = device->CreatePixelShader(code.bytes, code.size);
        if (m_modulate == nullptr)
            return false;
    }
    if (m_screen == nullptr) {
        const S_EFFECT_SHADER_BYTES code = GetEffectDefaultProgram(EffectDefaultProgram::kScreen);
        m_screen = device->CreatePixelShader(code.bytes, code.size);
        if (m_screen == nullptr)
            return false;
    }
    m_handles[kHandleLC] = m_vertex->FindConstant("mLC");
    m_handles[kHandleFog0] = m_vertex->FindConstant("bFog0");
    m_handles[kHandleFog1] = m_vertex->FindConstant("bFog1");
    m_handles[kHandleFogVector] = m_vertex->FindConstant("vFog");
    m_handles[kHandleClModulate] = m_modulate->FindConstant("clFog");
    m_handles[kHandleClScreen] = m_screen->FindConstant("clFog");
    return true;
}

void CEffectDefaultShader::ReleaseResources(CGraphicsDevice* device)
{
    if (device != nullptr) {
        if (m_vertex != nullptr && device->GetRecordedProgram(kStageVertex) == m_vertex)
            device->RecordStageProgram(kStageVertex, nullptr);
        if (m_modulate != nullptr && device->GetRecordedProgram(kStagePixel) == m_modulate)
            device->RecordStageProgram(kStagePixel, nullptr);
        if (m_screen != nullptr && device->GetRecordedProgram(kStagePixel) == m_screen)
            device->RecordStageProgram(kStagePixel, nullptr);
    }
    ReleaseProgram(&m_vertex);
    ReleaseProgram(&m_modulate);
    ReleaseProgram(&m_screen);
    std::memset(m_handles, 0, sizeof(m_handles));
    m_routine = Routine::kNothing;
}

void CEffectDefaultShader::UploadVertexConstants(CGraphicsDevice* device) const
{
    const uint32_t fog0 = m_fog0, fog1 = m_fog1;
    UploadConstant(device, DL_SET_CONSTANTS_VS, m_handles[kHandleLC], m_viewProjection, 16);
    UploadConstant(device, DL_SET_CONSTANTS_VS, m_handles[kHandleFog0], &fog0, 1);
    UploadConstant(device, DL_SET_CONSTANTS_VS, m_handles[kHandleFog1], &fog1, 1);
    UploadConstant(device, DL_SET_CONSTANTS_VS, m_handles[kHandleFogVector], m_fogVector, 2);
}

void CEffectDefaultShader::UploadFogColour(CGraphicsDevice* device, CPixelProgram* program) const
{
    const float none[3] = {0, 0, 0};
    const uint32_t handle = program == m_screen ? m_handles[kHandleClScreen] : m_handles[kHandleClModulate];
    UploadConstant(device, DL_SET_CONSTANTS_PS, handle, m_fogSuppressed != 0 ? none : m_fogColour, 3);
}

bool CEffectDefaultShader::BeginDraw(CEffectDrawContext* context, const float* view, const float* environment,
                                     const void*, void*, uint32_t multiViewMask)
{
    CGraphicsDevice* device = context != nullptr ? context->GetDevice() : nullptr;
    if (m_vertex == nullptr || m_modulate == nullptr || m_screen == nullptr || device == nullptr ||
        view == nullptr || environment == nullptr)
        return false;
    m_multiViewMask = multiViewMask;
    m_stencilReference = multiViewMask & ~(multiViewMask << 1);
    std::memcpy(m_viewProjection, view + kViewProjectionFloat, sizeof(m_viewProjection));
    std::memcpy(m_fogColour, environment, sizeof(m_fogColour));

    int32_t mode;
    std::memcpy(&mode, environment + kFogModeAt, sizeof(mode));
    const float n = environment[kFogNearAt];
    const float e = environment[kFogFarAt];
    const float k = EffectFogExponent();
    const float r = e > n ? 1.0f / (e - n) : FLT_MAX;
    if (mode == kFogOff) {
        m_fog0 = m_fog1 = 0;
        m_fogVector[0] = m_fogVector[1] = 0;
    } else if (mode == kFogLinear) {
        m_fog0 = 0;
        m_fog1 = 1;
        m_fogVector[0] = -r;
        m_fogVector[1] = r * e;
    } else if (mode == kFogSquared) {
        m_fog0 = m_fog1 = 1;
        m_fogVector[0] = e > n ? k / (e * e - n * n) : -FLT_MAX;
        m_fogVector[1] = -n * n * m_fogVector[0];
    } else {
        m_fog0 = 1;
        m_fog1 = 0;
        m_fogVector[0] = k * r;
        m_fogVector[1] = -k * n * r;
    }

    device->SetReferencePair(kAlphaFunction, 0);
    const uint32_t alphaOff = MakeCommand(DL_SET_ALPHA_TEST, 0);
    device->RecordStateCommand(&alphaOff, 1);
    device->RecordStageProgram(kStageVertex, m_vertex);
    UploadVertexConstants(device);
    device->RecordStageProgram(kStagePixel, m_modulate);
    m_fogSuppressed = 0;
    UploadFogColour(device, m_modulate);
    return true;
}

void CEffectDefaultShader::SelectDrawRoutine(CEffectDrawContext* context, int32_t technique)
{
    CGraphicsDevice* device = context != nullptr ? context->GetDevice() : nullptr;
    CPixelProgram* program;
    uint8_t suppressed;
    switch (technique) {
    case 0:
    case 1: program = m_modulate, suppressed = 0; break;
    case 6: program = m_screen, suppressed = 0; break;
    case 7: program = m_modulate, suppressed = 1; break;
    case 8: program = m_screen, suppressed = 1; break;
    default: m_routine = Routine::kNothing; return;
    }
    if (device == nullptr || program == nullptr) {
        m_routine = Routine::kNothing;
        return;
    }
    m_routine = m_multiViewMask != 0 ? Routine::kStateSetting : Routine::kSimple;
    device->RecordStageProgram(kStagePixel, program);
    if (device->GetRecordedProgram(kStageVertex) != m_vertex) {
        m_fogSuppressed = suppressed;
        UploadVertexConstants(device);
        UploadFogColour(device, program);
    } else if (suppressed != m_fogSuppressed) {
        m_fogSuppressed = suppressed;
        UploadFogColour(device, program);
    }
}

void CEffectDefaultShader::EndBatch(CEffectDrawContext* context)
{
    CGraphicsDevice* device = context != nullptr ? context->GetDevice() : nullptr;
    if (m_multiViewMask == 0 || device == nullptr)
        return;
    if (device->IsStencilEnabled()) {
        const uint32_t off = MakeCommand(DL_SET_STENCIL_ENABLE, 0);
        device->RecordStateCommand(&off, 1);
    }
    bool anySet = false;
    for (uint32_t which = 0; which < kStencilOperations; ++which)
        anySet = anySet || device->GetStencilOperation(which) != 0;
    if (anySet) {
        const uint32_t words[2] = {DL_SET_STENCIL_OPS, 0};
        device->RecordStateCommand(words, 2);
    }
}

void CEffectDefaultShader::DrawBatch(CEffectDrawContext* context, const S_EFFECT_DRAW_BATCH* batch)
{
    if (context == nullptr || context->GetDevice() == nullptr || batch == nullptr)
        return;
    switch (m_routine) {
    case Routine::kSimple: DrawSimple(context, batch); break;
    case Routine::kStateSetting: DrawStateSetting(context, batch); break;
    case Routine::kNothing: break;
    }
}

void CEffectDefaultShader::DrawSimple(CEffectDrawContext* context, const S_EFFECT_DRAW_BATCH* batch)
{
    BindTextureAndBlend(context, batch);
    DrawEffectSprite(context->GetDevice(), batch);
}

void CEffectDefaultShader::DrawStateSetting(CEffectDrawContext* context, const S_EFFECT_DRAW_BATCH* batch)
{
    BindTextureAndBlend(context, batch);
    CGraphicsDevice* device = context->GetDevice();
    SetEffectAlphaReference(device, batch->alphaReference);
    m_stencilReference = DrawEffectSpriteStencilSplit(device, batch, m_stencilReference, m_multiViewMask);
}

void CEffectDefaultShader::BindTextureAndBlend(CEffectDrawContext* context, const S_EFFECT_DRAW_BATCH* batch)
{
    CGraphicsDevice* device = context->GetDevice();
    const S_TEXTURE* white = context->GetWhiteTexture() != nullptr ? &context->GetWhiteTexture()->Record() : nullptr;
    device->SetPixelTexture(0, ResolveEffectTexture(batch, batch->textureIndex, white));
    if (const int32_t* table = context->GetDrawBlendTable())
        SetEffectBlendFunction(device, static_cast<uint32_t>(table[EffectSpriteBlendIndex(batch->word0)]));
}

}  // namespace qmgl

#include "qmgl/effect/shader/effect_shader.h"

#include <cmath>
#include <cstring>

#include "qmgl/core/math/math_constants.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/target_stack_entry.h"
#include "qmgl/device/shader_program.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/effect/draw/effect_batch_states.h"
#include "qmgl/effect/draw/effect_draw_context.h"
#include "qmgl/effect/shader/effect_draw_routines.h"
#include "qmgl/effect/draw/effect_primitive_recorder.h"
#include "qmgl/effect/shader/effect_technique_categories.h"
#include "qmgl/model/light_set.h"
#include "qmgl/shader/accessory/shader_accessory.h"
#include "qmgl/shader/parameter/program_binding_table.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shader_file.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace qmgl {
namespace {

constexpr uint8_t kVertex = 1;
constexpr uint8_t kPixel = 2;
constexpr uint8_t kBoth = 3;
const S_SHADER_PARAMETER_DESC kEffectShaderParameters[kEffectShaderParameterCount] = {
    {"mV2W", kPixel, kParameterMatrix, 0},
    {"envscale", kPixel, kParameterFloat, 0},
    {"vDDot", kPixel, kParameterFloat4, 0},
    {"zbias", kVertex, kParameterFloat, 0},
    {"bZReverse", kVertex, kParameterBool, 0},
    {"vDPort", kVertex, kParameterFloat4, 0},
    {"vSPort", kBoth, kParameterFloat4, 0},
    {"fxdof", kPixel, kParameterFloat2, 0},
    {"bShadingCorrection", kBoth, kParameterBool, 0},
    {"vColorScale", kPixel, kParameterFloat4, 0},
    {"vFxTimer", kPixel, kParameterFloat4, 0},
    {"bEnableDissolve", kPixel, kParameterBool, 0},
    {"fMotionVectorScale", kPixel, kParameterFloat, 0},
    {"nFieldApplyType0", kVertex, kParameterInt, 0},
    {"vNoiseFreq0", kVertex, kParameterFloat4, 0},
    {"nFieldApplyType1", kVertex, kParameterInt, 0},
    {"vNoiseFreq1", kVertex, kParameterFloat4, 0},
    {"nFieldApplyType2", kVertex, kParameterInt, 0},
    {"vNoiseFreq2", kVertex, kParameterFloat4, 0},
    {"nFieldApplyType3", kVertex, kParameterInt, 0},
    {"vNoiseFreq3", kVertex, kParameterFloat4, 0},
    {"zoffset", kVertex, kParameterFloat, 0},
};
const S_SHADER_PARAMETER_TABLE kEffectShaderTable = {nullptr, 0, kEffectShaderParameterCount,
                                                     kEffectShaderParameters};

// Registers of the trial-bind map: 2048 16-byte registers.
constexpr uint32_t kTrialWords = 2048 / 64;

// The record identifier and flag of a texture's scale attribute.
constexpr uint16_t kTextureScaleRecord = 0;
constexpr uint32_t kTextureScalePresent = 1;

// Swaps a counted texture: the new one gains its reference first.
void ReplaceTexture(CTextureObject** slot, CTextureObject* texture)
{
    if (texture != nullptr)
        texture->AddReference();
    if (*slot != nullptr)
        (*slot)->ReleaseReference();
    *slot = texture;
}

void ReleaseTexture(CTextureObject** slot)
{
    if (*slot != nullptr)
        (*slot)->ReleaseReference();
    *slot = nullptr;
}

// x, y, width, height from a rectangle, or the texture's size at 0, 0.
void StoreRect(int32_t out[4], const CTextureObject* texture, const S_EFFECT_TEXTURE_RECT* rect)
{
    if (rect != nullptr) {
        out[0] = rect->left;
        out[1] = rect->top;
        out[2] = rect->right - rect->left;
        out[3] = rect->bottom - rect->top;
        return;
    }
    out[0] = 0;
    out[1] = 0;
    out[2] = texture != nullptr ? texture->Record().width : 1;
    out[3] = texture != nullptr ? texture->Record().height : 1;
}

float TextureScale(const S_TEXTURE* texture)
{
    if (texture == nullptr)
        return 1.0f;
    uint32_t bytes = 0;
    const uint8_t* record = FindTextureAttributeRecord(*texture, kTextureScaleRecord, &bytes);
    float scale = 1.0f;
    if (record != nullptr && bytes >= 8) {
        uint32_t flags = 0;
        std::memcpy(&flags, record, sizeof(flags));
        if ((flags & kTextureScalePresent) != 0)
            std::memcpy(&scale, record + 4, sizeof(scale));
    }
    return scale;
}

// Entries a set takes in a stage's program table: its parameters of the
// stage that the selection holds.
uint32_t SelectedStageCount(const CShaderParameterSet& set, uint32_t stage, uint64_t selection)
{
    if (selection == ~0ull)
        return static_cast<uint32_t>(set.m_stageCounters[stage]);
    uint32_t count = 0;
    for (int32_t index = 0; index < set.GetParameterCount(); ++index) {
        const S_SHADER_PARAMETER& record = set.Records()[index];
        const int16_t slot = stage == 0 ? record.stageSlot[0] : record.stageSlot[1];
        if (slot >= 0 && (index >= 64 || (selection >> index & 1) != 0))
            ++count;
    }
    return count;
}

// Alpha-test comparison (6, reference 0) and the test off, each recorded
// only when the device's recorded state differs.
void ResetAlphaTest(CGraphicsDevice* device)
{
    device->SetReferencePair(kEffectAlphaFunction, 0);
    const uint32_t off = MakeCommand(DL_SET_ALPHA_TEST, 0);
    device->RecordStateCommand(&off, 1);
}

}  // namespace

S_EFFECT_LIGHT_SET EffectLightSetOf(const CLightSet& set)
{
    return S_EFFECT_LIGHT_SET{set.GetRecordArea(), set.GetDescriptor(), set.GetInUse()};
}

// --- CQMGLEffectShaderBase ------------------------------------------------------------------------

CQMGLEffectShaderBase::CQMGLEffectShaderBase()
{
    m_viewToWorld[0] = m_viewToWorld[5] = m_viewToWorld[10] = m_viewToWorld[15] = 1.0f;
}

CQMGLEffectShaderBase::~CQMGLEffectShaderBase()
{
    ReleaseTexture(&m_depthTexture);
}

int32_t CQMGLEffectShaderBase::AddRef()
{
    AddReference();
    return GetReferenceCount();
}

int32_t CQMGLEffectShaderBase::Release()
{
    return static_cast<int32_t>(ReleaseReference());
}

namespace {

// Rows of 16 bytes in one record of each light kind.
constexpr uint32_t kEffectLightRecordRows[kLightKinds] = {2, 4, 6, 3};
// Nibble of each light kind in the layout and active words (the 48-byte
// kind has three bits).
uint32_t LightNibble(uint32_t word, uint32_t kind)
{
    return (word >> (4 * kind)) & (kind == 3 ? 7u : 15u);
}

// The world-matrix rows of the identity model transform an effect draws with.
constexpr uint32_t kEffectWorldRows = 3;
// The two vertex-stream descriptions of an effect draw: one stream, or a
// second element on the second stream (UsesSecondVertexStream).
constexpr S_TEXTURE_SET_DESC kEffectOneStream = {1, 1, -1, 0, {{1, 1, 4, 4, 0, 0}}};
constexpr S_TEXTURE_SET_DESC kEffectTwoStreams = {2, 1, 1, 0, {{1, 1, 4, 4, 0, 0}, {2, 59, 4, 4, 0, 0}}};

// The render context's light environments while the shader draws.
CRenderContext* LightContext(CShader* shader)
{
    CRenderContext* context = shader->GetRenderContext();
    return context != nullptr && context->GetSet(kSetLight) != nullptr ? context : nullptr;
}

}  // namespace

uint32_t EffectLightArrayVectors(const uint32_t capacities[4])
{
    const uint64_t c0 = capacities[0];
    const uint64_t c1 = capacities[1];
    const uint64_t c2 = capacities[2];
    const uint64_t c3 = capacities[3];
    const uint64_t vectors = (c0 + c2 + c3) + (c1 + c2) + (c0 + c1 + c2 + c3) + (c1 + c2 + c3) + (c1 + c2) + c2 +
                             (c0 + c1 + c2 + 3) / 4;
    return vectors > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(vectors);
}

bool CQMGLEffectShaderBase::BeginDraw(CEffectDrawContext* context, const float* view, const float* environment,
                                      const void* lights, void* attachment, uint32_t)
{
    CRenderContext* renderContext = LightContext(this);
    const S_LIGHT_VIEW* current = renderContext != nullptr ? renderContext->GetLightView() : nullptr;
    const S_LIGHT_VIEW* alternate = renderContext != nullptr ? renderContext->GetScaleView() : nullptr;
    m_savedCurrent = current != &m_lights ? current : nullptr;
    m_savedAlternate = alternate != &m_lights ? alternate : nullptr;
    m_environmentsSaved = true;

    // Unpack the light environment.
    if (lights != nullptr) {
        const S_EFFECT_LIGHT_SET set = EffectLightSetOf(*static_cast<const CLightSet*>(lights));
        m_lights = S_LIGHT_VIEW{};
        const uint8_t* at = set.records;
        for (uint32_t kind = 0; kind < kLightKinds; ++kind) {
            const uint32_t stored = LightNibble(set.layout, kind);
            const uint32_t active = LightNibble(set.active, kind);
            // Never more records than the set stores.
            m_lights.counts[kind] = static_cast<int32_t>(active < stored ? active : stored);
            m_lights.records[kind] =
                stored != 0 && at != nullptr ? reinterpret_cast<const Math::Vector4*>(at) : nullptr;
            if (at != nullptr)
                at += static_cast<uint64_t>(stored) * kEffectLightRecordRows[kind] * sizeof(Math::Vector4);
        }
        if ((set.layout & kEffectLightAmbientBit) != 0 && at != nullptr) {
            if ((set.active & kEffectLightAmbientBit) != 0)
                std::memcpy(&m_lights.ambient, at, sizeof(Math::Vector4));
            at += sizeof(Math::Vector4);
        }
        if ((set.layout & kEffectLightScalesBit) != 0 && at != nullptr) {
            const auto* scales = reinterpret_cast<const float*>(at);
            for (uint32_t kind = 0; kind < 3; ++kind) {
                const uint32_t stored = LightNibble(set.layout, kind);
                m_lights.scales[kind] = stored != 0 ? scales : nullptr;
                scales += stored;
            }
        }
    } else if (m_savedAlternate != nullptr) {
        m_lights = *m_savedAlternate;
    } else if (m_savedCurrent != nullptr) {
        m_lights = *m_savedCurrent;
        for (const float*& scales : m_lights.scales)
            scales = nullptr;
    } else {
        m_effectFlags |= kEffectNoLightData;
        m_lights = S_LIGHT_VIEW{};
        m_lights.ambient = Math::Vector4{1, 1, 1, 1};
    }

    if (view != nullptr)
        std::memcpy(m_camera, view, sizeof(m_camera));
    else
        std::memset(m_camera, 0, sizeof(m_camera));
    if (environment != nullptr)
        std::memcpy(m_environment, environment, sizeof(m_environment));
    else
        std::memset(m_environment, 0, sizeof(m_environment));
    m_lights.shadowMapper = attachment != nullptr ? attachment
                                                  : (m_savedCurrent != nullptr ? m_savedCurrent->shadowMapper : nullptr);
    if (renderContext != nullptr)
        renderContext->SetLightViews(m_savedCurrent, &m_lights);

    if (!Begin()) {
        RestoreLightEnvironments();
        return false;
    }
    BeginPasses();
    // Particles are in world space: the model transform is the identity, and
    // no material input of the models drawn before carries over.
    if (CRenderContext* transform = GetRenderContext()) {
        transform->SetWorldRowCount(kEffectWorldRows);
        transform->SetObjectTransform(Math::IdentityMatrix());
        transform->SetInputFormatConstants(0, nullptr);
    }
    SetVertexStream(UsesSecondVertexStream() ? kEffectTwoStreams : kEffectOneStream);
    CTexture* white = context != nullptr ? context->GetWhiteTexture() : nullptr;
    m_defaultTexture = white != nullptr ? &white->Record() : nullptr;
    // A variation chosen since the last draw takes its programs now, for the
    // current pass (the first when none is current); the stream description
    // is then bound through the binding table those programs use.
    if ((GetFlags() & kShaderChoosePrograms) != 0)
        BindPassPrograms(GetCurrentPass() > 0 ? GetCurrentPass() : 0);
    RefreshStreamBindings();
    std::memset(m_boundPasses, 0, sizeof(m_boundPasses));
    return true;
}

void CQMGLEffectShaderBase::EndDraw(CEffectDrawContext*)
{
    m_streamCache = nullptr;
    EndPasses();
    End();
    RestoreLightEnvironments();
    // The second stream (instance data of mesh batches) is the draw's own.
    if (CGraphicsDevice* device = GetDevice())
        batch_states::UnbindStream(device, 1);
    ReleaseRenderContext();
}

void CQMGLEffectShaderBase::RestoreLightEnvironments()
{
    if (!m_environmentsSaved)
        return;
    m_environmentsSaved = false;
    if (CRenderContext* context = LightContext(this))
        context->SetLightViews(m_savedCurrent, m_savedAlternate);
}

void CQMGLEffectShaderBase::ReleaseRenderContext()
{
    CRenderContext* context = GetRenderContext();
    if (context == nullptr)
        return;
    context->SetVertexProgram(nullptr);
    context->SetHullProgram(nullptr);
    context->SetDomainProgram(nullptr);
    context->SetGeometryProgram(nullptr);
    context->SetComputeProgram(nullptr);
    context->SetPixelProgram(nullptr);
    context->BindShader(nullptr, nullptr, 0);
}

bool CQMGLEffectShaderBase::BeginPass(int32_t pass)
{
    if (pass < 0 || pass >= GetPassCount())
        return false;
    if ((GetFlags() & kShaderChoosePrograms) != 0 && !UpdateProgram())
        return false;
    const S_SHADER_PASS* entries = GetPassEntries();
    if (entries == nullptr)
        return false;
    const S_SHADER_PASS& entry = entries[pass];
    if (entry.vertex < 0 || entry.pixel < 0 || GetProgramTable(0, static_cast<uint32_t>(entry.vertex)) == nullptr ||
        GetProgramTable(1, static_cast<uint32_t>(entry.pixel)) == nullptr)
        return false;
    // A pass outside a stage's extra-parameter mask invalidates what the
    // stage's bound passes kept.
    for (uint32_t stage = 0; stage < 2; ++stage) {
        if (!PassInSet(m_boundPasses[stage], pass) && !PassInSet(m_extraMask[stage], pass))
            std::memset(m_boundPasses[stage], 0, sizeof(m_boundPasses[stage]));
    }
    return CShader::BeginPass(pass);
}

bool CQMGLEffectShaderBase::InitParameters()
{
    if (!CShader::InitParameters())
        return false;
    CRenderContext* context = GetRenderContext();
    for (uint32_t stage = 0; stage < 2; ++stage)
        m_constantBase[stage] = context != nullptr ? static_cast<uint32_t>(context->GetStageBase(stage, this)) : 0;
    RecomputeExtraParameterMasks();
    return true;
}

bool CQMGLEffectShaderBase::IsStateBlockEqual(const void* a, const void* b) const
{
    const uint32_t size = GetFile() != nullptr ? GetFile()->GetHeader().stateBlockSize : 0;
    return size == 0 || std::memcmp(a, b, size) == 0;
}

bool CQMGLEffectShaderBase::SelectRenderState(int32_t index)
{
    const bool result = CShader::SelectRenderState(index);
    RecomputeExtraParameterMasks();
    return result;
}

bool CQMGLEffectShaderBase::SelectVariation(int32_t index)
{
    const bool result = CShader::SelectVariation(index);
    RecomputeExtraParameterMasks();
    return result;
}

void CQMGLEffectShaderBase::SetDepthTexture(CTextureObject* texture, int32_t encodingKind,
                                            const S_EFFECT_TEXTURE_RECT* rect, bool fullRect, bool clipRange)
{
    ReplaceTexture(&m_depthTexture, texture);
    m_depthEncoding = encodingKind;
    StoreRect(m_depthRect, texture, rect);
    m_effectFlags = fullRect ? m_effectFlags | kEffectDepthFullRect : m_effectFlags & ~kEffectDepthFullRect;
    m_effectFlags = clipRange ? m_effectFlags | kEffectDepthClipRange : m_effectFlags & ~kEffectDepthClipRange;
}

void CQMGLEffectShaderBase::RecomputeExtraParameterMasks()
{
    std::memset(m_extraMask, 0, sizeof(m_extraMask));
    if ((m_effectFlags & kEffectExtraParameters) == 0 || GetFile() == nullptr)
        return;
    if (!UpdateProgram())
        return;
    const S_SHADER_PASS* entries = GetPassEntries();
    CRenderContext* context = GetRenderContext();
    if (entries == nullptr || context == nullptr)
        return;
    // The sets in the order the render context stacks them for a program:
    // transform to eye, the parameters of the selectable set that the file
    // asks for, the shader's own set, the shared (accessory) sets.
    const uint64_t fileMask = GetFile()->GetHeader().parameterMask;
    struct StackedSet {
        const CShaderParameterSet* set;
        uint64_t selection;
    };
    StackedSet sets[kInternalBoundSets + 1 + kShaderSharedSets] = {};
    uint32_t count = 0;
    for (uint32_t slot = 0; slot < kInternalBoundSets; ++slot)
        sets[count++] = {context->GetSet(slot), slot == kSetSelectable ? fileMask : ~0ull};
    sets[count++] = {GetOwnSet(), ~0ull};
    for (uint32_t n = 0; n < kShaderSharedSets; ++n)
        sets[count++] = {GetSharedSet(n), ~0ull};
    const int32_t passes = GetPassCount() < static_cast<int32_t>(kEffectPassSetBits)
                               ? GetPassCount()
                               : static_cast<int32_t>(kEffectPassSetBits);
    for (uint32_t stage = 0; stage < 2; ++stage) {
        for (int32_t pass = 0; pass < passes; ++pass) {
            const int16_t index = stage == 0 ? entries[pass].vertex : entries[pass].pixel;
            if (index < 0) {
                AddPassToSet(m_extraMask[stage], pass);
                continue;
            }
            const S_PROGRAM_BINDING_TABLE* program = GetProgramTable(stage, static_cast<uint32_t>(index));
            uint64_t used[kTrialWords] = {};
            uint32_t base = 0;
            bool clear = true;
            for (uint32_t n = 0; n < count && clear; ++n) {
                // A missing set takes no room: the next one starts at the same base.
                if (sets[n].set == nullptr)
                    continue;
                if (n == kInternalBoundSets)
                    base = static_cast<uint32_t>(context->GetStageBase(stage, this));
                if (sets[n].set->TryBind(stage, program, base, used, kTrialWords, sets[n].selection) >= 0)
                    clear = false;
                base += SelectedStageCount(*sets[n].set, stage, sets[n].selection);
            }
            if (clear)
                AddPassToSet(m_extraMask[stage], pass);
        }
    }
}

bool CQMGLEffectShaderBase::BindSemantic(int32_t id, const S_TEXTURE* texture)
{
    const int32_t entry = ShaderBindingEntryIndex(id);
    if (entry < 0)
        return false;
    const int32_t slot = GetBindingTable().first[entry].sampler;
    if (slot < 0 || slot >= static_cast<int32_t>(kShaderTextureSlots))
        return false;
    GetDevice()->SetPixelTexture(static_cast<uint32_t>(slot), texture);
    return true;
}

// --- CQMGLEffectShader ----------------------------------------------------------------------------

CQMGLEffectShader::CQMGLEffectShader() = default;

CQMGLEffectShader::~CQMGLEffectShader()
{
    ReleaseTexture(&m_sceneCopy);
    ReleaseTexture(&m_secondaryTexture);
    ReleaseTexture(&m_envTexture);
    ReleaseTexture(&m_emissionTexture);
    m_secondaryBinding = nullptr;
    m_envBinding = nullptr;
    m_emissionBinding = nullptr;
}

const S_SHADER_PARAMETER_TABLE* CQMGLEffectShader::GetParameterRange()
{
    return &kEffectShaderTable;
}

bool CQMGLEffectShader::BeginDraw(CEffectDrawContext* context, const float* view, const float* environment,
                                  const void* lights, void* attachment, uint32_t multiViewMask)
{
    CGraphicsDevice* device = GetDevice();
    ResetAlphaTest(device);
    m_effectFlags &= ~(kEffectSceneGrabbed | kEffectSceneGrabbedOnce | kEffectNoLightData);
    m_grabCount = 0;
    if (!CQMGLEffectShaderBase::BeginDraw(context, view, environment, lights, attachment, multiViewMask))
        return false;
    m_multiViewMask = multiViewMask;
    m_multiViewLowBits = multiViewMask & ~(multiViewMask << 1);
    WriteViewToWorld();
    const S_VIEWPORT viewport = device->GetViewport(0);
    WriteDepthParameters(viewport);
    CRenderTarget* target = device->GetRenderTarget(0);
    if (target == nullptr || target->GetWidth() <= 0 || target->GetHeight() <= 0) {
        // Nothing may stay begun, nor the render context point into this
        // shader: the caller draws nothing and ends nothing.
        EndPasses();
        End();
        RestoreLightEnvironments();
        ReleaseRenderContext();
        return false;
    }
    WriteViewports(viewport, target->GetWidth(), target->GetHeight());
    if (CShaderParameterSet* set = GetOwnSet()) {
        const int32_t correction = m_shadingCorrection;
        set->SetConstant(kEffectShadingCorrection, kParameterBool, 1, &correction);
        set->SetVector4(kEffectColorScale, m_colorScale[0], m_colorScale[1], m_colorScale[2], m_colorScale[3]);
        set->SetFloatVector(kEffectMotionVectorScale, kParameterFloat, &m_motionVectorScale);
        set->SetFloatVector(kEffectZOffset, kParameterFloat, &m_zoffset);
        const CShaderParameterSet* selectable =
            GetRenderContext() != nullptr ? GetRenderContext()->GetSet(kSetSelectable) : nullptr;
        if (selectable != nullptr && kTimer < selectable->GetParameterCount()) {
            const uint8_t* timer = CShaderParameterSet::ValueData(selectable->Records()[kTimer]);
            if (timer != nullptr)
                set->SetFloatVector(kEffectTimer, kParameterFloat4, timer);
        }
    }
    m_lastColorScaleSwitch = 0;
    UploadLights();
    return true;
}

void CQMGLEffectShader::UploadLights()
{
    CRenderContext* context = LightContext(this);
    if (context == nullptr)
        return;
    CShaderParameterSet& set = *context->GetSet(kSetLight);
    const uint32_t* capacity = GetRenderState().lightCounts;
    // InitParameters refused files whose arrays outgrow the scratch; a
    // render state chosen later must not overrun it either.
    if (EffectLightArrayVectors(capacity) > kEffectLightScratchVectors)
        return;
    set.SetFloatVector(kAmbLit, kParameterFloat4, &m_lights.ambient);

    uint32_t used[kLightKinds];
    for (uint32_t kind = 0; kind < kLightKinds; ++kind) {
        const uint32_t active = m_lights.counts[kind] > 0 && m_lights.records[kind] != nullptr
                                    ? static_cast<uint32_t>(m_lights.counts[kind])
                                    : 0;
        used[kind] = active < capacity[kind] ? active : capacity[kind];
    }
    Math::Vector4 eye{0, 0, 0, 0};
    if (CShaderParameterSet* eyeSet = context->GetSet(kSetEye)) {
        if (const uint8_t* eyeData = CShaderParameterSet::ValueData(eyeSet->Records()[0]))
            std::memcpy(&eye, eyeData, sizeof(eye));
    }
    const Math::Vector4 zero{0, 0, 0, 0};
    auto* rows = reinterpret_cast<Math::Vector4*>(m_lightScratch[0]);
    uint32_t at = 0;
    // One kind's part of an array: its used records' row, then the filler.
    auto part = [&](uint32_t kind, uint32_t row, const Math::Vector4& filler) {
        for (uint32_t slot = 0; slot < capacity[kind]; ++slot, ++at) {
            if (slot < used[kind])
                rows[at] = m_lights.records[kind][slot * kEffectLightRecordRows[kind] + row];
            else
                rows[at] = filler;
        }
    };
    struct Part {
        uint32_t kind;
        uint32_t row;
    };
    struct Array {
        Part parts[4];
        uint32_t partCount;
        Math::Vector4 filler;
    };
    const Array arrays[6] = {
        {{{0, 0}, {2, 1}, {3, 0}}, 3, Math::Vector4{0, 1, 0, 0}},
        {{{1, 0}, {2, 0}}, 2, eye},
        {{{0, 1}, {1, 1}, {2, 2}, {3, 1}}, 4, zero},
        {{{1, 2}, {2, 3}, {3, 2}}, 3, zero},
        {{{1, 3}, {2, 4}}, 2, Math::Vector4{1, 0, 0, 0}},
        {{{2, 5}}, 1, zero},
    };
    for (uint32_t a = 0; a < 6; ++a) {
        const uint32_t first = at;
        for (uint32_t p = 0; p < arrays[a].partCount; ++p)
            part(arrays[a].parts[p].kind, arrays[a].parts[p].row, arrays[a].filler);
        BindLightArray(set, kFirstLightArrayEntry + static_cast<int32_t>(a), rows + first, at - first);
    }
    // Scales: one float per 32-, 64- and 96-byte slot, 1.0 where none is given.
    const uint32_t first = at;
    auto* scales = reinterpret_cast<float*>(rows + at);
    uint32_t n = 0;
    for (uint32_t kind = 0; kind < 3; ++kind) {
        for (uint32_t slot = 0; slot < capacity[kind]; ++slot, ++n) {
            const float* given = m_lights.scales[kind];
            scales[n] = slot < used[kind] && given != nullptr ? given[slot] : 1.0f;
        }
    }
    for (; (n & 3) != 0; ++n)
        scales[n] = 1.0f;
    at += n / 4;
    BindLightArray(set, kFirstLightArrayEntry + 6, rows + first, at - first);
}

void CQMGLEffectShader::BindLightArray(CShaderParameterSet& set, int32_t entry, const Math::Vector4* rows,
                                       uint32_t vectors)
{
    set.SetArrayPointer(entry, vectors != 0 ? rows : nullptr, vectors * static_cast<uint32_t>(sizeof(Math::Vector4)));
    if (CShaderParameterSet::ValueData(set.Records()[entry]) != nullptr)
        set.MarkDirtyRange(entry, 0, vectors);
}

void CQMGLEffectShader::EndDraw(CEffectDrawContext* context)
{
    // The light arrays go back to the render context's own direct
    // handling; none may keep pointing into this shader.
    if (CRenderContext* renderContext = LightContext(this)) {
        CShaderParameterSet& set = *renderContext->GetSet(kSetLight);
        for (int32_t entry = kFirstLightArrayEntry; entry < kFirstLightArrayEntry + 7; ++entry) {
            if (entry >= set.GetParameterCount())
                break;
            set.SetArrayPointer(entry, nullptr, 0);
            set.Records()[entry].sourceMode = kSourceDirect;
        }
    }
    CQMGLEffectShaderBase::EndDraw(context);
}

void CQMGLEffectShader::WriteViewToWorld()
{
    const float* f = m_camera[kCameraRowViewAxes];
    const float* g = m_camera[kCameraRowViewAxes + 1];
    const float* h = m_camera[kCameraRowViewAxes + 2];
    const float* e = m_camera[kCameraRowViewAxes + 3];
    auto dot = [](const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    const float m[16] = {f[0], g[0], h[0], 0, f[1], g[1], h[1], 0, f[2], g[2], h[2], 0,
                         -dot(e, f), -dot(e, g), -dot(e, h), 1};
    if (std::memcmp(m, m_viewToWorld, sizeof(m)) == 0)
        return;
    std::memcpy(m_viewToWorld, m, sizeof(m));
    if (CShaderParameterSet* set = GetOwnSet())
        set->m_dirtyMask |= CShaderParameterSet::DirtyBit(kEffectViewToWorld);
}

void CQMGLEffectShader::WriteDepthParameters(const S_VIEWPORT& viewport)
{
    CShaderParameterSet* set = GetOwnSet();
    if (set == nullptr)
        return;
    const float nearDistance = m_camera[kCameraRowClip][0];
    const float farDistance = m_camera[kCameraRowClip][1];
    uint32_t cameraFlags = 0;
    std::memcpy(&cameraFlags, &m_camera[kCameraRowClip + 1][2], sizeof(cameraFlags));
    const bool reversed = (cameraFlags & kCameraFlagReversedDepth) != 0;
    if (m_depthTexture != nullptr) {
        float v[4];
        EffectDepthDecode(m_depthEncoding, reversed ? farDistance : nearDistance,
                          reversed ? nearDistance : farDistance, (m_effectFlags & kEffectDepthClipRange) != 0,
                          viewport.minDepth, viewport.maxDepth, v);
        set->SetVector4(kEffectDepthDecode, v[0], v[1], v[2], v[3]);
    }
    const float range = farDistance - nearDistance;
    const float zbias = m_zbiasMode != 0 ? farDistance / range : (nearDistance + farDistance) / range;
    set->SetFloatVector(kEffectZBias, kParameterFloat, &zbias);
    const int32_t zreverse = reversed ? 1 : 0;
    set->SetConstant(kEffectZReverse, kParameterBool, 1, &zreverse);
}

void CQMGLEffectShader::WriteViewports(const S_VIEWPORT& viewport, int32_t targetWidth, int32_t targetHeight)
{
    CShaderParameterSet* set = GetOwnSet();
    if (set == nullptr)
        return;
    const float width = static_cast<float>(targetWidth);
    const float height = static_cast<float>(targetHeight);
    const float screen[4] = {viewport.width / 2.0f / width, (viewport.x + viewport.width / 2.0f) / width,
                             -viewport.height / 2.0f / height, (viewport.y + viewport.height / 2.0f) / height};
    float port[4];
    EffectTexturePort(screen, m_depthTexture, m_depthRect, (m_effectFlags & kEffectDepthFullRect) != 0, port);
    set->SetVector4(kEffectDepthPort, port[0], port[1], port[2], port[3]);
    EffectTexturePort(screen, m_sceneCopy, m_sceneRect, (m_effectFlags & kEffectSceneFullRect) != 0, port);
    set->SetVector4(kEffectScenePort, port[0], port[1], port[2], port[3]);
}

void EffectDepthDecode(int32_t kind, float n, float f, bool clipRange, float minDepth, float maxDepth, float out[4])
{
    float c = 1.0f / f - 1.0f / n;
    float b = 1.0f / n;
    float d = f - n;
    const float fi = 1.0f / f;
    if (clipRange) {
        const float span = maxDepth - minDepth;
        c /= span;
        d /= span;
        b *= minDepth * d * fi + 1.0f;
    }
    const float words[4][4] = {
        {c * 255.0f / 256.0f, c * 255.0f / 65536.0f, c / 65536.0f, b},
        {c, 0, 0, b},
        {d * 255.0f / 256.0f, d * 255.0f / 65536.0f, d / 65536.0f, fi},
        {d, 0, 0, fi},
    };
    if (kind < 1 || kind > 8) {
        out[0] = out[1] = out[2] = out[3] = 0.0f;
        return;
    }
    std::memcpy(out, words[(kind - 1) / 2], 4 * sizeof(float));
}

void EffectTexturePort(const float screen[4], const CTextureObject* texture, const int32_t rect[4], bool fullRect,
                       float out[4])
{
    if (texture == nullptr) {
        out[0] = out[1] = out[2] = out[3] = 0.0f;
        return;
    }
    static const float kFixed[4] = {0.5f, 0.5f, -0.5f, 0.5f};
    const float* s = fullRect ? kFixed : screen;
    const float tw = texture->Record().width;
    const float th = texture->Record().height;
    out[0] = rect[2] * s[0] / tw;
    out[1] = (rect[0] + rect[2] * s[1]) / tw;
    out[2] = rect[3] * s[2] / th;
    out[3] = (rect[1] + rect[3] * s[3]) / th;
}

bool CQMGLEffectShader::PrepareBatch(const S_EFFECT_DRAW_BATCH* batch, const void*, uint32_t)
{
    CShaderParameterSet* set = GetOwnSet();
    if (batch == nullptr || set == nullptr)
        return false;
    const uint32_t flags = batch->flags;
    bool changed = false;
    const uint8_t colorSwitch = (flags >> 4) & 1;
    if (m_hasColorScale != 0 && colorSwitch != m_lastColorScaleSwitch) {
        m_lastColorScaleSwitch = colorSwitch;
        if (colorSwitch != 0)
            set->SetVector4(kEffectColorScale, 1, 1, 1, 1);
        else
            set->SetVector4(kEffectColorScale, m_colorScale[0], m_colorScale[1], m_colorScale[2], m_colorScale[3]);
        changed = true;
    }
    if ((flags & (1u << 1)) != 0 && m_grabMode == 2)
        m_effectFlags &= ~kEffectSceneGrabbed;
    const uint8_t dissolve = (flags >> 5) & 1;
    if (m_dissolveKnown != 0 && dissolve != m_dissolveLast) {
        m_dissolveLast = dissolve;
        const int32_t value = dissolve;
        set->SetConstant(m_dissolveIndex, kParameterBool, 1, &value);
        changed = true;
    }
    if (m_materialIdIndex >= 0) {
        const uint8_t id = batch->technique >= 175 && batch->technique <= 178
                               ? static_cast<uint8_t>((batch->word0 >> 6) & 0xFFu)
                               : 0;
        if (id != m_lastMaterialId) {
            m_lastMaterialId = id;
            const int32_t value = id;
            set->SetConstant(m_materialIdIndex, kParameterInt, 1, &value);
            changed = true;
        }
    }
    // Bit 10 takes the fields of the list; without it all four are reset.
    const S_EFFECT_NOISE_FIELDS noise = (flags & (1u << 10)) != 0
                                            ? ReadEffectNoiseFields(m_noiseList, m_noiseListBytes)
                                            : S_EFFECT_NOISE_FIELDS{};
    if (!(noise == m_noiseFields)) {
        m_noiseFields = noise;
        for (uint32_t field = 0; field < kEffectNoiseFields; ++field) {
            const int32_t at = 2 * static_cast<int32_t>(field);
            const float* f = noise.frequency[field];
            set->SetConstant(kEffectFieldApplyType0 + at, kParameterInt, 1, &noise.applyType[field]);
            set->SetVector4(kEffectNoiseFreq0 + at, f[0], f[1], f[2], f[3]);
        }
        changed = true;
    }
    uint32_t option1 = (flags >> 14) & 3u;
    if (option1 == 0 && (flags & (1u << 10)) != 0)
        option1 = 1;
    bool optionChanged = SetOption(0, (flags >> 16) & 3u);
    optionChanged = SetOption(1, option1) || optionChanged;
    optionChanged = SetOption(2, (flags >> 12) & 1u) || optionChanged;
    optionChanged = SetOption(3, (flags >> 7) & 1u) || optionChanged;
    if (optionChanged) {
        SetExtraParametersEnabled(false);
        return true;
    }
    return changed;
}

void CQMGLEffectShader::SelectDrawRoutine(CEffectDrawContext* context, int32_t technique)
{
    m_drawRoutine = nullptr;
    m_routineKind = EffectDrawRoutineKind::kNothing;
    if (!BeginPass(technique))
        return;
    m_routineKind = SelectEffectDrawRoutineKind(technique, m_multiViewMask != 0);
    if (EffectRoutineGrabsScene(m_routineKind)) {
        if (m_grabMode != 0 && m_sceneCopy != nullptr &&
            ((m_effectFlags & kEffectSceneGrabbed) == 0 || (m_grabMode & kGrabEveryBatch) != 0))
            GrabSceneCopy();
        const int32_t* table = context != nullptr ? context->GetDrawBlendTable() : nullptr;
        if (table != nullptr)
            SetEffectBlendFunction(GetDevice(), static_cast<uint32_t>(table[kSceneCopyBlendEntry]));
    }
    if (EffectRoutineTurnsAlphaOff(m_routineKind))
        ResetAlphaTest(GetDevice());
    ApplyParameters();
}

void CQMGLEffectShader::GrabSceneCopy()
{
    CGraphicsDevice* device = GetDevice();
    if (m_sceneCopy == nullptr || m_sceneCopy->GetRenderTargetCount() == 0)
        return;
    const S_VIEWPORT viewport = device->GetViewport(0);
    const int64_t tw = m_sceneCopy->Record().width > 0 ? m_sceneCopy->Record().width : 1;
    const int64_t th = m_sceneCopy->Record().height > 0 ? m_sceneCopy->Record().height : 1;
    const int64_t x = m_sceneRect[0], y = m_sceneRect[1], w = m_sceneRect[2], h = m_sceneRect[3];
    int32_t destination[4];
    if ((m_effectFlags & kEffectSceneFullRect) != 0) {
        destination[0] = static_cast<int32_t>(x);
        destination[1] = static_cast<int32_t>(y);
        destination[2] = static_cast<int32_t>(x + w);
        destination[3] = static_cast<int32_t>(y + h);
    } else {
        const int64_t left = viewport.x, top = viewport.y;
        const int64_t right = left + viewport.width, bottom = top + viewport.height;
        destination[0] = static_cast<int32_t>(x + w * left / tw);
        destination[1] = static_cast<int32_t>(y + h * top / th);
        destination[2] = static_cast<int32_t>(x + w * right / tw);
        destination[3] = static_cast<int32_t>(y + h * bottom / th);
    }
    const int32_t source[4] = {viewport.x, viewport.y, viewport.x + viewport.width, viewport.y + viewport.height};
    CShaderProgram* vertex = device->GetRecordedProgram(kStageVertex);
    CShaderProgram* pixel = device->GetRecordedProgram(kStagePixel);
    device->BlitToRenderTarget(0, source, m_sceneCopy->GetRenderTarget(0), destination);
    // The copy may draw with programs of its own: the pass's pair comes back.
    if (GetCurrentPass() >= 0 && (device->GetRecordedProgram(kStageVertex) != vertex ||
                                  device->GetRecordedProgram(kStagePixel) != pixel)) {
        device->RecordStageProgram(kStageVertex, vertex);
        device->RecordStageProgram(kStagePixel, pixel);
    }
    // The copy binds the copy texture as its target: the draw's own set is
    // pushed again and restored, so that later batches draw where they should.
    const bool first = m_grabCount == 0;
    if ((m_grabMode & kGrabRestoreAlways) != 0 || (!first && (m_grabMode & kGrabRestoreAfterFirst) != 0)) {
        if (device->PushRenderTargetsWithDepth(nullptr, nullptr, device->GetRenderTargetCount(), false, 0, 0, 1.0f, 0))
            device->PopRenderTargets(0);
    }
    if (first)
        m_effectFlags |= kEffectSceneGrabbedOnce;
    m_effectFlags |= kEffectSceneGrabbed;
    ++m_grabCount;
}

void CQMGLEffectShader::EndBatch(CEffectDrawContext*)
{
    CGraphicsDevice* device = GetDevice();
    if (m_multiViewMask != 0 && device != nullptr) {
        if (device->IsStencilEnabled()) {
            const uint32_t off = MakeCommand(DL_SET_STENCIL_ENABLE, 0);
            device->RecordStateCommand(&off, 1);
        }
        if (device->GetStencilOperation(0) != 0 || device->GetStencilOperation(1) != 0 ||
            device->GetStencilOperation(2) != 0) {
            const uint32_t words[2] = {DL_SET_STENCIL_OPS, 0};
            device->RecordStateCommand(words, 2);
        }
    }
    m_streamCache = nullptr;
    if (GetCurrentPass() >= 0)
        EndPass();
}

bool CQMGLEffectShader::Begin()
{
    const bool result = CShader::Begin();
    if (m_extraSampler >= 0)
        GetDevice()->SetStageTextureView(kStagePixel, ExtraSamplerSlot(), m_emissionBinding);
    return result;
}

void CQMGLEffectShader::End()
{
    CShader::End();
    if (m_extraSampler >= 0)
        GetDevice()->SetStageTextureView(kStagePixel, ExtraSamplerSlot(), nullptr);
}

void CQMGLEffectShader::ApplyParameters()
{
    const int32_t pass = GetCurrentPass();
    if (IsDepthReadingTechnique(pass))
        BindSemantic(kEffectSceneDepthBinding,
                     m_depthTexture != nullptr ? &m_depthTexture->Record() : m_defaultTexture);
    if (IsSceneCopyTechnique(pass)) {
        if (m_sceneCopy != nullptr)
            BindSemantic(kEffectSceneCopyBinding, &m_sceneCopy->Record());
        if (m_secondaryBinding != nullptr)
            BindSemantic(kEffectSecondaryBinding, m_secondaryBinding);
    }
    BindSemantic(kEffectEnvMapBinding, m_envBinding);
    BindSemantic(kEffectEmissionBinding, m_emissionBinding);
    if (CShaderParameterSet* set = GetOwnSet()) {
        const int32_t dissolve =
            (m_effectFlags & kEffectDissolveAllowed) != 0 && !GetDevice()->IsBlendEnabled(0) ? 1 : 0;
        set->SetConstant(kEffectEnableDissolve, kParameterBool, 1, &dissolve);
    }
    CShader::ApplyParameters();
    for (uint32_t stage = 0; stage < 2; ++stage) {
        if (PassInSet(m_extraMask[stage], pass))
            AddPassToSet(m_boundPasses[stage], pass);
    }
}

void CQMGLEffectShader::NotifyAccessories(int32_t kind, const void* binding, void* texture)
{
    auto* object = static_cast<CTextureObject*>(texture);
    if (kind == kEffectNotifyEnvMap) {
        ReplaceTexture(&m_envTexture, object);
        m_envBinding = static_cast<const S_TEXTURE*>(binding);
        if (m_envBinding != nullptr && GetOwnSet() != nullptr) {
            const float scale = TextureScale(m_envBinding);
            GetOwnSet()->SetFloatVector(kEffectEnvScale, kParameterFloat, &scale);
        }
    } else if (kind == kEffectNotifyEmission) {
        ReplaceTexture(&m_emissionTexture, object);
        m_emissionBinding = static_cast<const S_TEXTURE*>(binding);
        if (auto* accessory = static_cast<CShaderAccessory*>(FindAccessory("EmiMap")))
            accessory->Notify(kEffectNotifyEmission, binding, texture, this);
    }
}

bool CQMGLEffectShader::InitParameters()
{
    if (GetFile() == nullptr || GetFile()->GetHeader().contentVersion < kEffectMinContentVersion)
        return false;
    // Every render state's light arrays must fit the light scratch.
    if (const uint8_t* states = OptionTable(kOptionRenderState)) {
        const uint32_t count = GetFile()->GetHeader().optionCounts[kOptionRenderState];
        for (uint32_t n = 0; n < count; ++n) {
            S_RENDER_STATE_OPTION state;
            std::memcpy(&state, states + static_cast<uint64_t>(n) * sizeof(state), sizeof(state));
            if (EffectLightArrayVectors(state.lightCounts) > kEffectLightScratchVectors)
                return false;
        }
    }
    if (!CQMGLEffectShaderBase::InitParameters())
        return false;
    if (CShaderParameterSet* set = GetOwnSet()) {
        set->SetValuePointer(kEffectViewToWorld, m_viewToWorld, sizeof(m_viewToWorld));
        const float dof[2] = {1.0f, 0.0f};
        set->SetFloatVector(kEffectDepthOfField, kParameterFloat2, dof);
        m_materialIdIndex = set->FindParameter("nMtrID");
    }
    m_hasColorScale = 0;
    m_extraSampler = -1;
    const uint32_t accessories = GetAccessoryEntryCount(GetFile());
    for (uint32_t n = 0; n < accessories; ++n) {
        const S_SHADER_ACCESSORY_ENTRY* entry = GetAccessoryEntry(GetFile(), n);
        if (entry == nullptr || std::strcmp(GetAccessoryName(entry), "FxColorScale") != 0)
            continue;
        m_hasColorScale = 1;
        m_extraSampler = GetAttributeValue(entry, "ExtraSampler", -1);
        // Past the device's resource slots the sampler cannot be bound.
        if (m_extraSampler >= static_cast<int32_t>(kShaderResourceSlots) - 16)
            m_extraSampler = -1;
        break;
    }
    return true;
}

bool CQMGLEffectShader::IsStateBlockEqual(const void* a, const void* b) const
{
    return CQMGLEffectShaderBase::IsStateBlockEqual(a, b);
}

void CQMGLEffectShader::SetSceneCopyTexture(CTextureObject* texture, uint32_t grabMode,
                                            const S_EFFECT_TEXTURE_RECT* rect, bool fullRect)
{
    ReplaceTexture(&m_sceneCopy, texture);
    m_grabMode = grabMode;
    StoreRect(m_sceneRect, texture, rect);
    m_effectFlags = fullRect ? m_effectFlags | kEffectSceneFullRect : m_effectFlags & ~kEffectSceneFullRect;
}

void CQMGLEffectShader::SetSecondaryTexture(const S_TEXTURE* binding, CTextureObject* texture)
{
    ReplaceTexture(&m_secondaryTexture, texture);
    m_secondaryBinding = binding;
}

void CQMGLEffectShader::SetColorScale(float r, float g, float b, float a)
{
    m_colorScale[0] = r;
    m_colorScale[1] = g;
    m_colorScale[2] = b;
    m_colorScale[3] = a;
}

bool CQMGLEffectShader::SetOption(uint32_t option, uint32_t value)
{
    // Options 0, 1 and 3 are words at 0, 4 and 12; option 2 is the byte at 8.
    constexpr uint32_t kOffsets[4] = {0, 4, 8, 12};
    constexpr uint32_t kSizes[4] = {4, 4, 1, 4};
    uint8_t* block = GetPendingStateBlock();
    const uint32_t size = GetFile() != nullptr ? GetFile()->GetHeader().stateBlockSize : 0;
    if (option >= 4 || block == nullptr || size < kOffsets[option] + 4)
        return false;
    uint32_t current = 0;
    std::memcpy(&current, block + kOffsets[option], kSizes[option]);
    const uint32_t wanted = kSizes[option] == 1 ? (value & 0xFFu) : value;
    if (current == wanted)
        return false;
    std::memcpy(block + kOffsets[option], &wanted, kSizes[option]);
    MarkStateBlockDirty();
    return true;
}

bool CQMGLEffectShader::SetDissolveParameter(const char* name)
{
    CShaderParameterSet* set = GetOwnSet();
    const int32_t index = set != nullptr && name != nullptr ? set->FindParameter(name) : -1;
    if (index < 0) {
        m_dissolveKnown = 0;
        return false;
    }
    if (m_dissolveKnown != 0 && m_dissolveIndex == index)
        return true;
    m_dissolveIndex = index;
    m_dissolveKnown = 1;
    m_dissolveLast = 0;
    const int32_t off = 0;
    set->SetConstant(index, kParameterBool, 1, &off);
    return true;
}

void CQMGLEffectShader::SetDepthOfFieldParameter(const float* camera, float viewportHeight)
{
    CShaderParameterSet* set = GetOwnSet();
    if (camera == nullptr || set == nullptr)
        return;
    const float fov = camera[19 * 4 + 2];
    const float v = camera[20 * 4 + 3];
    const float d = viewportHeight * v / (2.0f * std::tan(fov / 2.0f));
    const float dx = camera[4] - camera[0];
    const float dy = camera[5] - camera[1];
    const float dz = camera[6] - camera[2];
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    const float dof[2] = {length > 0.0f ? d / length : 0.0f, d};
    set->SetFloatVector(kEffectDepthOfField, kParameterFloat2, dof);
}

void CQMGLEffectShader::SetExtraParametersEnabled(bool on)
{
    const bool enabled = (m_effectFlags & kEffectExtraParameters) != 0;
    if (on && !enabled) {
        m_effectFlags |= kEffectExtraParameters;
        RecomputeExtraParameterMasks();
    } else if (!on && enabled) {
        m_effectFlags &= ~kEffectExtraParameters;
        std::memset(m_extraMask, 0, sizeof(m_extraMask));
    }
}

}  // namespace qmgl

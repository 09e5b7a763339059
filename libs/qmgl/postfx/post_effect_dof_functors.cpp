#include "qmgl/postfx/post_effect_dof_functors.h"

#include <cmath>
#include <cstring>

#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/target_stack_entry.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/postfx/post_effect_instance.h"
#include "qmgl/postfx/post_effect_package.h"
#include "qmgl/postfx/post_effect_parameter_set.h"
#include "qmgl/postfx/post_effect_target_pool.h"
#include "qmgl/postfx/post_effect_vertex_program.h"

namespace qmgl {
namespace {

// The package's lookup-texture target and the camera semantics (one float each).
constexpr char kWeightTarget[] = "texWeight";
constexpr uint32_t kDofFloatType = 21;
constexpr const char* kCameraSemantics[5] = {"CAMERA_PARAM_EYE_TO_AT_LENGTH", "CAMERA_PARAM_FOV",
                                             "CAMERA_PARAM_APERTURE", "CAMERA_PARAM_NEAR", "CAMERA_PARAM_FAR"};
// Lookup textures are dynamic (access 1) so that locking them maps them.
constexpr int32_t kLutAccess = 1;
// Formats whose texels are one byte.
constexpr int32_t kAlphaFormat = 15;
constexpr int32_t kAlphaFormatAlias = 24;
// Keeps the view depth and the sharpness finite.
constexpr float kDepthBias = 0.00001f;
// Additive blend of the hexagon's passes.
constexpr uint32_t kHexBlend = 0x00111100u;
// A third of a turn, and the weight of each of the three added directions.
constexpr float kThirdTurn = 2.0943952f;
constexpr float kHexDegreesToRadians = 0.017453292f;
constexpr uint32_t kOneThird = 0x3EAAAAABu;
// The hexagon's eight sample positions along a direction.
constexpr float kHexSteps[8] = {0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f};

// Engine formats the lookup textures are made in, from the target's format.
int32_t LutFormat(uint32_t format)
{
    switch (format) {
    case 9:
        return 0;
    case 10:
        return 1;
    case 24:
        return 15;
    default:
        return static_cast<int32_t>(format);
    }
}

bool ReadCameraValue(const CPostEffectParameterSet* parameters, const char* semantic, float* out)
{
    uint32_t size = 0, type = 0, count = 0;
    const void* value = parameters != nullptr ? parameters->GetValueBySemantic(semantic, &size, &type, &count)
                                              : nullptr;
    if (value == nullptr || type != kDofFloatType || size < 4)
        return false;
    std::memcpy(out, value, 4);
    return true;
}

}  // namespace

bool IsDepthOfFieldCameraValid(const S_DOF_CAMERA& camera)
{
    // A zero focal distance, field of view, clip plane or an empty clip range
    // makes every weight NaN: the table keeps its content instead.
    return camera.focalDistance != 0.0f && camera.fieldOfView != 0.0f && camera.nearClip != 0.0f &&
           camera.farClip != 0.0f && camera.farClip != camera.nearClip;
}

bool BuildDepthOfFieldWeights(uint8_t* texels, uint32_t count, uint32_t texelBytes, const S_DOF_CAMERA& camera,
                              float d0, float d1, float screenHeight)
{
    const float F = camera.focalDistance, n = camera.nearClip, f = camera.farClip;
    if (texels == nullptr || count == 0 || !IsDepthOfFieldCameraValid(camera))
        return false;
    if (!(d1 > d0)) {
        d0 = 0.0f;
        d1 = 1.0f;
    }
    const float t = std::tan(camera.fieldOfView * 0.5f);
    const float k = 1.0f / (d1 - d0);
    const float circleScale = screenHeight * camera.aperture / (F * 2.0f * t);
    for (uint32_t i = 0; i < count; ++i) {
        // One texel maps to the near plane alone.
        const float x = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.0f;
        const float z = 1.0f / ((n - f) / (f * n) * k * x + (k * d0 * (f - n) / f + 1.0f) / n) + kDepthBias;
        const float c = std::fabs(1.0f - F / z) * circleScale;
        float m = 1.0f / (c + kDepthBias);
        if (!(m < 1.0f))
            m = m >= 1.0f ? 1.0f : 0.0f;
        if (m < 0.0f)
            m = 0.0f;
        const float s = z - F > 0.0f ? 1.0f : -1.0f;
        float v = ((1.0f - m) * 0.5f * s + 0.5f) * 255.0f;
        if (!(v >= 0.0f))
            v = 0.0f;
        if (v > 255.0f)
            v = 255.0f;
        std::memset(texels + uint64_t{i} * texelBytes, static_cast<int>(static_cast<uint8_t>(v)), texelBytes);
    }
    return true;
}

// --- merge -----------------------------------------------------------------------------------

CPostEffectFunctorDOFMerge::~CPostEffectFunctorDOFMerge()
{
    for (CTexture*& texture : m_lutTextures) {
        if (texture != nullptr)
            texture->ReleaseReference();
        texture = nullptr;
    }
}

bool CPostEffectFunctorDOFMerge::Initialize(CPostEffectInstance*, CPostEffectPackage* package,
                                            CPostEffectTargetPool*, CGraphicsDevice* device)
{
    S_POST_EFFECT_TARGET_SIZE size;
    if (package == nullptr || device == nullptr || !GetWeightTargetSize(package, &size))
        return true;
    const int32_t format = GetLutFormat(size.format);
    for (CTexture*& texture : m_lutTextures) {
        if (texture != nullptr)
            texture->ReleaseReference();
        texture = device->CreateTexture2D(static_cast<int32_t>(size.baseWidth), static_cast<int32_t>(size.baseHeight),
                                          1, format, kLutAccess);
    }
    return m_lutTextures[0] != nullptr && m_lutTextures[1] != nullptr;
}

bool CPostEffectFunctorDOFMerge::GetWeightTargetSize(const CPostEffectPackage* package,
                                                     S_POST_EFFECT_TARGET_SIZE* size) const
{
    return package->GetRenderTargetSizeByName(kWeightTarget, size);
}

int32_t CPostEffectFunctorDOFMerge::GetLutFormat(uint32_t format) const { return LutFormat(format); }

const char* CPostEffectFunctorDOFMerge::GetWeightParameterName() const { return kWeightTarget; }

CTexture* CPostEffectFunctorDOFMerge::GetSceneOutput(CPostEffectPackage*)
{
    return GetTableTextureBySemantic(this, kInputSceneSemantic);
}

float CPostEffectFunctorDOFMerge::GetBlurScreenHeight(CGraphicsDevice* device, CPostEffectPackage* package) const
{
    int32_t width = device->GetOutputWidth();
    int32_t height = device->GetOutputHeight();
    package->GetScreenSize(&width, &height);
    return static_cast<float>(height);
}

bool CPostEffectFunctorDOFMerge::PrepareWeights(CPostEffectParameterSet* parameters, CGraphicsDevice* device,
                                                CPostEffectPackage* package)
{
    CTexture* lut = m_lutTextures[m_lutIndex];
    if (lut != nullptr) {
        float values[5];
        for (int n = 0; n < 5; ++n) {
            if (!ReadCameraValue(parameters, kCameraSemantics[n], &values[n]))
                return false;
        }
        const S_DOF_CAMERA camera{values[0], values[1], values[2], values[3], values[4]};
        const uint32_t count = m_lutTextures[0]->Record().width;
        const int32_t format = lut->Record().EngineFormat();
        const uint32_t texelBytes = format == kAlphaFormat || format == kAlphaFormatAlias ? 1 : 4;
        const S_VIEWPORT viewport = device->GetViewport(0);
        // Checked first, so that a refused camera leaves the texture as it was.
        if (!IsDepthOfFieldCameraValid(camera))
            return false;
        uint8_t* texels = nullptr;
        const uint32_t pitch = lut->LockSurface(&texels, 0, 3);
        if (texels == nullptr)
            return false;
        const uint32_t written = count <= pitch / texelBytes ? count : pitch / texelBytes;
        BuildDepthOfFieldWeights(texels, written, texelBytes, camera, viewport.minDepth, viewport.maxDepth,
                                 GetBlurScreenHeight(device, package));
        lut->UnlockSurface(0);
        if (parameters == nullptr || !parameters->SetTexture(GetWeightParameterName(), &lut->Record()))
            return false;
    }
    m_savedWrite = GetTargetWriteFlags(device, 0);
    SetTargetWriteFlags(device, 0, S_WRITE_FLAGS{0, 1});
    return true;
}

bool CPostEffectFunctorDOFMerge::DrawIntoScene(CPostEffectParameterSet* parameters, CGraphicsDevice* device,
                                               CPostEffectPackage* package)
{
    CTexture* scene = GetSceneOutput(package);
    if (!package->BeginEntryWithTarget(this, static_cast<uint32_t>(GetPassIndex()),
                                       static_cast<uint32_t>(GetEntryIndex()), scene, false))
        return false;
    SetTargets(parameters, device, package);
    package->ApplyParameters(parameters);
    const bool bound = package->BindTextures(GetTextureTable());
    package->SetRects(nullptr, nullptr);
    package->CommitEntry();
    package->DrawEntry();
    const bool ended = package->EndEntry();
    return bound && ended;
}

bool CPostEffectFunctorDOFMerge::Execute(CPostEffectParameterSet* parameters, CGraphicsDevice* device,
                                         CPostEffectPackage* package)
{
    if (device == nullptr || package == nullptr || !PrepareWeights(parameters, device, package) ||
        !DrawIntoScene(parameters, device, package))
        return false;
    m_lutIndex = 1 - m_lutIndex;
    SetTargetWriteFlags(device, 0, m_savedWrite);
    return true;
}

// --- hexagonal blur --------------------------------------------------------------------------

CPostEffectFunctorRenderHexDOF::~CPostEffectFunctorRenderHexDOF()
{
    for (CTexture*& texture : m_tempTextures) {
        if (texture != nullptr)
            texture->ReleaseReference();
        texture = nullptr;
    }
}

void CPostEffectFunctorRenderHexDOF::SetArguments(const float* arguments)
{
    m_secondOutputId = TruncateArgument(arguments[0]);
    m_sourceIdA = TruncateArgument(arguments[1]);
    m_sourceIdB = TruncateArgument(arguments[2]);
}

bool CPostEffectFunctorRenderHexDOF::Initialize(CPostEffectInstance*, CPostEffectPackage*,
                                                CPostEffectTargetPool* pool, CGraphicsDevice*)
{
    const CTexture* source = GetTableTexture(this, m_sourceIdA);
    if (pool == nullptr || source == nullptr)
        return false;
    const S_TEXTURE& record = source->Record();
    for (uint32_t n = 0; n < GetTempTextureCount() && n < 8; ++n) {
        CTexture* texture = pool->Acquire(record.width, record.height, record.EngineFormat(), record.IsSrgb(), true,
                                          0, kPostEffectScratchKind);
        if (texture == nullptr)
            return false;
        if (m_tempTextures[n] != nullptr)
            m_tempTextures[n]->ReleaseReference();
        m_tempTextures[n] = texture;
    }
    return true;
}

CTexture* CPostEffectFunctorRenderHexDOF::GetOutput(CPostEffectPackage* package) const
{
    return GetTableTexture(this, GetEntryTargetId(this, package));
}

CTexture* CPostEffectFunctorRenderHexDOF::GetSecondOutput() const
{
    return GetTableTexture(this, m_secondOutputId);
}

void CPostEffectFunctorRenderHexDOF::SetBlendOverride(CPostEffectPackage* package, uint8_t enable,
                                                      uint32_t blendWord)
{
    package->SetBlendOverride(enable, blendWord);
}

bool CPostEffectFunctorRenderHexDOF::PreRender(CPostEffectParameterSet*, CGraphicsDevice* device,
                                               CPostEffectPackage*)
{
    m_savedMasks[0] = GetTargetWriteFlags(device, 0);
    m_savedMasks[1] = GetTargetWriteFlags(device, 1);
    SetTargetWriteFlags(device, 1, m_savedMasks[0]);
    return true;
}

bool CPostEffectFunctorRenderHexDOF::PostRender(CPostEffectParameterSet*, CGraphicsDevice* device,
                                                CPostEffectPackage*)
{
    SetTargetWriteFlags(device, 1, m_savedMasks[1]);
    return true;
}

bool CPostEffectFunctorRenderHexDOF::Render(CPostEffectParameterSet* parameters, CGraphicsDevice*,
                                            CPostEffectPackage* package)
{
    if (package == nullptr)
        return false;
    for (const auto& [semantic, field] : {std::pair<const char*, float*>{"HEX_DOF_PARAM_INCLINATION", &m_inclination},
                                          std::pair<const char*, float*>{"HEX_DOF_PARAM_SCALE", &m_scale}}) {
        uint32_t size = 0, type = 0, count = 0;
        const void* value =
            parameters != nullptr ? parameters->GetValueBySemantic(semantic, &size, &type, &count) : nullptr;
        if (value == nullptr)
            continue;
        if (type != kDofFloatType || size < 4)
            return false;
        std::memcpy(field, value, 4);
    }
    CTexture* a = GetTableTexture(this, m_sourceIdA);
    CTexture* b = GetTableTexture(this, m_sourceIdB);
    if (a == nullptr)
        return false;
    const float width = static_cast<float>(a->Record().width);
    const float height = static_cast<float>(a->Record().height);
    const float a0 = m_inclination * kHexDegreesToRadians;
    const uint32_t pass = static_cast<uint32_t>(GetPassIndex());
    const uint32_t entry = static_cast<uint32_t>(GetEntryIndex());
    const S_POST_EFFECT_ENTRY* object = package->GetEntry(package->GetEntryIndex(pass, entry));
    for (uint32_t j = 0; j < 3; ++j) {
        CTexture* inputs[2] = {a, b};
        for (uint32_t k = 0; k < 2; ++k) {
            const float angle = static_cast<float>(j) * kThirdTurn + a0 + static_cast<float>(k) * kThirdTurn;
            CTexture* outputs[2] = {m_tempTextures[0], m_tempTextures[1]};
            if (k == 1) {
                outputs[0] = GetOutput(package);
                outputs[1] = GetSecondOutput();
            }
            const float du = std::sin(angle) / width, dv = std::cos(angle) / height;
            float offsets[4][4];
            for (uint32_t q = 0; q < 8; ++q) {
                offsets[q / 2][(q % 2) * 2] = du * kHexSteps[q] * m_scale;
                offsets[q / 2][(q % 2) * 2 + 1] = dv * kHexSteps[q] * m_scale;
            }
            SetBlendOverride(package, 1, kHexBlend);
            if (!package->BeginEntry(this, pass, entry, outputs, 2, k == 0 || j == 0))
                return false;
            if (object != nullptr && object->vertexProgram != nullptr)
                object->vertexProgram->SetOffsets(&offsets[0][0], 4);
            uint32_t weightBits = k == 1 ? kOneThird : 0x3F800000u;
            float weight;
            std::memcpy(&weight, &weightBits, sizeof(weight));
            if (!package->SetConstantBySemantic("HEX_DOF_PARAM_RENDER_WEIGHT", &weight, sizeof(weight))) {
                // The begin's targets are popped again.
                package->EndEntry();
                return false;
            }
            package->ApplyParameters(parameters);
            if (inputs[0] != nullptr && m_sourceIdA >= 0)
                package->SetBinding(static_cast<uint32_t>(m_sourceIdA), &inputs[0]->Record());
            if (inputs[1] != nullptr && m_sourceIdB >= 0)
                package->SetBinding(static_cast<uint32_t>(m_sourceIdB), &inputs[1]->Record());
            package->SetRects(nullptr, nullptr);
            package->CommitEntry();
            package->DrawEntry();
            package->EndEntry();
            inputs[0] = outputs[0];
            inputs[1] = outputs[1];
        }
    }
    return Finish();
}

}  // namespace qmgl

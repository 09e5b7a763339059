// The GPU particle manager's shader set: which program each stage and
// particle type runs, the constant names of each handle record in order,
// and the neutral volume texture that stands in for an absent volume field.
#include <cstdint>
#include <cstring>

#include "qmgl/device/graphics_device.h"
#include "qmgl/device/shader_program.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/effect/gpu/gpu_particle_programs.h"
#include "qmgl/effect/particle/models/gpu_particle_manager.h"

namespace qmgl {
namespace {

constexpr int32_t kNoProgram = -1;
constexpr int32_t kVolumeFormatFourChannel32 = 1;
constexpr int32_t kVolumeLockWrite = 1;

const char* const kInitializeNames[] = {"nMaxParticleNum", "nCounterOffset", "prototype"};
const char* const kEmitNames[] = {"nMaxParticleNum", "nCreateNum",
                                  "nStartIndex",     "nSourceAddress",
                                  "nFactoryAddress", "nParticleManagerAddress",
                                  "nRandomNumber"};
const char* const kEmitMainNames[] = {"nMaxMainParticleNum", "nMainParticleManagerAddress", "nCounterOffset",
                                      "fProbability"};
const char* const kScreenEmitNames[] = {
    "nMaxParticleNum",  "nCounterOffset",  "vScreenSize",             "vRecipScreenSize", "fProbabilityScale",
    "nSourceAddress",   "nFactoryAddress", "nParticleManagerAddress", "matC2W",           "nDepthFormat",
    "vDDot",            "vDPort",          "nRandomNumber"};
const char* const kUpdateNames[] = {"nMaxParticleNum",       "dt",
                                    "nParticleManagerAddress", "vViewZ",
                                    "fFadeParam",            "fAlphaScaleParam",
                                    "matP2W",                "matW2P",
                                    "matVelocity",           "fSubDistance",
                                    "vVolumeFieldAabbScale", "vVolumeFieldAabbOffset"};
const char* const kMainUpdateExtraNames[] = {"nMaxMainParticleNum", "nMainParticleManagerAddress"};
const char* const kDepthCollisionNames[] = {"nMaxParticleNum", "dt",     "nParticleManagerAddress", "matW2V",
                                            "matV2W",          "matW2C", "vDDot",                   "nDepthFormat",
                                            "nNormalFormat",   "nTexSize"};
const char* const kIndirectArgsNames[] = {"nIndirectOffset", "nMeshData"};
const char* const kVertexBuildNames[] = {"nMaxParticleNum",       "nIndirectOffset",       "matW2C",
                                         "vecCameraClipScale",    "matLookAt",             "clrSpriteNormal",
                                         "clrSpriteTangent",      "clrSpriteVolumeNormal", "clrSpriteVolumeNormal2",
                                         "clrSpriteDir",          "nInstanceNum",          "vecBounding"};
const char* const kLightNames[] = {"nMaxParticleNum",     "nParticleManagerAddress",
                                   "nMaxMainParticleNum", "nMainParticleManagerAddress",
                                   "nExAttrFlags",        "nExAttrNum",
                                   "nAttType",            "fOccRate",
                                   "vScatterAttr",        "fAutoHDRScaleExposure",
                                   "nStartIndex"};

static_assert(sizeof(kUpdateNames) / sizeof(kUpdateNames[0]) == kGpuUpdateHandleCount);

// The program of a per-type stage, or kNoProgram. Types 0 and 1 share the
// bytes of every stage but the vertex build.
int32_t SharedProgram(int32_t type, int32_t first)
{
    switch (type) {
    case 0:
    case 1: return first;
    case 2: return first + 1;
    case 7: return first + 2;
    default: return kNoProgram;
    }
}

int32_t MainProgram(int32_t type, int32_t first)
{
    return type == 10 ? first : type == 11 ? first + 1 : kNoProgram;
}

int32_t EmitProgram(int32_t type)
{
    const int32_t shared = SharedProgram(type, kGpuProgramEmit01);
    return shared != kNoProgram ? shared : MainProgram(type, kGpuProgramEmit10);
}

int32_t VertexBuildProgram(int32_t type)
{
    switch (type) {
    case 0: return kGpuProgramVertexBuild0;
    case 1: return kGpuProgramVertexBuild1;
    case 2: return kGpuProgramVertexBuild2;
    case 7: return kGpuProgramVertexBuild7;
    default: return kNoProgram;
    }
}

template <uint32_t N>
void LookUp(const CComputeProgram* shader, const char* const (&names)[N], uint32_t* handles)
{
    for (uint32_t i = 0; i < N; ++i)
        handles[i] = shader->FindConstant(names[i]);
}

CComputeProgram* MakeProgram(CGraphicsDevice* device, int32_t program)
{
    const S_SHADER_BYTECODE code = GetGpuParticleProgramBytecode(static_cast<uint32_t>(program));
    return code.bytes != nullptr ? device->CreateComputeShader(code.bytes, code.size) : nullptr;
}

void ReleaseProgram(CComputeProgram** shader)
{
    if (*shader != nullptr)
        (*shader)->ReleaseReference();
    *shader = nullptr;
}

}  // namespace

bool GpuParticleTypeHasShaders(int32_t type)
{
    return EmitProgram(type) != kNoProgram;
}

bool CGpuParticleManager::Initialize()
{
    return CreateShaders() && CreateNullVolumeTexture();
}

bool CGpuParticleManager::CreateShaders()
{
    S_GPU_PARTICLE_SHADERS& s = m_shaders;
    if ((s.initializeShader = MakeProgram(m_device, kGpuProgramInitialize)) == nullptr)
        return false;
    LookUp(s.initializeShader, kInitializeNames, s.initializeHandles);
    for (int32_t type = 0; type < kGpuParticleTypes; ++type) {
        const int32_t program = EmitProgram(type);
        if (program == kNoProgram)
            continue;
        if ((s.emitShaders[type] = MakeProgram(m_device, program)) == nullptr)
            return false;
        LookUp(s.emitShaders[type], kEmitNames, s.emitHandles[type]);
        LookUp(s.emitShaders[type], kEmitMainNames, s.emitMainHandles[type]);
    }
    for (int32_t type = 0; type < kGpuParticleTypes; ++type) {
        const int32_t program = SharedProgram(type, kGpuProgramScreenEmit01);
        if (program == kNoProgram)
            continue;
        if ((s.screenEmitShaders[type] = MakeProgram(m_device, program)) == nullptr)
            return false;
        LookUp(s.screenEmitShaders[type], kScreenEmitNames, s.screenEmitHandles[type]);
    }
    for (int32_t type = 0; type < kGpuParticleTypes; ++type) {
        const int32_t program = MainProgram(type, kGpuProgramMainUpdate10);
        if (program == kNoProgram)
            continue;
        if ((s.mainUpdateShaders[type] = MakeProgram(m_device, program)) == nullptr)
            return false;
        LookUp(s.mainUpdateShaders[type], kUpdateNames, s.mainUpdateHandles[type]);
        LookUp(s.mainUpdateShaders[type], kMainUpdateExtraNames, s.mainUpdateExtraHandles[type]);
    }
    for (int32_t variant = 0; variant < kGpuUpdateVariants; ++variant) {
        for (int32_t type = 0; type < kGpuParticleTypes; ++type) {
            const int32_t program = SharedProgram(type, kGpuProgramUpdateCamera01 + 3 * variant);
            if (program == kNoProgram)
                continue;
            CComputeProgram*& shader = s.updateShaders[variant][type];
            if ((shader = MakeProgram(m_device, program)) == nullptr)
                return false;
            LookUp(shader, kUpdateNames, s.updateHandles[variant * kGpuParticleTypes + type]);
        }
    }
    if ((s.depthCollisionShader = MakeProgram(m_device, kGpuProgramDepthCollision)) == nullptr)
        return false;
    LookUp(s.depthCollisionShader, kDepthCollisionNames, s.depthCollisionHandles);
    if ((s.indirectArgsShader = MakeProgram(m_device, kGpuProgramIndirectArgs)) == nullptr)
        return false;
    LookUp(s.indirectArgsShader, kIndirectArgsNames, s.indirectArgsHandles);
    for (int32_t type = 0; type < kGpuParticleTypes; ++type) {
        const int32_t program = VertexBuildProgram(type);
        if (program == kNoProgram)
            continue;
        if ((s.vertexBuildShaders[type] = MakeProgram(m_device, program)) == nullptr)
            return false;
        LookUp(s.vertexBuildShaders[type], kVertexBuildNames, s.vertexBuildHandles[type]);
    }
    for (int32_t type = 0; type < kGpuParticleTypes; ++type) {
        const int32_t program = MainProgram(type, kGpuProgramLight10);
        if (program == kNoProgram)
            continue;
        if ((s.lightShaders[type] = MakeProgram(m_device, program)) == nullptr)
            return false;
        LookUp(s.lightShaders[type], kLightNames, s.lightHandles[type]);
    }
    s.countClearShader = MakeProgram(m_device, kGpuProgramCountClear);
    return s.countClearShader != nullptr;
}

bool CGpuParticleManager::CreateNullVolumeTexture()
{
    m_nullVolumeTexture = m_device->CreateVolumeTexture(1, 1, 1, 1, kVolumeFormatFourChannel32, 0);
    if (m_nullVolumeTexture == nullptr)
        return false;
    uint32_t rowPitch = 0;
    uint32_t depthPitch = 0;
    uint8_t* texel = m_nullVolumeTexture->LockMip(0, kVolumeLockWrite, nullptr, &rowPitch, &depthPitch);
    if (texel == nullptr)
        return false;
    const uint32_t zero = 0;
    std::memcpy(texel, &zero, sizeof(zero));
    m_nullVolumeTexture->UnlockMip(0);
    return true;
}

void CGpuParticleManager::ReleaseShaders()
{
    S_GPU_PARTICLE_SHADERS& s = m_shaders;
    for (int32_t type = 0; type < kGpuParticleTypes; ++type) {
        ReleaseProgram(&s.emitShaders[type]);
        ReleaseProgram(&s.screenEmitShaders[type]);
        ReleaseProgram(&s.mainUpdateShaders[type]);
        for (auto& variant : s.updateShaders)
            ReleaseProgram(&variant[type]);
        ReleaseProgram(&s.vertexBuildShaders[type]);
        ReleaseProgram(&s.lightShaders[type]);
    }
    ReleaseProgram(&s.initializeShader);
    ReleaseProgram(&s.depthCollisionShader);
    ReleaseProgram(&s.indirectArgsShader);
    ReleaseProgram(&s.countClearShader);
    if (m_nullVolumeTexture != nullptr)
        m_nullVolumeTexture->ReleaseReference();
    m_nullVolumeTexture = nullptr;
}

}  // namespace qmgl

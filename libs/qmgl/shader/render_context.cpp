// The render context's creation: the single instance, the six built-in
// parameter tables, the default camera and light view, and the storage area
// bound to the non-inline parameters.
#include "qmgl/shader/render_context.h"

#include <cmath>
#include <cstring>
#include <new>

#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/shader/shader_tags.h"

namespace qmgl {
namespace {

// Stage bits of the tables: vertex, pixel, hull, domain, geometry, compute.
constexpr uint8_t V = 1, P = 2, H = 4, D = 8, G = 16, C = 32;
constexpr uint8_t kFloat = kParameterFloat, kFloat4 = kParameterFloat4, kInt = kParameterInt,
                  kBool = kParameterBool, kMatrix = kParameterMatrix;

const S_SHADER_PARAMETER_DESC kTransform[] = {
    {"mL2W", V, kFloat4, kL2WRows},
    {"mW2P", V | P | H | D | G, kMatrix, 0},
    {"mW2S", V | P | D, kMatrix, 4},
    {"mP2S", V | P, kMatrix, 4},
    {"mL2WPrev", V, kFloat4, kL2WRows},
};
const S_SHADER_PARAMETER_DESC kMaterial[] = {
    {"cDiff", V | P, kFloat4, 0},    {"cAmb", V | P, kFloat4, 0},    {"cSpec", V | P, kFloat4, 0},
    {"cEmis", V | P, kFloat4, 0},    {"vDiffSrc", V | P, kFloat4, 0}, {"vMatSrc", V | P, kFloat4, 0},
    {"bSpec", V | P, kBool, 0},
};
const S_SHADER_PARAMETER_DESC kLight[] = {
    {"ambLit", V | P | C, kFloat4, 0},     {"fog", V | P | G | C, kFloat4, 0},   {"cFog", V | P | C, kFloat4, 0},
    {"litDir", V | P | G | C, kFloat4, 24}, {"litPos", V | P | C, kFloat4, 16}, {"litCol", V | P | C, kFloat4, 32},
    {"litAmb", V | P | C, kFloat4, 24},    {"litAtt", V | P | C, kFloat4, 16}, {"litCos", V | P | C, kFloat4, 8},
    {"litOcc", P | C, kFloat4, 6},
};
// Light-set parameters from "litDir" on are sent directly by the light constants.
constexpr int32_t kFirstDirectLight = 3;
const S_SHADER_PARAMETER_DESC kEye[] = {
    {"vEye", V | P | H | D | G | C, kFloat4, 0},
    {"vCamD", V | P, kFloat4, 0},
};
const S_SHADER_PARAMETER_DESC kLightArrays[] = {
    {"DirLit", 0, kFloat4, 16}, {"PointLit", 0, kFloat4, 32}, {"SpotLit", 0, kFloat4, 48},
    {"HemiLit", 0, kFloat4, 24}, {"MainLit", 0, kFloat4, 6},
};
const S_SHADER_PARAMETER_DESC kSelectable[] = {
    {"mL2P", V, kMatrix, 0},          {"mL2WT", V, kFloat4, 3},         {"bSkin", V, kBool, 3},
    {"nBLoop", V, kInt, 0},           {"wmask", V, kFloat4, 2},         {"nStageNum", V | P, kFloat, 0},
    {"texIdx", V | P, kFloat4, 3},    {"texBlend", P, kFloat4, 21},     {"vSpMap", P, kFloat4, 0},
    {"vSAMap", P, kFloat4, 0},        {"bSM", P, kBool, 3},             {"bMatIdx", V, kFloat, 0},
    {"bNN", V, kBool, 0},             {"vCtrl", V, kFloat4, 1},         {"txTrs01", V, kFloat4, 0},
    {"txTrs23", V, kFloat4, 0},       {"txTrs45", V, kFloat4, 0},       {"txTrs67", V, kFloat4, 0},
    {"vDithAlp", P, kFloat4, 0},      {"nDirLit", V | P, kInt, 0},      {"nPtLit", V | P, kInt, 0},
    {"nSpotLit", V | P, kInt, 0},     {"nHemiLit", V | P, kInt, 0},     {"nSSLoop", P, kInt, 0},
    {"jitter", P, kFloat4, 0},        {"Scat", V | P | G | C, kFloat4, 4}, {"sdplane", P, kFloat4, 0},
    {"scSM", P, kFloat4, 0},          {"scSM2", P, kFloat4, 0},         {"vLPlane", P, kFloat4, 12},
    {"vTimer", 0, kFloat4, 0},        {"vS2VZ", P, kFloat4, 0},         {"vSMDF", P, kFloat4, 0},
    {"vSMOf", P, kFloat4, 4},         {"vCbW2S", V | P, kFloat4, 2},    {"mWV", V | P | C, kFloat4, 3},
    {"vATest", P, kFloat, 0},         {"vS2LZ", P, kFloat4, 8},         {"fLSize", P, kFloat, 0},
    {"scSMD", P, kFloat4, 4},         {"scSM2D", P, kFloat4, 4},        {"nSFilter", P, kInt, 0},
    {"fogParam1For3PL", V | P, kFloat4, 0}, {"fogParam2For3PL", P, kFloat4, 0},
};

template <size_t N>
constexpr S_SHADER_PARAMETER_TABLE TableOf(const S_SHADER_PARAMETER_DESC (&entries)[N])
{
    return S_SHADER_PARAMETER_TABLE{nullptr, 0, static_cast<uint32_t>(N), entries};
}
const S_SHADER_PARAMETER_TABLE kTables[6] = {TableOf(kTransform), TableOf(kMaterial),   TableOf(kLight),
                                             TableOf(kEye),       TableOf(kSelectable), TableOf(kLightArrays)};
static_assert(sizeof(kSelectable) / sizeof(kSelectable[0]) == 44, "the selectable set has 44 parameters");

// Bytes of each set in the block (the selectable set with its header).
uint64_t SetBytes(uint32_t n)
{
    return n == kSetSelectable ? CSelectableParameterSet::SizeFor(&kTables[n]) : CShaderParameterSet::SizeFor(&kTables[n]);
}

constexpr uint64_t AlignTo16(uint64_t bytes) { return (bytes + 15) & ~15ull; }

uint64_t BlockBytes()
{
    uint64_t bytes = AlignTo16(sizeof(CRenderContext));
    for (uint32_t n = 0; n < 6; ++n)
        bytes += SetBytes(n);
    return bytes + sizeof(S_RENDER_CONTEXT_STORAGE);
}

Math::Matrix44 IdentityMatrix()
{
    Math::Matrix44 m;
    m.r[0] = {1, 0, 0, 0};
    m.r[1] = {0, 1, 0, 0};
    m.r[2] = {0, 0, 1, 0};
    m.r[3] = {0, 0, 0, 1};
    return m;
}

Math::Vector4 Normalize3(Math::Vector4 v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0.0f ? Math::Vector4{v.x / length, v.y / length, v.z / length, 0.0f} : v;
}

using Math::Cross3;
using Math::Dot3;

// The right-handed look-at view: a look-to view along eye - target.
Math::Matrix44 LookAtRightHanded(const Math::Vector4& eye, const Math::Vector4& target, const Math::Vector4& up)
{
    const Math::Vector4 z = Normalize3({eye.x - target.x, eye.y - target.y, eye.z - target.z, 0.0f});
    const Math::Vector4 x = Normalize3(Cross3(up, z));
    const Math::Vector4 y = Cross3(z, x);
    Math::Matrix44 m;
    m.r[0] = {x.x, y.x, z.x, 0.0f};
    m.r[1] = {x.y, y.y, z.y, 0.0f};
    m.r[2] = {x.z, y.z, z.z, 0.0f};
    m.r[3] = {-Dot3(x, eye), -Dot3(y, eye), -Dot3(z, eye), 1.0f};
    return m;
}

Math::Matrix44 PerspectiveRightHanded(float fieldOfView, float aspect, float nearPlane, float farPlane)
{
    const float yScale = 1.0f / std::tan(fieldOfView / 2.0f);
    Math::Matrix44 m;
    m.r[0] = {yScale / aspect, 0, 0, 0};
    m.r[1] = {0, yScale, 0, 0};
    m.r[2] = {0, 0, farPlane / (nearPlane - farPlane), -1.0f};
    m.r[3] = {0, 0, nearPlane * farPlane / (nearPlane - farPlane), 0};
    return m;
}

// The single instance; read and written only inside the reference-count lock.
CRenderContext* s_instance = nullptr;

}  // namespace

CRenderContext* CRenderContext::Create(CGraphicsDevice* device, IMemoryAllocator* allocator)
{
    EnterReferenceCountLock();
    // An instance whose count reached 0 is on its way out: build a new one.
    if (s_instance != nullptr && s_instance->m_referenceCount > 0) {
        ++s_instance->m_referenceCount;
        CRenderContext* instance = s_instance;
        LeaveReferenceCountLock();
        return instance;
    }
    if (allocator == nullptr) {
        CEngineContext* context = GetEngineContext();
        allocator = context != nullptr ? context->GetAllocator() : nullptr;
    }
    const uint64_t bytes = BlockBytes();
    void* block = allocator != nullptr && device != nullptr ? allocator->AllocateAligned(bytes, 16, &kShaderTag)
                                                            : nullptr;
    if (block == nullptr) {
        LeaveReferenceCountLock();
        return nullptr;
    }
    std::memset(block, 0, bytes);
    auto* context = new (block) CRenderContext;
    context->Initialise(device, allocator);
    context->m_referenceCount = 1;
    s_instance = context;
    LeaveReferenceCountLock();
    return context;
}

CRenderContext* CRenderContext::AcquireCurrent()
{
    EnterReferenceCountLock();
    CRenderContext* instance = s_instance != nullptr && s_instance->m_referenceCount > 0 ? s_instance : nullptr;
    if (instance != nullptr)
        ++instance->m_referenceCount;
    LeaveReferenceCountLock();
    return instance;
}

void CRenderContext::Initialise(CGraphicsDevice* device, IMemoryAllocator* allocator)
{
    CSafeResource::AddRef(device);
    m_device = device;
    m_list = device;
    m_allocator = allocator;

    S_CAMERA& camera = m_defaultCamera;
    camera.eye = {0, 0, 0, 1};
    camera.target = {0, 0, 1, 0};
    camera.up = {0, 1, 0, 0};
    camera.view = LookAtRightHanded(camera.eye, camera.target, camera.up);
    camera.rolledView = camera.view;
    camera.nearPlane = 0.01f;
    camera.farPlane = 1.0f;
    camera.fieldOfView = 0.7853982f;
    camera.aspect = 1.0f;
    camera.orthographicScale = 1.0f;
    camera.additionalValue = 2.0f;
    camera.projection = PerspectiveRightHanded(camera.fieldOfView, camera.aspect, camera.nearPlane, camera.farPlane);
    camera.viewProjection = Math::MatrixMultiply(camera.rolledView, camera.projection);
    m_defaultLightView.camera = &m_defaultCamera;
    m_lightView = &m_defaultLightView;

    auto* at = reinterpret_cast<uint8_t*>(this) + AlignTo16(sizeof(CRenderContext));
    for (uint32_t n = 0; n < 6; ++n) {
        if (n == kSetSelectable) {
            m_selectable = reinterpret_cast<CSelectableParameterSet*>(at);
            m_sets[n] = CSelectableParameterSet::Init(at, &kTables[n]);
        } else {
            m_sets[n] = new (at) CShaderParameterSet;
            m_sets[n]->Init(&kTables[n]);
        }
        at += SetBytes(n);
    }
    m_storage = new (at) S_RENDER_CONTEXT_STORAGE;
    S_RENDER_CONTEXT_STORAGE& storage = *m_storage;
    const Math::Matrix44 identity = IdentityMatrix();
    storage.l2wt = identity;
    storage.l2p = identity;
    storage.w2p = identity;
    for (int n = 0; n < 4; ++n) {
        storage.w2s[n] = identity;
        storage.p2s[n] = identity;
        storage.wv[n] = identity.r[n];
    }
    for (int n = 0; n < 3; ++n)
        storage.l2w[n] = identity.r[n];

    CShaderParameterSet& transform = *m_sets[kSetTransform];
    transform.SetValuePointer(kL2W, storage.l2w, sizeof(storage.l2w));
    transform.SetValuePointer(kW2P, &storage.w2p, sizeof(storage.w2p));
    transform.SetValuePointer(kW2S, storage.w2s, sizeof(storage.w2s));
    transform.SetArrayPointer(kP2S, storage.p2s, sizeof(storage.p2s));
    transform.SetValuePointer(kL2WPrev, storage.l2wPrev, sizeof(storage.l2wPrev));

    CShaderParameterSet& material = *m_sets[kSetMaterial];
    material.SetVector4(0, 1, 1, 1, 1);
    material.SetVector4(1, 1, 1, 1, 1);
    material.SetVector4(2, 0, 0, 0, 1);
    material.SetVector4(3, 0, 0, 0, 1);
    material.SetVector4(4, 0, 0, 1, 1);
    const int32_t zero[3] = {};
    material.SetFloatVector(6, kParameterBool, zero);

    CShaderParameterSet& light = *m_sets[kSetLight];
    for (int32_t index = kFirstDirectLight; index < light.GetParameterCount(); ++index)
        light.Records()[index].sourceMode = kSourceDirect;

    CShaderParameterSet& selectable = *m_sets[kSetSelectable];
    selectable.SetArrayPointer(kL2P, &storage.l2p, sizeof(storage.l2p));
    selectable.SetArrayPointer(kL2WT, &storage.l2wt, sizeof(storage.l2wt));
    selectable.SetScalarRange(kSkin, 0, 3, zero);
    selectable.SetFloatVector(kBoneLoop, kParameterInt, zero);
    selectable.SetValuePointer(kWeightMask, storage.wmask, sizeof(storage.wmask));
    selectable.SetValuePointer(kTexIdx, storage.texIdx, sizeof(storage.texIdx));
    selectable.SetValuePointer(kTexBlend, storage.texBlend, sizeof(storage.texBlend));
    selectable.SetScalarRange(kSM, 0, 3, zero);
    selectable.SetVector4(kJitter, 1, 1, 1, 1);
    selectable.SetValuePointer(kScat, storage.scat, sizeof(storage.scat));
    selectable.SetVector4(kTimer, 0, 0, 3600, 0);
    selectable.SetArrayPointer(kWV, storage.wv, sizeof(storage.wv));
}

uint32_t CRenderContext::ReleaseReference()
{
    EnterReferenceCountLock();
    const int32_t count = --m_referenceCount;
    if (count == 0 && s_instance == this)
        s_instance = nullptr;
    LeaveReferenceCountLock();
    if (count == 0)
        Destroy();
    return static_cast<uint32_t>(count);
}

void CRenderContext::Destroy()
{
    // Reached through CSafeResource::Release too: forget the instance here as
    // well, under the lock, unless a new one has taken its place.
    EnterReferenceCountLock();
    if (s_instance == this)
        s_instance = nullptr;
    LeaveReferenceCountLock();
    CGraphicsDevice* device = m_device;
    IMemoryAllocator* allocator = m_allocator;
    m_device = nullptr;
    SetProgramSet(nullptr);
    this->~CRenderContext();
    if (device != nullptr)
        CSafeResource::Release(device);
    allocator->Free(this);
}

}  // namespace qmgl

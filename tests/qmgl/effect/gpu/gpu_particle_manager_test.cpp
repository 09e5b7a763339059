// The GPU particle manager: its shader set and the handle records of every
// shader, failure and clean-up of its creation, the neutral volume texture
// and the frame camera's depth-decoding terms.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/shader_program.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/effect/particle/models/gpu_particle_manager.h"
#include "qmgl/model/camera_parameters.h"

namespace {

using qmgl::CComputeProgram;
using qmgl::CGpuParticleManager;
using qmgl::kGpuParticleTypes;
using qmgl::S_GPU_PARTICLE_SHADERS;

// Written out here rather than taken from the code, so that a record out of
// order shows up.
const std::vector<const char*> kEmit = {"nMaxParticleNum", "nCreateNum",      "nStartIndex",
                                        "nSourceAddress",  "nFactoryAddress", "nParticleManagerAddress",
                                        "nRandomNumber"};
const std::vector<const char*> kEmitMain = {"nMaxMainParticleNum", "nMainParticleManagerAddress", "nCounterOffset",
                                            "fProbability"};
const std::vector<const char*> kScreenEmit = {
    "nMaxParticleNum", "nCounterOffset",          "vScreenSize", "vRecipScreenSize", "fProbabilityScale",
    "nSourceAddress",  "nFactoryAddress",         "nParticleManagerAddress",         "matC2W",
    "nDepthFormat",    "vDDot",                   "vDPort",      "nRandomNumber"};
const std::vector<const char*> kUpdate = {"nMaxParticleNum", "dt",         "nParticleManagerAddress",
                                          "vViewZ",          "fFadeParam", "fAlphaScaleParam",
                                          "matP2W",          "matW2P",     "matVelocity",
                                          "fSubDistance",    "vVolumeFieldAabbScale", "vVolumeFieldAabbOffset"};
const std::vector<const char*> kVertexBuild = {"nMaxParticleNum",       "nIndirectOffset",    "matW2C",
                                               "vecCameraClipScale",    "matLookAt",          "clrSpriteNormal",
                                               "clrSpriteTangent",      "clrSpriteVolumeNormal",
                                               "clrSpriteVolumeNormal2", "clrSpriteDir",      "nInstanceNum",
                                               "vecBounding"};
const std::vector<const char*> kLight = {"nMaxParticleNum",  "nParticleManagerAddress", "nMaxMainParticleNum",
                                         "nMainParticleManagerAddress", "nExAttrFlags", "nExAttrNum",
                                         "nAttType",         "fOccRate",                "vScatterAttr",
                                         "fAutoHDRScaleExposure", "nStartIndex"};

// A scene texture: only its count matters here.
struct FakeTexture final : qmgl::CResource {
    void Destroy() override { destroyed = true; }
    bool destroyed = false;
};

constexpr int32_t kShaderTypes[] = {0, 1, 2, 7, 10, 11};
constexpr int32_t kSimulatedTypes[] = {0, 1, 2, 7};
constexpr int32_t kMainTypes[] = {10, 11};

// Every handle is the shader's own answer for the name at its position, and
// the names the shader declares give a handle.
void ExpectRecord(const CComputeProgram* shader, const uint32_t* handles, const std::vector<const char*>& names)
{
    ASSERT_NE(shader, nullptr);
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(handles[i], shader->FindConstant(names[i]));
    }
}

int32_t NonZero(const uint32_t* handles, size_t count)
{
    int32_t n = 0;
    for (size_t i = 0; i < count; ++i)
        n += handles[i] != 0 ? 1 : 0;
    return n;
}

class GpuParticleManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(rig.device, nullptr);
        m_baselineObjects = rig.hostDevice->LiveObjectCount();
        m_baselineBlocks = rig.allocator.LiveCount();
    }
    CGpuParticleManager* Make()
    {
        m_manager = CGpuParticleManager::Create(rig.device, &rig.allocator);
        return m_manager;
    }
    void TearDown() override
    {
        if (m_manager != nullptr)
            qmgl::CSafeResource::Release(m_manager);
    }

    devicetest::DeviceRig rig;
    CGpuParticleManager* m_manager = nullptr;
    uint32_t m_baselineObjects = 0;
    int32_t m_baselineBlocks = 0;
};

TEST_F(GpuParticleManagerTest, EveryHandleRecordFollowsItsNameOrder)
{
    ASSERT_NE(Make(), nullptr);
    const S_GPU_PARTICLE_SHADERS& s = m_manager->GetShaders();
    ExpectRecord(s.initializeShader, s.initializeHandles, {"nMaxParticleNum", "nCounterOffset", "prototype"});
    EXPECT_EQ(NonZero(s.initializeHandles, 3), 3);
    for (int32_t type : kShaderTypes) {
        SCOPED_TRACE(type);
        ExpectRecord(s.emitShaders[type], s.emitHandles[type], kEmit);
        ExpectRecord(s.emitShaders[type], s.emitMainHandles[type], kEmitMain);
        EXPECT_EQ(NonZero(s.emitHandles[type], 7), 7);
    }
    for (int32_t type : kSimulatedTypes) {
        SCOPED_TRACE(type);
        EXPECT_EQ(NonZero(s.emitMainHandles[type], 4), 0) << "only the main-particle emits take them";
        ExpectRecord(s.screenEmitShaders[type], s.screenEmitHandles[type], kScreenEmit);
        EXPECT_EQ(NonZero(s.screenEmitHandles[type], 13), 13);
        for (int32_t variant = 0; variant < qmgl::kGpuUpdateVariants; ++variant)
            ExpectRecord(s.updateShaders[variant][type], s.updateHandles[variant * kGpuParticleTypes + type], kUpdate);
        ExpectRecord(s.vertexBuildShaders[type], s.vertexBuildHandles[type], kVertexBuild);
    }
    for (int32_t type : kMainTypes) {
        SCOPED_TRACE(type);
        EXPECT_EQ(NonZero(s.emitMainHandles[type], 4), 4);
        ExpectRecord(s.mainUpdateShaders[type], s.mainUpdateHandles[type], kUpdate);
        ExpectRecord(s.mainUpdateShaders[type], s.mainUpdateExtraHandles[type],
                     {"nMaxMainParticleNum", "nMainParticleManagerAddress"});
        EXPECT_EQ(NonZero(s.mainUpdateExtraHandles[type], 2), 2);
        ExpectRecord(s.lightShaders[type], s.lightHandles[type], kLight);
        EXPECT_EQ(NonZero(s.lightHandles[type], 11), 11);
    }
    ExpectRecord(s.depthCollisionShader, s.depthCollisionHandles,
                 {"nMaxParticleNum", "dt", "nParticleManagerAddress", "matW2V", "matV2W", "matW2C", "vDDot",
                  "nDepthFormat", "nNormalFormat", "nTexSize"});
    EXPECT_EQ(NonZero(s.depthCollisionHandles, 10), 10);
    ExpectRecord(s.indirectArgsShader, s.indirectArgsHandles, {"nIndirectOffset", "nMeshData"});
    EXPECT_EQ(NonZero(s.indirectArgsHandles, 2), 2);
    EXPECT_NE(s.countClearShader, nullptr);

    // Which stage takes which of list U, and the colour inputs of each vertex build.
    EXPECT_NE(s.updateHandles[0 * kGpuParticleTypes + 0][qmgl::kGpuUpdateViewZ], 0u) << "camera variant";
    EXPECT_EQ(s.updateHandles[1 * kGpuParticleTypes + 0][qmgl::kGpuUpdateViewZ], 0u);
    EXPECT_NE(s.updateHandles[1 * kGpuParticleTypes + 0][qmgl::kGpuUpdateVolumeFieldAabbScale], 0u);
    EXPECT_EQ(NonZero(s.updateHandles[2 * kGpuParticleTypes + 7], 12), 3) << "the simple variant";
    EXPECT_EQ(NonZero(s.vertexBuildHandles[0], 12), 10);
    EXPECT_EQ(NonZero(s.vertexBuildHandles[1], 12), 6);
    EXPECT_EQ(NonZero(s.vertexBuildHandles[2], 12), 5);
    EXPECT_EQ(NonZero(s.vertexBuildHandles[7], 12), 7);
    EXPECT_NE(s.vertexBuildHandles[7][11], 0u) << "vecBounding";
}

TEST_F(GpuParticleManagerTest, NoShaderDeclaresListUPositionsSixToNine)
{
    ASSERT_NE(Make(), nullptr);
    const S_GPU_PARTICLE_SHADERS& s = m_manager->GetShaders();
    std::vector<const uint32_t*> records;
    for (int32_t type = 0; type < kGpuParticleTypes; ++type) {
        records.push_back(s.mainUpdateHandles[type]);
        for (int32_t variant = 0; variant < qmgl::kGpuUpdateVariants; ++variant)
            records.push_back(s.updateHandles[variant * kGpuParticleTypes + type]);
    }
    for (const uint32_t* record : records) {
        for (uint32_t position = qmgl::kGpuUpdateMatP2W; position <= qmgl::kGpuUpdateSubDistance; ++position)
            EXPECT_EQ(record[position], 0u) << position;
    }
    // Nor does any other shader of the set declare those names.
    for (const CComputeProgram* shader : {s.emitShaders[10], s.screenEmitShaders[0], s.depthCollisionShader,
                                          s.vertexBuildShaders[0], s.lightShaders[11]}) {
        for (const char* name : {"matP2W", "matW2P", "matVelocity", "fSubDistance"})
            EXPECT_EQ(shader->FindConstant(name), 0u) << name;
    }
}

TEST_F(GpuParticleManagerTest, TypesWithoutShadersHaveNullShadersAndZeroHandles)
{
    ASSERT_NE(Make(), nullptr);
    const S_GPU_PARTICLE_SHADERS& s = m_manager->GetShaders();
    for (int32_t type = 0; type < kGpuParticleTypes; ++type) {
        SCOPED_TRACE(type);
        const bool main = type == 10 || type == 11;
        const bool simulated = type == 0 || type == 1 || type == 2 || type == 7;
        EXPECT_EQ(qmgl::GpuParticleTypeHasShaders(type), main || simulated);
        EXPECT_EQ(s.emitShaders[type] != nullptr, main || simulated);
        EXPECT_EQ(s.screenEmitShaders[type] != nullptr, simulated);
        EXPECT_EQ(s.vertexBuildShaders[type] != nullptr, simulated);
        EXPECT_EQ(s.mainUpdateShaders[type] != nullptr, main);
        EXPECT_EQ(s.lightShaders[type] != nullptr, main);
        for (int32_t variant = 0; variant < qmgl::kGpuUpdateVariants; ++variant)
            EXPECT_EQ(s.updateShaders[variant][type] != nullptr, simulated);
        if (main || simulated)
            continue;
        EXPECT_EQ(NonZero(s.emitHandles[type], 7) + NonZero(s.emitMainHandles[type], 4) +
                      NonZero(s.screenEmitHandles[type], 13) + NonZero(s.mainUpdateHandles[type], 12) +
                      NonZero(s.mainUpdateExtraHandles[type], 2) + NonZero(s.vertexBuildHandles[type], 12) +
                      NonZero(s.lightHandles[type], 11),
                  0);
        for (int32_t variant = 0; variant < qmgl::kGpuUpdateVariants; ++variant)
            EXPECT_EQ(NonZero(s.updateHandles[variant * kGpuParticleTypes + type], 12), 0);
    }
    EXPECT_FALSE(qmgl::GpuParticleTypeHasShaders(-1));
    EXPECT_FALSE(qmgl::GpuParticleTypeHasShaders(15));
    // Types 0 and 1 share bytes but not objects.
    EXPECT_NE(s.emitShaders[0], s.emitShaders[1]);
    EXPECT_EQ(s.emitShaders[0]->GetBytecodeSize(), s.emitShaders[1]->GetBytecodeSize());
    EXPECT_NE(s.vertexBuildShaders[0]->GetBytecodeSize(), s.vertexBuildShaders[1]->GetBytecodeSize());
}

TEST_F(GpuParticleManagerTest, AFailedCreationGivesEverythingBack)
{
    // The device keeps blocks of its own once it has made a compute shader.
    qmgl::CSafeResource::Release(Make());
    m_manager = nullptr;
    m_baselineObjects = rig.hostDevice->LiveObjectCount();
    m_baselineBlocks = rig.allocator.LiveCount();
    struct Case {
        const char* what;
        host::gpu::Call call;
        uint32_t skip;
    };
    for (const Case& c : {Case{"the 17th shader", host::gpu::Call::CreateComputeShader, 16},
                          Case{"the first shader", host::gpu::Call::CreateComputeShader, 0},
                          Case{"the last shader", host::gpu::Call::CreateComputeShader, 33},
                          Case{"the volume texture", host::gpu::Call::CreateTexture3D, 0}}) {
        SCOPED_TRACE(c.what);
        const uint64_t fired = rig.hostDevice->Failures().FiredCount();
        rig.hostDevice->Failures().Inject(c.call, host::gpu::kErrorOutOfMemory, c.skip);
        EXPECT_EQ(CGpuParticleManager::Create(rig.device, &rig.allocator), nullptr);
        EXPECT_EQ(rig.hostDevice->Failures().FiredCount(), fired + 1);
        rig.hostDevice->Failures().Clear();
        EXPECT_EQ(rig.hostDevice->LiveObjectCount(), m_baselineObjects);
        EXPECT_EQ(rig.allocator.LiveCount(), m_baselineBlocks);
    }
    EXPECT_EQ(CGpuParticleManager::Create(nullptr, &rig.allocator), nullptr);
}

TEST_F(GpuParticleManagerTest, TheVolumeTextureHoldsOneZeroTexel)
{
    ASSERT_NE(Make(), nullptr);
    qmgl::CVolumeTexture* volume = m_manager->GetNullVolumeTexture();
    ASSERT_NE(volume, nullptr);
    uint32_t rowPitch = 0;
    uint32_t depthPitch = 0;
    uint8_t* texel = volume->LockMip(0, 0, nullptr, &rowPitch, &depthPitch);
    ASSERT_NE(texel, nullptr);
    uint32_t value = 0xFFFFFFFFu;
    std::memcpy(&value, texel, 4);
    volume->UnlockMip(0);
    EXPECT_EQ(value, 0u);
}

qmgl::S_CAMERA Camera(float nearPlane, float farPlane, uint32_t flags)
{
    qmgl::S_CAMERA camera{};
    // A rotation of 90 degrees about Y and a translation.
    camera.view.r[0] = {0, 0, -1, 0};
    camera.view.r[1] = {0, 1, 0, 0};
    camera.view.r[2] = {1, 0, 0, 0};
    camera.view.r[3] = {2, 3, 4, 1};
    for (int i = 0; i < 4; ++i)
        camera.viewProjection.r[i] = {float(i), float(i + 1), float(i + 2), float(i + 3)};
    camera.nearPlane = nearPlane;
    camera.farPlane = farPlane;
    camera.flags = flags;
    return camera;
}

void ExpectGpuVector(const Math::Vector4& v, float x, float y, float z, float w)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
    EXPECT_FLOAT_EQ(v.w, w);
}

TEST_F(GpuParticleManagerTest, TheCameraChangesNothingWithoutADepthTexture)
{
    ASSERT_NE(Make(), nullptr);
    EXPECT_EQ(m_manager->GetDepthFormat(), 1u);
    EXPECT_EQ(m_manager->GetNormalFormat(), 0);
    const qmgl::S_CAMERA camera = Camera(1.0f, 100.0f, 0);
    m_manager->SetCamera(&camera);
    for (const Math::Matrix44* m :
         {&m_manager->GetWorldToView(), &m_manager->GetViewToWorld(), &m_manager->GetWorldToClip()}) {
        for (int i = 0; i < 4; ++i)
            ExpectGpuVector(m->r[i], i == 0, i == 1, i == 2, i == 3);
    }
    ExpectGpuVector(m_manager->GetDepthDecode(), 0, 0, 0, 0);
}

TEST_F(GpuParticleManagerTest, DepthDecodingFollowsTheDepthFormat)
{
    ASSERT_NE(Make(), nullptr);
    FakeTexture depth;
    depth.AddReference();
    const float a = 0.5f, b = 200.0f;
    const float l = 1.0f / b - 1.0f / a, e = b - a;
    struct Case {
        uint32_t format;
        Math::Vector4 expected;
    };
    for (const Case& c : {Case{0, {0, 0, 0, 0}},
                          Case{1, {l * 255 / 256, l * 255 / 65536, l / 65536, 1 / a}},
                          Case{2, {l * 255 / 256, l * 255 / 65536, l / 65536, 1 / a}},
                          Case{3, {l, 0, 0, 1 / a}},
                          Case{4, {l, 0, 0, 1 / a}},
                          Case{5, {e * 255 / 256, e * 255 / 65536, e / 65536, 1 / b}},
                          Case{6, {e * 255 / 256, e * 255 / 65536, e / 65536, 1 / b}},
                          Case{7, {e, 0, 0, 1 / b}},
                          Case{8, {e, 0, 0, 1 / b}},
                          Case{9, {0, 0, 0, 0}}}) {
        SCOPED_TRACE(c.format);
        m_manager->SetSceneTextures(&depth, nullptr, c.format, 0);
        const qmgl::S_CAMERA camera = Camera(a, b, 0);
        m_manager->SetCamera(&camera);
        ExpectGpuVector(m_manager->GetDepthDecode(), c.expected.x, c.expected.y, c.expected.z, c.expected.w);
        // Reversed depth exchanges near and far.
        const qmgl::S_CAMERA reversed = Camera(b, a, 2);
        m_manager->SetCamera(&reversed);
        ExpectGpuVector(m_manager->GetDepthDecode(), c.expected.x, c.expected.y, c.expected.z, c.expected.w);
    }
    const qmgl::S_CAMERA camera = Camera(a, b, 0);
    for (int i = 0; i < 4; ++i)
        ExpectGpuVector(m_manager->GetWorldToClip().r[i], float(i), float(i + 1), float(i + 2), float(i + 3));
    ExpectGpuVector(m_manager->GetWorldToView().r[3], 2, 3, 4, 1);
    // The rigid inverse: the rotation's columns as rows, the translation taken back.
    const Math::Matrix44& inverse = m_manager->GetViewToWorld();
    ExpectGpuVector(inverse.r[0], 0, 0, 1, 0);
    ExpectGpuVector(inverse.r[1], 0, 1, 0, 0);
    ExpectGpuVector(inverse.r[2], -1, 0, 0, 0);
    ExpectGpuVector(inverse.r[3], 4, -3, -2, 1);
    (void)camera;
    m_manager->SetSceneTextures(nullptr, nullptr, 1, 0);
    EXPECT_EQ(depth.GetReferenceCount(), 1);
}

TEST_F(GpuParticleManagerTest, SettingTheHeldTextureKeepsItAlive)
{
    ASSERT_NE(Make(), nullptr);
    FakeTexture depth;
    FakeTexture normal;
    depth.AddReference();
    normal.AddReference();
    m_manager->SetSceneTextures(&depth, &normal, 3, 2);
    EXPECT_EQ(depth.GetReferenceCount(), 2);
    m_manager->SetSceneTextures(&depth, &normal, 4, 1);
    EXPECT_EQ(depth.GetReferenceCount(), 2) << "the new reference is taken before the old one goes";
    EXPECT_EQ(normal.GetReferenceCount(), 2);
    EXPECT_EQ(m_manager->GetDepthFormat(), 4u);
    EXPECT_EQ(m_manager->GetNormalFormat(), 1);
    m_manager->SetSceneTextures(nullptr, nullptr, 1, 0);
    EXPECT_EQ(depth.GetReferenceCount(), 1);
    EXPECT_EQ(normal.GetReferenceCount(), 1);
    EXPECT_FALSE(depth.destroyed);
}

}  // namespace

#include "qmgl/effect/draw/effect_draw_context.h"

#include <cstring>

#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/device/buffer/vertex_format.h"
#include "qmgl/effect/draw/effect_vertex_writers.h"

namespace qmgl {

namespace {

// Element types, usages and the white texture's format and lock.
constexpr uint8_t kVertexFloat4 = 3, kColourBytes = 14, kVertexFloat2 = 1, kVertexFloat1 = 0;
constexpr uint8_t kPositionUsage = 0, kColourUsage = 10, kTexcoordUsage = 5;
constexpr int32_t kWhiteTextureFormat = 1;  // four 8-bit channels
constexpr int32_t kWhiteTextureLock = 3;    // write the whole surface
// The billboard corner normals in camera space (not unit length; packing clamps).
constexpr float kCornerA = 0.70710677f;
constexpr float kCornerZ = 0.6f;
constexpr float kCorners[4][2] = {{-kCornerA, kCornerA}, {-kCornerA, -kCornerA}, {kCornerA, kCornerA},
                                  {kCornerA, -kCornerA}};

}  // namespace

const S_VERTEX_ELEMENT kEffectVertexElements[kEffectVertexElementCount] = {
    {0, 0, kVertexFloat4, 0, kPositionUsage, 0},
    {0, 16, kColourBytes, 0, kColourUsage, 0},
    {0, 20, kColourBytes, 0, kColourUsage, 1},
    {0, 24, kVertexFloat2, 0, kTexcoordUsage, 0},
};
const S_VERTEX_ELEMENT kEffectVertexExElements[kEffectVertexExElementCount] = {
    {0, 0, kVertexFloat4, 0, kPositionUsage, 0},     {0, 16, kColourBytes, 0, kColourUsage, 0},
    {0, 20, kColourBytes, 0, kColourUsage, 1}, {0, 24, kVertexFloat2, 0, kTexcoordUsage, 0},
    {0, 32, kVertexFloat2, 0, kTexcoordUsage, 1},    {0, 40, kVertexFloat2, 0, kTexcoordUsage, 2},
    {0, 48, kVertexFloat1, 0, kTexcoordUsage, 3},
};

uint8_t PackUnitComponent(float v)
{
    const float scaled = (1.0f + v) * 127.5f;
    if (!(scaled > 0.0f))
        return 0;  // below the range, and not-a-number
    return scaled >= 255.0f ? 255 : static_cast<uint8_t>(scaled);
}

uint32_t PackUnitDirection(float x, float y, float z)
{
    return uint32_t{PackUnitComponent(z)} | uint32_t{PackUnitComponent(y)} << 8 |
           uint32_t{PackUnitComponent(x)} << 16;
}

void CEffectVertexContext::InitTables()
{
    writerRow = nullptr;
    writerTable = GetEffectVertexWriterTable();
    techniqueTable = GetEffectModeTechniqueTable();
}

void CEffectVertexContext::UpdateViewVectors()
{
    const Math::Vector4& x = camera.r[0];
    const Math::Vector4& y = camera.r[1];
    const Math::Vector4& z = camera.r[2];
    packedZ = PackUnitDirection(z.x, z.y, z.z);
    packedX = PackUnitDirection(x.x, x.y, x.z);
    for (int k = 0; k < 4; ++k) {
        const float cx = kCorners[k][0];
        const float cy = kCorners[k][1];
        const float n[3] = {cx * x.x + cy * y.x + kCornerZ * z.x, cx * x.y + cy * y.y + kCornerZ * z.y,
                            cx * x.z + cy * y.z + kCornerZ * z.z};
        cornerNormals[k] = PackUnitDirection(n[0], n[1], n[2]);
        const float d = 2.0f * (n[0] * z.x + n[1] * z.y + n[2] * z.z);
        reflectedCorners[k] = PackUnitDirection(n[0] - d * z.x, n[1] - d * z.y, n[2] - d * z.z);
    }
    packedTangent = packedX;
    packedBinormal = PackUnitDirection(-y.x, -y.y, -y.z);
}

void CEffectDrawContext::Construct(IEffectDefaultShader* shader)
{
    m_recorder.Construct(this);
    m_device = nullptr;
    m_whiteTexture = nullptr;
    m_formatA = m_formatA2 = m_formatB = m_formatB2 = nullptr;
    m_drawBlendTable = nullptr;
    m_defaultShader = shader != nullptr ? shader : &m_builtinShader;
}

bool CEffectDrawContext::AttachDevice(CGraphicsDevice* device)
{
    if (device == nullptr)
        return false;
    if (m_device != device) {
        CSafeResource::AddRef(device);
        if (m_device != nullptr)
            CSafeResource::Release(m_device);
        m_device = device;
    }
    if (m_whiteTexture != nullptr)
        return true;
    CTexture* texture = device->CreateTexture2D(1, 1, 1, kWhiteTextureFormat, 0);
    if (texture == nullptr)
        return false;
    uint8_t* bytes = nullptr;
    if (texture->LockSurface(&bytes, 0, kWhiteTextureLock) == 0 || bytes == nullptr) {
        texture->ReleaseReference();
        return false;
    }
    std::memset(bytes, 0xFF, 4);
    texture->UnlockSurface(0);
    m_whiteTexture = texture;
    return true;
}

bool CEffectDrawContext::CreateVertexFormats(CGraphicsDevice* device)
{
    // All four are requested even when one fails; the pairs share one format.
    m_formatA = device->AcquireVertexFormat(kEffectVertexElements, kEffectVertexElementCount);
    m_formatA2 = device->AcquireVertexFormat(kEffectVertexElements, kEffectVertexElementCount);
    m_formatB = device->AcquireVertexFormat(kEffectVertexExElements, kEffectVertexExElementCount);
    m_formatB2 = device->AcquireVertexFormat(kEffectVertexExElements, kEffectVertexExElementCount);
    return m_formatA != nullptr && m_formatA2 != nullptr && m_formatB != nullptr && m_formatB2 != nullptr;
}

bool CEffectDrawContext::Initialize(CGraphicsDevice* device)
{
    if (!AttachDevice(device))
        return false;
    if (!CreateVertexFormats(device))
        return false;
    return m_defaultShader == nullptr || m_defaultShader->Initialize(device);
}

void CEffectDrawContext::ReleaseFormat(CVertexFormat** format)
{
    if (*format == nullptr)
        return;
    if (m_device != nullptr && m_device->GetRecordedVertexFormat() == *format)
        m_device->BindVertexFormat(nullptr);
    (*format)->ReleaseReference();
    *format = nullptr;
}

void CEffectDrawContext::ReleaseResources()
{
    if (m_defaultShader != nullptr && m_device != nullptr)
        m_defaultShader->ReleaseResources(m_device);
    ReleaseFormat(&m_formatA);
    ReleaseFormat(&m_formatA2);
    ReleaseFormat(&m_formatB);
    ReleaseFormat(&m_formatB2);
    if (m_device != nullptr) {
        CSafeResource::Release(m_device);
        m_device = nullptr;
    }
    if (m_whiteTexture != nullptr) {
        m_whiteTexture->ReleaseReference();
        m_whiteTexture = nullptr;
    }
}

void CEffectDrawContext::Destroy()
{
    ReleaseResources();
    if (m_defaultShader != nullptr && m_defaultShader != &m_builtinShader)
        m_defaultShader->Destroy();
    m_defaultShader = nullptr;
}

}  // namespace qmgl

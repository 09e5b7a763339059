// Format queries against the device, and the hook setters.
#include "host/gpu/device.h"
#include "host/gpu/resource/resource.h"
#include "host/gpu/resource/view.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture_format.h"
#include "qmgl/device/buffer/vertex_format.h"

namespace qmgl {
namespace {

using namespace host::gpu;

constexpr uint32_t kSampleCounts[3] = {1, 2, 4};

uint32_t SupportBitOfKind(int32_t kind)
{
    switch (kind) {
    case 0:
    case 3: return kSupportTexture2D;
    case 1:
    case 4: return kSupportTextureCube;
    case 2: return kSupportTexture3D;
    default: return 0;
    }
}

}  // namespace

bool CGraphicsDevice::IsFormatUsable(int32_t kind, int32_t engineFormat)
{
    const uint32_t bit = SupportBitOfKind(kind);
    const Format view = GetEngineFormatRow(engineFormat).linearView;
    if (bit == 0 || view == Format::Unknown || m_hostDevice == nullptr)
        return false;
    uint32_t support = 0;
    if (m_hostDevice->CheckFormatSupport(view, &support) < 0)
        return false;
    return (support & bit) != 0;
}

bool CGraphicsDevice::IsMultisampleSupported(int32_t engineFormat, int32_t sampleIndex, bool srgb)
{
    const S_ENGINE_FORMAT_ROW& row = GetEngineFormatRow(engineFormat);
    const Format target = srgb ? row.srgbTarget : row.linearTarget;
    if (target == Format::Unknown || sampleIndex < 0 || sampleIndex > 2 || m_hostDevice == nullptr)
        return false;
    uint32_t levels = 0;
    if (m_hostDevice->CheckMultisampleQualityLevels(target, kSampleCounts[sampleIndex], &levels) < 0)
        return false;
    return levels > 0;
}

bool CGraphicsDevice::IsFormatSupported(int32_t kind, int32_t engineFormat, int32_t sampleIndex, bool srgb)
{
    // Cubes and volumes are never multisampled.
    if ((kind == 1 || kind == 2 || kind == 4) && sampleIndex != 0)
        return false;
    return IsFormatUsable(kind, engineFormat) && IsMultisampleSupported(engineFormat, sampleIndex, srgb);
}

bool CGraphicsDevice::IsIndexFormatSupported(int32_t indexFormat) const
{
    return GetIndexBufferFormat(indexFormat) != Format::Unknown;
}

bool CGraphicsDevice::IsVertexElementTypeSupported(int32_t elementType) const
{
    return elementType >= 0 && GetVertexElementFormat(static_cast<uint32_t>(elementType)) != Format::Unknown;
}

bool CGraphicsDevice::ProbeTextureHooks(int32_t engineFormat, int32_t viewFormat)
{
    // A small texture made the way the creators make theirs, and one view of it.
    constexpr uint32_t kProbeSize = 32;
    S_TEXTURE_FORMATS formats{};
    m_hooks.format(&formats, engineFormat, m_hooks.formatUser);
    if (formats.resource == Format::Unknown || m_hostDevice == nullptr)
        return false;
    S_TEXTURE_CREATION_RECORD record{m_hostDevice, {}, nullptr};
    record.desc.width = kProbeSize;
    record.desc.height = kProbeSize;
    record.desc.format = formats.resource;
    record.desc.sampleDesc.quality = GetMultisampleQuality(0);
    record.desc.bindFlags = kBindShaderResource;
    Texture2D* texture = nullptr;
    const int32_t result = m_hooks.textureCreation(&texture, &record, m_hooks.textureCreationUser);
    if (result < 0 || texture == nullptr) {
        ReportError(result);
        return false;
    }
    ShaderResourceView* view =
        CreateShaderView(texture, GetEngineFormatRow(viewFormat).linearView, 0, 1, false);
    const bool made = view != nullptr;
    if (view != nullptr)
        view->Release();
    texture->Release();
    return made;
}

void CGraphicsDevice::ResetHooks() { m_hooks = S_DEVICE_HOOKS{}; }

void CGraphicsDevice::SetFormatHook(FormatHook hook, void* user)
{
    m_hooks.format = hook != nullptr ? hook : DefaultFormatHook;
    m_hooks.formatUser = hook != nullptr ? user : nullptr;
}

void CGraphicsDevice::SetTargetPolicyHook(TargetPolicyHook hook, void* user)
{
    m_hooks.targetPolicy = hook != nullptr ? hook : DefaultTargetPolicyHook;
    m_hooks.targetPolicyUser = hook != nullptr ? user : nullptr;
}

void CGraphicsDevice::SetTextureCreateHook(TextureCreationHook hook, void* user)
{
    m_hooks.textureCreation = hook != nullptr ? hook : DefaultTextureCreationHook;
    m_hooks.textureCreationUser = hook != nullptr ? user : nullptr;
}

void CGraphicsDevice::GetTargetPolicyHook(TargetPolicyHook* hook, void** user) const
{
    if (hook != nullptr)
        *hook = m_hooks.targetPolicy;
    if (user != nullptr)
        *user = m_hooks.targetPolicyUser;
}

}  // namespace qmgl

#include "system/resource/terrain_data_resource.h"

#include <atomic>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/shader/shadow/shadow_map_shader.h"
#include "qmgl/shader/shadow/shadow_mapper.h"
#include "qmgl/terrain/blend_map_terrain_creation.h"
#include "qmgl/terrain/blend_map_terrain_shader.h"
#include "qmgl/terrain/blend_map_terrain_shadow_shader.h"
#include "qmgl/terrain/terrain_data.h"
#include "qmgl/terrain/terrain_data_reader.h"
#include "qmgl/terrain/terrain_draw_list.h"
#include "system/memory/arenas.h"
#include "system/resource/graphics_setup_context.h"
#include "system/resource/package_image.h"

namespace System {

namespace {

// Installed at start-up, read by the render thread's parse steps.
std::atomic<TerrainShadowMapperMaker> g_shadowMapperMaker{nullptr};

qmgl::CShadowMapper* MakeTerrainShadowMapper(qmgl::IMemoryAllocator* allocator)
{
    const TerrainShadowMapperMaker maker = g_shadowMapperMaker.load(std::memory_order_acquire);
    return maker != nullptr ? maker(allocator) : nullptr;
}

template <class T>
void ReleaseInto(T** slot, T* value)
{
    if (*slot != nullptr)
        (*slot)->ReleaseReference();
    *slot = value;
}

// A shader made from one item of the file with its programs (the file's
// program data released); null for an absent item or one that is no shader file.
template <class T>
T* LoadItemShader(const PackageItemTable& items, uint32_t item, qmgl::CGraphicsDevice* device,
                  qmgl::IMemoryAllocator* allocator,
                  T* (*load)(qmgl::CGraphicsDevice*, qmgl::CInputStream*, uint32_t, qmgl::CShaderParameterSet* const*,
                             qmgl::IMemoryAllocator*, bool, qmgl::CRenderContext*),
                  uint32_t sharedCount = 0, qmgl::CShaderParameterSet* const* sharedSets = nullptr)
{
    const PackageRange range = GetPackageItem(items, item);
    if (range.data == nullptr || range.size == 0)
        return nullptr;
    qmgl::CByteArrayInputStream stream;
    stream.Open(range.data, 0, range.size);
    T* shader = load(device, &stream, sharedCount, sharedSets, allocator, true, nullptr);
    stream.Close();
    return shader;
}

}  // namespace

void SetTerrainShadowMapperMaker(TerrainShadowMapperMaker maker)
{
    g_shadowMapperMaker.store(maker, std::memory_order_release);
}

TerrainDataResource::TerrainDataResource(const char* path, qmgl::IMemoryAllocator* allocator)
    : FileBackedResource<GraphicsResource>(path, allocator)
{
}

TerrainDataResource::~TerrainDataResource()
{
    ReleaseAll();
}

void TerrainDataResource::ReleaseAll()
{
    ReleaseInto(&m_drawState2, static_cast<qmgl::CTerrainDrawList*>(nullptr));
    ReleaseInto(&m_drawState1, static_cast<qmgl::CTerrainDrawList*>(nullptr));
    ReleaseInto(&m_screenTarget, static_cast<qmgl::CTexture*>(nullptr));
    ReleaseInto(&m_terrain, static_cast<qmgl::CTerrainData*>(nullptr));
    ReleaseInto(&m_shadowShader, static_cast<qmgl::CBlendMapTerrainShadowMapShader*>(nullptr));
    ReleaseInto(&m_terrainShader, static_cast<qmgl::CBlendMapTerrainShader*>(nullptr));
    ReleaseInto(&m_shadowMapper, static_cast<qmgl::CShadowMapper*>(nullptr));
}

void TerrainDataResource::Parse(GraphicsSetupContext* renderer)
{
    Build(renderer != nullptr ? renderer->GetDevice() : nullptr);
}

void TerrainDataResource::Build(qmgl::CGraphicsDevice* device)
{
    if (!TakeImage())
        return;
    m_device = device;
    PackageItemTable items;
    if (!ReadPackageItems(image, size, &items)) {
        FreeImage();
        return;
    }
    qmgl::IMemoryAllocator* shaderAllocator = get_graphics_allocator();
    if (items.count > kTerrainItemShader)
        ReleaseInto(&m_terrainShader, LoadItemShader(items, kTerrainItemShader, device, shaderAllocator,
                                                     qmgl::LoadBlendMapTerrainShader));
    if (items.count > kTerrainItemShadowShader &&
        ReadPackageWord(items.offsets + uint64_t{kTerrainItemShadowShader} * 4) != 0) {
        ReleaseInto(&m_shadowMapper, MakeTerrainShadowMapper(shaderAllocator));
        // The shadow shader shares its mapper's settings set (which a shadow
        // pass swaps for the drawing light's) and holds the mapper.
        qmgl::CShaderParameterSet* settings = m_shadowMapper != nullptr ? m_shadowMapper->GetSettings() : nullptr;
        ReleaseInto(&m_shadowShader, LoadItemShader(items, kTerrainItemShadowShader, device, shaderAllocator,
                                                    qmgl::LoadBlendMapTerrainShadowMapShader, settings != nullptr ? 1u : 0u,
                                                    &settings));
        qmgl::BindShadowMapper(m_shadowShader, m_shadowMapper);
    }

    PackageRange data = GetPackageItem(items, kTerrainItemData);
    if (data.data == nullptr)
        data = PackageRange{image, 0};
    qmgl::CByteArrayInputStream stream;
    stream.Open(data.data, 0, data.size);
    ReleaseInto(&m_terrain, qmgl::LoadTerrainData(&stream, device, m_allocator, nullptr, nullptr));
    stream.Close();
    FreeImage();
    if (m_terrain == nullptr)
        return;
    m_terrain->SetShader(m_terrainShader);
    m_terrain->SetShadowShader(m_shadowShader);
    if (m_terrain->WantsScreenBuffer())
        CreateScreenTarget();
    const uint32_t count = m_terrain->GetLeafCount();
    ReleaseInto(&m_drawState1, qmgl::CTerrainDrawList::Create(count, m_allocator));
    ReleaseInto(&m_drawState2, qmgl::CTerrainDrawList::Create(count, m_allocator));
}

bool TerrainDataResource::UsesScreenTarget() const
{
    return IsSetUp() && m_terrain != nullptr && m_terrain->WantsScreenBuffer();
}

void TerrainDataResource::CreateScreenTarget()
{
    const qmgl::CRenderTarget* backBuffer = m_device != nullptr ? m_device->GetBackBufferTarget() : nullptr;
    qmgl::CTexture* target = nullptr;
    if (backBuffer != nullptr)
        target = m_device->CreateRenderTarget(backBuffer->GetWidth(), backBuffer->GetHeight(), 1,
                                              backBuffer->GetEngineFormat(), 0, false);
    ReleaseInto(&m_screenTarget, target);
}

void TerrainDataResource::OnResolutionChanging()
{
    if (UsesScreenTarget())
        ReleaseInto(&m_screenTarget, static_cast<qmgl::CTexture*>(nullptr));
}

void TerrainDataResource::OnResolutionChanged()
{
    if (UsesScreenTarget())
        CreateScreenTarget();
}

}  // namespace System

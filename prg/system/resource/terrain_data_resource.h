// System::TerrainDataResource: a stage's terrain file (".trd") read by the
// first loader into the graphics arena and set up on the render thread. The
// file is an item table (system/package_image.h): item 0 the terrain data
// ("QMFK"), item 1 the terrain shader's file, item 2 the shadow shader's.
// The parse step builds the terrain shader from item 1, the terrain's own
// shadow mapper and the shadow shader from item 2 (when the file has that
// item; the shader shares the mapper's settings set and holds the mapper), the terrain, a screen-sized target when the terrain draws through
// one, and two draw lists sized by its leaves; the target follows
// display-resolution changes once the resource is set up. The mapper is the
// game renderer's kind, made by the maker the game installs at start-up
// (SetTerrainShadowMapperMaker); without one the terrain has no mapper.
//
// A malformed item table builds nothing; an item outside the image reads
// as an empty one. A shader item that is no "G2S_" shader file leaves that
// shader null; the terrain is built all the same.
//
// Thread rules: parse step, listener hooks and destructor on the render thread.
#pragma once
#include <atomic>
#include <cstdint>

#include "system/resource/file/file_backed_resource.h"
#include "system/resource/resolution_listener.h"

namespace qmgl {
template <class T>
class CBlendMapTerrainShadowMapShaderBase;
class CBlendMapTerrainShader;
class CShadowMapShader;
class CGraphicsDevice;
class CResource;
class CShadowMapper;
class CTerrainData;
class CTerrainDrawList;
class CTexture;
}  // namespace qmgl
namespace System {

// Items of a terrain file.
constexpr uint32_t kTerrainItemData = 0;
constexpr uint32_t kTerrainItemShader = 1;
constexpr uint32_t kTerrainItemShadowShader = 2;

// Makes a terrain's shadow mapper (one reference) in `allocator`; null when
// it cannot. Installed before terrains are set up; null removes it.
using TerrainShadowMapperMaker = qmgl::CShadowMapper* (*)(qmgl::IMemoryAllocator* allocator);
void SetTerrainShadowMapperMaker(TerrainShadowMapperMaker maker);

class TerrainDataResource final : public FileBackedResource<GraphicsResource>,
                                  public ResolutionListener {
public:
    TerrainDataResource(const char* path, qmgl::IMemoryAllocator* allocator);
    ~TerrainDataResource() override;

    void Parse(GraphicsSetupContext* renderer) override;
    // The parse step on a given device.
    void Build(qmgl::CGraphicsDevice* device);

    void OnResolutionChanging() override;
    void OnResolutionChanged() override;

    qmgl::CTerrainData* GetTerrain() const { return m_terrain; }
    qmgl::CShadowMapper* GetShadowMapper() const { return m_shadowMapper; }
    qmgl::CBlendMapTerrainShader* GetTerrainShader() const { return m_terrainShader; }
    qmgl::CBlendMapTerrainShadowMapShaderBase<qmgl::CShadowMapShader>* GetShadowShader() const { return m_shadowShader; }
    qmgl::CTexture* GetScreenTarget() const { return m_screenTarget; }
    // True the first time it is asked, false after: the game's draw tells
    // the log when the terrain first draws.
    bool TakeFirstDraw() const { return !m_drawn.exchange(true, std::memory_order_relaxed); }
    // The same for the first draw of the terrain's shadow casters.
    bool TakeFirstShadowDraw() const { return !m_shadowDrawn.exchange(true, std::memory_order_relaxed); }
    qmgl::CTerrainDrawList* GetDrawState(int32_t i) const { return i == 0 ? m_drawState1 : i == 1 ? m_drawState2 : nullptr; }

private:
    bool UsesScreenTarget() const;
    void CreateScreenTarget();
    void ReleaseAll();

    qmgl::CGraphicsDevice* m_device = nullptr;
    qmgl::CShadowMapper* m_shadowMapper = nullptr;
    qmgl::CBlendMapTerrainShader* m_terrainShader = nullptr;
    qmgl::CBlendMapTerrainShadowMapShaderBase<qmgl::CShadowMapShader>* m_shadowShader = nullptr;
    qmgl::CTerrainData* m_terrain = nullptr;
    qmgl::CTexture* m_screenTarget = nullptr;
    qmgl::CTerrainDrawList* m_drawState1 = nullptr;
    qmgl::CTerrainDrawList* m_drawState2 = nullptr;
    mutable std::atomic<bool> m_drawn{false};
    mutable std::atomic<bool> m_shadowDrawn{false};
};

}  // namespace System

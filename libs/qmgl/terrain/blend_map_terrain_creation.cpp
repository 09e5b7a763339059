#include "qmgl/terrain/blend_map_terrain_creation.h"

#include "qmgl/shader/shader_creation_template.h"
#include "qmgl/shader/shader_file.h"
#include "qmgl/terrain/blend_map_terrain_shader.h"
#include "qmgl/terrain/blend_map_terrain_shadow_shader.h"

namespace qmgl {

namespace {

// The file of a stream when it is a shader file; anything else is released.
CShaderFile* LoadTerrainShaderFile(CInputStream* stream, IMemoryAllocator* allocator)
{
    if (stream == nullptr || allocator == nullptr)
        return nullptr;
    CShaderFile* file = LoadShaderFile(stream, allocator, allocator);
    if (file != nullptr && file->GetHeader().magic != kShaderFileMagic) {
        file->ReleaseReference();
        return nullptr;
    }
    return file;
}

}  // namespace

CBlendMapTerrainShader* CreateBlendMapTerrainShader(CGraphicsDevice* device, CShaderFile* file, uint32_t sharedCount,
                                                    CShaderParameterSet* const* sharedSets,
                                                    IMemoryAllocator* allocator, bool createPrograms,
                                                    bool releaseProgramData, CRenderContext* context)
{
    return CreateShaderObject<CBlendMapTerrainShader>(device, file, sharedCount, sharedSets, allocator, createPrograms,
                                                      releaseProgramData, context);
}

CBlendMapTerrainShader* LoadBlendMapTerrainShader(CGraphicsDevice* device, CInputStream* stream, uint32_t sharedCount,
                                                  CShaderParameterSet* const* sharedSets, IMemoryAllocator* allocator,
                                                  bool createPrograms, CRenderContext* context)
{
    CShaderFile* file = LoadTerrainShaderFile(stream, allocator);
    if (file == nullptr)
        return nullptr;
    return CreateBlendMapTerrainShader(device, file, sharedCount, sharedSets, allocator, createPrograms, true, context);
}

CBlendMapTerrainShadowMapShader* CreateBlendMapTerrainShadowMapShader(
    CGraphicsDevice* device, CShaderFile* file, uint32_t sharedCount, CShaderParameterSet* const* sharedSets,
    IMemoryAllocator* allocator, bool createPrograms, bool releaseProgramData, CRenderContext* context)
{
    return CreateShaderObject<CBlendMapTerrainShadowMapShader>(device, file, sharedCount, sharedSets, allocator,
                                                               createPrograms, releaseProgramData, context);
}

CBlendMapTerrainShadowMapShader* LoadBlendMapTerrainShadowMapShader(CGraphicsDevice* device, CInputStream* stream,
                                                                    uint32_t sharedCount,
                                                                    CShaderParameterSet* const* sharedSets,
                                                                    IMemoryAllocator* allocator, bool createPrograms,
                                                                    CRenderContext* context)
{
    CShaderFile* file = LoadTerrainShaderFile(stream, allocator);
    if (file == nullptr)
        return nullptr;
    return CreateBlendMapTerrainShadowMapShader(device, file, sharedCount, sharedSets, allocator, createPrograms, true,
                                                context);
}

}  // namespace qmgl

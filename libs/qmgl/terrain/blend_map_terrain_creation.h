// Making the terrain's two shaders from loaded shader files. Each is one
// block laid out by the engine's shader creation (shader_creation.h): the
// shader, or the accessory decorator over it when the file names
// accessories, its accessories, the own set (the class's parameters after
// the accessories'), the program arrays and the state blocks.
//
// Ownership: the caller hands over one reference on the file; every path
// releases it (the shader keeps its own). The result has one reference and
// is the caller's; any failure gives null with everything given back.
//
// `sharedSets` are the caller's sets (the accessories' sets come first; the
// two together at most four). The Load forms read the file from a stream
// first and accept only what the reader gives as a "G2S_" shader file (it
// turns shader libraries into that form as it loads them).
//
// Thread rules: the render thread.
#pragma once
#include <cstdint>

namespace qmgl {

class CBlendMapTerrainShader;
class CGraphicsDevice;
class CInputStream;
class CRenderContext;
class CShaderFile;
class CShaderParameterSet;
class CShadowMapShader;
class IMemoryAllocator;
template <class T>
class CBlendMapTerrainShadowMapShaderBase;

CBlendMapTerrainShader* CreateBlendMapTerrainShader(CGraphicsDevice* device, CShaderFile* file, uint32_t sharedCount,
                                                    CShaderParameterSet* const* sharedSets,
                                                    IMemoryAllocator* allocator, bool createPrograms,
                                                    bool releaseProgramData, CRenderContext* context);
// `allocator` holds the file, the shader and (with `createPrograms`) the programs' data.
CBlendMapTerrainShader* LoadBlendMapTerrainShader(CGraphicsDevice* device, CInputStream* stream, uint32_t sharedCount,
                                                  CShaderParameterSet* const* sharedSets, IMemoryAllocator* allocator,
                                                  bool createPrograms, CRenderContext* context);

CBlendMapTerrainShadowMapShaderBase<CShadowMapShader>* CreateBlendMapTerrainShadowMapShader(
    CGraphicsDevice* device, CShaderFile* file, uint32_t sharedCount, CShaderParameterSet* const* sharedSets,
    IMemoryAllocator* allocator, bool createPrograms, bool releaseProgramData, CRenderContext* context);
CBlendMapTerrainShadowMapShaderBase<CShadowMapShader>* LoadBlendMapTerrainShadowMapShader(
    CGraphicsDevice* device, CInputStream* stream, uint32_t sharedCount, CShaderParameterSet* const* sharedSets,
    IMemoryAllocator* allocator, bool createPrograms, CRenderContext* context);

}  // namespace qmgl

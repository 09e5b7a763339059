// Building the engine's own shader classes from loaded shader files. One
// creator per class computes everything the shader needs, takes one
// zero-filled block (tag: shaders) from the allocator and lays out in it,
// in order: the shader object (or the accessory decorator over it), the
// accessory objects, the own parameter set (class parameters, then the
// accessories'), the six program-pointer arrays and the two state blocks.
// It then initialises the shader and, when asked, creates its programs.
//
// Ownership: the caller hands over one reference on the file; the creator
// releases it on every path (the shader keeps its own). The result has
// reference count 1 and is the caller's; on any failure the answer is null
// and everything taken so far has been given back.
//
// The class table names every class the shader collection loader can
// create, under the x31 hashes of their names, with the list of shared
// sets each class takes.
//
// Thread rules: the render thread; no lock is taken here.
#pragma once
#include <cstdint>

namespace qmgl {

class CGraphicsDevice;
class CCalmWaterShader;
class CCalmWaterShader2;
class CStreamWaterShader;
class CTwinkleEyeShader;
class CMotionBlurShader;
class CRefractionShader;
class CRefractionShaderEx;
class CGaussianBlurShader;
class CGaussianBlurShaderEx;
class CMBTableShader;
class CWindShader;
class CNdfShader;
class CNdfPassShader;
class CSecondSpecularShader;
class CPulseShader;
class CTwinkleShader;
class CFurLayerShader;
class CFurShader;
class CTreeShader;
class CTreeShadowMapShader;
class CInputStream;
class CRenderContext;
class CShader;
class CShaderFile;
class CShaderParameterSet;
class CShadowMapper;
class CWindShadowMapShader;
class IMemoryAllocator;
struct S_SHADER_PARAMETER_TABLE;

// Which of the collection's class lists a class is handed.
enum ShaderSetList : uint8_t {
    kSetListWind = 0,
    kSetListWater = 1,
    kSetListOther = 2,
};

// The parameter range record at the head of a class's own parameters:
// T::GetParameterRange() where the class declares one (the game's classes
// and layers, whose records link to the class below), else the engine
// class's own table; null for a class without parameters.
template <class T>
const S_SHADER_PARAMETER_TABLE* ClassParameterTable()
{
    if constexpr (requires { T::GetParameterRange(); })
        return T::GetParameterRange();
    else
        return nullptr;
}
template <>
const S_SHADER_PARAMETER_TABLE* ClassParameterTable<CCalmWaterShader>();
template <>
const S_SHADER_PARAMETER_TABLE* ClassParameterTable<CCalmWaterShader2>();
template <>
const S_SHADER_PARAMETER_TABLE* ClassParameterTable<CStreamWaterShader>();
template <>
const S_SHADER_PARAMETER_TABLE* ClassParameterTable<CTwinkleEyeShader>();
template <>
const S_SHADER_PARAMETER_TABLE* ClassParameterTable<CMotionBlurShader>();
template <>
const S_SHADER_PARAMETER_TABLE* ClassParameterTable<CRefractionShader>();
template <>
const S_SHADER_PARAMETER_TABLE* ClassParameterTable<CRefractionShaderEx>();
template <>
const S_SHADER_PARAMETER_TABLE* ClassParameterTable<CGaussianBlurShader>();
template <>
const S_SHADER_PARAMETER_TABLE* ClassParameterTable<CGaussianBlurShaderEx>();
template <>
const S_SHADER_PARAMETER_TABLE* ClassParameterTable<CMBTableShader>();
template <>
const S_SHADER_PARAMETER_TABLE* ClassParameterTable<CWindShader>();
template <>
const S_SHADER_PARAMETER_TABLE* ClassParameterTable<CWindShadowMapShader>();
template <>
const S_SHADER_PARAMETER_TABLE* ClassParameterTable<CNdfShader>();
template <>
const S_SHADER_PARAMETER_TABLE* ClassParameterTable<CNdfPassShader>();
template <>
const S_SHADER_PARAMETER_TABLE* ClassParameterTable<CSecondSpecularShader>();
template <>
const S_SHADER_PARAMETER_TABLE* ClassParameterTable<CPulseShader>();
template <>
const S_SHADER_PARAMETER_TABLE* ClassParameterTable<CTwinkleShader>();
template <>
const S_SHADER_PARAMETER_TABLE* ClassParameterTable<CFurLayerShader>();
template <>
const S_SHADER_PARAMETER_TABLE* ClassParameterTable<CFurShader>();
template <>
const S_SHADER_PARAMETER_TABLE* ClassParameterTable<CTreeShader>();
template <>
const S_SHADER_PARAMETER_TABLE* ClassParameterTable<CTreeShadowMapShader>();

// T or the decorator over T; null on failure. The definition is in
// shader_creation_template.h, for the file that instantiates a class.
template <class T>
T* CreateShaderObject(CGraphicsDevice* device, CShaderFile* file, uint32_t sharedCount,
                      CShaderParameterSet* const* sharedSets, IMemoryAllocator* allocator, bool createPrograms,
                      bool releaseProgramData, CRenderContext* context);
// CreateShaderObject, always releasing the file's program data once the programs exist.
template <class T>
T* CreateShader(CGraphicsDevice* device, CShaderFile* file, uint32_t sharedCount,
                CShaderParameterSet* const* sharedSets, IMemoryAllocator* allocator, bool createPrograms,
                CRenderContext* context);
// Loads the file first (null allocator: the engine context's; the program
// data goes to `programAllocator` only when programs are created).
template <class T>
T* LoadShader(CGraphicsDevice* device, CInputStream* stream, uint32_t sharedCount,
              CShaderParameterSet* const* sharedSets, IMemoryAllocator* allocator, bool createPrograms,
              CRenderContext* context, IMemoryAllocator* programAllocator);
// The wind shadow-map shader with the mapper's settings set behind the
// caller's sets (so at most three of them) and the mapper attached.
CWindShadowMapShader* LoadShadowShader(CGraphicsDevice* device, CInputStream* stream, CShadowMapper* mapper,
                                       uint32_t sharedCount, CShaderParameterSet* const* sharedSets,
                                       IMemoryAllocator* allocator, bool createPrograms, CRenderContext* context,
                                       IMemoryAllocator* programAllocator);

// The parameters a class adds: its table's first index plus its count.
uint32_t ClassParameterCount(const S_SHADER_PARAMETER_TABLE* table);

// One row of the class table.
struct S_SHADER_CLASS {
    const char* name;        // the class's own name, for messages and tests
    uint32_t hashes[3];      // the x31 hashes that select it
    uint32_t hashCount;
    ShaderSetList setList;
    bool needsShadowMapper;  // "SM" and the wind shadow-map shader
    // Creates from a loaded file with create programs and release program data true.
    CShader* (*create)(CGraphicsDevice* device, CShaderFile* file, uint32_t sharedCount,
                       CShaderParameterSet* const* sharedSets, IMemoryAllocator* allocator);
    const S_SHADER_PARAMETER_TABLE* (*table)();  // the class parameter table, or null
};

const S_SHADER_CLASS* GetShaderClassTable(uint32_t* count);
// The row whose hashes hold `hash`, or null.
const S_SHADER_CLASS* FindShaderClass(uint32_t hash);

}  // namespace qmgl

#include "qmgl/shader/shader_creation.h"

#include <new>

#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/shader/accessory/shader_accessory_creator.h"
#include "qmgl/shader/accessory/shader_decorator.h"
#include "qmgl/shader/classes/fur_layer_shader.h"
#include "qmgl/shader/classes/fur_shader.h"
#include "qmgl/shader/classes/gaussian_blur_shader.h"
#include "qmgl/shader/classes/mb_table_shader.h"
#include "qmgl/shader/classes/motion_blur_shader.h"
#include "qmgl/shader/classes/refraction_shader.h"
#include "qmgl/shader/shader_file.h"
#include "qmgl/shader/shader_creation_template.h"
#include "qmgl/shader/shader_options.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "qmgl/shader/shader_tags.h"
#include "qmgl/shader/shadow/shadow_map_shader.h"
#include "qmgl/shader/shadow/shadow_mapper.h"
#include "qmgl/shader/classes/small_shader_classes.h"
#include "qmgl/shader/classes/tree_shader.h"
#include "qmgl/shader/classes/water_shader.h"
#include "qmgl/shader/classes/wind_shader.h"

namespace qmgl {
namespace {

IMemoryAllocator* DefaultAllocator(IMemoryAllocator* allocator)
{
    if (allocator != nullptr)
        return allocator;
    CEngineContext* context = GetEngineContext();
    return context != nullptr ? context->GetAllocator() : nullptr;
}

}  // namespace

namespace creation_detail {

BlockLayout LayOut(const CShaderFile& file, uint64_t objectSize, uint64_t accessoryBytes, uint32_t parameterCount)
{
    BlockLayout layout;
    uint64_t at = objectSize + accessoryBytes;
    layout.setAt = at;
    if (parameterCount > 0) {
        layout.hasSet = true;
        at += AlignBlock(sizeof(CShaderParameterSet) + uint64_t{sizeof(S_SHADER_PARAMETER)} * parameterCount);
    }
    uint64_t arrays = 0;
    for (uint32_t stage = 0; stage < kShaderProgramStages; ++stage) {
        layout.arraysAt[stage] = at + arrays;
        arrays += 8ull * file.GetProgramCount(stage);
    }
    at += AlignBlock(arrays);
    layout.blocksAt = at;
    const uint32_t blockSize = file.GetHeader().stateBlockSize;
    const bool hasBlocks = file.GetHeader().optionCounts[kOptionStateBlock] > 0 ||
                           file.GetOptionTable(kOptionStateBlock) != nullptr;
    if (hasBlocks && blockSize != 0) {
        layout.hasBlocks = true;
        at += AlignBlock(2ull * blockSize);
    }
    layout.size = at;
    return layout;
}

void DropShader(CShader* shader, IMemoryAllocator* allocator)
{
    shader->AdoptAllocator(allocator);
    shader->ReleaseReference();
}

}  // namespace creation_detail

template <>
const S_SHADER_PARAMETER_TABLE* ClassParameterTable<CCalmWaterShader>()
{
    return GetCalmWaterParameterTable();
}
template <>
const S_SHADER_PARAMETER_TABLE* ClassParameterTable<CCalmWaterShader2>()
{
    return GetCalmWater2ParameterTable();
}
template <>
const S_SHADER_PARAMETER_TABLE* ClassParameterTable<CStreamWaterShader>()
{
    return GetStreamWaterParameterTable();
}
template <>
const S_SHADER_PARAMETER_TABLE* ClassParameterTable<CTwinkleEyeShader>()
{
    return GetTwinkleEyeParameterTable();
}
template <>
const S_SHADER_PARAMETER_TABLE* ClassParameterTable<CMotionBlurShader>()
{
    return GetMotionBlurParameterTable();
}
template <>
const S_SHADER_PARAMETER_TABLE* ClassParameterTable<CRefractionShader>()
{
    return GetRefractionParameterTable();
}
template <>
const S_SHADER_PARAMETER_TABLE* ClassParameterTable<CRefractionShaderEx>()
{
    return GetRefractionParameterTable();
}
template <>
const S_SHADER_PARAMETER_TABLE* ClassParameterTable<CGaussianBlurShader>()
{
    return GetGaussianBlurParameterTable();
}
template <>
const S_SHADER_PARAMETER_TABLE* ClassParameterTable<CGaussianBlurShaderEx>()
{
    return GetGaussianBlurParameterTable();
}
template <>
const S_SHADER_PARAMETER_TABLE* ClassParameterTable<CMBTableShader>()
{
    return GetMBTableParameterTable();
}
template <>
const S_SHADER_PARAMETER_TABLE* ClassParameterTable<CWindShader>()
{
    return GetWindParameterTable();
}
template <>
const S_SHADER_PARAMETER_TABLE* ClassParameterTable<CWindShadowMapShader>()
{
    return GetWindParameterTable();
}
template <>
const S_SHADER_PARAMETER_TABLE* ClassParameterTable<CNdfShader>()
{
    return GetNdfParameterTable();
}
template <>
const S_SHADER_PARAMETER_TABLE* ClassParameterTable<CNdfPassShader>()
{
    return GetNdfParameterTable();
}
template <>
const S_SHADER_PARAMETER_TABLE* ClassParameterTable<CSecondSpecularShader>()
{
    return GetSecondSpecularParameterTable();
}
template <>
const S_SHADER_PARAMETER_TABLE* ClassParameterTable<CPulseShader>()
{
    return GetPulseParameterTable();
}
template <>
const S_SHADER_PARAMETER_TABLE* ClassParameterTable<CTwinkleShader>()
{
    return GetTwinkleParameterTable();
}
template <>
const S_SHADER_PARAMETER_TABLE* ClassParameterTable<CFurLayerShader>()
{
    return GetFurLayerParameterTable();
}
template <>
const S_SHADER_PARAMETER_TABLE* ClassParameterTable<CFurShader>()
{
    return GetFurParameterTable();
}
template <>
const S_SHADER_PARAMETER_TABLE* ClassParameterTable<CTreeShader>()
{
    return GetTreeParamTable();
}
template <>
const S_SHADER_PARAMETER_TABLE* ClassParameterTable<CTreeShadowMapShader>()
{
    return GetTreeShadowParamTable();
}

uint32_t ClassParameterCount(const S_SHADER_PARAMETER_TABLE* table)
{
    return table != nullptr ? table->firstIndex + table->count : 0;
}

template <class T>
T* LoadShader(CGraphicsDevice* device, CInputStream* stream, uint32_t sharedCount,
              CShaderParameterSet* const* sharedSets, IMemoryAllocator* allocator, bool createPrograms,
              CRenderContext* context, IMemoryAllocator* programAllocator)
{
    allocator = DefaultAllocator(allocator);
    if (allocator == nullptr || stream == nullptr)
        return nullptr;
    IMemoryAllocator* programData = createPrograms && programAllocator != nullptr ? programAllocator : allocator;
    CShaderFile* file = LoadShaderFile(stream, allocator, programData);
    if (file == nullptr)
        return nullptr;
    return CreateShaderObject<T>(device, file, sharedCount, sharedSets, allocator, createPrograms, true, context);
}

CWindShadowMapShader* LoadShadowShader(CGraphicsDevice* device, CInputStream* stream, CShadowMapper* mapper,
                                       uint32_t sharedCount, CShaderParameterSet* const* sharedSets,
                                       IMemoryAllocator* allocator, bool createPrograms, CRenderContext* context,
                                       IMemoryAllocator* programAllocator)
{
    // The mapper's settings set takes the last of the four places.
    if (mapper == nullptr || sharedCount >= kShaderSharedSets)
        return nullptr;
    CShaderParameterSet* sets[kShaderSharedSets] = {};
    for (uint32_t n = 0; n < sharedCount; ++n)
        sets[n] = sharedSets[n];
    sets[sharedCount] = mapper->GetSettings();
    CWindShadowMapShader* shader = LoadShader<CWindShadowMapShader>(device, stream, sharedCount + 1, sets, allocator,
                                                                    createPrograms, context, programAllocator);
    if (shader != nullptr)
        shader->SetShadowMapper(mapper);
    return shader;
}

#define QM_SHADER_CLASS(T)                                                                                          \
    template T* CreateShaderObject<T>(CGraphicsDevice*, CShaderFile*, uint32_t, CShaderParameterSet* const*,        \
                                      IMemoryAllocator*, bool, bool, CRenderContext*);                              \
    template T* CreateShader<T>(CGraphicsDevice*, CShaderFile*, uint32_t, CShaderParameterSet* const*,              \
                                IMemoryAllocator*, bool, CRenderContext*);                                          \
    template T* LoadShader<T>(CGraphicsDevice*, CInputStream*, uint32_t, CShaderParameterSet* const*,               \
                              IMemoryAllocator*, bool, CRenderContext*, IMemoryAllocator*);
QM_SHADER_CLASS(CCalmWaterShader2)
QM_SHADER_CLASS(CCalmWaterShader)
QM_SHADER_CLASS(CStreamWaterShader)
QM_SHADER_CLASS(CConstantColorShader)
QM_SHADER_CLASS(CStandardShader)
QM_SHADER_CLASS(CTwinkleEyeShader)
QM_SHADER_CLASS(CMotionBlurShader)
QM_SHADER_CLASS(CShadowMapShader)
QM_SHADER_CLASS(CRefractionShaderEx)
QM_SHADER_CLASS(CRefractionShader)
QM_SHADER_CLASS(CPassStateShader)
QM_SHADER_CLASS(CGaussianBlurShader)
QM_SHADER_CLASS(CGaussianBlurShaderEx)
QM_SHADER_CLASS(CMBTableShader)
QM_SHADER_CLASS(CWindShader)
QM_SHADER_CLASS(CWindShadowMapShader)
QM_SHADER_CLASS(CNdfPassShader)
QM_SHADER_CLASS(CNdfShader)
QM_SHADER_CLASS(CSecondSpecularShader)
QM_SHADER_CLASS(CPulseShader)
QM_SHADER_CLASS(CTwinkleShader)
QM_SHADER_CLASS(CFurLayerShader)
QM_SHADER_CLASS(CFurShader)
#undef QM_SHADER_CLASS

namespace {

template <class T>
CShader* CreateForCollection(CGraphicsDevice* device, CShaderFile* file, uint32_t sharedCount,
                             CShaderParameterSet* const* sharedSets, IMemoryAllocator* allocator)
{
    return CreateShaderObject<T>(device, file, sharedCount, sharedSets, allocator, true, true, nullptr);
}

template <class T>
constexpr S_SHADER_CLASS Row(const char* name, ShaderSetList list, uint32_t h0, uint32_t h1 = 0, uint32_t h2 = 0,
                             uint32_t count = 1, bool mapper = false)
{
    return {name, {h0, h1, h2}, count, list, mapper, &CreateForCollection<T>, &ClassParameterTable<T>};
}

const S_SHADER_CLASS kShaderClasses[] = {
    Row<CCalmWaterShader2>("CCalmWaterShader2", kSetListWater, 0xB636B2A5u),       // "CWATER2"
    Row<CCalmWaterShader>("CCalmWaterShader", kSetListWater, 0x6C3BEF17u),         // "CWATER"
    Row<CStreamWaterShader>("CStreamWaterShader", kSetListWater, 0x6C3BF117u),     // "SWATER"
    Row<CConstantColorShader>("CConstantColorShader", kSetListOther, 0x0026E7FBu), // "CNS"
    Row<CStandardShader>("CStandardShader", kSetListOther, 0x00202EF0u, 0x00241CDCu, 0x03E5AF03u, 3),  // "STD"
    Row<CTwinkleEyeShader>("CTwinkleEyeShader", kSetListOther, 0x0020B454u),       // "EYE"
    Row<CMotionBlurShader>("CMotionBlurShader", kSetListOther, 0x90BEBE59u),
    Row<CShadowMapShader>("CShadowMapShader", kSetListOther, 0x00012B6Du, 0, 0, 1, true),  // "SM"
    Row<CRefractionShaderEx>("CRefractionShaderEx", kSetListOther, 0x9058BB2Cu),
    Row<CRefractionShader>("CRefractionShader", kSetListOther, 0x8FD311F1u),
    Row<CRefractionShader>("CRefractionShader", kSetListOther, 0x04A3B642u),
    Row<CPassStateShader>("CPassStateShader", kSetListOther, 0x046B583Eu),
    Row<CGaussianBlurShader>("CGaussianBlurShader", kSetListOther, 0x046FC22Bu),
    Row<CGaussianBlurShaderEx>("CGaussianBlurShaderEx", kSetListOther, 0x002498DDu),
    Row<CMBTableShader>("CMBTableShader", kSetListOther, 0x046B4E9Cu),
    Row<CMBTableShader>("CMBTableShader", kSetListOther, 0x03FA9294u),
    Row<CWindShader>("CWindShader", kSetListWind, 0x03F905EAu, 0x846E81C0u, 0x9252A331u, 3),
    Row<CWindShadowMapShader>("CWindShadowMapShader", kSetListWind, 0x22D501D9u, 0x4836BBD7u, 0xE9CF418Bu, 3, true),
    Row<CNdfPassShader>("CNdfPassShader", kSetListOther, 0x046C044Cu),
    Row<CNdfShader>("CNdfShader", kSetListOther, 0x0020DAFEu),
    Row<CSecondSpecularShader>("CSecondSpecularShader", kSetListOther, 0x04A5B36Au),  // "HAIR"
    Row<CPulseShader>("CPulseShader", kSetListOther, 0x04B554F4u),
    Row<CTwinkleShader>("CTwinkleShader", kSetListOther, 0x04C06AA8u),
    Row<CFurLayerShader>("CFurLayerShader", kSetListOther, 0x942B7044u),
    Row<CFurShader>("CFurShader", kSetListOther, 0x90BC1FA6u),
};

}  // namespace

const S_SHADER_CLASS* GetShaderClassTable(uint32_t* count)
{
    if (count != nullptr)
        *count = static_cast<uint32_t>(sizeof(kShaderClasses) / sizeof(kShaderClasses[0]));
    return kShaderClasses;
}

const S_SHADER_CLASS* FindShaderClass(uint32_t hash)
{
    for (const S_SHADER_CLASS& row : kShaderClasses) {
        for (uint32_t n = 0; n < row.hashCount; ++n) {
            if (row.hashes[n] == hash)
                return &row;
        }
    }
    return nullptr;
}

}  // namespace qmgl

#include "graphics/shader/shader_manager.h"

#include <new>
#include <type_traits>

#include "system/singleton_ptr.h"
#include "graphics/shader/classes/game_shader_classes.h"
#include "graphics/postfx/hdr_object.h"
#include "graphics/shader/light_map_holder.h"
#include "system/resource/post_effect_resources.h"
#include "graphics/frame/render_frame.h"
#include "graphics/shader/shader_extension.h"
#include "graphics/shader/shader_package_resource.h"
#include "graphics/shader/shadow_map_shader_extension.h"
#include "graphics/shader/water_shader_extension.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/shader/shadow/lsp_shadow_mapper.h"
#include "qmgl/shader/classes/motion_blur_shader.h"
#include "qmgl/shader/shadow/shadow_map_shader.h"
#include "qmgl/shader/classes/small_shader_classes.h"
#include "qmgl/shader/classes/tree_shader.h"
#include "qmgl/shader/classes/water_shader.h"
#include "system/memory/allocation_failure.h"
#include "system/memory/arenas.h"
#include "system/resource/file/file_load_job.h"
#include "system/resource/resource_loader.h"

namespace Graphics {
namespace {

// Package objects: 8-byte aligned, tag {48, 0}.
constexpr qmgl::S_ALLOCATION_TAG kManagerPackageTag = {48, 0};
constexpr uint64_t kManagerPackageAlignment = 8;
// The HDR object's place in the frame record's allocator.
constexpr uint64_t kHdrAlignment = 16;

// The model packages whose slot names one class X: A = B = the extension of X.
template <class X>
using ModelPackage = ModelShaderPackageResource<ShaderExtension<X>, ShaderExtension<X>, DeferredShader>;
using HairPackage = ModelShaderPackageResource<ShaderExtension<HairWet00Shader>, ShaderExtension<HairWet00Shader>,
                                               ShaderExtension<HairWet00DeferredShader>>;
using DummyPackage = ModelShaderPackageResource<DummyShader, DummyShader, DeferredShader>;
using GhostPackage = ModelShaderPackageResource<ShaderExtension<CTarq5Ghost00Shader>,
                                                ShaderExtension<qmgl::CStandardShader>, DeferredShader>;

template <class P>
System::GraphicsResource* ConstructPackage(void* memory, const char* path, qmgl::IMemoryAllocator* allocator)
{
    return ::new (memory) P(path, allocator);
}

template <class T>
constexpr ShaderClassNeeds ClassNeedsOf()
{
    ShaderClassNeeds needs{&qmgl::ClassParameterTable<T>, nullptr, nullptr};
    if constexpr (requires { T::kLookedUpAccessory; })
        needs.accessory = T::kLookedUpAccessory;
    // A shadow package gives each shader its mapper's settings; tree and
    // water shaders make their shared set at initialisation.
    if constexpr (std::is_base_of_v<qmgl::CShadowMapShader, T>)
        needs.sharedRange = &qmgl::DefaultShadowSettingsTable;
    else if constexpr (std::is_base_of_v<qmgl::CTreeShader, T>)
        needs.sharedRange = &qmgl::GetDummyParamTable;
    else if constexpr (std::is_base_of_v<qmgl::CWaterShaderBase, T>)
        needs.sharedRange = &qmgl::GetSharedWaterParameterTable;
    return needs;
}

// The classes of a package's files.
template <class P>
struct PackageFiles {
    static constexpr ShaderClassNeeds kClasses[3] = {};
    static constexpr uint32_t kFiles = 0;
};
template <class T>
struct PackageFiles<ShaderPackageResource<T>> {
    static constexpr ShaderClassNeeds kClasses[3] = {ClassNeedsOf<T>()};
    static constexpr uint32_t kFiles = 1;
};
template <class A, class B, class C>
struct PackageFiles<ModelShaderPackageResource<A, B, C>> {
    static constexpr ShaderClassNeeds kClasses[3] = {ClassNeedsOf<A>(), ClassNeedsOf<B>(), ClassNeedsOf<C>()};
    static constexpr uint32_t kFiles = 3;
};
template <class S, class M>
struct PackageFiles<ShadowShaderPackageResource<S, M>> {
    static constexpr ShaderClassNeeds kClasses[3] = {ClassNeedsOf<S>()};
    static constexpr uint32_t kFiles = 1;
};

template <class P>
constexpr ShaderSlotRow Row(const char* path, ShaderPackageKind kind)
{
    using Files = PackageFiles<P>;
    return {path,
            kind,
            &ConstructPackage<P>,
            sizeof(P),
            &System::ResourceLoader::OperationsOf<P>,
            {Files::kClasses[0], Files::kClasses[1], Files::kClasses[2]},
            Files::kFiles};
}

// The slots in creation, storage and load order.
const ShaderSlotRow kShaderSlots[kShaderManagerSlots] = {
    Row<Graphics::ShaderPackageResource<Graphics::DeferredShader>>("RES:/shader/T5DFD_Ri/T5DFD_Ri.gspk", ShaderPackageKind::kPipeline),
    Row<Graphics::ShaderPackageResource<Graphics::ShaderExtension<Graphics::DeferredFogShader>>>("RES:/shader/T5DFDFG/T5DFDFG.gspk", ShaderPackageKind::kPipeline),
    Row<Graphics::ShaderPackageResource<Graphics::TiledLightCullShader>>("RES:/shader/T5DFDTLC/T5DFDTLC.gspk", ShaderPackageKind::kPipeline),
    Row<Graphics::ShaderPackageResource<Graphics::ShaderExtension<Graphics::Tarq5EffectShader>>>("RES:/shader/G1E_DEHMNSrgb/G1E_DEHMNSrgb.gspk", ShaderPackageKind::kPipeline),
    Row<Graphics::ShaderPackageResource<Graphics::GhostEffectShader>>("RES:/shader/T5GSTEFF/T5GSTEFF.gspk", ShaderPackageKind::kPipeline),
    Row<Graphics::ShaderPackageResource<Graphics::ShaderExtension<Graphics::CTarq5RainShader>>>("RES:/shader/T5RAIN/T5RAIN.gspk", ShaderPackageKind::kPipeline),
    Row<Graphics::ShaderPackageResource<Graphics::ScreenConfigShader>>("RES:/shader/T5SC/T5SC.gspk", ShaderPackageKind::kPipeline),
    Row<Graphics::ShaderPackageResource<Graphics::MargeRenderTargetShader>>("RES:/shader/T5MR/T5MR.gspk", ShaderPackageKind::kPipeline),
    Row<Graphics::ShaderPackageResource<Graphics::ShrinkBlendShader>>("RES:/shader/T5SBL/T5SBL.gspk", ShaderPackageKind::kPipeline),
    Row<Graphics::ShaderPackageResource<Graphics::ContactShadowShader>>("RES:/shader/T5CSM/T5CSM.gspk", ShaderPackageKind::kPipeline),
    Row<Graphics::ShaderPackageResource<Graphics::CCTVNoiseFilterShader>>("RES:/shader/T5CCTVNF/T5CCTVNF.gspk", ShaderPackageKind::kPipeline),
    Row<ModelPackage<qmgl::CTwinkleEyeShader>>("RES:/shader/EYE/EYE.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<qmgl::CTwinkleEyeShader>>("RES:/shader/EYE_P/EYE_P.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::CTarq5HairShader>>("RES:/shader/HAIR_AtN/HAIR_AtN.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::CTarq5HairShader>>("RES:/shader/HAIR_AtCN/HAIR_AtCN.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::CTarq5HairShader>>("RES:/shader/HAIR_AtCNT0TnTs0/HAIR_AtCNT0TnTs0.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::CTarq5HairShader>>("RES:/shader/HAIR_AtNT0TnTs0/HAIR_AtNT0TnTs0.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<qmgl::CStandardShader>>("RES:/shader/STD_C/STD_C.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<qmgl::CStandardShader>>("RES:/shader/STD_CN/STD_CN.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<qmgl::CStandardShader>>("RES:/shader/STD_CNRi/STD_CNRi.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<qmgl::CStandardShader>>("RES:/shader/STD_CNT0/STD_CNT0.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<qmgl::CStandardShader>>("RES:/shader/STD_CT0/STD_CT0.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<qmgl::CStandardShader>>("RES:/shader/STD_N/STD_N.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<qmgl::CStandardShader>>("RES:/shader/STD_NRi/STD_NRi.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<qmgl::CStandardShader>>("RES:/shader/STD_NT0/STD_NT0.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<qmgl::CStandardShader>>("RES:/shader/STD_T0/STD_T0.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<qmgl::CStandardShader>>("RES:/shader/STD/STD.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::LightMapHolder<qmgl::CStandardShader>>>("RES:/shader/STD_NRiSb/STD_NRiSb.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::LightMapHolder<qmgl::CStandardShader>>>("RES:/shader/STD_NSb/STD_NSb.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::LightMapHolder<qmgl::CStandardShader>>>("RES:/shader/STD_NSbT0/STD_NSbT0.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::LightMapHolder<qmgl::CStandardShader>>>("RES:/shader/STD_Sb/STD_Sb.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::LightMapHolder<qmgl::CStandardShader>>>("RES:/shader/STD_SbT0/STD_SbT0.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<qmgl::CStandardShader>>("RES:/shader/STD_E/STD_E.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<qmgl::CStandardShader>>("RES:/shader/STD_Ef/STD_Ef.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<qmgl::CStandardShader>>("RES:/shader/STD_EfN/STD_EfN.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<qmgl::CStandardShader>>("RES:/shader/STD_EN/STD_EN.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::LightMapHolder<qmgl::CStandardShader>>>("RES:/shader/STD_ENSb/STD_ENSb.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<qmgl::CStandardShader>>("RES:/shader/STD_At/STD_At.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<qmgl::CStandardShader>>("RES:/shader/STD_AtC/STD_AtC.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<qmgl::CStandardShader>>("RES:/shader/STD_AtE/STD_AtE.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<qmgl::CStandardShader>>("RES:/shader/STD_AtEf/STD_AtEf.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::LightMapHolder<qmgl::CStandardShader>>>("RES:/shader/STD_AtENSb/STD_AtENSb.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<qmgl::CStandardShader>>("RES:/shader/STD_AtRc/STD_AtRc.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::LightMapHolder<qmgl::CStandardShader>>>("RES:/shader/STD_AtRcSb/STD_AtRcSb.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<qmgl::CStandardShader>>("RES:/shader/STD_AtNRc/STD_AtNRc.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::LightMapHolder<qmgl::CStandardShader>>>("RES:/shader/STD_AtNRcSb/STD_AtNRcSb.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<qmgl::CStandardShader>>("RES:/shader/STD_AtNRi/STD_AtNRi.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<qmgl::CStandardShader>>("RES:/shader/STD_AtCN/STD_AtCN.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<qmgl::CStandardShader>>("RES:/shader/STD_AtCNRi/STD_AtCNRi.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<qmgl::CStandardShader>>("RES:/shader/STD_AtCNT0/STD_AtCNT0.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<qmgl::CStandardShader>>("RES:/shader/STD_AtCT0/STD_AtCT0.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<qmgl::CStandardShader>>("RES:/shader/STD_AtN/STD_AtN.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<qmgl::CStandardShader>>("RES:/shader/STD_AtNT0/STD_AtNT0.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<qmgl::CStandardShader>>("RES:/shader/STD_AtT0/STD_AtT0.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::LightMapHolder<qmgl::CStandardShader>>>("RES:/shader/STD_AtNSb/STD_AtNSb.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::LightMapHolder<qmgl::CStandardShader>>>("RES:/shader/STD_AtNSbT0/STD_AtNSbT0.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::LightMapHolder<qmgl::CStandardShader>>>("RES:/shader/STD_AtSb/STD_AtSb.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::LightMapHolder<qmgl::CStandardShader>>>("RES:/shader/STD_AtSbT0/STD_AtSbT0.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<qmgl::CStandardShader>>("RES:/shader/STD_AtNT0Tn/STD_AtNT0Tn.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<qmgl::CStandardShader>>("RES:/shader/STD_AtNTn/STD_AtNTn.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::TearShader>>("RES:/shader/T5TEAR_AtNT0Tn/T5TEAR_AtNT0Tn.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::LightMapHolder<qmgl::CTreeShader>>>("RES:/shader/TRCP_AtNRcSb/TRCP_AtNRcSb.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<qmgl::CTreeShader>>("RES:/shader/TRCP_AtNRc/TRCP_AtNRc.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<qmgl::CTreeShader>>("RES:/shader/TRCP_AtRc/TRCP_AtRc.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::LightMapHolder<qmgl::CTreeShader>>>("RES:/shader/TRCP_AtNSb/TRCP_AtNSb.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::LightMapHolder<qmgl::CTreeShader>>>("RES:/shader/TRCP_AtRcSb/TRCP_AtRcSb.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::LightMapHolder<qmgl::CTreeShader>>>("RES:/shader/TRCP_AtSb/TRCP_AtSb.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::ConstantColorShader>>("RES:/shader/CNS/CNS.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::ConstantColorShader>>("RES:/shader/CNS_At/CNS_At.gspk", ShaderPackageKind::kModel),
    Row<HairPackage>("RES:/shader/T5HAIR00_AtN/T5HAIR00_AtN.gspk", ShaderPackageKind::kModel),
    Row<HairPackage>("RES:/shader/T5HAIR00_AtNRi/T5HAIR00_AtNRi.gspk", ShaderPackageKind::kModel),
    Row<HairPackage>("RES:/shader/T5HAIR00_AtCN/T5HAIR00_AtCN.gspk", ShaderPackageKind::kModel),
    Row<HairPackage>("RES:/shader/T5HAIR00_AtCNRi/T5HAIR00_AtCNRi.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::CTarq5ClothWet01Shader>>("RES:/shader/T5CHWT01_CN/T5CHWT01_CN.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::CTarq5ClothWet01Shader>>("RES:/shader/T5CHWT01_CNRi/T5CHWT01_CNRi.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::CTarq5ClothWet01Shader>>("RES:/shader/T5CHWT01_N/T5CHWT01_N.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::CTarq5ClothWet01Shader>>("RES:/shader/T5CHWT01_NRi/T5CHWT01_NRi.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::CTarq5ClothWet01Shader>>("RES:/shader/T5CHWT01_AtCNRi/T5CHWT01_AtCNRi.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::CTarq5ClothWet01Shader>>("RES:/shader/T5CHWT01_AtNRi/T5CHWT01_AtNRi.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::CTarq5SkinWet00Shader>>("RES:/shader/T5SKWT00_N/T5SKWT00_N.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::CTarq5SkinWet00Shader>>("RES:/shader/T5SKWT00_NRi/T5SKWT00_NRi.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::CTarq5WaterSuf00Shader>>("RES:/shader/T5WTSF00_N/T5WTSF00_N.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::CTarq5WaterSuf00Shader>>("RES:/shader/T5WTSF00_NTn/T5WTSF00_NTn.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::CTarq5WaterSuf00Shader>>("RES:/shader/T5WTSF00_NB/T5WTSF00_NB.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::CTarq5WaterSuf00Shader>>("RES:/shader/T5WTSF00_NBTn/T5WTSF00_NBTn.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<qmgl::CStandardShader>>("RES:/shader/STD_Fb/STD_Fb.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<qmgl::CStandardShader>>("RES:/shader/STD_FbN/STD_FbN.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<qmgl::CStandardShader>>("RES:/shader/STD_FbNT0/STD_FbNT0.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::LightMapHolder<qmgl::CStandardShader>>>("RES:/shader/STD_FbNSb/STD_FbNSb.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::LightMapHolder<qmgl::CStandardShader>>>("RES:/shader/STD_FbNSbT0/STD_FbNSbT0.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::LightMapHolder<qmgl::CStandardShader>>>("RES:/shader/STD_FbSb/STD_FbSb.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::LightMapHolder<qmgl::CStandardShader>>>("RES:/shader/STD_FbSbT0/STD_FbSbT0.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::CTarq5ClothWet01Shader>>("RES:/shader/T5CHWT01_AtFb/T5CHWT01_AtFb.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::CTarq5Water00ShaderExtension<qmgl::CCalmWaterShader>>>("RES:/shader/T5CWATER/T5CWATER.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::CTarq5Water00ShaderExtension<qmgl::CCalmWaterShader>>>("RES:/shader/T5CWATER_T0/T5CWATER_T0.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::CTarq5Water00ShaderExtension<qmgl::CCalmWaterShader2>>>("RES:/shader/T5CWATER2/T5CWATER2.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::CTarq5Water00ShaderExtension<qmgl::CCalmWaterShader2>>>("RES:/shader/T5CWATER2_T0/T5CWATER2_T0.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::CTarq5Water00ShaderExtension<qmgl::CStreamWaterShader>>>("RES:/shader/T5SWATER/T5SWATER.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::CTarq5Water00ShaderExtension<qmgl::CStreamWaterShader>>>("RES:/shader/T5SWATER_T0/T5SWATER_T0.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::CTarq5Water00ShaderExtension<qmgl::CCalmWaterShader>>>("RES:/shader/CWATER/CWATER.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::CTarq5Water00ShaderExtension<qmgl::CCalmWaterShader>>>("RES:/shader/CWATER_T0/CWATER_T0.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::CTarq5Water00ShaderExtension<qmgl::CCalmWaterShader2>>>("RES:/shader/CWATER2/CWATER2.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::CTarq5Water00ShaderExtension<qmgl::CCalmWaterShader2>>>("RES:/shader/CWATER2_T0/CWATER2_T0.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::CTarq5Water00ShaderExtension<qmgl::CStreamWaterShader>>>("RES:/shader/SWATER/SWATER.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::CTarq5Water00ShaderExtension<qmgl::CStreamWaterShader>>>("RES:/shader/SWATER_T0/SWATER_T0.gspk", ShaderPackageKind::kModel),
    Row<ModelPackage<Graphics::MirrorShader>>("RES:/shader/T5MIRROR/T5MIRROR.gspk", ShaderPackageKind::kModel),
    Row<DummyPackage>("RES:/shader/T5DUMMY/T5DUMMY.gspk", ShaderPackageKind::kModel),
    Row<GhostPackage>("RES:/shader/T5GST00_N/T5GST00_N.gspk", ShaderPackageKind::kModel),
    Row<GhostPackage>("RES:/shader/T5GST00_CN/T5GST00_CN.gspk", ShaderPackageKind::kModel),
    Row<GhostPackage>("RES:/shader/T5GST00_AtN/T5GST00_AtN.gspk", ShaderPackageKind::kModel),
    Row<GhostPackage>("RES:/shader/T5GST00_AtCN/T5GST00_AtCN.gspk", ShaderPackageKind::kModel),
    Row<GhostPackage>("RES:/shader/T5GST00_At/T5GST00_At.gspk", ShaderPackageKind::kModel),
    Row<GhostPackage>("RES:/shader/T5GST00_AtC/T5GST00_AtC.gspk", ShaderPackageKind::kModel),
    Row<Graphics::ShadowShaderPackageResource<Graphics::CTarq5ShadowMapShader<qmgl::CShadowMapShader>, qmgl::CLSPShadowMapper>>("RES:/shader/SM/SM.gspk", ShaderPackageKind::kShadow),
    Row<Graphics::ShadowShaderPackageResource<Graphics::CTarq5ShadowMapShader<qmgl::CShadowMapShader>, qmgl::CLSPShadowMapper>>("RES:/shader/SM_C/SM_C.gspk", ShaderPackageKind::kShadow),
    Row<Graphics::ShadowShaderPackageResource<Graphics::CTarq5ShadowMapShader<qmgl::CShadowMapShader>, qmgl::CLSPShadowMapper>>("RES:/shader/SM_At/SM_At.gspk", ShaderPackageKind::kShadow),
    Row<Graphics::ShadowShaderPackageResource<Graphics::CTarq5ShadowMapShader<qmgl::CShadowMapShader>, qmgl::CLSPShadowMapper>>("RES:/shader/SM_AtC/SM_AtC.gspk", ShaderPackageKind::kShadow),
    Row<Graphics::ShadowShaderPackageResource<Graphics::CTarq5ShadowMapShader<qmgl::CShadowMapShader>, qmgl::CLSPShadowMapper>>("RES:/shader/SM_AtCT0/SM_AtCT0.gspk", ShaderPackageKind::kShadow),
    Row<Graphics::ShadowShaderPackageResource<Graphics::CTarq5ShadowMapShader<qmgl::CShadowMapShader>, qmgl::CLSPShadowMapper>>("RES:/shader/SM_AtT0/SM_AtT0.gspk", ShaderPackageKind::kShadow),
    Row<Graphics::ShadowShaderPackageResource<Graphics::CTarq5ShadowMapShader<qmgl::CTreeShadowMapShader>, qmgl::CLSPShadowMapper>>("RES:/shader/SMTRCP_At/SMTRCP_At.gspk", ShaderPackageKind::kShadow),
    Row<System::PostEffectResource>("RES:/post_effect/ingame/ingame.qps", ShaderPackageKind::kPostEffect),
    Row<System::PostEffectResource>("RES:/post_effect/rtm/rtm.qps", ShaderPackageKind::kPostEffect),
    Row<System::PostEffectResource>("RES:/post_effect/cctv/cctv.qps", ShaderPackageKind::kPostEffect),
};

// The first job queue of the first resource loader.
class LoaderSink final : public ShaderJobSink {
public:
    bool Queue(void* resource, const System::FileJobOperations* operations) override
    {
        System::ResourceLoader* loader = System::ResourceLoader::Get(0);
        return loader != nullptr && loader->PushJob(resource, operations, false);
    }
    void Cancel(void* resource, const System::FileJobOperations* operations) override
    {
        if (System::ResourceLoader* loader = System::ResourceLoader::Get(0); loader != nullptr)
            loader->CancelJobs(resource, operations);
    }
};

LoaderSink s_loaderSink;
// The sink the next manager is built with.
ShaderJobSink* s_nextSink = &s_loaderSink;

class ShaderManager {
public:
    ShaderManager() : m_sink(s_nextSink)
    {
        qmgl::IMemoryAllocator* arena = System::get_file_handle_allocator();
        qmgl::IMemoryAllocator* own = System::get_texture_allocator();
        for (uint32_t i = 0; i < kShaderManagerSlots; ++i) {
            const ShaderSlotRow& row = kShaderSlots[i];
            void* memory = arena != nullptr
                               ? arena->AllocateAligned(row.size, kManagerPackageAlignment, &kManagerPackageTag)
                               : nullptr;
            if (memory == nullptr) {
                System::OnAllocationFailure();
                continue;
            }
            // The package starts with the count the slot keeps.
            m_slots[i] = row.construct(memory, row.path, own);
            m_sink->Queue(m_slots[i], row.operations());
        }
    }
    ~ShaderManager()
    {
        for (uint32_t i = kShaderManagerSlots; i-- > 0;) {
            System::GraphicsResource* package = m_slots[i];
            if (package == nullptr)
                continue;
            // A job still queued would start a package freed here.
            m_sink->Cancel(package, kShaderSlots[i].operations());
            m_slots[i] = nullptr;
            package->ReleaseReference();
        }
    }
    System::GraphicsResource* Slot(uint32_t i) const { return i < kShaderManagerSlots ? m_slots[i] : nullptr; }

private:
    ShaderJobSink* m_sink;
    System::GraphicsResource* m_slots[kShaderManagerSlots] = {};
};

System::SingletonPtr<ShaderManager>& Holder() { return System::SingletonPtr<ShaderManager>::Holder(); }

}  // namespace

const ShaderSlotRow* GetShaderSlotTable(uint32_t* count)
{
    if (count != nullptr)
        *count = kShaderManagerSlots;
    return kShaderSlots;
}

void CreateShaderManager(ShaderJobSink* sink)
{
    DestroyShaderManager();
    s_nextSink = sink != nullptr ? sink : &s_loaderSink;
    Holder().Get();
}

void DestroyShaderManager()
{
    Holder().Handle(System::SingletonInvalidateEvent{});
}

bool HasShaderManager() { return Holder().Peek() != nullptr; }

System::GraphicsResource* GetShaderManagerSlot(uint32_t slot)
{
    const ShaderManager* manager = Holder().Peek();
    return manager != nullptr ? manager->Slot(slot) : nullptr;
}

void RenderFrame::SetPipelineShaders()
{
    for (int32_t i = 0; i < kFrameShaderCount; ++i) {
        // The set-up state is stored after the list is complete (release)
        // and read here with acquire: the list is only read once whole.
        const auto* package = dynamic_cast<const PlainShaderPackage*>(GetShaderManagerSlot(static_cast<uint32_t>(i)));
        shaders[i] = package != nullptr && package->IsSetUp() ? package->GetShader(0) : nullptr;
    }
}

HDRObject* RenderFrame::CreateHdrObject(bool cutscene, bool monitoringCamera)
{
    uint32_t slot = kPostEffectSlot;
    if (cutscene)
        slot = kPostEffectSlot + 1;
    if (monitoringCamera)
        slot = kPostEffectSlot + 2;
    if (!HasShaderManager())
        return nullptr;
    auto* package = static_cast<System::PostEffectResource*>(GetShaderManagerSlot(slot));
    // Checked before the bump: a failure leaves the position where it was,
    // also when the alignment gap alone would have fitted.
    System::QuickAllocator& bump = GetAllocator();
    const uintptr_t position = reinterpret_cast<uintptr_t>(bump.GetBase()) + bump.GetUsed();
    const uint64_t gap = (kHdrAlignment - position % kHdrAlignment) % kHdrAlignment;
    const uint64_t left = bump.GetCapacity() - bump.GetUsed();
    if (gap > left || sizeof(HDRObject) > left - gap)
        return nullptr;
    void* memory = bump.AllocateAligned(sizeof(HDRObject), kHdrAlignment, &kManagerPackageTag);
    if (memory == nullptr)
        return nullptr;
    return ::new (memory) HDRObject(package);
}

}  // namespace Graphics

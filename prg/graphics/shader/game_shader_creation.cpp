#include "graphics/shader/game_shader_creation.h"

#include <cstring>

#include "graphics/shader/classes/game_shader_classes.h"
#include "graphics/shader/light_map_holder.h"
#include "graphics/shader/shader_extension.h"
#include "graphics/shader/shadow_map_shader_extension.h"
#include "graphics/shader/water_shader_extension.h"
#include "qmgl/shader/shader_creation_template.h"
#include "qmgl/shader/shadow/shadow_map_shader.h"
#include "qmgl/shader/classes/small_shader_classes.h"
#include "qmgl/shader/classes/tree_shader.h"
#include "qmgl/shader/classes/water_shader.h"
#include "qmgl/shader/classes/motion_blur_shader.h"

namespace qmgl {

#define QM_GAME_SHADER_CLASS(...)                                                                                   \
    template __VA_ARGS__* CreateShaderObject<__VA_ARGS__>(CGraphicsDevice*, CShaderFile*, uint32_t,                 \
                                                          CShaderParameterSet* const*, IMemoryAllocator*, bool,     \
                                                          bool, CRenderContext*);                                   \
    template __VA_ARGS__* CreateShader<__VA_ARGS__>(CGraphicsDevice*, CShaderFile*, uint32_t,                       \
                                                    CShaderParameterSet* const*, IMemoryAllocator*, bool,           \
                                                    CRenderContext*);
QM_GAME_SHADER_CLASS(Graphics::CTarq5ShadowMapShader<qmgl::CShadowMapShader>)
QM_GAME_SHADER_CLASS(Graphics::CTarq5ShadowMapShader<qmgl::CTreeShadowMapShader>)
QM_GAME_SHADER_CLASS(Graphics::ShaderExtension<Graphics::CTarq5Water00ShaderExtension<qmgl::CCalmWaterShader2>>)
QM_GAME_SHADER_CLASS(Graphics::ShaderExtension<Graphics::CTarq5Water00ShaderExtension<qmgl::CCalmWaterShader>>)
QM_GAME_SHADER_CLASS(Graphics::ShaderExtension<Graphics::CTarq5Water00ShaderExtension<qmgl::CStreamWaterShader>>)
QM_GAME_SHADER_CLASS(Graphics::ShaderExtension<Graphics::LightMapHolder<qmgl::CStandardShader>>)
QM_GAME_SHADER_CLASS(Graphics::ShaderExtension<Graphics::LightMapHolder<qmgl::CTreeShader>>)
QM_GAME_SHADER_CLASS(Graphics::ShaderExtension<Graphics::CTarq5ClothWet01Shader>)
QM_GAME_SHADER_CLASS(Graphics::ShaderExtension<Graphics::CTarq5Ghost00Shader>)
QM_GAME_SHADER_CLASS(Graphics::ShaderExtension<Graphics::CTarq5HairShader>)
QM_GAME_SHADER_CLASS(Graphics::ShaderExtension<Graphics::CTarq5RainShader>)
QM_GAME_SHADER_CLASS(Graphics::ShaderExtension<Graphics::CTarq5SkinWet00Shader>)
QM_GAME_SHADER_CLASS(Graphics::ShaderExtension<Graphics::CTarq5WaterSuf00Shader>)
QM_GAME_SHADER_CLASS(Graphics::ShaderExtension<qmgl::CStandardShader>)
QM_GAME_SHADER_CLASS(Graphics::ShaderExtension<qmgl::CTreeShader>)
QM_GAME_SHADER_CLASS(Graphics::ShaderExtension<qmgl::CTwinkleEyeShader>)
QM_GAME_SHADER_CLASS(Graphics::ShaderExtension<Graphics::ConstantColorShader>)
QM_GAME_SHADER_CLASS(Graphics::ShaderExtension<Graphics::DeferredFogShader>)
QM_GAME_SHADER_CLASS(Graphics::ShaderExtension<Graphics::HairWet00DeferredShader>)
QM_GAME_SHADER_CLASS(Graphics::ShaderExtension<Graphics::HairWet00Shader>)
QM_GAME_SHADER_CLASS(Graphics::ShaderExtension<Graphics::Tarq5EffectShader>)
QM_GAME_SHADER_CLASS(Graphics::ShaderExtension<Graphics::MirrorShader>)
QM_GAME_SHADER_CLASS(Graphics::ShaderExtension<Graphics::TearShader>)
QM_GAME_SHADER_CLASS(Graphics::CCTVNoiseFilterShader)
QM_GAME_SHADER_CLASS(Graphics::ContactShadowShader)
QM_GAME_SHADER_CLASS(Graphics::DeferredShader)
QM_GAME_SHADER_CLASS(Graphics::DummyShader)
QM_GAME_SHADER_CLASS(Graphics::GhostEffectShader)
QM_GAME_SHADER_CLASS(Graphics::MargeRenderTargetShader)
QM_GAME_SHADER_CLASS(Graphics::ScreenConfigShader)
QM_GAME_SHADER_CLASS(Graphics::ShrinkBlendShader)
QM_GAME_SHADER_CLASS(Graphics::TiledLightCullShader)
#undef QM_GAME_SHADER_CLASS

}  // namespace qmgl

namespace Graphics {
namespace {

template <class T>
constexpr GameShaderClass Row(const char* name)
{
    return {name, &CreateGameShader<T>, &qmgl::ClassParameterTable<T>};
}

const GameShaderClass kGameShaderClasses[] = {
    Row<Graphics::CTarq5ShadowMapShader<qmgl::CShadowMapShader>>("Graphics::CTarq5ShadowMapShader<qmgl::CShadowMapShader>"),
    Row<Graphics::CTarq5ShadowMapShader<qmgl::CTreeShadowMapShader>>("Graphics::CTarq5ShadowMapShader<qmgl::CTreeShadowMapShader>"),
    Row<Graphics::ShaderExtension<Graphics::CTarq5Water00ShaderExtension<qmgl::CCalmWaterShader2>>>("Graphics::ShaderExtension<Graphics::CTarq5Water00ShaderExtension<qmgl::CCalmWaterShader2>>"),
    Row<Graphics::ShaderExtension<Graphics::CTarq5Water00ShaderExtension<qmgl::CCalmWaterShader>>>("Graphics::ShaderExtension<Graphics::CTarq5Water00ShaderExtension<qmgl::CCalmWaterShader>>"),
    Row<Graphics::ShaderExtension<Graphics::CTarq5Water00ShaderExtension<qmgl::CStreamWaterShader>>>("Graphics::ShaderExtension<Graphics::CTarq5Water00ShaderExtension<qmgl::CStreamWaterShader>>"),
    Row<Graphics::ShaderExtension<Graphics::LightMapHolder<qmgl::CStandardShader>>>("Graphics::ShaderExtension<Graphics::LightMapHolder<qmgl::CStandardShader>>"),
    Row<Graphics::ShaderExtension<Graphics::LightMapHolder<qmgl::CTreeShader>>>("Graphics::ShaderExtension<Graphics::LightMapHolder<qmgl::CTreeShader>>"),
    Row<Graphics::ShaderExtension<Graphics::CTarq5ClothWet01Shader>>("Graphics::ShaderExtension<Graphics::CTarq5ClothWet01Shader>"),
    Row<Graphics::ShaderExtension<Graphics::CTarq5Ghost00Shader>>("Graphics::ShaderExtension<Graphics::CTarq5Ghost00Shader>"),
    Row<Graphics::ShaderExtension<Graphics::CTarq5HairShader>>("Graphics::ShaderExtension<Graphics::CTarq5HairShader>"),
    Row<Graphics::ShaderExtension<Graphics::CTarq5RainShader>>("Graphics::ShaderExtension<Graphics::CTarq5RainShader>"),
    Row<Graphics::ShaderExtension<Graphics::CTarq5SkinWet00Shader>>("Graphics::ShaderExtension<Graphics::CTarq5SkinWet00Shader>"),
    Row<Graphics::ShaderExtension<Graphics::CTarq5WaterSuf00Shader>>("Graphics::ShaderExtension<Graphics::CTarq5WaterSuf00Shader>"),
    Row<Graphics::ShaderExtension<qmgl::CStandardShader>>("Graphics::ShaderExtension<qmgl::CStandardShader>"),
    Row<Graphics::ShaderExtension<qmgl::CTreeShader>>("Graphics::ShaderExtension<qmgl::CTreeShader>"),
    Row<Graphics::ShaderExtension<qmgl::CTwinkleEyeShader>>("Graphics::ShaderExtension<qmgl::CTwinkleEyeShader>"),
    Row<Graphics::ShaderExtension<Graphics::ConstantColorShader>>("Graphics::ShaderExtension<Graphics::ConstantColorShader>"),
    Row<Graphics::ShaderExtension<Graphics::DeferredFogShader>>("Graphics::ShaderExtension<Graphics::DeferredFogShader>"),
    Row<Graphics::ShaderExtension<Graphics::HairWet00DeferredShader>>("Graphics::ShaderExtension<Graphics::HairWet00DeferredShader>"),
    Row<Graphics::ShaderExtension<Graphics::HairWet00Shader>>("Graphics::ShaderExtension<Graphics::HairWet00Shader>"),
    Row<Graphics::ShaderExtension<Graphics::Tarq5EffectShader>>("Graphics::ShaderExtension<Graphics::Tarq5EffectShader>"),
    Row<Graphics::ShaderExtension<Graphics::MirrorShader>>("Graphics::ShaderExtension<Graphics::MirrorShader>"),
    Row<Graphics::ShaderExtension<Graphics::TearShader>>("Graphics::ShaderExtension<Graphics::TearShader>"),
    Row<Graphics::CCTVNoiseFilterShader>("Graphics::CCTVNoiseFilterShader"),
    Row<Graphics::ContactShadowShader>("Graphics::ContactShadowShader"),
    Row<Graphics::DeferredShader>("Graphics::DeferredShader"),
    Row<Graphics::DummyShader>("Graphics::DummyShader"),
    Row<Graphics::GhostEffectShader>("Graphics::GhostEffectShader"),
    Row<Graphics::MargeRenderTargetShader>("Graphics::MargeRenderTargetShader"),
    Row<Graphics::ScreenConfigShader>("Graphics::ScreenConfigShader"),
    Row<Graphics::ShrinkBlendShader>("Graphics::ShrinkBlendShader"),
    Row<Graphics::TiledLightCullShader>("Graphics::TiledLightCullShader"),
};

}  // namespace

const GameShaderClass* GetGameShaderClasses(uint32_t* count)
{
    if (count != nullptr)
        *count = static_cast<uint32_t>(sizeof(kGameShaderClasses) / sizeof(kGameShaderClasses[0]));
    return kGameShaderClasses;
}

const GameShaderClass* FindGameShaderClass(const char* name)
{
    for (const GameShaderClass& row : kGameShaderClasses)
        if (name != nullptr && std::strcmp(row.name, name) == 0)
            return &row;
    return nullptr;
}

}  // namespace Graphics

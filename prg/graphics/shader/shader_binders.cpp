// The per-class binders and hook tables (shader_binders.h).
#include "graphics/shader/shader_binders.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "graphics/frame/render_frame.h"
#include "graphics/model/game_model_object.h"
#include "graphics/model/model_operators.h"
#include "graphics/shader/bake_map_accessory.h"
#include "graphics/shader/classes/game_shader_classes.h"
#include "graphics/shader/light_map_holder.h"
#include "graphics/shader/shader_extension.h"
#include "graphics/shader/shadow_map_shader_extension.h"
#include "graphics/renderer.h"
#include "graphics/shader/classes/water_surface_shader.h"
#include "graphics/shader/water_shader_extension.h"
#include "graphics/shader/water_view_setup.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/shader/classes/small_shader_classes.h"
#include "qmgl/shader/classes/tree_shader.h"
#include "qmgl/shader/classes/water_shader.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "qmgl/shader/shadow/shadow_map_shader.h"

namespace Graphics {
namespace {

using Binder = void (*)(qmgl::CShader* shader, Renderer* renderer, RenderFrame* frame, qmgl::CModelObject* model);
constexpr int32_t kBinderKinds = 4;

// The model class of each kind: where that kind keeps its operators.
template <int Kind>
struct KindModel;
template <>
struct KindModel<kPlainModel> {
    using type = ModelObject;
};
template <>
struct KindModel<kFacialModel> {
    using type = FacialModelObject;
};
template <>
struct KindModel<kClothModel> {
    using type = ClothModelObject;
};
template <>
struct KindModel<kClothFacialModel> {
    using type = ClothFacialModelObject;
};

template <class Operator, int Kind>
Operator& OperatorOf(qmgl::CModelObject* model)
{
    return static_cast<typename KindModel<Kind>::type*>(model)->template Get<Operator>();
}

// The tree shaders' parameter 8 while an object's wind is applied.
constexpr float kTreeWindActive = 100.0f;
constexpr uint32_t kTreeWindVector = 0;
constexpr uint32_t kTreeWindStrength = 1;
constexpr uint32_t kTreeWindSwitch = 8;

void StoreFloatIfChanged(qmgl::CShaderParameterSet* set, int32_t index, float value)
{
    if (index < 0 || index >= set->GetParameterCount())
        return;
    const uint8_t* data = qmgl::CShaderParameterSet::ValueData(set->Records()[index]);
    if (data != nullptr && qmgl::CShaderParameterSet::WritableBytes(set->Records()[index]) >= sizeof(float)) {
        float current;
        std::memcpy(&current, data, sizeof current);
        if (current == value)
            return;
    }
    set->SetFloatVector(index, qmgl::kParameterFloat, &value);
}

// Counted on the render thread, read by the `--stats` report.
std::atomic<uint64_t> g_treeWindSteps{0};

// The per-object wind step of the tree shaders: the response's direction
// and strength into the first tree parameters, and the wind switch on.
void TreeWindStep(qmgl::CShader* shader, const WindResponse& response)
{
    qmgl::CShaderParameterSet* set = shader->GetOwnSet();
    const int32_t base = set != nullptr ? set->FindParameter("tree_vWindDir") : -1;
    if (base < 0)
        return;
    g_treeWindSteps.fetch_add(1, std::memory_order_relaxed);
    set->SetVector4(base + kTreeWindVector, response.vector[0], response.vector[1], response.vector[2],
                        response.vector[3]);
    StoreFloatIfChanged(set, base + kTreeWindStrength, response.strength);
    StoreFloatIfChanged(set, base + kTreeWindSwitch, kTreeWindActive);
}

// --- the binders that act, per kind ---------------------------------------------------------

template <class T, int Kind>
void BindShadowTransparency(qmgl::CShader* shader, Renderer*, RenderFrame*, qmgl::CModelObject* model)
{
    static_cast<T*>(shader)->SetTransparency(OperatorOf<GhostOperator, Kind>(model).transparency);
}

template <class T, int Kind>
void BindTreeShadow(qmgl::CShader* shader, Renderer* renderer, RenderFrame* frame, qmgl::CModelObject* model)
{
    BindShadowTransparency<T, Kind>(shader, renderer, frame, model);
    TreeWindStep(shader, OperatorOf<WindOperator, Kind>(model).response);
}

template <class T, int Kind>
void BindTreeWind(qmgl::CShader* shader, Renderer*, RenderFrame*, qmgl::CModelObject* model)
{
    TreeWindStep(shader, OperatorOf<WindOperator, Kind>(model).response);
}

template <class T, int Kind>
void BindLightMap(qmgl::CShader* shader, Renderer*, RenderFrame*, qmgl::CModelObject* model)
{
    LightMapAccessory* accessory = static_cast<T*>(shader)->GetLightMapAccessory();
    if (accessory == nullptr)
        return;
    const LightMapOperator& light = OperatorOf<LightMapOperator, Kind>(model);
    accessory->SetIntensity(light.flag != 0 ? light.strength : 1.0f);
}

template <class T, int Kind>
void BindLightMapTree(qmgl::CShader* shader, Renderer* renderer, RenderFrame* frame, qmgl::CModelObject* model)
{
    BindLightMap<T, Kind>(shader, renderer, frame, model);
    BindTreeWind<T, Kind>(shader, renderer, frame, model);
}

template <class T, int Kind>
void BindGhost(qmgl::CShader* shader, Renderer*, RenderFrame*, qmgl::CModelObject* model)
{
    auto* ghost = static_cast<T*>(shader);
    const GhostOperator& g = OperatorOf<GhostOperator, Kind>(model);
    const float t = g.transparency;
    ghost->ghostColor = {(g.values[0] + 1.0f) / 255.0f, t, 0.0f, g.values[1]};
    ghost->ghostDepth = {g.parameters[0], g.parameters[1], g.parameters[2], g.parameters[3]};
    ghost->ghostAlpha = {t * g.colour[0], t * g.colour[1], t * g.colour[2], t * g.colour[3]};
}

template <class T, int Kind>
void BindClothWet(qmgl::CShader* shader, Renderer*, RenderFrame*, qmgl::CModelObject* model)
{
    auto* cloth = static_cast<T*>(shader);
    const Math::Vector4* v = OperatorOf<WetOperator, Kind>(model).values;
    cloth->wetRate = v[2].x;
    cloth->cursedRate = v[2].y;
    cloth->cursedColorRate.x = v[1].x;
    cloth->cursedColorRate.y = v[1].y;
    cloth->cursedColorRate.z = v[1].z;
}

template <class T, int Kind>
void BindSkinWet(qmgl::CShader* shader, Renderer*, RenderFrame*, qmgl::CModelObject* model)
{
    auto* skin = static_cast<T*>(shader);
    const Math::Vector4* v = OperatorOf<WetOperator, Kind>(model).values;
    skin->dropColor = v[5];
    skin->dropFresnel = v[6];
    skin->dropSpecularColor = {v[5].x * v[7].x + v[8].x, v[5].y * v[7].y + v[8].y, v[5].z * v[7].z + v[8].z,
                               v[5].w * v[7].w + v[8].w};
    skin->dropSpecularDecay = v[9].y;
    skin->dropWetRate = v[9].x;
    skin->dropShadowDensity = v[9].z;
}

template <class T, int Kind>
void BindHairWet(qmgl::CShader* shader, Renderer*, RenderFrame*, qmgl::CModelObject* model)
{
    auto* hair = static_cast<T*>(shader);
    const Math::Vector4* v = OperatorOf<WetOperator, Kind>(model).values;
    hair->SetWetColor(v[3].x, v[3].y, v[3].z);
    hair->SetWetRate(v[4].x);
}

const qmgl::S_TEXTURE* RecordOf(qmgl::CTexture* texture)
{
    return texture != nullptr ? &texture->Record() : nullptr;
}

// Counted on the render thread, read by the `--stats` report: the water
// views set up, per engine water class.
constexpr uint32_t kWaterClasses = 3;  // calm, calm 2, stream
std::atomic<uint64_t> g_waterViews[kWaterClasses]{};

template <class T>
constexpr uint32_t WaterClassIndex()
{
    if constexpr (std::is_base_of_v<qmgl::CCalmWaterShader2, T>)
        return 1;
    else if constexpr (std::is_base_of_v<qmgl::CStreamWaterShader, T>)
        return 2;
    else
        return 0;
}

// The water view set-up: the renderer's water targets and the view terms
// of the frame camera and of its reflection about the model's water.
template <class T, int Kind>
void BindWaterView(qmgl::CShader* shader, Renderer* renderer, RenderFrame* frame, qmgl::CModelObject* model)
{
    WaterViewTerms terms;
    if (!BuildWaterViewTerms(renderer, frame, model, &terms))
        return;
    g_waterViews[WaterClassIndex<T>()].fetch_add(1, std::memory_order_relaxed);
    auto* water = static_cast<T*>(shader);
    qmgl::CTexture* refraction = renderer->GetTarget(kRefractionColour);
    water->SetRippleTexture(RecordOf(renderer->GetTarget(kRippleTarget)));
    water->SetRefraction(refraction, renderer->GetLinearDepthTarget());
    water->SetReflection(renderer->GetTarget(kReflectionColour));
    water->ResetScreenToTextureScale();
    water->SetScreenSize(terms.viewport.width, terms.viewport.height);
    qmgl::CShaderParameterSet* set = water->GetOwnSet();
    if (refraction != nullptr)
        WriteWaterScreenRows(set, "wtW2T", terms.frameScreenRows);
    WriteWaterScreenRows(set, "wtW2E", terms.reflectionScreenRows);
    water->SetViewDepthParam(terms.viewDepth);
    water->SetViewXYFromUVParams(terms.viewXY, terms.viewXYOption);
    water->SetWaterHeightFromMatrix(terms.frameView);
}

// The water-surface view set-up: it reads the refraction and depth
// targets but reflects nothing, so its eye mapping stays as it is.
template <class T, int Kind>
void BindWaterSurfaceView(qmgl::CShader* shader, Renderer* renderer, RenderFrame* frame, qmgl::CModelObject* model)
{
    WaterViewTerms terms;
    if (!BuildWaterViewTerms(renderer, frame, model, &terms))
        return;
    auto* surface = static_cast<T*>(shader);
    surface->rippleTexture = RecordOf(renderer->GetTarget(kRippleTarget));
    surface->linearDepthTexture = RecordOf(renderer->GetLinearDepthTarget());
    surface->refractionTexture = RecordOf(renderer->GetTarget(kRefractionColour));
    surface->reflectionTexture = nullptr;
    surface->ResetTextureTransform();
    surface->SetWorldToTexture(terms.frameViewProjection);
    surface->SetWorldToEye(terms.reflectionViewProjection);
    surface->SetViewDepthParam(terms.viewDepth);
    const Math::Matrix44 identity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    surface->SetReflectColorMatrix(identity);
    surface->SetRefractColorMatrix(identity);
}

// --- which class binds what -----------------------------------------------------------------

template <class T>
struct ClassBinders {
    static constexpr Binder kinds[kBinderKinds] = {};
};
#define QM_ALL_KINDS(F, T) {&F<T, 0>, &F<T, 1>, &F<T, 2>, &F<T, 3>}
// Only plain models (kind 0) set up the water views.
#define QM_PLAIN_KIND(F, T) {&F<T, 0>, nullptr, nullptr, nullptr}
#define QM_PLAIN_BINDERS(F, ...)                                                 \
    template <>                                                                  \
    struct ClassBinders<__VA_ARGS__> {                                           \
        static constexpr Binder kinds[kBinderKinds] = QM_PLAIN_KIND(F, __VA_ARGS__); \
    };
#define QM_CLASS_BINDERS(F, ...)                                                \
    template <>                                                                 \
    struct ClassBinders<__VA_ARGS__> {                                          \
        static constexpr Binder kinds[kBinderKinds] = QM_ALL_KINDS(F, __VA_ARGS__); \
    };
QM_CLASS_BINDERS(BindShadowTransparency, CTarq5ShadowMapShader<qmgl::CShadowMapShader>)
QM_CLASS_BINDERS(BindTreeShadow, CTarq5ShadowMapShader<qmgl::CTreeShadowMapShader>)
QM_CLASS_BINDERS(BindTreeWind, ShaderExtension<qmgl::CTreeShader>)
QM_CLASS_BINDERS(BindLightMap, ShaderExtension<LightMapHolder<qmgl::CStandardShader>>)
QM_CLASS_BINDERS(BindLightMapTree, ShaderExtension<LightMapHolder<qmgl::CTreeShader>>)
QM_CLASS_BINDERS(BindGhost, ShaderExtension<CTarq5Ghost00Shader>)
QM_CLASS_BINDERS(BindClothWet, ShaderExtension<CTarq5ClothWet01Shader>)
QM_CLASS_BINDERS(BindSkinWet, ShaderExtension<CTarq5SkinWet00Shader>)
QM_CLASS_BINDERS(BindHairWet, ShaderExtension<HairWet00Shader>)
QM_PLAIN_BINDERS(BindWaterView, ShaderExtension<CTarq5Water00ShaderExtension<qmgl::CCalmWaterShader2>>)
QM_PLAIN_BINDERS(BindWaterView, ShaderExtension<CTarq5Water00ShaderExtension<qmgl::CCalmWaterShader>>)
QM_PLAIN_BINDERS(BindWaterView, ShaderExtension<CTarq5Water00ShaderExtension<qmgl::CStreamWaterShader>>)
QM_PLAIN_BINDERS(BindWaterSurfaceView, ShaderExtension<CTarq5WaterSuf00Shader>)
#undef QM_PLAIN_BINDERS
#undef QM_PLAIN_KIND
#undef QM_CLASS_BINDERS
#undef QM_ALL_KINDS

template <class T>
void BindByKind(qmgl::CShader* shader, Renderer* renderer, RenderFrame* frame, qmgl::CModelObject* model)
{
    const ModelDrawCallbacks* callbacks = GetModelDrawCallbacks(model);
    const int32_t kind = callbacks != nullptr ? callbacks->getKind(model) : -1;
    // A model the factory did not make, or a kind past the four, has no
    // binder: none runs rather than one read from past the table.
    if (shader == nullptr || kind < 0 || kind >= kBinderKinds)
        return;
    if (const Binder binder = ClassBinders<T>::kinds[kind])
        binder(shader, renderer, frame, model);
}

template <class T>
bool IsDrawSkippedFor(const qmgl::S_DRAW_ENTRY&, const qmgl::CShaderFile*, qmgl::CGraphicsDevice*, qmgl::CShader*)
{
    return std::is_same_v<T, DummyShader>;
}

}  // namespace

uint64_t GetTreeWindSteps()
{
    return g_treeWindSteps.load(std::memory_order_relaxed);
}

WaterViewCounts GetWaterViewCounts()
{
    return {g_waterViews[0].load(std::memory_order_relaxed), g_waterViews[1].load(std::memory_order_relaxed),
            g_waterViews[2].load(std::memory_order_relaxed)};
}

template <class T>
const ShaderHookTable* GetShaderHookTable()
{
    static const ShaderHookTable table{&BindByKind<T>, &IsDrawSkippedFor<T>};
    return &table;
}

#define QM_HOOKED_CLASS(...) template const ShaderHookTable* GetShaderHookTable<__VA_ARGS__>();
QM_HOOKED_CLASS(CTarq5ShadowMapShader<qmgl::CShadowMapShader>)
QM_HOOKED_CLASS(CTarq5ShadowMapShader<qmgl::CTreeShadowMapShader>)
QM_HOOKED_CLASS(ShaderExtension<CTarq5Water00ShaderExtension<qmgl::CCalmWaterShader2>>)
QM_HOOKED_CLASS(ShaderExtension<CTarq5Water00ShaderExtension<qmgl::CCalmWaterShader>>)
QM_HOOKED_CLASS(ShaderExtension<CTarq5Water00ShaderExtension<qmgl::CStreamWaterShader>>)
QM_HOOKED_CLASS(ShaderExtension<LightMapHolder<qmgl::CStandardShader>>)
QM_HOOKED_CLASS(ShaderExtension<LightMapHolder<qmgl::CTreeShader>>)
QM_HOOKED_CLASS(ShaderExtension<CTarq5ClothWet01Shader>)
QM_HOOKED_CLASS(ShaderExtension<CTarq5Ghost00Shader>)
QM_HOOKED_CLASS(ShaderExtension<CTarq5HairShader>)
QM_HOOKED_CLASS(ShaderExtension<CTarq5RainShader>)
QM_HOOKED_CLASS(ShaderExtension<CTarq5SkinWet00Shader>)
QM_HOOKED_CLASS(ShaderExtension<CTarq5WaterSuf00Shader>)
QM_HOOKED_CLASS(ShaderExtension<qmgl::CStandardShader>)
QM_HOOKED_CLASS(ShaderExtension<qmgl::CTreeShader>)
QM_HOOKED_CLASS(ShaderExtension<qmgl::CTwinkleEyeShader>)
QM_HOOKED_CLASS(ShaderExtension<ConstantColorShader>)
QM_HOOKED_CLASS(ShaderExtension<DeferredFogShader>)
QM_HOOKED_CLASS(ShaderExtension<HairWet00DeferredShader>)
QM_HOOKED_CLASS(ShaderExtension<HairWet00Shader>)
QM_HOOKED_CLASS(ShaderExtension<Tarq5EffectShader>)
QM_HOOKED_CLASS(ShaderExtension<MirrorShader>)
QM_HOOKED_CLASS(ShaderExtension<TearShader>)
QM_HOOKED_CLASS(CCTVNoiseFilterShader)
QM_HOOKED_CLASS(ContactShadowShader)
QM_HOOKED_CLASS(DeferredShader)
QM_HOOKED_CLASS(DummyShader)
QM_HOOKED_CLASS(GhostEffectShader)
QM_HOOKED_CLASS(MargeRenderTargetShader)
QM_HOOKED_CLASS(ScreenConfigShader)
QM_HOOKED_CLASS(ShrinkBlendShader)
QM_HOOKED_CLASS(TiledLightCullShader)
#undef QM_HOOKED_CLASS

}  // namespace Graphics

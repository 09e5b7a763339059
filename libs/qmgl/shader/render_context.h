// The render context: the one object through which every shader reaches the
// device's constant buffers and program slots. It owns the engine's built-in
// parameters in six sets (transform, material, light, eye, selectable, light
// arrays), keeps the view of the current draw, rebinds every set when a
// stage's program changes, and commits the changed, used parameters into the
// device's display list before a draw.
//
// Thread rules: one instance per process. Create and the reference count
// use the engine's reference-count lock and may be called from any thread;
// everything else runs on the thread that records the display list.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/core/resource.h"
#include "qmgl/model/camera_parameters.h"
#include "qmgl/model/light_view.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace qmgl {

class CDisplayListContext;
class CGraphicsDevice;
class CShader;
class CShaderBindingTable;
struct S_PROGRAM_BINDING_TABLE;

// Slots of the eleven set pointers.
enum RenderContextSetSlot : uint32_t {
    kSetTransform = 0,
    kSetMaterial = 1,
    kSetLight = 2,
    kSetEye = 3,
    kSetSelectable = 4,
    kSetLightArray = 5,
    kSetShaderOwn = 6,  // the current shader's set, then its four shared sets
    kRenderContextSets = 11,
};
constexpr uint32_t kExternalSets = 5;
constexpr uint32_t kInternalBoundSets = 5;  // transform .. selectable: bound to programs

// Parameter indices of the built-in sets.
enum TransformParameter : int32_t { kL2W = 0, kW2P = 1, kW2S = 2, kP2S = 3, kL2WPrev = 4 };
enum SelectableParameter : int32_t {
    kL2P = 0, kL2WT = 1, kSkin = 2, kBoneLoop = 3, kWeightMask = 4, kStageNum = 5, kTexIdx = 6, kTexBlend = 7,
    kSpMap = 8, kSAMap = 9, kSM = 10, kMatIdx = 11, kDirLitCount = 19, kPointLitCount = 20, kSpotLitCount = 21, kHemiLitCount = 22, kSSLoop = 23,
    kJitter = 24, kScat = 25, kSdPlane = 26, kTimer = 30, kWV = 35, kShadowFilter = 41,
};
enum LightParameter : int32_t { kAmbLit = 0, kFogCoefficients = 1, kFogColour = 2 };
constexpr int32_t kFogParam1For3PL = 42;
constexpr int32_t kFogParam2For3PL = 43;
enum LightArrayParameter : int32_t { kDirLit = 0, kPointLit = 1, kSpotLit = 2, kHemiLit = 3, kMainLit = 4 };
constexpr uint32_t kL2WRows = 1536;
// The joint palettes live in "mL2W" (block 0) and "mL2WPrev" (block 4, the
// previous frame's): 512 bones of three rows each, bone j at rows 3j to 3j + 2.
constexpr uint32_t kPaletteBones = 512;
constexpr uint32_t kPaletteRowsPerBone = 3;
static_assert(kPaletteBones * kPaletteRowsPerBone == kL2WRows, "the palette fills the world rows");
// Constant block 13: the node values of the cloth mesh part being drawn
// (four floats each), as many rows as the world rows.
constexpr uint32_t kClothNodeBlock = 13;
constexpr uint32_t kClothNodeRows = kL2WRows;
// Texture blend rows: three for each of stages 1-7.
constexpr uint32_t kTexBlendRows = 21;
constexpr uint32_t kTextureStageModes = 8;

// The light arrays of one build: rows of each array in the order "litDir",
// "litPos", "litCol", "litAmb", "litAtt", "litCos", "litOcc", at their
// declared capacities, and the number of rows of each that are sent.
constexpr uint32_t kLightConstantArrays = 7;
constexpr uint32_t kLightConstantCapacity[kLightConstantArrays] = {24, 16, 32, 24, 16, 8, 6};
struct S_LIGHT_CONSTANT_ROWS {
    Math::Vector4 dir[24];
    Math::Vector4 pos[16];
    Math::Vector4 col[32];
    Math::Vector4 amb[24];
    Math::Vector4 att[16];
    Math::Vector4 cos[8];
    Math::Vector4 occ[6];
    uint32_t rowCounts[kLightConstantArrays];
    uint32_t limits[kLightKinds];  // the limits after clamping
};

// Caller-owned rows of the built-in parameters, inside the context.
struct S_RENDER_CONTEXT_STORAGE {
    Math::Matrix44 l2wt;
    Math::Vector4 l2w[kL2WRows];
    Math::Vector4 l2wPrev[kL2WRows];
    Math::Matrix44 l2p;
    Math::Matrix44 w2p;
    Math::Matrix44 w2s[4];
    Math::Matrix44 p2s[4];
    Math::Vector4 wv[4];
    Math::Vector4 texIdx[2];
    Math::Vector4 texBlend[kTexBlendRows];
    Math::Vector4 scat[4];
    Math::Vector4 wmask[2];
    Math::Vector4 clothNodes[kClothNodeRows];  // block 13
};

class CRenderContext final : public CSafeResource {
public:
    // The single instance with one more reference, built on first use from
    // `allocator` (the engine context's when null); null when that fails.
    static CRenderContext* Create(CGraphicsDevice* device, IMemoryAllocator* allocator);
    // The live instance with one more reference, or null when there is none.
    static CRenderContext* AcquireCurrent();
    // Every stage rebinds its sets at its next program setter (a new draw).
    void RaiseChangeFlags()
    {
        for (uint8_t& flag : m_force)
            flag = 1;
    }
    // The last reference forgets the single instance in the same critical
    // section that drops the count, so a concurrent Create never revives it.
    uint32_t ReleaseReference() override;
    void Destroy() override;

    // Stage setters: rebind the sets when the stage's program changes (or
    // its force flag is set) and record the program command when the
    // device's recorded program differs. Null unbinds.
    void SetVertexProgram(const S_PROGRAM_BINDING_TABLE* program) { SetStageProgram(0, program, true); }
    void SetPixelProgram(const S_PROGRAM_BINDING_TABLE* program) { SetStageProgram(1, program, true); }
    void SetHullProgram(const S_PROGRAM_BINDING_TABLE* program) { SetStageProgram(2, program, true); }
    void SetDomainProgram(const S_PROGRAM_BINDING_TABLE* program) { SetStageProgram(3, program, true); }
    void SetGeometryProgram(const S_PROGRAM_BINDING_TABLE* program) { SetStageProgram(4, program, true); }
    void SetComputeProgram(const S_PROGRAM_BINDING_TABLE* program) { SetStageProgram(5, program, true); }
    // The compute setter without the program command.
    void BindComputeParameters(const S_PROGRAM_BINDING_TABLE* program) { SetStageProgram(5, program, false); }

    // Makes a shader's own set and its four shared sets the external sets
    // (a new set is marked for a full resend) and enables the selectable
    // parameters of the shader file's mask. Null detaches everything.
    void BindShader(const CShader* shader, CShaderParameterSet* const sets[kExternalSets], uint64_t parameterMask);
    void SetParameterSet(uint32_t slot, CShaderParameterSet* set);
    // Commits every changed, used parameter of all sets; dirty masks end at 0.
    void ApplyParameters();
    // Forgets the changes of every set that a bound program uses, sending
    // nothing (render_context_shader.cpp).
    void DiscardParameterChanges();
    // Commits the changed, used parameters for one stage only and clears the
    // dirty masks: a later commit of another stage no longer sees them.
    void CommitVertexStage() { CommitStage(0); }
    void CommitPixelStage() { CommitStage(1); }
    void CommitHullStage() { CommitStage(2); }
    void CommitDomainStage() { CommitStage(3); }
    void CommitGeometryStage() { CommitStage(4); }
    void CommitComputeStage() { CommitStage(5); }
    const CShader* GetCurrentShader() const { return m_currentShader; }
    // Installs the register placement the current shader's variants agree
    // on (null removes it). A table is taken, with a reference, only when
    // its light mask is the current shader's and each stage it covers counts
    // as many parameters as the shader's sets use there; otherwise the
    // previous table stays and the answer is false. The previous table's
    // reference is released. A new table rebinds every set to its registers
    // at once; while it covers hull, domain, geometry or compute, a program
    // set for that stage changes the program only, not the registers.
    bool SetProgramSet(CShaderBindingTable* table);
    CShaderBindingTable* GetBindingTable() const { return m_bindingTable; }

    // The constant layout of a shader's program of one stage (0 vertex ..
    // 5 compute): the context's four fixed sets, the selectable parameters
    // the shader's file selects, then the shader's own and shared sets.
    int32_t GetStageBase(uint32_t stage, const CShader* shader) const;
    int32_t GetStageTotal(uint32_t stage, const CShader* shader) const;
    // Fills the context's part of a new table from entry 0; false when the
    // table is too short.
    bool BindContextSets(uint32_t stage, S_PROGRAM_BINDING_TABLE* table, const CShader* shader) const;

    // The material sources of a vertex input format and its colours
    // (diffuse, ambient, specular, emissive; float4 each, or null).
    void SetInputFormatConstants(uint32_t value, const float* colours);
    // The colour factor every model's material colours are scaled by: when
    // it differs from the stored one (any of the four), "cDiff" and "cAmb"
    // become the material's diffuse and ambient colours times the factor.
    void SetColorFactor(float r, float g, float b, float a);
    const Math::Vector4& GetColorFactor() const { return m_baseMaterialColour; }
    // The material vector the G-buffer passes write ("cSpec": the specular
    // colour with the encoded power in w); marked changed only when it differs.
    void SetMaterialVector(const float vector[4]);
    // "nBLoop", "bSkin" and the "wmask" row of a skinning mode.
    void SetSkinningMode(uint32_t mode);
    // The "mL2W" rows a draw sends; the pending dirty range is cut to them.
    void SetWorldRowCount(uint32_t rows);
    // Raises that count to `rows` (never lowers it): rows uploaded after the
    // skinning set-up are sent whole.
    void WidenWorldRows(uint32_t rows);
    // Rebuilds the seven light arrays ("litDir" .. "litOcc") for the shader's
    // light limits (directional, point, spot, hemisphere slots) and sends the
    // used, changed ones straight into the display list
    // (render_context_light_constants.cpp). The Build form transforms
    // directions and positions by `transform` and, with `normalize`, makes
    // every direction unit length. Limits are cut so every array fits.
    void UpdateLightParameters(const uint32_t lightBlock[4]);
    void BuildLightConstants(const uint32_t lightBlock[4], const Math::Matrix44& transform, int32_t normalize);
    // The rows those two send, built without sending (also for tests).
    void BuildLightRows(const uint32_t lightBlock[4], const Math::Matrix44* transform, int32_t normalize,
                        S_LIGHT_CONSTANT_ROWS* out);

    // Lights that light sets add on top of the view (render_context_lights.cpp):
    // stores a kind's list (count 0 removes it), rewrites its count and marks
    // its light array. Kinds: 0 directional, 1 point, 2 spot, 3 hemisphere.
    void SetAdditionalLights(uint32_t kind, uint32_t count, const Math::Vector4* records);
    void SetAdditionalDirectionalLights(uint32_t count, const Math::Vector4* records) { SetAdditionalLights(0, count, records); }
    void SetAdditionalPointLights(uint32_t count, const Math::Vector4* records) { SetAdditionalLights(1, count, records); }
    void SetAdditionalSpotLights(uint32_t count, const Math::Vector4* records) { SetAdditionalLights(2, count, records); }
    void SetAdditionalHemisphereLights(uint32_t count, const Math::Vector4* records) { SetAdditionalLights(3, count, records); }
    // The view's records of a kind changed from `first` on (`count` records):
    // rebinds them, widens the dirty range and rewrites the count.
    void BaseLightsChanged(uint32_t kind, uint32_t first, uint32_t count);
    void DirectionalLightsChanged(uint32_t first, uint32_t count) { BaseLightsChanged(0, first, count); }
    void PointLightsChanged(uint32_t first, uint32_t count) { BaseLightsChanged(1, first, count); }
    void SpotLightsChanged(uint32_t first, uint32_t count) { BaseLightsChanged(2, first, count); }
    void HemisphereLightsChanged(uint32_t first, uint32_t count) { BaseLightsChanged(3, first, count); }
    // The ambient colour of the light block (compare-and-set); raises the
    // lights-changed flag either way.
    void PushAmbient(const Math::Vector4& ambient);

    // Fog constants (render_context_fog.cpp): copies the block and rewrites
    // "cFog", "fog" and, by the fog mode, the three-point parameters or
    // "Scat". Modes 4 and 7 recompute "Scat" in ApplyParameters whenever
    // the lights changed.
    void SetFog(const SFogBlock& block);
    // SetFog with the fog of the current view (nothing without a view).
    void UpdateFogParameters();
    void SetThreePointFog(const SFogBlock& block, CShaderParameterSet* selectable);
    void UpdateScatteringMode4();
    void UpdateScatteringMode7();

    // A view whose owner goes away is forgotten, so that nothing reads it later.
    void ForgetView(const S_LIGHT_VIEW* view)
    {
        if (m_lightView == view)
            m_lightView = nullptr;
        if (m_scaleView == view)
            m_scaleView = nullptr;
    }
    void SetView(const S_LIGHT_VIEW* view) { ApplyView(view, false); }
    void SetViewWithScales(const S_LIGHT_VIEW* view) { ApplyView(view, true); }
    void SetViewProjection(const Math::Matrix44& matrix);
    // One object's world matrix as the first three "mL2W" rows (the
    // matrix's columns), marked for upload only when they change.
    void SetObjectTransform(const Math::Matrix44& world);
    // 0 none, 1 directional, 2 point, 3 spot; 4 counts as 0.
    void SetMainLight(int32_t kind);
    void UpdateDerivedTransforms();
    void UpdateShadowDepthPlane();
    void ApplyShadowFilterMode();
    // A 12-byte header whose second 16-bit word is the stage count, then
    // 12-byte stages whose third and fourth words are the colour and alpha modes.
    void SetTextureStages(const void* stageList);

    CShaderParameterSet* GetSet(uint32_t slot) const { return slot < kRenderContextSets ? m_sets[slot] : nullptr; }
    CSelectableParameterSet* GetSelectable() const { return m_selectable; }
    S_RENDER_CONTEXT_STORAGE& Storage() const { return *m_storage; }
    const S_CAMERA& GetDefaultCamera() const { return m_defaultCamera; }
    const S_LIGHT_VIEW* GetLightView() const { return m_lightView; }
    // The view the light constants take the scale arrays from.
    const S_LIGHT_VIEW* GetScaleView() const { return m_scaleView; }
    // Points the two views elsewhere without rewriting any parameter: a
    // shader that lends its own environment for a draw puts back the two it
    // found.
    void SetLightViews(const S_LIGHT_VIEW* current, const S_LIGHT_VIEW* scales)
    {
        m_lightView = current;
        m_scaleView = scales;
    }
    const S_PROGRAM_BINDING_TABLE* GetProgram(uint32_t stage) const { return stage < 6 ? m_programs[stage] : nullptr; }
    // A shader going away frees the program tables the stages may still point
    // at: the stages forget them, and the next binding binds afresh.
    void ForgetStagePrograms();
    CGraphicsDevice* GetDevice() const { return m_device; }

    // Fields the game and the shadow mappers write directly.
    int32_t m_shadowFilterMode = 0;  // the shadow-receiving mode of the entry in hand
    // What the receiving shadow map last wrote to "nSSLoop"; a change of
    // the receiving mode writes it again before the mode's own rule runs.
    int32_t m_filterSampleCount = 0;
    int32_t m_defaultShadowLoopCount = 32;
    float m_shadowDepthNear = 0.0f;
    float m_shadowDepthFar = 0.0f;
    int32_t m_additionalCounts[kLightKinds] = {};
    const Math::Vector4* m_additionalRecords[kLightKinds] = {};
    // The environment's switch word: non-zero while the height-fog colour is uploaded.
    uint32_t m_environmentSwitch = 0;
    uint8_t m_fogEnabled = 1;  // the fog switch: 0 while an unfogged model draws
    uint8_t m_lightsChanged = 0;
    uint8_t m_hemisphereAmbient = 1;
    int32_t m_fogMode = 0;
    int32_t m_fogVariant = 0;
    SFogBlock m_fog{};
    uint8_t m_effectiveCounts[kLightKinds] = {};
    uint16_t m_textureStageModes[kTextureStageModes][2] = {};
    // The light selection of the current shader's render state.
    int32_t m_lightSelection = 0;
    // Input-format state: the last format value, the base material colour
    // and the colours the diffuse and ambient inputs were last given.
    uint32_t m_inputFormat = 0;
    Math::Vector4 m_baseMaterialColour{1, 1, 1, 1};
    Math::Vector4 m_diffuseInput{1, 1, 1, 1};
    Math::Vector4 m_ambientInput{1, 1, 1, 1};
    uint32_t m_skinningMode = 0;
    // The colour the game blends fur tips with (the fur layer shader's "BlendColor").
    Math::Vector4 m_blendColour{1, 1, 1, 1};

private:
    CRenderContext() = default;
    ~CRenderContext() override = default;
    void Initialise(CGraphicsDevice* device, IMemoryAllocator* allocator);
    void SetStageProgram(uint32_t stage, const S_PROGRAM_BINDING_TABLE* program, bool recordCommand);
    void CommitStage(uint32_t stage);
    void ApplyView(const S_LIGHT_VIEW* view, bool withScales);
    // The count a light kind (0 directional, 1 point, 2 spot, 3 hemisphere)
    // shows to the shaders: the view's and the additional lights, less the
    // main light of that kind.
    int32_t LightCount(uint32_t kind) const;
    void WriteLightCount(uint32_t kind);
    uint64_t DeviceProgram(uint32_t stage) const;

    CGraphicsDevice* m_device = nullptr;
    CDisplayListContext* m_list = nullptr;  // the device's display list
    IMemoryAllocator* m_allocator = nullptr;
    const CShader* m_currentShader = nullptr;
    CShaderBindingTable* m_bindingTable = nullptr;  // one reference
    const S_PROGRAM_BINDING_TABLE* m_programs[kParameterStages] = {};
    const S_LIGHT_VIEW* m_lightView = nullptr;
    const S_LIGHT_VIEW* m_scaleView = nullptr;
    CShaderParameterSet* m_sets[kRenderContextSets] = {};
    CSelectableParameterSet* m_selectable = nullptr;
    S_RENDER_CONTEXT_STORAGE* m_storage = nullptr;
    int32_t m_mainLightKind = 0;
    uint8_t m_force[kParameterStages] = {1, 1, 1, 1, 1, 1};
    S_CAMERA m_defaultCamera{};
    S_LIGHT_VIEW m_defaultLightView{};
    // The six sets and the storage area follow the object in its block.
};

}  // namespace qmgl

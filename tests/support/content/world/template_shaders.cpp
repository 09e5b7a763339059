// Shader packages of the template game: one package for every shader slot of
// the shader manager (the post-effect slots are the post-effect files) and
// the layout shader package. Each file is written for the class the package
// creates it as: its programs declare
// every parameter the class, its accessory and its shared set bind, so that
// creating and binding the class finds everything it looks up. The programs
// are never run beyond what the software device runs.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/shader/bake_map_accessory.h"
#include "graphics/shader/rim_lighting_accessory.h"
#include "graphics/shader/shader_file_hook.h"
#include "graphics/shader/shader_manager.h"
#include "layout/layout_system.h"
#include "qmgl/effect/shader/effect_shader.h"
#include "qmgl/scl/shader/layout_shader.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "support/content/template_content.h"
#include "support/shader/class_shader_file_writer.h"
#include "support/shader/shader_package_writer.h"

namespace testsupport {
namespace {

// The newest content version any of the classes asks its file for (the
// effect shaders'; shadow and tree shaders ask for older ones).
constexpr uint32_t kContentVersion = qmgl::kEffectMinContentVersion;
constexpr const char kRimAccessory[] = "Rim";
constexpr int32_t kRimBuiltFromScalars = 1;

// The render-state accessories a model package's name options ask for:
// "At" alpha-tested, "Rc" its own cull mode (0, none: both faces show),
// "Fb" blended over what lies below it. Each declares its parameters as the
// accessory binds them; their values stay 0 (no culling, ordinary alpha
// blend, no depth bias).
const qmgl::S_SHADER_PARAMETER_DESC kAlphaTestParameters[] = {{"fUIATest", 2, qmgl::kParameterFloat, 0}};
const qmgl::S_SHADER_PARAMETER_DESC kResetCullParameters[] = {{"nUICullMode", 0, qmgl::kParameterInt, 0}};
const qmgl::S_SHADER_PARAMETER_DESC kFieldBlendParameters[] = {{"nUIBlendType", 0, qmgl::kParameterInt, 0},
                                                               {"fUIDepthBias", 0, qmgl::kParameterFloat, 0}};
struct StateAccessoryRow {
    std::string_view option;
    const char* accessory;
    qmgl::S_SHADER_PARAMETER_TABLE range;
};
const StateAccessoryRow kStateAccessories[] = {
    {"At", "AlphaTest", {nullptr, 0, 1, kAlphaTestParameters}},
    {"Rc", "ResetCull", {nullptr, 0, 1, kResetCullParameters}},
    {"Fb", "FieldBlend", {nullptr, 0, 2, kFieldBlendParameters}},
};

// The engine's accessories a model package's name options ask for: "N" its
// normal map (not mirrored, texture coordinates 0, no specular map,
// uncompressed), "T0" the scroll of its texture 0 (colour channel 0), "Tn"
// the scroll of its normal map, "E" its environment map (a sphere map of
// plain reflection, no transform, no RGBS packing). "E" followed by "f" is
// another option, not the environment map. The parameters the programs read
// are declared as the accessory binds them; the animations' inputs are read
// by no program (stage 0).
const qmgl::S_SHADER_PARAMETER_DESC kEnvMapParameters[] = {
    {"cRl", 3, qmgl::kParameterFloat4, 0},     {"cF0", 3, qmgl::kParameterFloat4, 0},
    {"cRefr", 3, qmgl::kParameterFloat4, 0},   {"rRefIdx", 3, qmgl::kParameterFloat4, 0},
    {"cRefIdx", 0, qmgl::kParameterFloat4, 0}, {"cRefl", 0, qmgl::kParameterFloat4, 0},
    {"cScl", 2, qmgl::kParameterFloat3, 0}};
const qmgl::S_SHADER_PARAMETER_DESC kColourScrollParameters[] = {{"txC0", 0, qmgl::kParameterFloat4, 0},
                                                                 {"txCrC0", 0, qmgl::kParameterFloat4, 0}};
const qmgl::S_SHADER_PARAMETER_DESC kNormalScrollParameters[] = {{"txNm", 0, qmgl::kParameterFloat4, 0},
                                                                 {"txCrNm", 0, qmgl::kParameterFloat4, 0}};
struct EngineAccessoryRow {
    std::string_view option;
    ClassShaderFileSpec::Accessory accessory;
    qmgl::S_SHADER_PARAMETER_TABLE range;
};
const EngineAccessoryRow kEngineAccessories[] = {
    {"N", {"NormalMap", {{"Mirror", 0}, {"TexCoord", 0}, {"SpecularMap", 0}, {"Compress", 0}}}, {}},
    {"T0", {"TexAnimationColor0"}, {nullptr, 0, 2, kColourScrollParameters}},
    {"Tn", {"TexAnimationNormalMap"}, {nullptr, 0, 2, kNormalScrollParameters}},
    {"E", {"EnvMap", {{"MapType", 0}, {"Reflection", 0}, {"Transform", 0}, {"RGBS", 0}}}, {nullptr, 0, 7, kEnvMapParameters}},
};

// The model packages whose parts the frame draws into the G-buffer (the
// standard, tree, constant-colour and twinkle-eye classes and the people's
// hair, cloth and skin; not those whose options hold "Fb", blended in the
// forward range after it) name the "GBuffer" accessory: G-buffer shader
// type 1, whose parts write the three colour targets of the G-buffer, depth
// in a target of its own (in none of them). Its material id stays 0; the
// draw id is the engine's counter's.
constexpr std::string_view kGBufferClasses[] = {"STD",  "TRCP",     "CNS",      "EYE",
                                                "HAIR", "T5HAIR00", "T5CHWT01", "T5SKWT00"};
constexpr std::string_view kForwardOption = "Fb";
constexpr int32_t kGBufferShaderType = 1;
constexpr int32_t kGBufferColourTargets = 3;
constexpr int32_t kGBufferDepthInNoColourTarget = 0;
// The ids are read by the pixel programs alone.
constexpr uint8_t kPixelStage = 2;
const qmgl::S_SHADER_PARAMETER_DESC kGBufferParameters[] = {{"nMtrID", kPixelStage, qmgl::kParameterInt, 0},
                                                            {"drawID", kPixelStage, qmgl::kParameterInt, 0}};
const qmgl::S_SHADER_PARAMETER_TABLE kGBufferRange = {nullptr, 0, 2, kGBufferParameters};
const ClassShaderFileSpec::Accessory kGBufferAccessory = {
    "GBuffer",
    {{"ShaderType", kGBufferShaderType},
     {"DepthInMRT", kGBufferDepthInNoColourTarget},
     {"MRTNum", kGBufferColourTargets}}};

// The packages of the template's camera-facing parts name the "Billboard"
// accessory, each of the kind its part turns by: room B's lamp halo
// ("CNS_At", a constant-colour card) faces the camera square on (kind 0,
// its facing stepped by the program's "BbStep": switch 4), the plant's leaf
// cards ("TRCP_AtNRc") turn about the plant's up axis to the view (kind 4)
// and room A's candle flame ("STD_AtT0", its texture scrolling) stands
// upright towards the eye, rolled as its stand is (kind 11). None follows a
// reference camera (S3D 0). The parameters are declared as each kind binds
// them, at the vertex stage.
// The billboards are read by the vertex programs alone.
constexpr uint8_t kVertexStage = 1;
const qmgl::S_SHADER_PARAMETER_DESC kCameraAlignedBillboardParameters[] = {
    {"mBbL2W", kVertexStage, qmgl::kParameterFloat4, 3}, {"mBbL2P", kVertexStage, qmgl::kParameterFloat4, 3},
    {"BbScl", kVertexStage, qmgl::kParameterFloat4, 0},  {"BbDir", kVertexStage, qmgl::kParameterFloat3, 0},
    {"BbStep", kVertexStage, qmgl::kParameterFloat4, 0}};
const qmgl::S_SHADER_PARAMETER_DESC kTurningBillboardParameters[] = {
    {"mBbL2W", kVertexStage, qmgl::kParameterFloat4, 3}, {"mBbL2P", kVertexStage, qmgl::kParameterFloat4, 3}};
constexpr int32_t kCameraAlignedBillboard = 0;
constexpr int32_t kUpAxisProjectionBillboard = 4;
constexpr int32_t kUprightRolledBillboard = 11;
constexpr int32_t kStepByProgram = 4;
struct BillboardRow {
    std::string_view package;
    ClassShaderFileSpec::Accessory accessory;
    qmgl::S_SHADER_PARAMETER_TABLE range;
};
const BillboardRow kBillboards[] = {
    {"CNS_At",
     {"Billboard", {{"Type", kCameraAlignedBillboard}, {"Switch", kStepByProgram}, {"S3D", 0}}},
     {nullptr, 0, 5, kCameraAlignedBillboardParameters}},
    {"TRCP_AtNRc",
     {"Billboard", {{"Type", kUpAxisProjectionBillboard}, {"S3D", 0}}},
     {nullptr, 0, 2, kTurningBillboardParameters}},
    {"STD_AtT0",
     {"Billboard", {{"Type", kUprightRolledBillboard}, {"S3D", 0}}},
     {nullptr, 0, 2, kTurningBillboardParameters}},
};

// A model package's files draw rigid parts, skinned parts (three rows a
// bone, any number of weights a vertex, up to the render context's rows of
// matrices) and skinned parts with cloth vertices (at most 65535 of them),
// each with a skinning entry of its own; the first, rigid, is the one a
// shader starts with.
constexpr uint32_t kAnyWeights = 0x1;
constexpr uint32_t kRigidDraw = 0x20;
constexpr uint32_t kThreeRowSkinnedDraw = 0x60;
constexpr uint32_t kPaletteMatrices = 512;
constexpr uint32_t kClothVertices = 0xFFFF;
const std::vector<qmgl::S_SKINNING_OPTION> kModelSkinning = {
    {kRigidDraw | kAnyWeights, {0, 0, 0}},
    {kThreeRowSkinnedDraw | kAnyWeights, {0, kPaletteMatrices, 0}},
    {kThreeRowSkinnedDraw | kAnyWeights, {0, kPaletteMatrices, kClothVertices}},
};

// A model package's files draw parts coloured by their vertices (bit 1 of
// the first group of the sub-mesh's input-format word) and parts coloured by
// their material alone, the template's (every word 0); the first is the one
// a shader starts with, so a template part's first draw moves it to the
// second.
constexpr uint32_t kVertexColouredInput = 0x2;
constexpr uint32_t kMaterialColouredInput = 0;
const std::vector<qmgl::S_INPUT_FORMAT_OPTION> kModelInputFormats = {
    {0, kVertexColouredInput},
    {0, kMaterialColouredInput},
};

// The packages whose class begins passes past the first, and how many it
// begins: the merge shader copies depth and stencil in passes 1 and 2, the
// rain shader runs one pass per technique (drops to ripples), the glass
// shader draws forward in pass 1, the CCTV filter draws its image in four
// passes, the tear shader blends its first pass and adds its second. Every
// other package begins pass 0 only.
struct PassCountRow {
    std::string_view name;
    uint32_t passes;
};
constexpr PassCountRow kPassCounts[] = {
    {"T5MR", 3},
    {"T5RAIN", 9},
    {"STD_At", 2},
    {"T5CCTVNF", 4},
    {"T5TEAR_AtNT0Tn", 2},
};

uint32_t PassCountOf(std::string_view name)
{
    for (const PassCountRow& row : kPassCounts) {
        if (row.name == name)
            return row.passes;
    }
    return 1;
}

// The parameters an accessory adds to the shader's own set.
const qmgl::S_SHADER_PARAMETER_TABLE* AccessoryRange(std::string_view name)
{
    static const Graphics::LightMapAccessory lightMap;
    static const Graphics::CTarq5RimLightingAccessory rim(false);
    if (name == kRimAccessory)
        return &rim.GetRange();
    return name == Graphics::kLightMapAccessoryName ? &lightMap.GetRange() : nullptr;
}

// Whether a model package's name options (after the class part) hold
// `option`.
bool HasOption(const Graphics::ShaderSlotRow& row, std::string_view name, std::string_view option)
{
    const size_t options = name.rfind('_');
    return row.kind == Graphics::ShaderPackageKind::kModel && options != std::string_view::npos &&
           name.find(option, options) != std::string_view::npos;
}

// Whether the options hold `option` as an option of its own: "E" not as the
// first letter of "Ef".
bool HasEngineOption(const Graphics::ShaderSlotRow& row, std::string_view name, std::string_view option)
{
    const size_t options = name.rfind('_');
    if (!HasOption(row, name, option))
        return false;
    for (size_t at = name.find(option, options); at != std::string_view::npos; at = name.find(option, at + 1)) {
        if (option != "E" || at + 1 >= name.size() || name[at + 1] != 'f')
            return true;
    }
    return false;
}

// A model package whose name's options hold "Ri" is rim lit: its files name
// the rim accessory, whose "Target" (not 2) builds the rim vector from the
// accessory's own two scalars.
bool IsRimLit(const Graphics::ShaderSlotRow& row, std::string_view name) { return HasOption(row, name, "Ri"); }

// Whether the package's parts draw into the G-buffer (its class part, the
// name up to the options, is one of the G-buffer classes).
bool DrawsIntoGBuffer(const Graphics::ShaderSlotRow& row, std::string_view name)
{
    if (row.kind != Graphics::ShaderPackageKind::kModel || HasOption(row, name, kForwardOption))
        return false;
    const std::string_view classPart = name.substr(0, name.find('_'));
    for (std::string_view gbufferClass : kGBufferClasses) {
        if (classPart == gbufferClass)
            return true;
    }
    return false;
}

// The file's name: the package's, without folder and suffix.
std::string FileName(std::string_view path)
{
    const size_t start = path.rfind('/') + 1;
    return std::string(path.substr(start, path.rfind('.') - start));
}

// The layout shader: one pass for each of its modes.
std::vector<uint8_t> LayoutShaderFile()
{
    ClassShaderFileSpec spec;
    spec.name = FileName(Layout::kLayoutShaderPackagePath);
    spec.contentVersion = kContentVersion;
    spec.ranges.push_back(qmgl::scl::GetLayoutShaderParameterTable());
    spec.passCount = qmgl::scl::CLayoutShader::kModeCount;
    return WriteClassShaderFile(spec);
}

std::vector<uint8_t> ShaderFile(const std::string& name, const Graphics::ShaderSlotRow& row, uint32_t file)
{
    const Graphics::ShaderClassNeeds& needs = row.classes[file];
    ClassShaderFileSpec spec;
    spec.name = name;
    spec.contentVersion = kContentVersion;
    spec.passCount = PassCountOf(name);
    // The package resource writes the shader's hook record into the file's
    // user-data block; without one no per-object binder ever runs.
    spec.userDataBytes = Graphics::kShaderFileHookBytes;
    if (row.kind == Graphics::ShaderPackageKind::kModel) {
        spec.skinning = kModelSkinning;
        spec.inputFormats = kModelInputFormats;
    }
    spec.ranges.push_back(needs.range());
    if (needs.accessory != nullptr) {
        spec.accessories.push_back({needs.accessory});
        spec.ranges.push_back(AccessoryRange(needs.accessory));
    }
    for (const StateAccessoryRow& state : kStateAccessories) {
        if (HasOption(row, name, state.option)) {
            spec.accessories.push_back({state.accessory});
            spec.ranges.push_back(&state.range);
        }
    }
    for (const EngineAccessoryRow& engine : kEngineAccessories) {
        if (HasEngineOption(row, name, engine.option)) {
            spec.accessories.push_back(engine.accessory);
            if (engine.range.count != 0)
                spec.ranges.push_back(&engine.range);
        }
    }
    for (const BillboardRow& billboard : kBillboards) {
        if (row.kind == Graphics::ShaderPackageKind::kModel && name == billboard.package) {
            spec.accessories.push_back(billboard.accessory);
            spec.ranges.push_back(&billboard.range);
        }
    }
    if (DrawsIntoGBuffer(row, name)) {
        spec.accessories.push_back(kGBufferAccessory);
        spec.ranges.push_back(&kGBufferRange);
    }
    if (IsRimLit(row, name)) {
        spec.accessories.push_back({kRimAccessory, {{"Target", kRimBuiltFromScalars}}});
        spec.ranges.push_back(AccessoryRange(kRimAccessory));
    }
    if (needs.sharedRange != nullptr)
        spec.ranges.push_back(needs.sharedRange());
    return WriteClassShaderFile(spec);
}

}  // namespace

void TemplateContent::WriteShaders()
{
    uint32_t count = 0;
    const Graphics::ShaderSlotRow* rows = Graphics::GetShaderSlotTable(&count);
    for (uint32_t i = 0; i < count; ++i) {
        const Graphics::ShaderSlotRow& row = rows[i];
        if (row.kind == Graphics::ShaderPackageKind::kPostEffect)
            continue;
        ShaderPackageSpec package;
        for (uint32_t f = 0; f < row.files; ++f)
            package.files.push_back(ShaderFile(FileName(row.path), row, f));
        Write(row.path, WriteShaderPackage(package));
    }
    ShaderPackageSpec layout;
    layout.files.push_back(LayoutShaderFile());
    Write(Layout::kLayoutShaderPackagePath, WriteShaderPackage(layout));
}

}  // namespace testsupport

// Post-effect packages of the template game: one for each post-effect slot
// of the shader manager (in-game, cutscene, monitoring camera). Each holds
// every value and texture the frame's HDR object binds by name, at the size
// it writes, and one pass whose entry draws the scene into a work target
// through a quad vertex program and a pixel program that declares every
// value, so that loading the package and binding the HDR object find all
// they look up.
//
// The in-game package's pass goes on with the game's depth of field: the
// merge writes the blur weight (through its lookup texture, read by
// "smplDofWeight") into the scene copy's alpha, the multiple-target blur
// spreads the copy into the front and back quarter targets, and the
// depth-of-field pass draws them back over the frame; then the game's star
// streaks the work target into a target of its own, and the engine's
// hexagonal blur spreads the work and star targets along three directions
// into a front and a back target of its own. The engine's basic functors
// close the pass, each drawing into the hexagonal blur's front target
// (which nothing samples after them): a draw of the first frame only, one
// that exchanges two private targets after it draws, one into the front and
// back targets at once, the brightness and contrast and the image-based
// colour correction (from values of their own), and the lens flare's ghosts
// of the back target. The five lens values
// the HDR object binds by name carry the camera semantics the merge reads
// them by.
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "graphics/postfx/hdr_object.h"
#include "graphics/shader/shader_manager.h"
#include "qmgl/postfx/post_effect_constants.h"
#include "qmgl/postfx/qps_format.h"
#include "support/content/template_content.h"
#include "support/postfx/qps_writer.h"
#include "support/shader/shader_container_writer.h"

namespace testsupport {
namespace {

// Type codes of the values: floats 1 x n, three and four rows of four
// floats, a 4-byte integer.
constexpr uint32_t kFloat1 = 22;
constexpr uint32_t kFloat2 = 23;
constexpr uint32_t kFloat4 = 25;
constexpr uint32_t kFloat3x4 = 37;
constexpr uint32_t kInteger1 = 43;
constexpr uint32_t kVectorBytes = 16;
constexpr uint32_t kMatrixBytes = 64;
// Render-target kinds: the scene handed to the run, a work target of the
// package's own.
constexpr uint32_t kSceneTargetKind = 0;
constexpr uint32_t kWorkTargetKind = 3;
// Target 1 is the work target the entry draws into.
constexpr uint16_t kWorkTarget = 1;
// A vertex program every kind of entry shares: the quad without offsets.
constexpr uint32_t kQuadProgramFamily = 4;
constexpr int32_t kQuadProgramKind = 0;
// The package whose pass carries the depth of field and the star.
constexpr char kInGamePackage[] = "/ingame/";
// One float: the type the depth-of-field merge reads the lens values as,
// and the star's merge weight.
constexpr uint32_t kOneFloat = 21;
// The lens values the HDR object binds by name, and the semantic of each.
struct CameraValue {
    const char* name;
    const char* semantic;
};
constexpr CameraValue kCameraValues[] = {{"fEyeToAtLength", "CAMERA_PARAM_EYE_TO_AT_LENGTH"},
                                         {"fFov", "CAMERA_PARAM_FOV"},
                                         {"fAperture", "CAMERA_PARAM_APERTURE"},
                                         {"fNear", "CAMERA_PARAM_NEAR"},
                                         {"fFar", "CAMERA_PARAM_FAR"}};
// The merge's lookup texture: 64 depths of one row, in the format the game
// makes 8-bit (11), at a fixed size (no screen scale).
constexpr uint32_t kDofWeightFormat = 11;
constexpr uint32_t kDofWeightTexels = 64;
// The multiple-target blur writes two quarter targets: the front and the
// back of the focus (the HDR object binds them as the first two quarters).
constexpr float kDofQuarterArguments[4] = {2.0f, 0.0f, 1.0f, 0.0f};
// The depth-of-field pass draws over the frame, not into a quarter.
constexpr float kDofPassArguments[4] = {-1.0f, 0.0f, 0.0f, 0.0f};
// The star: two lines, drawn from the work target (argument 1) into a
// target of its own, with the merge and sample weights its entry's pixel
// program takes.
constexpr float kStarArguments[4] = {2.0f, static_cast<float>(kWorkTarget), 0.0f, 0.0f};
constexpr uint16_t kStarWeights = 8;
// The hexagonal blur's lens shape: its blur turned by 30 degrees, at twice the texel spacing.
constexpr float kHexInclination = 30.0f;
constexpr float kHexScale = 2.0f;
// The multiple-target draw: two targets, the second the hexagonal blur's
// back target (filled in when it is made).
constexpr float kMrtTargets = 2.0f;
// The colour correction's values: a slight contrast about mid-grey, and the
// depth range its depth-to-distance row is made from.
constexpr float kBrightness[4] = {0.0f, 0.0f, 0.0f, 0.0f};
constexpr float kContrast[4] = {0.2f, 0.2f, 0.2f, 0.0f};
constexpr float kAverage[4] = {0.5f, 0.5f, 0.5f, 0.0f};
constexpr float kNearFar[2] = {1.0f, 1000.0f};
// Render-target kind of the targets the parameter set holds privately.
constexpr uint32_t kPrivateTargetKind = 4;
// The vertex program of sampling entries (the package's second): four
// vectors, eight offsets.
constexpr uint32_t kSamplingProgram = 1;
constexpr int32_t kSamplingProgramKind = 2;
constexpr uint16_t kSamplingVectors = 4;
// An entry state option the functor keeps its own value for.
constexpr uint8_t kKeepOption = 0xFF;
// An entry state that names no target of the package.
constexpr uint16_t kQpsNoTarget = 0xFFFF;
// Shader binding kinds: a texture and its sampler.
constexpr uint32_t kTextureBinding = 2;
constexpr uint32_t kSamplerBinding = 3;

// The value of a binding of `bytes` bytes: its type code and array length.
QpsParameterSpec ValueParameter(const Graphics::HdrBinding& binding)
{
    QpsParameterSpec parameter(binding.name, "", kFloat4, std::vector<uint8_t>(binding.bytes, 0));
    for (const CameraValue& camera : kCameraValues)
        if (std::strcmp(binding.name, camera.name) == 0) {
            parameter.semantic = camera.semantic;
            parameter.type = kOneFloat;
            return parameter;
        }
    if (binding.integer)
        parameter.type = kInteger1;
    else if (binding.bytes == kMatrixBytes)
        parameter.type = qmgl::kPostEffectMatrixType;
    else if (binding.bytes == 3 * kVectorBytes)
        parameter.type = kFloat3x4;
    else if (binding.bytes == 2 * sizeof(float))
        parameter.type = kFloat2;
    else if (binding.bytes == sizeof(float))
        parameter.type = kFloat1;
    else if (binding.bytes > kVectorBytes)
        parameter.elementCount = static_cast<uint8_t>(binding.bytes / kVectorBytes);
    return parameter;
}

// The quad's vertex program; with `offsets` vectors of sampling offsets
// for the kinds that sample along a direction.
std::vector<uint8_t> QuadVertexProgram(uint16_t offsets = 0)
{
    ShaderConstantBufferSpec buffer{"cbPostEffectQuad", (2u + offsets) * kVectorBytes, 0, 0, {}};
    buffer.variables = {ShaderContainerWriter::Float4("g_vPosOffset", 0),
                        ShaderContainerWriter::Float4("g_vTexParam", kVectorBytes)};
    if (offsets != 0)
        buffer.variables.push_back(ShaderContainerWriter::Float4("g_vUVOffsetSampling", 2 * kVectorBytes, offsets));
    ShaderBindingSpec binding;
    binding.name = buffer.name;
    ShaderSignatureSpec position;
    position.semantic = "POSITION";
    ShaderSignatureSpec texture;
    texture.semantic = "TEXCOORD";
    texture.reg = 1;
    ShaderContainerWriter writer(ShaderKind::Vertex);
    writer.ConstantBuffer(buffer).Binding(binding).Input(position).Input(texture);
    return writer.Build();
}

// Every value binding as a constant of one buffer, at its size.
std::vector<uint8_t> ValuePixelProgram()
{
    ShaderConstantBufferSpec buffer{"cbPostEffectValues", 0, 0, 0, {}};
    const Graphics::HdrBinding* bindings = Graphics::GetHdrBindings();
    for (uint32_t n = 0; n < Graphics::kHdrBindingCount; ++n) {
        if (bindings[n].bytes == 0)
            continue;
        ShaderVariableSpec variable = ShaderContainerWriter::Float4(bindings[n].name, buffer.size);
        variable.size = (bindings[n].bytes + kVectorBytes - 1) / kVectorBytes * kVectorBytes;
        buffer.variables.push_back(variable);
        buffer.size += variable.size;
    }
    ShaderBindingSpec binding;
    binding.name = buffer.name;
    ShaderContainerWriter writer(ShaderKind::Pixel);
    writer.ConstantBuffer(buffer).Binding(binding);
    return writer.Build();
}

// A pixel program that samples each (texture, sampler) pair, at bind points
// 0, 1, ..., and declares `constants` (four floats each, `elements` long) in
// one buffer.
std::vector<uint8_t> SamplingPixelProgram(const std::vector<std::pair<std::string, std::string>>& pairs,
                                          const std::vector<std::pair<std::string, uint16_t>>& constants)
{
    ShaderContainerWriter writer(ShaderKind::Pixel);
    if (!constants.empty()) {
        ShaderConstantBufferSpec buffer{"cbPostEffectEntry", 0, 0, 0, {}};
        for (const auto& [name, elements] : constants) {
            buffer.variables.push_back(ShaderContainerWriter::Float4(name, buffer.size, elements));
            buffer.size += kVectorBytes * (elements != 0 ? elements : 1u);
        }
        ShaderBindingSpec binding;
        binding.name = buffer.name;
        writer.ConstantBuffer(buffer).Binding(binding);
    }
    for (uint32_t n = 0; n < pairs.size(); ++n) {
        ShaderBindingSpec texture;
        texture.name = pairs[n].first;
        texture.type = kTextureBinding;
        texture.bindPoint = n;
        ShaderBindingSpec sampler;
        sampler.name = pairs[n].second;
        sampler.type = kSamplerBinding;
        sampler.bindPoint = n;
        writer.Binding(texture).Binding(sampler);
    }
    return writer.Build();
}

// One entry of the pass after the default one: its functor and arguments,
// drawn by its own pixel program, sampling the named targets; optionally
// into a target of the package, with constants of its own (package values)
// and a vertex program with sampling offsets.
struct EffectEntry {
    const char* name;
    const char* functor;
    const float* arguments;
    std::vector<std::pair<std::string, std::string>> samples;  // {target, sampler}
    uint16_t target = kQpsNoTarget;
    std::vector<std::pair<std::string, uint16_t>> constants = {};  // {name, elements}
    std::vector<uint32_t> parameters = {};
    uint32_t vertexProgram = 0;
    uint8_t options[4] = {kKeepOption, kKeepOption, kKeepOption, kKeepOption};
};

std::vector<uint8_t> PostEffectPackage(bool inGame)
{
    QpsWriter w;
    w.Size({});  // the screen
    w.Target({"Scene", "INPUT_SCENE", kSceneTargetKind, 0});
    w.Target({"Work", "", kWorkTargetKind, 0});
    const Graphics::HdrBinding* bindings = Graphics::GetHdrBindings();
    std::vector<uint32_t> values;
    std::vector<std::pair<std::string, uint32_t>> targets;
    for (uint32_t n = 0; n < Graphics::kHdrBindingCount; ++n) {
        if (bindings[n].bytes == 0)
            targets.emplace_back(bindings[n].name, w.Target({bindings[n].name, "", qmgl::kQpsInputTargetKind}));
        else
            values.push_back(w.Parameter(ValueParameter(bindings[n])));
    }
    // The in-game pass's entries after the default one.
    std::vector<EffectEntry> entries;
    float hexArguments[4] = {};
    float switchArguments[4] = {};
    float mrtArguments[4] = {};
    float flareArguments[4] = {};
    if (inGame) {
        QpsSizeSpec weight;
        weight.format = kDofWeightFormat;
        weight.baseWidth = kDofWeightTexels;
        weight.baseHeight = 1;
        weight.widthScale = weight.heightScale = 0.0f;
        const uint32_t weightSize = w.Size(weight);
        const uint16_t weightSizeIndex = static_cast<uint16_t>(weightSize);
        targets.emplace_back("texDofWeight",
                             w.Target({"texDofWeight", "", qmgl::kQpsInputTargetKind, weightSizeIndex}));
        entries = {{"DofMerge", "Tarq5PostEffectFunctorDOFMerge", nullptr, {{"texDofWeight", "smplDofWeight"}}},
                   {"DofQuarters", "Tarq5PostEffectFunctorDofMRT", kDofQuarterArguments,
                    {{"texDOFScene", "smplDOFScene"}}},
                   {"DofPass", "PostEffectFunctorDOFPass", kDofPassArguments,
                    {{"texDOFScene", "smplDOFScene"},
                     {"texDownScale4x4Front", "smplDownScale4x4Front"},
                     {"texBlurFront", "smplBlurFront"}}}};
        // The game's star streaks what the default entry drew.
        const uint16_t starTarget = static_cast<uint16_t>(w.Target({"Star", "", kWorkTargetKind, 0}));
        targets.emplace_back("Work", kWorkTarget);
        QpsParameterSpec weights("g_vStarWeight", "", kFloat4, std::vector<uint8_t>(kStarWeights * kVectorBytes, 0));
        weights.elementCount = kStarWeights;
        weights.exposed = 0;
        const uint32_t starWeights = w.Parameter(weights);
        const uint32_t starMerge =
            w.Parameter({"g_fStarMergeWeight", "", kOneFloat, std::vector<uint8_t>(sizeof(float), 0)});
        EffectEntry star{"Star", "PostEffectFunctorAnamorphicStar", kStarArguments, {{"Work", "smplStarSource"}}};
        star.target = starTarget;
        star.constants = {{"g_vStarWeight", kStarWeights}, {"g_fStarMergeWeight", 0}};
        star.parameters = {starWeights, starMerge};
        star.vertexProgram = kSamplingProgram;
        entries.push_back(star);
        // The hexagonal blur draws into two targets at once; its weight per
        // draw and its lens shape are values it finds by semantic.
        const uint16_t hexFront = static_cast<uint16_t>(w.Target({"HexFront", "", kWorkTargetKind, 0}));
        const uint16_t hexBack = static_cast<uint16_t>(w.Target({"HexBack", "", kWorkTargetKind, 0}));
        targets.emplace_back("Star", starTarget);
        hexArguments[0] = static_cast<float>(hexBack);
        hexArguments[1] = static_cast<float>(kWorkTarget);
        hexArguments[2] = static_cast<float>(starTarget);
        auto oneFloat = [&w](const char* name, const char* semantic, float value) {
            std::vector<uint8_t> bytes(sizeof(float));
            std::memcpy(bytes.data(), &value, sizeof(float));
            return w.Parameter({name, semantic, kOneFloat, bytes});
        };
        EffectEntry hex{"HexBlur",
                        "PostEffectFunctorRenderHexDOF",
                        hexArguments,
                        {{"Work", "smplHexSourceA"}, {"Star", "smplHexSourceB"}}};
        hex.target = hexFront;
        hex.constants = {{"g_fHexRenderWeight", 0}, {"g_fHexInclination", 0}, {"g_fHexScale", 0}};
        hex.parameters = {oneFloat("g_fHexRenderWeight", "HEX_DOF_PARAM_RENDER_WEIGHT", 1.0f),
                          oneFloat("g_fHexInclination", "HEX_DOF_PARAM_INCLINATION", kHexInclination),
                          oneFloat("g_fHexScale", "HEX_DOF_PARAM_SCALE", kHexScale)};
        hex.vertexProgram = kSamplingProgram;
        entries.push_back(hex);
        // The basic functors, into the front target.
        const uint16_t pingA = static_cast<uint16_t>(w.Target({"PingA", "", kPrivateTargetKind, 0}));
        const uint16_t pingB = static_cast<uint16_t>(w.Target({"PingB", "", kPrivateTargetKind, 0}));
        targets.emplace_back("HexBack", hexBack);
        switchArguments[0] = static_cast<float>(pingA);
        switchArguments[1] = static_cast<float>(pingB);
        mrtArguments[0] = kMrtTargets;
        mrtArguments[1] = static_cast<float>(hexBack);
        flareArguments[0] = static_cast<float>(hexBack);
        auto floats = [&w](const char* name, uint32_t type, const float* values, uint32_t count) {
            std::vector<uint8_t> bytes(count * sizeof(float));
            std::memcpy(bytes.data(), values, bytes.size());
            return w.Parameter({name, "", type, bytes});
        };
        floats("cBrightness", kFloat4, kBrightness, 4);
        floats("cContrast", kFloat4, kContrast, 4);
        floats("cAverage", kFloat4, kAverage, 4);
        floats("NearFar", kFloat2, kNearFar, 2);
        const float zero[4] = {};
        const uint32_t scale = floats("ccSc", kFloat4, zero, 4);
        const uint32_t offset = floats("ccOff", kFloat4, zero, 4);
        const uint32_t depthRow = floats("z2w", kFloat4, zero, 4);
        const std::vector<std::pair<std::string, std::string>> work = {{"Work", "smplBasicSource"}};
        EffectEntry once{"FirstFrame", "PostEffectFunctorOnce", nullptr, work};
        EffectEntry exchange{"Exchange", "PostEffectFunctorSwitchTex", switchArguments, work};
        EffectEntry both{"FrontAndBack", "PostEffectFunctorMRT", mrtArguments, work};
        EffectEntry contrast{"Contrast", "BrightnessAndContrast", nullptr, work};
        contrast.constants = {{"ccSc", 0}, {"ccOff", 0}};
        contrast.parameters = {scale, offset};
        EffectEntry correct{"ColourCorrect", "ImabeBasedColorCorrect", nullptr, work};
        correct.constants = {{"z2w", 0}};
        correct.parameters = {depthRow};
        EffectEntry flare{"LensFlare", "PostEffectFunctorRenderLensFlare", flareArguments, {{"HexBack", "smplFlare"}}};
        for (EffectEntry* entry : {&once, &exchange, &both, &contrast, &correct, &flare}) {
            entry->target = hexFront;
            entries.push_back(*entry);
        }
        // The engine's glare: its own entry halves the work target into a
        // pyramid, and at each level its three filter entries (which have no
        // functor of their own, so the pass does not draw them alone) blur
        // one way, the other way, and into the level's result; the results
        // are added into "GlareFinal".
        const uint16_t glare = static_cast<uint16_t>(w.Target({"Glare", "", kWorkTargetKind, 0}));
        const uint16_t glareA = static_cast<uint16_t>(w.Target({"GlareA", "", kWorkTargetKind, 0}));
        const uint16_t glareB = static_cast<uint16_t>(w.Target({"GlareB", "", kWorkTargetKind, 0}));
        const uint16_t glareFinal = static_cast<uint16_t>(w.Target({"GlareFinal", "", kWorkTargetKind, 0}));
        targets.emplace_back("Glare", glare);
        targets.emplace_back("GlareA", glareA);
        targets.emplace_back("GlareB", glareB);
        EffectEntry mgf{"Glare", "PostEffectFunctorMGF", nullptr, {{"Work", "smplGlareSource"}}};
        mgf.target = glare;
        // The filters follow the glare's entry in the pass (the default entry is 0).
        const uint32_t first = static_cast<uint32_t>(entries.size()) + 2;
        for (uint32_t n = 0; n < 3; ++n)
            mgf.options[n] = static_cast<uint8_t>(first + n);
        EffectEntry across{"GlareAcross", "", nullptr, {{"Glare", "smplGlareLevel"}}};
        across.target = glareA;
        EffectEntry down{"GlareDown", "", nullptr, {{"GlareA", "smplGlareAcross"}}};
        down.target = glareB;
        EffectEntry result{"GlareResult", "", nullptr, {{"GlareB", "smplGlareDown"}}};
        result.target = glareFinal;
        for (const EffectEntry& entry : {mgf, across, down, result})
            entries.push_back(entry);
    }
    w.Pass({"Main", static_cast<uint16_t>(1 + entries.size())});
    QpsEntryStateSpec state;
    state.functor = "PostEffectFunctorDefault";
    state.target = kWorkTarget;
    w.EntryState(state);
    w.Entry(QpsEntrySpec("Draw", 0));
    for (const uint32_t parameter : values)
        w.UseParameter(0, parameter, {0});
    w.PixelShader(ValuePixelProgram());
    // Samplers are told apart by name: an entry that samples a target
    // another entry samples shares its sampler record.
    std::vector<std::pair<std::string, uint32_t>> samplers;
    for (uint32_t k = 0; k < entries.size(); ++k) {
        QpsEntryStateSpec entryState;
        entryState.functor = entries[k].functor;
        entryState.target = entries[k].target;
        std::memcpy(entryState.options, entries[k].options, sizeof(entryState.options));
        if (entries[k].arguments != nullptr)
            std::memcpy(entryState.arguments, entries[k].arguments, sizeof(entryState.arguments));
        QpsEntrySpec entry(entries[k].name, static_cast<uint16_t>(w.EntryState(entryState)));
        entry.pixelShader = w.PixelShader(SamplingPixelProgram(entries[k].samples, entries[k].constants));
        entry.vertexProgram = entries[k].vertexProgram;
        w.Entry(entry);
        for (const uint32_t parameter : entries[k].parameters)
            w.UseParameter(0, parameter, {k + 1});
        for (const auto& [target, name] : entries[k].samples) {
            uint32_t sampler = UINT32_MAX;
            for (const auto& known : samplers)
                if (known.first == name)
                    sampler = known.second;
            if (sampler == UINT32_MAX) {
                uint32_t source = 0;
                for (const auto& known : targets)
                    if (known.first == target)
                        source = known.second;
                sampler = w.Sampler({name, "", source});
                samplers.emplace_back(name, sampler);
            }
            w.UseSampler(0, sampler, {k + 1});
        }
    }
    w.VertexProgram({kQuadProgramFamily, kQuadProgramKind, QuadVertexProgram()});
    if (inGame)
        w.VertexProgram({kQuadProgramFamily, kSamplingProgramKind, QuadVertexProgram(kSamplingVectors)});
    return w.Build();
}

}  // namespace

void TemplateContent::WritePostEffectPackages()
{
    uint32_t count = 0;
    const Graphics::ShaderSlotRow* rows = Graphics::GetShaderSlotTable(&count);
    for (uint32_t i = 0; i < count; ++i)
        if (rows[i].kind == Graphics::ShaderPackageKind::kPostEffect)
            Write(rows[i].path, PostEffectPackage(std::strstr(rows[i].path, kInGamePackage) != nullptr));
}

}  // namespace testsupport

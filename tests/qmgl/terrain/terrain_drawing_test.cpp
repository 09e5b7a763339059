#include "qmgl/terrain/terrain_drawing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/shader/classes/pass_state_override.h"
#include "qmgl/shader/shader_options.h"
#include "qmgl/terrain/blend_map_terrain_shader.h"
#include "qmgl/terrain/terrain_data.h"
#include "qmgl/terrain/terrain_data_reader.h"
#include "qmgl/terrain/terrain_draw_list.h"
#include "qmgl/terrain/terrain_records.h"
#include "support/device/g1t_writer.h"
#include "support/collision/terrain_writer.h"
#include "../shader/shader_test_rig.h"

namespace qmgl {
namespace {

using testsupport::DecodedCommand;

TEST(TerrainDrawing, EachModeDrawsItsRunOfRanges)
{
    // h = 10; E4 = 9, E6 = 2, E8 = 4, E10 = 6.
    S_TERRAIN_PATCH patch{};
    patch.firstRange = 10;
    patch.runEnd = 9;
    patch.detailEnd = 2;
    patch.zoneAEnd = 4;
    patch.zoneBEnd = 6;
    const uint8_t detail = kTerrainPatchDetail, ab = kTerrainPatchZonesAB, c = kTerrainPatchZoneC;
    struct Case {
        const char* name;
        uint8_t flags;
        uint32_t mode, zone;
        bool drawn;
        uint32_t first, end;
    } cases[] = {
        {"main without zone groups", detail, 0, 1, false, 0, 0},
        {"main, groups A and B only", ab, 0, 0, true, 12, 16},
        {"main, group C only", c, 0, 0, true, 16, 19},
        {"main, both groups, zone 1", ab | c, 0, 1, true, 12, 14},
        {"main, both groups, zone 2", ab | c, 0, 2, true, 14, 16},
        {"main, both groups, zone 3", ab | c, 0, 3, true, 16, 19},
        {"by zone without a zone", ab | c, 8, 0, false, 0, 0},
        {"by zone needs both groups", ab, 8, 2, false, 0, 0},
        {"screen buffer needs the detail flag", ab | c, 1, 0, false, 0, 0},
        {"screen buffer", detail, 1, 0, true, 11, 12},
        {"shadow", 0, 2, 0, true, 10, 11},
        {"simple", 0, 3, 0, true, 11, 19},
        {"base", 0, 4, 0, true, 10, 11},
        {"mask", 0, 5, 0, true, 10, 11},
        {"zones A and B need their flag", c, 6, 0, false, 0, 0},
        {"zone C", c, 7, 0, true, 16, 19},
        {"unknown mode", ab | c, 9, 1, false, 0, 0},
    };
    for (const Case& k : cases) {
        patch.flags = k.flags;
        uint32_t first = 0, end = 0;
        EXPECT_EQ(TerrainRangeRun(patch, k.mode, k.zone, &first, &end), k.drawn) << k.name;
        if (k.drawn) {
            EXPECT_EQ(first, k.first) << k.name;
            EXPECT_EQ(end, k.end) << k.name;
        }
    }
    // An empty run is no run.
    patch.flags = detail;
    patch.detailEnd = 1;
    uint32_t first = 0, end = 0;
    EXPECT_FALSE(TerrainRangeRun(patch, 1, 0, &first, &end));
}

// Logs what the draw tells it; refuses the range at `refusedPosition`.
class LoggingTerrainShader final : public CBlendMapTerrainShader {
public:
    void BeginTerrain() override { log += "B;"; }
    void BeginTerrainPass(CGraphicsDevice*, uint32_t mode, int32_t pass) override
    {
        log += "P" + std::to_string(mode) + "/" + std::to_string(pass) + ";";
    }
    void SetLayers(CTextureSet*, const S_TERRAIN_LAYER* layers, const S_TERRAIN_LAYER_EX*) override
    {
        log += layers != nullptr ? "L;" : "l;";
    }
    void SetPatch(const S_TERRAIN_PATCH_PARAM&, const Math::Matrix44&, float, float nearDistance) override
    {
        log += "S" + std::to_string(static_cast<int>(nearDistance)) + ";";
    }
    void SetMorph(const Math::Vector4&, uint32_t level) override { log += "M" + std::to_string(level) + ";"; }
    bool BeginDrawRange(CGraphicsDevice*, const S_TERRAIN_DRAW_RANGE&, uint32_t position) override
    {
        log += "R" + std::to_string(position) + ";";
        return static_cast<int32_t>(position) != refusedPosition;
    }
    void EndDrawRange(CGraphicsDevice*) override { log += "E;"; }
    void SetDrawRange(const S_TERRAIN_DRAW_RANGE&, const S_TERRAIN_PATCH_PARAM&) override
    {
        if (GetForcedVariation() >= 0)
            log += "F" + std::to_string(GetForcedVariation()) + ";";
        slotsAtDraw.clear();
        for (uint32_t slot = 0; slot < kTerrainTextureSlots; ++slot)
            slotsAtDraw.push_back(GetTerrainTexture(slot));
    }
    std::vector<CResource*> slotsAtDraw;

    std::string log;
    int32_t refusedPosition = -1;
};

// Ranges: 0 {0, 6}, 1 {6, 6, a list}, 2 {12, 6}, 3 {18, 4}, 4 {0, 3}.
// Patch 0 has both zone groups (E6 1, E8 2, E10 4, E4 5), patch 1 none,
// patch 2 starts at range 2 with index offset 100 and vertex offset 24.
testsupport::TerrainFileSpec DrawSpec()
{
    testsupport::TerrainFileSpec spec = testsupport::SampleTerrainSpec();
    spec.ranges.assign(5, {});
    const uint32_t firsts[5] = {0, 6, 12, 18, 0}, counts[5] = {6, 6, 6, 4, 3};
    for (int i = 0; i < 5; ++i) {
        spec.ranges[i].firstIndex = firsts[i];
        spec.ranges[i].indexCount = counts[i];
    }
    spec.ranges[1].flags = kTerrainRangeAlternative;
    spec.patches[0] = {0, 5, 1, 2, 4, 0, 0, kTerrainPatchZonesAB | kTerrainPatchZoneC, 0, 0};
    spec.patches[1] = {0, 1, 1, 1, 1, 0, 0, 0, 0, 0};
    spec.patches[2] = {2, 1, 1, 1, 1, 0, 0, 0, 24, 200};
    testsupport::G1TTextureSpec texel;
    texel.pixels = {1, 2, 3, 4};
    spec.packA = testsupport::G1TWriter().Texture(texel).Build();
    return spec;
}

struct DrawRig {
    shadertest::ShaderRig shaders;
    CTerrainData* terrain = nullptr;
    CTerrainDrawList* list = nullptr;
    LoggingTerrainShader* shader = nullptr;

    DrawRig()
    {
        const std::vector<uint8_t> bytes = testsupport::WriteTerrainFile(DrawSpec());
        CByteArrayInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        terrain = LoadTerrainData(&stream, shaders.Device(), &shaders.allocator, nullptr, nullptr);
        list = CTerrainDrawList::Create(8, &shaders.allocator);
        testsupport::ShaderFileSpec spec;
        shadertest::NewestProfiles(spec);
        spec.programs[0] = {shadertest::ProgramDeclaring(testsupport::ShaderKind::Vertex, {{"a", 0}})};
        spec.passes = {{0, -1}};
        if (shaders.Load(spec) != nullptr)
            shader = shaders.Make<LoggingTerrainShader>();
        // Looking along +z from z = 0 with T = 100: a level-0 patch morphs
        // from 166.7 to 200.
        S_TERRAIN_VIEW view;
        view.eye = {0.0f, 0.0f, 0.0f, 1.0f};
        Math::Matrix44 identity;
        identity.r[0].x = identity.r[1].y = identity.r[2].z = identity.r[3].w = 1.0f;
        if (list != nullptr)
            list->SetupView(view, identity, {0.0f, 0.0f, 1.0f, 0.0f}, 100.0f);
    }
    ~DrawRig()
    {
        if (shader != nullptr)
            shader->ReleaseReference();
        if (list != nullptr)
            list->ReleaseReference();
        if (terrain != nullptr)
            terrain->ReleaseReference();
    }
    bool Ready() const { return terrain != nullptr && list != nullptr && shader != nullptr; }
    void Push(uint32_t patch, float nearDistance, float farDistance)
    {
        list->Push(terrain->Root(), const_cast<S_TERRAIN_PATCH*>(&terrain->Patches()[patch]), nearDistance,
                   farDistance);
    }
    std::vector<DecodedCommand> Geometry()
    {
        std::vector<DecodedCommand> kept;
        for (const DecodedCommand& c : shaders.recorded.Take())
            if (c.opcode >= DL_SET_VERTEX_BUFFER && c.opcode <= DL_DRAW_INDEXED)
                kept.push_back(c);
        return kept;
    }
};

TEST(TerrainDrawing, MainModeDrawsEachPatchsZoneAndRecordsBindingsOnlyOnChange)
{
    DrawRig rig;
    ASSERT_TRUE(rig.Ready());
    rig.Push(0, 0.0f, 10.0f);     // zone 1: range 1
    rig.Push(1, 0.0f, 10.0f);     // no zone group: skipped
    rig.Push(0, 170.0f, 180.0f);  // zone 2: ranges 2 and 3
    rig.Push(0, 250.0f, 260.0f);  // zone 3: range 4
    rig.shader->refusedPosition = 1;  // range 3 is refused
    rig.shaders.recorded.Take();
    rig.terrain->DrawPatches(rig.shaders.Device(), *rig.list, rig.shader, rig.shader, kTerrainDrawMain);
    EXPECT_EQ(rig.shader->log,
              "B;P0/0;L;"
              "M0;S0;R0;E;"
              "M0;"
              "M0;S170;R0;E;R1;"
              "M0;S250;R0;E;"
              "l;");
    const std::vector<DecodedCommand> commands = rig.Geometry();
    ASSERT_EQ(commands.size(), 6u);
    EXPECT_EQ(commands[0].opcode, DL_SET_VERTEX_FORMAT);
    EXPECT_EQ(commands[1].opcode, DL_SET_VERTEX_BUFFER);
    EXPECT_EQ(commands[1].payload[0], rig.terrain->VertexBaseOffset());
    EXPECT_EQ(commands[2].opcode, DL_SET_INDEX_BUFFER);
    struct Draw {
        uint32_t topology, first, count;
    } draws[] = {{kTopologyTriangleList, 6, 6}, {kTopologyTriangleStrip, 12, 6}, {kTopologyTriangleStrip, 0, 3}};
    for (int i = 0; i < 3; ++i) {
        const DecodedCommand& draw = commands[3 + i];
        EXPECT_EQ(draw.opcode, DL_DRAW_INDEXED) << "draw " << i;
        EXPECT_EQ(draw.argument, draws[i].topology) << "draw " << i;
        EXPECT_EQ(draw.payload, (std::vector<uint32_t>{draws[i].first + rig.terrain->IndexBaseOffset(),
                                                       draws[i].count}))
            << "draw " << i;
    }
}

TEST(TerrainDrawing, ShadowModeDrawsTheBaseRangeAtThePatchsOffsets)
{
    DrawRig rig;
    ASSERT_TRUE(rig.Ready());
    ASSERT_EQ(rig.terrain->IndexBaseOffset(), 0u);
    rig.Push(2, 0.0f, 1.0f);
    rig.shaders.recorded.Take();
    rig.terrain->DrawPatches(rig.shaders.Device(), *rig.list, rig.shader, rig.shader, kTerrainDrawShadow);
    std::vector<DecodedCommand> commands = rig.Geometry();
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_EQ(commands[1].payload[0], rig.terrain->VertexBaseOffset() + 24u);
    EXPECT_EQ(commands[3].opcode, DL_DRAW_INDEXED);
    EXPECT_EQ(commands[3].payload, (std::vector<uint32_t>{112, 6})) << "range 12 + patch offset 100";
    // The same draw again binds nothing new.
    rig.terrain->DrawPatches(rig.shaders.Device(), *rig.list, rig.shader, rig.shader, kTerrainDrawShadow);
    commands = rig.Geometry();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].opcode, DL_DRAW_INDEXED);
    // Nothing at all for an empty list, a missing shader, or no shadow shader.
    rig.shader->log.clear();
    rig.terrain->DrawPatches(rig.shaders.Device(), *rig.list, nullptr, rig.shader, kTerrainDrawShadow);
    rig.terrain->DrawShadow(rig.shaders.Device(), *rig.list);
    rig.list->Clear();
    rig.terrain->DrawPatches(rig.shaders.Device(), *rig.list, rig.shader, rig.shader, kTerrainDrawShadow);
    EXPECT_EQ(rig.Geometry().size(), 0u);
    EXPECT_EQ(rig.shader->log, "");
}

TEST(TerrainDrawing, TheMainAndScreenBufferDrawsLendTexturesToTheShaderForOneDraw)
{
    DrawRig rig;
    ASSERT_TRUE(rig.Ready());
    auto* full = static_cast<CTerrainDataQMFK*>(rig.terrain);
    ASSERT_NE(full->PackA(), nullptr);
    rig.terrain->ReplaceShader(rig.shader);
    rig.Push(0, 0.0f, 10.0f);
    CTexture* screen = rig.shaders.Device()->CreateTexture2D(4, 4, 1, 1, 0);
    ASSERT_NE(screen, nullptr);
    CResource* textures[6] = {screen, nullptr, screen, screen, screen, screen};
    struct Case {
        uint32_t count;
        std::vector<CResource*> slots;
    } cases[] = {
        {2, {nullptr, full->PackA(), nullptr, screen, nullptr, nullptr, nullptr, nullptr}},
        {6, {nullptr, full->PackA(), nullptr, screen, nullptr, screen, screen, nullptr}},  // four at most
    };
    for (const Case& c : cases) {
        rig.shader->slotsAtDraw.clear();
        rig.terrain->Draw(rig.shaders.Device(), *rig.list, textures, c.count);
        EXPECT_EQ(rig.shader->slotsAtDraw, c.slots) << c.count << " textures";
        for (uint32_t slot = 0; slot < kTerrainTextureSlots; ++slot)
            EXPECT_EQ(rig.shader->GetTerrainTexture(slot), nullptr) << "slot " << slot << " after the draw";
        EXPECT_EQ(screen->GetReferenceCount(), 1);
    }
    // The screen-buffer pass draws mode 1 with the depth offset OnLoaded chose.
    ASSERT_TRUE(rig.terrain->HasDepthOffset());
    rig.shader->log.clear();
    rig.terrain->DrawScreenBuffer(rig.shaders.Device(), *rig.list);
    EXPECT_EQ(rig.shader->log.substr(0, 9), "B;P1/0;L;");
    EXPECT_EQ(rig.shader->GetDepthOffset(), rig.terrain->DepthOffset());
    EXPECT_EQ(rig.shader->GetTerrainTexture(kTerrainSlotPackA), nullptr);
    screen->ReleaseReference();
}

TEST(TerrainDrawing, TheMaskPassDrawsTheMaskVariationAndPutsEveryStateBack)
{
    DrawRig rig;
    ASSERT_TRUE(rig.Ready());
    // A shader whose second variation is the mask variation.
    testsupport::ShaderFileSpec spec;
    shadertest::NewestProfiles(spec);
    spec.programs[0] = {shadertest::ProgramDeclaring(testsupport::ShaderKind::Vertex, {{"a", 0}})};
    spec.optionCounts[kOptionVariation] = 2;
    spec.optionTables[kOptionVariation] = testsupport::OptionTableBytes(std::vector<uint32_t>{0x10000000, 0x30000000});
    spec.passes.assign(2, {0, -1});
    ASSERT_NE(rig.shaders.Load(spec), nullptr);
    auto* masked = rig.shaders.Make<LoggingTerrainShader>();
    rig.terrain->ReplaceShader(masked);
    rig.Push(1, 0.0f, 10.0f);
    CGraphicsDevice* device = rig.shaders.Device();
    CTexture* surface = device->CreateRenderTarget(16, 16, 1, 0, 0, false);
    ASSERT_NE(surface, nullptr);
    CRenderTarget* target = surface->GetRenderTarget(0);
    ASSERT_TRUE(device->PushRenderTargets(&target, 1, true, 0, 0));
    // Blending, the alpha test and depth writes on; colour writes all.
    RecordStateSwitch(device, DL_SET_BLEND_ENABLE, 0 | 1u << 8);
    RecordStateSwitch(device, DL_SET_ALPHA_TEST, 1);
    RecordStateSwitch(device, DL_SET_DEPTH_WRITE, 1);
    const uint32_t mask = device->GetColorWriteMask(0);
    ASSERT_EQ(mask, 0xFu);
    const float offset = rig.terrain->DepthOffset();
    rig.shaders.recorded.Take();

    rig.terrain->DrawMaskPass(device, *rig.list, true);
    // The base range with the mask variation forced, then the screen-buffer pass unforced.
    EXPECT_EQ(masked->log.substr(0, 15), "B;P5/0;L;M0;S0;");
    EXPECT_NE(masked->log.find("F1;"), std::string::npos) << masked->log;
    const size_t screen = masked->log.find("P1/0;");
    ASSERT_NE(screen, std::string::npos) << masked->log;
    EXPECT_EQ(masked->log.find("F1;", screen), std::string::npos) << "the forcing is released";
    EXPECT_EQ(masked->GetForcedVariation(), -1);
    EXPECT_EQ(masked->GetDepthOffset(), 0.0f) << "the screen-buffer pass without its depth offset";
    EXPECT_EQ(rig.terrain->DepthOffset(), offset);
    std::vector<uint32_t> writeMasks;
    bool depthOff = false;
    for (const DecodedCommand& c : rig.shaders.recorded.Take()) {
        if (c.opcode == DL_SET_WRITE_MASK)
            writeMasks.push_back(c.argument >> 8);
        if (c.opcode == DL_SET_DEPTH_WRITE && c.argument == 0)
            depthOff = true;
    }
    EXPECT_EQ(writeMasks, (std::vector<uint32_t>{0x00, 0x17})) << "no colour, then all of it back";
    EXPECT_TRUE(depthOff);
    EXPECT_EQ(device->GetColorWriteMask(0), mask);
    EXPECT_TRUE(device->IsBlendEnabled(0));
    EXPECT_TRUE(device->IsAlphaTestEnabled());
    EXPECT_TRUE(device->IsDepthWriteEnabled());

    // Colour writes stay as they are when the colour flag is 0.
    rig.terrain->DrawMaskPass(device, *rig.list, false);
    for (const DecodedCommand& c : rig.shaders.recorded.Take())
        EXPECT_NE(c.opcode, static_cast<uint32_t>(DL_SET_WRITE_MASK));
    device->PopRenderTargets(0);
    surface->ReleaseReference();
    rig.terrain->ReplaceShader(nullptr);
    masked->ReleaseReference();
}

}  // namespace
}  // namespace qmgl

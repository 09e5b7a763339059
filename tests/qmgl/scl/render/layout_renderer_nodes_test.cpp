// The layout renderer's node handlers: instanced quad batches and their
// constant rows, meshes the renderer does not draw, masks (the stencil
// goldens of a write and a check, refused numbers, masked nodes), the
// two-pass blur.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "blur_device_rig.h"
#include "../layout_renderer_rig.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/scl/draw/blur_draw_items.h"
#include "support/scl/fake_draw_items.h"

namespace {

using namespace qmgl;
using scl::CLayoutListRenderer;
using scltest::Only;
using scltest::Opcodes;
using scltest::RendererRig;
using testsupport::DecodedCommand;
using testsupport::FakeKindItem;
using testsupport::FakeQuadItem;
using testsupport::FakeQuadSpec;
using testsupport::FakeRectGeometry;

// A mesh (kind 3) of a chosen mode.
class FakeMeshItem final : public scltest::PlainItem<scl::ISpriteDrawItem> {
public:
    explicit FakeMeshItem(int32_t mode) : mode(mode) {}
    int32_t GetDrawKind() const override { return scl::kDrawKindSprite; }
    bool GetDrawOption() const override { return false; }
    void GetShaderParameters(scl::SShaderParameters* out) const override { scl::SShaderParameters::Init(out); }
    void GetRenderState(scl::S_NODE_RENDER_STATE* out) const override
    {
        *out = {CLayoutListRenderer::kDefaultBlendWord, 7, 0, 0, 255};
    }
    uint32_t GetTextureCount() const override { return 0; }
    void GetTexture(uint32_t, scl::S_DRAW_TEXTURE_REF* out) const override { *out = {}; }
    int32_t GetSpriteMode() const override { return mode; }
    void GetSpriteScale(float out[2]) const override { out[0] = out[1] = 1.0f; }
    int32_t mode;
};

Math::Matrix44 NumberedMatrix(float base)
{
    Math::Matrix44 m{};
    float* cells = &m.r[0].x;
    for (int i = 0; i < 16; ++i)
        cells[i] = base + static_cast<float>(i);
    return m;
}

float Doubled(float z) { return 2.0f * z; }

TEST(LayoutRendererNodes, PlainQuadsOfOneBatchAreOneInstancedDrawWithTheirColumnsAsRows)
{
    RendererRig r(1, 8);
    const Math::Matrix44 matrices[3] = {NumberedMatrix(0.0f), NumberedMatrix(100.0f), NumberedMatrix(200.0f)};
    std::vector<FakeQuadItem> quads;
    quads.reserve(3);
    FakeRectGeometry rect(1);
    for (const Math::Matrix44& matrix : matrices) {
        FakeQuadSpec spec;
        spec.matrix = &matrix;
        quads.emplace_back(spec);
    }
    for (FakeQuadItem& quad : quads)
        ASSERT_TRUE(r.list->AddItem(&rect, &quad, false, nullptr));
    r.Close();
    ASSERT_EQ(r.list->GetBatchCount(), 1u);
    ASSERT_EQ(r.list->GetBatch(0)->count, 3);
    r.renderer->SetDepthMapping(&Doubled);

    const auto commands = r.Recorded([&] { EXPECT_TRUE(r.renderer->Draw(r.list, nullptr, 0)); });
    const auto draws = Only(commands, DL_DRAW_INDEXED);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].payload, (std::vector<uint32_t>{0, 18}));
    EXPECT_EQ(r.renderer->GetNodeCounter(), 1u);
    EXPECT_EQ(r.shader.instances, 3u);
    EXPECT_EQ(r.shader.globalAlpha, 1.0f);
    for (uint32_t i = 0; i < 3; ++i) {
        const Math::Matrix44& m = matrices[i];
        for (uint32_t column = 0; column < 3; ++column) {
            const uint32_t row = 4 + 3 * i + column;
            ASSERT_EQ(r.shader.rows.count(row), 1u) << row;
            const Math::Vector4& v = r.shader.rows[row];
            const float* c = &m.r[0].x;
            EXPECT_EQ(v.x, c[0 + column]) << row;
            EXPECT_EQ(v.y, c[4 + column]) << row;
            EXPECT_EQ(v.z, c[8 + column]) << row;
            // Row 3, column 2 is the z translation, passed through the depth mapping.
            EXPECT_EQ(v.w, column == 2 ? 2.0f * c[14] : c[12 + column]) << row;
        }
    }
    EXPECT_EQ(r.shader.rows.count(4 + 3 * 3), 0u);
}

// A mesh of mode 2 draws nothing, and the quad after it still draws from
// its own indices: the skipped mesh's indices are stepped over.
TEST(LayoutRendererNodes, AMeshOfModeTwoIsSkippedAndTheWalkGoesOn)
{
    RendererRig r(0);
    FakeMeshItem skipped(2);
    FakeMeshItem drawn(1);
    FakeQuadItem quad;
    FakeRectGeometry rect(1);
    ASSERT_TRUE(r.list->AddItem(&rect, &skipped, false, nullptr));
    ASSERT_TRUE(r.list->AddItem(&rect, &drawn, false, nullptr));
    ASSERT_TRUE(r.list->AddItem(&rect, &quad, false, nullptr));
    r.Close();
    const auto commands = r.Recorded([&] { EXPECT_TRUE(r.renderer->Draw(r.list, nullptr, 0)); });
    const auto draws = Only(commands, DL_DRAW_INDEXED);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].payload, (std::vector<uint32_t>{6, 6}));
    EXPECT_EQ(draws[1].payload, (std::vector<uint32_t>{12, 6}));
    EXPECT_EQ(r.renderer->GetIndexTotal(), 18);
}

// Every stencil state at 0, as a device that never masked holds it.
void ClearStencilStates(RendererRig& r)
{
    const std::vector<std::vector<uint32_t>> zero = {
        {MakeCommand(DL_SET_DEPTH_TEST, 0)},          {MakeCommand(DL_SET_DEPTH_WRITE, 0)},
        {MakeCommand(DL_SET_WRITE_MASK, 0)},          {MakeCommand(DL_SET_BLEND_ENABLE, 0)},
        {MakeCommand(DL_SET_ALPHA_TEST, 0)},          {MakeCommand(DL_SET_ALPHA_FUNCTION, 0)},
        {MakeCommand(DL_SET_STENCIL_ENABLE, 0)},      {MakeCommand(DL_SET_STENCIL_FUNCTION, 0), 0},
        {MakeCommand(DL_SET_STENCIL_OPS, 0), 0},      {MakeCommand(DL_SET_STENCIL_WRITE_MASK, 0)},
    };
    for (const std::vector<uint32_t>& words : zero)
        r.Device().RecordStateCommand(words.data(), static_cast<uint32_t>(words.size()));
}

struct LayoutRendererNodesCommand {
    uint32_t opcode;
    uint32_t argument;
    std::vector<uint32_t> payload;
};

void ExpectCommands(const std::vector<DecodedCommand>& commands, const std::vector<LayoutRendererNodesCommand>& expected)
{
    ASSERT_EQ(commands.size(), expected.size()) << testing::PrintToString(Opcodes(commands));
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(commands[i].opcode, expected[i].opcode) << i;
        EXPECT_EQ(commands[i].argument, expected[i].argument) << i;
        EXPECT_EQ(commands[i].payload, expected[i].payload) << i;
    }
}

TEST(LayoutRendererNodes, MaskWriteAndCheckRecordTheStencilGoldens)
{
    RendererRig r;
    ClearStencilStates(r);
    ExpectCommands(r.Recorded([&] { EXPECT_TRUE(r.renderer->BeginMaskWrite(2)); }),
                   {{DL_SET_STENCIL_ENABLE, 1, {}},
                    {DL_SET_STENCIL_OPS, 0, {0x20200}},
                    {DL_SET_BLEND_ENABLE, 0x100, {}},
                    {DL_SET_ALPHA_TEST, 1, {}},
                    {DL_SET_ALPHA_FUNCTION, 4, {}},
                    {DL_SET_STENCIL_WRITE_MASK, 4, {}},
                    {DL_SET_STENCIL_FUNCTION, 0, {0x040407}}});
    ExpectCommands(r.Recorded([&] { EXPECT_TRUE(r.renderer->BeginMaskCheck(2, true)); }),
                   {{DL_SET_STENCIL_FUNCTION, 0, {0x040402}}, {DL_SET_STENCIL_OPS, 0, {0}}});
    EXPECT_TRUE(r.Recorded([&] { EXPECT_TRUE(r.renderer->BeginMaskCheck(2, true)); }).empty());
    ExpectCommands(r.Recorded([&] { EXPECT_TRUE(r.renderer->BeginMaskCheck(2, false)); }),
                   {{DL_SET_STENCIL_FUNCTION, 0, {0x040405}}});

    // Bits past the mask byte mask nothing: refused, counted, nothing recorded.
    EXPECT_TRUE(r.Recorded([&] {
                     EXPECT_FALSE(r.renderer->BeginMaskWrite(8));
                     EXPECT_FALSE(r.renderer->BeginMaskCheck(31, true));
                     EXPECT_FALSE(r.renderer->BeginMaskWrite(-1));
                 }).empty());
    EXPECT_EQ(r.renderer->GetMaskRefusals(), 3u);
}

// A mask source, a node masked by it (tested with the source's sense), a
// node masked by a number no source has (stencil off), an unmasked node.
TEST(LayoutRendererNodes, MaskedNodesTestTheirSourceAndOthersSwitchTheStencilOff)
{
    RendererRig r(0);
    FakeQuadSpec spec;
    spec.style = scl::kQuadMaskWriter;
    spec.extra = 0;  // sense clear: "not equal"
    FakeQuadItem source(spec);
    spec = {};
    spec.masked = true;
    spec.mask = 0;
    FakeQuadItem masked(spec);
    spec.mask = 1;
    FakeQuadItem unknown(spec);
    FakeRectGeometry rect(1);
    ASSERT_TRUE(r.list->AddItem(&rect, &source, false, nullptr));
    ASSERT_TRUE(r.list->AddItem(&rect, &masked, false, nullptr));
    ASSERT_TRUE(r.list->AddItem(&rect, &unknown, false, nullptr));
    r.Close();

    const auto commands = r.Recorded([&] { EXPECT_TRUE(r.renderer->Draw(r.list, nullptr, 0)); });
    EXPECT_EQ(r.renderer->GetExtraCount(), 1);
    const auto functions = Only(commands, DL_SET_STENCIL_FUNCTION);
    ASSERT_EQ(functions.size(), 2u);
    EXPECT_EQ(functions[0].payload, (std::vector<uint32_t>{0x010107}));  // the write of bit 0
    EXPECT_EQ(functions[1].payload, (std::vector<uint32_t>{0x010105}));  // the test, not equal
    const auto enables = Only(commands, DL_SET_STENCIL_ENABLE);
    // On for the write, off for the unknown number (the restore finds it off).
    ASSERT_EQ(enables.size(), 2u);
    EXPECT_EQ(enables[0].argument, 1u);
    EXPECT_EQ(enables[1].argument, 0u);
    // Three single draws of six indices.
    EXPECT_EQ(Only(commands, DL_DRAW_INDEXED).size(), 3u);
}

// A quad of style 1 without a text-box part (three quads here) has nothing
// to draw: it is stepped over with its indices, and the quads after it draw
// from their own.
TEST(LayoutRendererNodes, StyleOneQuadsThatAreNoTextBoxesAreSteppedOver)
{
    RendererRig r(1, 8);
    FakeQuadSpec spec;
    spec.style = scl::kQuadText;
    FakeQuadItem textBox(spec);
    FakeQuadItem quad;
    FakeRectGeometry three(3);
    FakeRectGeometry one(1);
    ASSERT_TRUE(r.list->AddItem(&three, &textBox, false, nullptr));
    ASSERT_TRUE(r.list->AddItem(&one, &quad, false, nullptr));
    r.Close();
    const auto commands = r.Recorded([&] { EXPECT_TRUE(r.renderer->Draw(r.list, nullptr, 0)); });
    const auto draws = Only(commands, DL_DRAW_INDEXED);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].payload, (std::vector<uint32_t>{18, 6}));
    EXPECT_EQ(r.renderer->GetNodeCounter(), 2u);
}

// A blur quad (style 3) of a chosen amount over a fixed rectangle.
class FakeBlurItem final : public scltest::PlainItem<scl::IBlurQuadDrawItem> {
public:
    explicit FakeBlurItem(float amount) : amount(amount) {}
    int32_t GetDrawKind() const override { return scl::kDrawKindQuad; }
    bool GetDrawOption() const override { return false; }
    void GetShaderParameters(scl::SShaderParameters* out) const override { scl::SShaderParameters::Init(out); }
    void GetRenderState(scl::S_NODE_RENDER_STATE* out) const override { *out = {0x00123400u, 7, 0, 0, 128}; }
    uint32_t GetTextureCount() const override { return 0; }
    void GetTexture(uint32_t, scl::S_DRAW_TEXTURE_REF* out) const override { *out = {}; }
    void GetTextureScale(float out[2]) const override { out[0] = out[1] = 1.0f; }
    uint8_t GetQuadFlag() const override { return 0; }
    int32_t GetQuadKind() const override { return scl::kQuadRoutine; }
    int32_t GetQuadExtra() const override { return 0; }
    void GetBlurParameters(scl::S_BLUR_PARAMETERS* out) const override { *out = {amount, 2.0f, 1, {0, 0, 0}}; }
    int32_t GetPassCount() const override { return 2; }
    void GetScreenRect(scl::S_PIXEL_RECT* out) const override { *out = {10, 20, 110, 70}; }
    float amount;
};

TEST(LayoutRendererNodes, BlurQuadsDrawTwoPassesAndWeakBlursAreSteppedOver)
{
    for (const float amount : {50.0f, 1.0f}) {
        RendererRig r(0);
        FakeBlurItem blur(amount);
        FakeQuadItem quad;
        FakeRectGeometry one(1);
        ASSERT_TRUE(r.list->AddItem(&one, &blur, false, nullptr));
        ASSERT_TRUE(r.list->AddItem(&one, &quad, false, nullptr));
        r.Close();
        const auto commands = r.Recorded([&] { EXPECT_TRUE(r.renderer->Draw(r.list, nullptr, 0)); });
        const auto draws = Only(commands, DL_DRAW_INDEXED);
        std::vector<std::string> blurLog;
        for (const std::string& line : r.shader.log)
            if (line.rfind("blur", 0) == 0 || line.rfind("bind", 0) == 0 || line == "mode 200")
                blurLog.push_back(line);
        if (amount > 1.0f) {
            ASSERT_EQ(draws.size(), 3u);
            EXPECT_EQ(draws[0].payload, (std::vector<uint32_t>{0, 6})) << "pass 0";
            EXPECT_EQ(draws[1].payload, (std::vector<uint32_t>{0, 6})) << "pass 1: the same quad";
            EXPECT_EQ(draws[2].payload, (std::vector<uint32_t>{6, 6})) << "the next node its own";
            EXPECT_EQ(blurLog, (std::vector<std::string>{"mode 200", "blur 10,20,110,70 sigma 50 region scale 2",
                                                         "bind source", "bind work"}));
            EXPECT_EQ(r.shader.globalAlpha, 1.0f) << "the quad after it draws at its own alpha";
        } else {
            ASSERT_EQ(draws.size(), 1u) << "a blur of amount 1 is not drawn";
            EXPECT_EQ(draws[0].payload, (std::vector<uint32_t>{6, 6}));
        }
    }
}

// With the renderer's blur chain, a blur quad first copies the whole screen
// into the chain's texture and fills its mip chain (taps clamped to 7)
// before its own two passes.
TEST(LayoutRendererNodes, BlurQuadsFillTheRenderersMipChainFirst)
{
    scltest::BlurDeviceRig blur;
    ASSERT_TRUE(blur.ready);
    CMipChainBlurShader* shader = blur.shader;
    {
        scltest::DeviceRendererRig r(&blur.Device());
        r.renderer->SetBlurChain(shader, blur.chain, blur.half, 12);
        FakeBlurItem quad(50.0f);
        FakeRectGeometry one(1);
        ASSERT_TRUE(r.list->AddItem(&one, &quad, false, nullptr));
        const auto commands = r.Draw();
        const auto opcodes = Opcodes(commands);
        const auto blit = std::find(opcodes.begin(), opcodes.end(), uint32_t{DL_BLIT});
        ASSERT_NE(blit, opcodes.end());
        EXPECT_LT(blit - opcodes.begin(),
                  std::find(opcodes.begin(), opcodes.end(), uint32_t{DL_DRAW_INDEXED}) - opcodes.begin());
        const auto& copy = commands[static_cast<size_t>(blit - opcodes.begin())];
        EXPECT_EQ(std::vector<uint32_t>(copy.payload.begin(), copy.payload.begin() + 8),
                  (std::vector<uint32_t>{0, 0, 256, 128, 0, 0, 256, 128}));
        EXPECT_EQ(shader->GetTapCount(), 7);
        EXPECT_EQ(shader->GetLevelCount(), 3u);
        EXPECT_EQ(Only(commands, DL_DRAW_INDEXED).size(), 2u) << "and its two passes";
    }
}

// Objects handed with the draw are mask sources 0, 1, ...: a node masked
// by one tests with that source's sense.
TEST(LayoutRendererNodes, ObjectsHandedWithTheDrawAreMaskSources)
{
    RendererRig r(0);
    FakeQuadSpec spec;
    spec.extra = 0;
    FakeQuadItem notEqual(spec);
    spec.extra = 1;
    FakeQuadItem equal(spec);
    spec = {};
    spec.masked = true;
    spec.mask = 1;
    FakeQuadItem masked(spec);
    FakeRectGeometry rect(1);
    ASSERT_TRUE(r.list->AddItem(&rect, &masked, false, nullptr));
    r.Close();
    scl::IDrawItem* objects[2] = {&notEqual, &equal};
    const auto commands = r.Recorded([&] { EXPECT_TRUE(r.renderer->DrawWithObjects(r.list, objects, 2)); });
    EXPECT_EQ(r.renderer->GetExtraCount(), 2);
    const auto functions = Only(commands, DL_SET_STENCIL_FUNCTION);
    ASSERT_EQ(functions.size(), 1u);
    EXPECT_EQ(functions[0].payload, (std::vector<uint32_t>{0x020202}));
}

}  // namespace

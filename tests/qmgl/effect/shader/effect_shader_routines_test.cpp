// The effect shader's draw routines: which batch entries reach which texture
// semantics, the mesh streams and cull draws, and the scene-copy two-pass
// routine, read back from the recorded display list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "host/gpu/context/command_list.h"
#include "host/gpu/context/context.h"
#include "host/gpu/resource/resource.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/shader_program.h"
#include "qmgl/device/texture/target_stack_entry.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/effect/draw/effect_draw_context.h"
#include "qmgl/effect/shader/effect_draw_routines.h"
#include "qmgl/effect/draw/effect_primitive_recorder.h"
#include "qmgl/effect/shader/effect_shader.h"
#include "qmgl/shader/accessory/accessory_test_rig.h"

namespace {

using namespace qmgl;
using shadertest::ProgramDeclaring;
using shadertest::ShaderRig;
using testsupport::DecodedCommand;
using testsupport::ShaderFileSpec;
using testsupport::ShaderKind;

// Pixel slots of the semantics the fixture's binding list names.
constexpr int32_t kSlotNormal = 3, kSlotFlow = 4, kSlotExtra = 5, kSlotOverlayA = 6, kSlotOverlayB = 7,
                  kSlotSecond = 8;

// `passes` passes over one program pair and one binding list: semantics
// 21, 19, 130, 3 and (with `overlays`) 63 and 64.
ShaderFileSpec RoutineSpec(uint32_t passes, bool overlays)
{
    ShaderFileSpec spec;
    shadertest::NewestProfiles(spec);
    spec.contentVersion = kEffectMinContentVersion;
    spec.programs[0].push_back(ProgramDeclaring(ShaderKind::Vertex, {{"zbias", 0}}));
    spec.programs[1].push_back(ProgramDeclaring(ShaderKind::Pixel, {{"vDDot", 0}}));
    testsupport::ShaderFileBindingList list;
    list.entries = {{21, -1, kSlotNormal, -1, "sNormal"},
                    {19, -1, kSlotFlow, -1, "sFlow"},
                    {130, -1, kSlotExtra, -1, "sExtra"},
                    {3, -1, kSlotSecond, -1, "sSecond"}};
    if (overlays) {
        list.entries.push_back({63, -1, kSlotOverlayA, -1, "sOverlayA"});
        list.entries.push_back({64, -1, kSlotOverlayB, -1, "sOverlayB"});
    }
    spec.bindingLists = {list};
    for (uint32_t n = 0; n < passes; ++n)
        spec.passes.push_back({0, 0, 0});
    spec.passCount = passes;
    return spec;
}

// A shader over the fixture, 16 textures in a list, and the last texture
// index seen at each pixel slot.
struct RoutineRig {
    ShaderRig rig;
    CQMGLEffectShader* shader = nullptr;
    CEffectDrawContext context;
    std::vector<CTexture*> textures;
    std::vector<const S_TEXTURE*> entries;
    S_EFFECT_TEXTURE_LIST list{};
    int32_t blendTable[15] = {};
    std::map<int32_t, int32_t> slots;  // pixel slot -> texture index (-1: none or another)

    explicit RoutineRig(bool overlays = true, uint32_t passes = 260)
    {
        EXPECT_NE(rig.Load(RoutineSpec(passes, overlays)), nullptr);
        shader = rig.Make<CQMGLEffectShader>(CQMGLEffectShader::GetParameterRange());
        EXPECT_TRUE(shader->Begin());
        context.Construct(nullptr);
        for (int n = 0; n < 15; ++n)
            blendTable[n] = 0x200000 + n;
        context.SetDrawBlendTable(blendTable);
        for (int n = 0; n < 16; ++n) {
            textures.push_back(rig.Device()->CreateTexture2D(4, 4, 1, 1, 0));
            entries.push_back(&textures.back()->Record());
        }
        list = S_EFFECT_TEXTURE_LIST{16, entries.data()};
    }
    ~RoutineRig()
    {
        shader->EndPass();
        shader->End();
        shader->ReleaseReference();
        context.Destroy();
        for (CTexture* texture : textures)
            texture->ReleaseReference();
    }
    std::vector<DecodedCommand> Draw(uint16_t technique, const S_EFFECT_DRAW_BATCH& batch)
    {
        rig.recorded.Take();
        shader->SelectDrawRoutine(&context, technique);
        shader->DrawBatch(&context, &batch);
        shader->EndBatch(&context);
        std::vector<DecodedCommand> commands = rig.recorded.Take();
        for (const DecodedCommand& command : commands) {
            if (command.opcode != DL_SET_TEXTURE || command.stage != kStagePixel || command.payload.size() < 4)
                continue;
            const void* view = LoadPointer<const void>(command.payload.data() + 2);
            int32_t index = -1;
            for (int n = 0; n < 16; ++n)
                if (view == SelectedShaderView(*entries[n]))
                    index = n;
            slots[command.slot] = index;
        }
        return commands;
    }
};

S_EFFECT_DRAW_BATCH Batch(uint16_t technique, uint16_t first, uint32_t flags)
{
    S_EFFECT_DRAW_BATCH batch{};
    batch.technique = technique;
    batch.textureIndex = first;
    batch.flags = flags;
    batch.typeCode = 3;
    batch.vertexCount = 6;
    return batch;
}

TEST(EffectShaderRoutines, EachRoutineTakesItsTexturesFromTheBatchList)
{
    // f = 2; b = flag bit 2. Expected entries at slot 0, 21, 19, 130, 3
    // (-2: not bound by this routine), for techniques of several routines.
    constexpr int32_t kNot = -2;
    struct Case {
        uint16_t technique;
        uint32_t b;
        int32_t slot0, normal, flow, extra, second;
    } cases[] = {
        {0, 0, 2, 3, 4, 5, kNot},      // standard sprite: 21 at f+1, k = 2
        {0, 1, 2, 4, 6, 7, kNot},      // b: 21 at f+2, k = 4
        {9, 0, 2, 4, kNot, kNot, 3},   // two maps: 3 at f+b+1, 21 at f+2
        {9, 1, 2, 4, kNot, kNot, 4},
        {72, 0, kNot, 2, 3, kNot, kNot},  // masked: 21 at f+2b, 19 at f+1 (21 bound)
        {72, 1, kNot, 4, 6, kNot, kNot},
        {52, 0, 2, 5, 6, kNot, 3},     // four maps: 3 at f+1, 21 at f+3, 19 at f+4
        {29, 1, 2, 4, kNot, kNot, kNot},  // scene-copy sprite: 21 at f+b+1
        {103, 0, 2, 3, 4, 5, kNot},    // standard mesh, as the standard sprite
        {103, 1, 2, 4, 6, 7, kNot},
        {117, 0, 2, 4, kNot, 5, 3},    // layered: 3 at f+b+1, k = 3 (21 bound), 130 at f+3
        {117, 1, 2, 4, kNot, 6, 4},    // b: k = 4
    };
    for (const Case& c : cases) {
        RoutineRig r;
        S_EFFECT_DRAW_BATCH batch = Batch(c.technique, 2, c.b != 0 ? kEffectBatchShiftTextures : 0);
        batch.textureList = &r.list;
        r.Draw(c.technique, batch);
        const std::string label = "technique " + std::to_string(c.technique) + " b " + std::to_string(c.b);
        auto at = [&](int32_t slot) { return r.slots.count(slot) != 0 ? r.slots[slot] : kNot; };
        EXPECT_EQ(at(0), c.slot0) << label;
        EXPECT_EQ(at(kSlotNormal), c.normal) << label;
        EXPECT_EQ(at(kSlotFlow), c.flow) << label;
        EXPECT_EQ(at(kSlotExtra), c.extra) << label;
        EXPECT_EQ(at(kSlotSecond), c.second) << label;
    }
}

TEST(EffectShaderRoutines, OverlaysNeedTheFirstOverlaySemantic)
{
    // Standard sprite, f = 0: k = 4 after 21, 19 and 130; overlays at 4 and 5.
    S_EFFECT_DRAW_BATCH batch = Batch(0, 0, kEffectBatchOverlayA | kEffectBatchOverlayB);
    {
        RoutineRig r(true);
        batch.textureList = &r.list;
        r.Draw(103, batch);
        EXPECT_EQ(r.slots[kSlotOverlayA], 4);
        EXPECT_EQ(r.slots[kSlotOverlayB], 5);
    }
    {
        RoutineRig r(false);
        batch.textureList = &r.list;
        r.Draw(103, batch);
        EXPECT_EQ(r.slots.count(kSlotOverlayA), 0u);
        EXPECT_EQ(r.slots.count(kSlotOverlayB), 0u) << "neither overlay without semantic 63";
    }
}

TEST(EffectShaderRoutines, MeshBatchesBindTheirStreamsOnceAndDrawPerCullMode)
{
    RoutineRig r;
    S_EFFECT_MESH_STREAM stream{};
    stream.baseIndex = 100;
    S_EFFECT_MESH_RECORD mesh{&stream, 3, 6, 36};
    S_EFFECT_DRAW_BATCH batch = Batch(103, 0, 0);
    batch.mesh = &mesh;
    batch.firstUnit = 4;
    batch.word0 = 2u << 4 | 1u << 3 | 5u;  // two-sided, depth write, blend entry 5

    std::vector<DecodedCommand> commands = r.Draw(103, batch);
    std::vector<uint32_t> cullAndDraws;
    for (const DecodedCommand& command : commands) {
        if (command.opcode == DL_SET_CULL_MODE)
            cullAndDraws.push_back(command.argument);
        if (command.opcode == DL_DRAW_INDEXED) {
            EXPECT_EQ(command.payload, (std::vector<uint32_t>{106, 36})) << "base index + first index";
            cullAndDraws.push_back(46);
        }
    }
    EXPECT_EQ(cullAndDraws, (std::vector<uint32_t>{3, 46, 2, 46}));
    EXPECT_EQ(r.rig.Device()->GetCullMode(), 2u);
    EXPECT_TRUE(r.rig.Device()->IsDepthWriteEnabled());
    EXPECT_EQ(r.rig.Device()->GetBlendFunction(0), 0x200005u);
    const CGraphicsDevice::S_VERTEX_STREAM_BINDING instances = r.rig.Device()->GetRecordedVertexStream(1);
    EXPECT_EQ(instances.stride, 64u);
    EXPECT_EQ(instances.offset, 128u) << "start x 32 bytes";

    // Cull modes 0 and 1: one draw each; an indirect batch draws from its argument buffer.
    batch.word0 = 1u << 4;
    commands = r.Draw(103, batch);
    EXPECT_EQ(testsupport::CommandsWithOpcode(commands, DL_DRAW_INDEXED).size(), 1u);
    EXPECT_EQ(r.rig.Device()->GetCullMode(), 2u);
    batch.word0 = 0;
    batch.flags = kEffectBatchIndirect;
    batch.argument = 0x0000000100000002ull;
    commands = r.Draw(103, batch);
    const std::vector<DecodedCommand> indirect = testsupport::CommandsWithOpcode(commands, DL_DRAW_INDEXED_INSTANCED_INDIRECT);
    ASSERT_EQ(indirect.size(), 1u);
    EXPECT_EQ(indirect[0].payload, (std::vector<uint32_t>{4, 2, 1}));
    EXPECT_EQ(r.rig.Device()->GetCullMode(), 1u);

    // Without a mesh record the textures and states are set but nothing is drawn.
    batch.mesh = nullptr;
    batch.flags = 0;
    commands = r.Draw(103, batch);
    EXPECT_TRUE(testsupport::CommandsWithOpcode(commands, DL_DRAW_INDEXED).empty());
}

TEST(EffectShaderRoutines, TheTwoPassSceneCopyDrawsWithEntry14ThenTheFixedBlend)
{
    RoutineRig r;
    S_EFFECT_DRAW_BATCH batch = Batch(33, 0, 0);
    batch.textureList = &r.list;
    const std::vector<DecodedCommand> commands = r.Draw(33, batch);
    std::vector<uint32_t> sequence;
    for (const DecodedCommand& command : commands) {
        if (command.opcode == DL_SET_BLEND_FUNCTION && !command.payload.empty())
            sequence.push_back(command.payload[0]);
        if (command.opcode == DL_DRAW)
            sequence.push_back(45);
    }
    EXPECT_EQ(sequence, (std::vector<uint32_t>{0x20000E, 45, 0x114400, 45}));
    EXPECT_EQ(r.shader->GetCurrentPass(), -1) << "EndBatch ends the pass";
}

// A shader over the routine fixture drawing into a render target, with a
// second target as its scene copy; blend entry 14 is 0x4400EE.
struct SceneCopyRig {
    ShaderRig rig;
    CQMGLEffectShader* shader = nullptr;
    CGraphicsDevice* device = nullptr;
    CTexture* target = nullptr;
    CTexture* copy = nullptr;
    CRenderTarget* colour = nullptr;
    CEffectDrawContext context;
    int32_t table[15] = {};
    std::vector<float> camera = std::vector<float>(21 * 4, 0.0f);

    SceneCopyRig(int32_t width, int32_t height, int32_t copyWidth, int32_t copyHeight)
    {
        EXPECT_NE(rig.Load(RoutineSpec(40, false)), nullptr);
        shader = rig.Make<CQMGLEffectShader>(CQMGLEffectShader::GetParameterRange());
        device = rig.Device();
        target = device->CreateRenderTarget(width, height, 1, 0, 0, false);
        copy = device->CreateRenderTarget(copyWidth, copyHeight, 1, 0, 0, false);
        context.Construct(nullptr);
        table[14] = 0x4400EE;
        context.SetDrawBlendTable(table);
        camera[19 * 4] = 1;
        camera[19 * 4 + 1] = 100;
    }
    ~SceneCopyRig()
    {
        shader->ReleaseReference();
        context.Destroy();
        if (target != nullptr)
            target->ReleaseReference();
        if (copy != nullptr)
            copy->ReleaseReference();
    }
    // Pushes the target and begins the draw.
    bool Begin()
    {
        if (target == nullptr || copy == nullptr)
            return false;
        colour = target->GetRenderTarget(0);
        return device->PushRenderTargets(&colour, 1, true, 0, 0) &&
               shader->BeginDraw(&context, camera.data(), nullptr, nullptr, nullptr, 0);
    }
    // Scene-copy sprite batches (technique 29) with the batch flags.
    void DrawSceneCopyBatches(int count, uint32_t flags)
    {
        S_EFFECT_DRAW_BATCH batch = Batch(29, 0, flags);
        for (int n = 0; n < count; ++n) {
            shader->PrepareBatch(&batch, nullptr, 32);
            shader->SelectDrawRoutine(&context, 29);
            shader->EndBatch(&context);
        }
    }
    void End()
    {
        shader->EndDraw(&context);
        device->PopRenderTargets(0);
    }
};

TEST(EffectShaderRoutines, SceneCopyTechniquesGrabByTheGrabMode)
{
    struct Case {
        uint32_t mode;
        bool regrabBit;
        size_t grabs;
        size_t restores;  // the draw's targets pushed again and popped after a grab
    } cases[] = {{0, false, 0, 0},
                 {1, false, 1, 0},
                 {5, false, 2, 0},
                 {2, false, 1, 0},
                 {2, true, 2, 0},
                 {1, true, 1, 0},
                 {5 | kGrabRestoreAlways, false, 2, 2},
                 {5 | kGrabRestoreAfterFirst, false, 2, 1},
                 {1 | kGrabRestoreAfterFirst, false, 1, 0},
                 {1 | kGrabRestoreAlways, false, 1, 1}};
    for (const Case& c : cases) {
        SceneCopyRig r(1280, 720, 640, 360);
        const S_EFFECT_TEXTURE_RECT rect = {0, 0, 640, 360};
        r.shader->SetSceneCopyTexture(r.copy, c.mode, &rect, false);
        ASSERT_TRUE(r.Begin());
        r.rig.recorded.Take();
        r.DrawSceneCopyBatches(2, c.regrabBit ? 2u : 0u);
        const std::vector<DecodedCommand> commands = r.rig.recorded.Take();
        const std::vector<DecodedCommand> blits = testsupport::CommandsWithOpcode(commands, DL_BLIT);
        EXPECT_EQ(blits.size(), c.grabs) << "mode " << c.mode << " regrab " << c.regrabBit;
        EXPECT_EQ(testsupport::CommandsWithOpcode(commands, DL_POP_TARGETS).size(), c.restores) << "mode " << c.mode;
        EXPECT_EQ(r.device->GetRenderTarget(0), r.colour) << "mode " << c.mode;
        EXPECT_EQ(r.device->GetBlendFunction(0), 0x4400EEu) << "entry 14";
        EXPECT_EQ((r.shader->GetEffectFlags() & kEffectSceneGrabbedOnce) != 0, c.grabs != 0);
        r.End();
    }
}

TEST(EffectShaderRoutines, AGrabCopiesTheViewportOfTheTargetIntoTheSceneCopy)
{
    SceneCopyRig r(64, 32, 64, 32);
    ASSERT_TRUE(r.target != nullptr && r.copy != nullptr);
    host::gpu::Resource* source = r.target->GetRenderTarget(0)->GetTexture();
    host::gpu::Resource* destination = r.copy->GetRenderTarget(0)->GetTexture();
    const host::gpu::SubresourceLayout* from = source->GetLayout(0);
    const host::gpu::SubresourceLayout* to = destination->GetLayout(0);
    ASSERT_TRUE(from != nullptr && to != nullptr);
    ASSERT_EQ(from->rowPitch, to->rowPitch);
    // The scene the effects draw over: every byte of the target distinct
    // from its neighbours; the copy starts empty.
    uint8_t* scene = source->GetData() + from->offset;
    for (uint64_t n = 0; n < from->byteSize; ++n)
        scene[n] = static_cast<uint8_t>(n % 251 + 1);
    std::memset(destination->GetData() + to->offset, 0, to->byteSize);

    // The whole copy texture as its rectangle; the draw's viewport is the
    // part of the target from (8, 4), 32 x 16.
    r.shader->SetSceneCopyTexture(r.copy, 1, nullptr, false);
    ASSERT_TRUE(r.Begin());
    r.device->SetViewportAndScissor(S_VIEWPORT{32, 16, 8, 4, 0.0f, 1.0f});
    r.DrawSceneCopyBatches(1, 0);
    r.End();
    r.device->SubmitDisplayList(false);
    EXPECT_GE(r.rig.recorded.list.Drain(), 1);
    // The replayed calls reach the resources when the frame's command list runs.
    host::gpu::Ref<host::gpu::CommandList> frame;
    ASSERT_EQ(r.rig.recorded.list.recording->GetHostContext()->FinishCommandList(false, frame.Put()),
              host::gpu::kOk);
    r.rig.recorded.list.rig.hostContext->ExecuteCommandList(frame.Get(), false);

    // The copy holds the viewport's texels at the same place, nothing else.
    const uint32_t texel = from->rowPitch / 64;
    const uint8_t* copied = destination->GetData() + to->offset;
    uint32_t inside = 0, wrong = 0;
    for (uint32_t y = 0; y < 32; ++y)
        for (uint32_t x = 0; x < 64; ++x) {
            const bool grabbed = x >= 8 && x < 40 && y >= 4 && y < 20;
            inside += grabbed ? 1 : 0;
            const uint64_t at = uint64_t{y} * from->rowPitch + uint64_t{x} * texel;
            const bool same = std::memcmp(copied + at, scene + at, texel) == 0;
            const bool empty = std::all_of(copied + at, copied + at + texel, [](uint8_t b) { return b == 0; });
            wrong += (grabbed ? same : empty) ? 0 : 1;
        }
    EXPECT_EQ(inside, 32u * 16u);
    EXPECT_EQ(wrong, 0u);
}

}  // namespace

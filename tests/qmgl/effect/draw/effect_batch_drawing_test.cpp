// Drawing a slot's batches: the pass sets, the layers, the stream switches
// between sprite and mesh techniques and the states put back afterwards.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/display_list/display_list_test_rig.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/effect/draw/effect_draw_context.h"
#include "qmgl/effect/shader/effect_draw_routines.h"
#include "support/device/display_list_decoder.h"

namespace {

using namespace qmgl;

// Records the calls a draw makes, as short strings.
class LoggingShader final : public IEffectShader {
public:
    bool BeginDraw(CEffectDrawContext*, const float*, const float*, const void*, void*, uint32_t mask) override
    {
        log.push_back("begin " + std::to_string(mask));
        return begins;
    }
    void EndDraw(CEffectDrawContext*) override { log.push_back("end"); }
    void SelectDrawRoutine(CEffectDrawContext*, int32_t technique) override
    {
        log.push_back("select " + std::to_string(technique));
    }
    void EndBatch(CEffectDrawContext*) override { log.push_back("endbatch"); }
    int32_t AddRef() override { return 0; }
    int32_t Release() override { return 0; }
    void DrawBatch(CEffectDrawContext* context, const S_EFFECT_DRAW_BATCH* batch) override
    {
        const CGraphicsDevice::S_VERTEX_STREAM_BINDING zero = context->GetDevice()->GetRecordedVertexStream(0);
        const CGraphicsDevice::S_VERTEX_STREAM_BINDING one = context->GetDevice()->GetRecordedVertexStream(1);
        log.push_back("draw " + std::to_string(batch->technique) + (one.buffer != nullptr ? " s1" : "") +
                      (zero.buffer != nullptr ? " s0/" + std::to_string(zero.stride) : ""));
    }
    std::vector<std::string> log;
    bool begins = true;
};

struct BatchRig {
    devicetest::ListRig list{devicetest::SmallListDesc(1 << 18, 1024)};
    CGraphicsDevice* device = list.rig.device;
    CEffectDrawContext context;
    CVertexBuffer* buffer = nullptr;
    std::vector<S_EFFECT_DRAW_BATCH> batches = std::vector<S_EFFECT_DRAW_BATCH>(16);
    S_EFFECT_RECORDER_SLOT recorded{};
    S_EFFECT_DRAW_SLOT slot{};
    float camera[21][4] = {};
    float environment[6][4] = {};
    int32_t blendTable[15] = {};

    BatchRig()
    {
        context.Construct(nullptr);
        EXPECT_TRUE(context.Initialize(device));
        buffer = device->CreateVertexBuffer(nullptr, 4096, 1);
        EXPECT_NE(buffer, nullptr);
        recorded.batches = batches.data();
        recorded.batchCapacity = 16;
        slot = S_EFFECT_DRAW_SLOT{&recorded, buffer, 1, 0, 0, camera[0], environment[0]};
        for (int n = 0; n < 15; ++n)
            blendTable[n] = 0x300000 + n;
    }
    ~BatchRig()
    {
        context.Destroy();
        if (buffer != nullptr)
            buffer->ReleaseReference();
    }
    void Front(std::initializer_list<uint16_t> techniques)
    {
        uint32_t n = 0;
        for (uint16_t technique : techniques) {
            batches[n] = S_EFFECT_DRAW_BATCH{};
            batches[n].technique = technique;
            batches[n].typeCode = 3;
            batches[n].vertexCount = 6;
            ++n;
        }
        recorded.frontCount = n;
    }
    // Back batches from the array's end: (technique, word0, flags).
    void Back(std::initializer_list<std::array<uint32_t, 3>> entries, uint32_t familyA, uint32_t familyB,
              uint32_t third)
    {
        const uint32_t count = static_cast<uint32_t>(entries.size());
        uint32_t at = 16 - count;
        for (const std::array<uint32_t, 3>& entry : entries) {
            batches[at] = S_EFFECT_DRAW_BATCH{};
            batches[at].technique = static_cast<uint16_t>(entry[0]);
            batches[at].word0 = entry[1];
            batches[at].flags = entry[2];
            batches[at].typeCode = 3;
            batches[at].vertexCount = 6;
            ++at;
        }
        recorded.backCount = count;
        recorded.familyACount = familyA;
        recorded.familyBCount = familyB;
        recorded.thirdLayerCount = third;
    }
    bool Draw(IEffectShader* shader, S_EFFECT_DRAW_LAYERS layers, int32_t passType)
    {
        return context.DrawSlot(&slot, shader, nullptr, nullptr, blendTable, nullptr, layers, passType);
    }
};

TEST(EffectBatchDrawing, PassSetsSplitTheTechniques)
{
    // Passes 1 and 2 split 0-258 but for 64, 65, 147 and 148, which only
    // pass 3 takes; pass 3 otherwise overlaps pass 1 in 95, 96, 169, 170.
    std::vector<int32_t> neither, threeAndOne;
    for (int32_t t = 0; t <= 258; ++t) {
        const bool one = IsTechniqueInPass(1, t), two = IsTechniqueInPass(2, t), three = IsTechniqueInPass(3, t);
        EXPECT_TRUE(IsTechniqueInPass(0, t));
        EXPECT_FALSE(IsTechniqueInPass(4, t));
        EXPECT_FALSE(one && two) << t;
        if (!one && !two) {
            neither.push_back(t);
            EXPECT_TRUE(three) << t;
        }
        if (three && one)
            threeAndOne.push_back(t);
    }
    EXPECT_EQ(neither, (std::vector<int32_t>{64, 65, 147, 148}));
    EXPECT_EQ(threeAndOne, (std::vector<int32_t>{95, 96, 169, 170}));
    EXPECT_TRUE(IsTechniqueInPass(2, 259));
    EXPECT_TRUE(IsTechniqueInPass(2, 1000));
    EXPECT_FALSE(IsTechniqueInPass(1, 259));
    const int32_t edges[][3] = {{51, 0, 2}, {52, 1, 1}, {63, 1, 1}, {66, 1, 1}, {72, 0, 2}, {82, 0, 2},
                                {83, 1, 1}, {102, 1, 1}, {103, 0, 2}, {128, 0, 2}, {129, 1, 1}, {193, 0, 2},
                                {194, 1, 1}, {197, 0, 2}, {201, 1, 1}, {206, 1, 1}, {207, 0, 2}};
    for (const auto& edge : edges)
        EXPECT_TRUE(IsTechniqueInPass(edge[2], edge[0])) << edge[0];
    // Mesh techniques: 103-178, 185-196, 241-258.
    EXPECT_FALSE(IsMeshTechnique(102));
    EXPECT_TRUE(IsMeshTechnique(103));
    EXPECT_TRUE(IsMeshTechnique(178));
    EXPECT_FALSE(IsMeshTechnique(179));
    EXPECT_TRUE(IsMeshTechnique(196));
    EXPECT_FALSE(IsMeshTechnique(240));
    EXPECT_TRUE(IsMeshTechnique(258));
}

TEST(EffectBatchDrawing, EveryLayerCombinationPutsBackTheSixStatesAndUnbindsSlotZero)
{
    for (uint32_t layers = 0; layers < 8; ++layers) {
        BatchRig rig;
        rig.Front({0, 103, 1});
        rig.Back({{{52, 0, 0}}, {{160, 6, 1u << 6}}}, 1, 0, 1);
        // States unlike anything the draw sets.
        const uint32_t setup[] = {MakeCommand(DL_SET_CULL_MODE, 3), MakeCommand(DL_SET_ALPHA_TEST, 1),
                                  MakeCommand(DL_SET_DEPTH_WRITE, 1), MakeCommand(DL_SET_BLEND_ENABLE, 0)};
        for (uint32_t word : setup)
            rig.device->RecordStateCommand(&word, 1);
        rig.device->SetReferencePair(4, 77);
        SetEffectBlendFunction(rig.device, 0x123456);
        LoggingShader shader;
        ASSERT_TRUE(rig.Draw(&shader, {(layers & 1) != 0, (layers & 2) != 0, (layers & 4) != 0}, 1));
        EXPECT_EQ(rig.device->GetCullMode(), 3u) << layers;
        EXPECT_TRUE(rig.device->IsAlphaTestEnabled()) << layers;
        EXPECT_TRUE(rig.device->IsDepthWriteEnabled()) << layers;
        EXPECT_FALSE(rig.device->IsBlendEnabled(0)) << layers;
        EXPECT_EQ(rig.device->GetAlphaFunction(), 4u) << layers;
        EXPECT_EQ(rig.device->GetAlphaReference(), 77u) << layers;
        EXPECT_EQ(rig.device->GetBlendFunction(0), 0x123456u) << layers;
        EXPECT_EQ(rig.device->GetRecordedVertexStream(0).buffer, nullptr) << layers;
        EXPECT_EQ(rig.slot.vertexInput, 1) << layers;
        EXPECT_EQ(rig.context.GetDrawBlendTable(), nullptr);
        if (layers == 0) {
            EXPECT_EQ(shader.log, (std::vector<std::string>{"begin 0", "end"})) << "only the bracket";
        }
    }
}

TEST(EffectBatchDrawing, AlternatingSpriteAndMeshTechniquesSwitchStreamsAtEveryChange)
{
    BatchRig rig;
    rig.Front({0, 103, 0, 0, 104});
    rig.batches[3].flags = kEffectBatchWideVertex;
    rig.slot.queueFlag = 1;
    rig.slot.multiViewMask = 0b0110;
    LoggingShader shader;
    ASSERT_TRUE(rig.Draw(&shader, {false, true, false}, 0));
    EXPECT_EQ(shader.log, (std::vector<std::string>{"begin 6", "select 0", "draw 0 s0/32", "endbatch", "select 103",
                                                    "draw 103 s1 s0/32", "endbatch", "select 0", "draw 0 s1 s0/32",
                                                    "draw 0 s1 s0/64", "endbatch", "select 104", "draw 104 s1 s0/64",
                                                    "endbatch", "end"}));
}

TEST(EffectBatchDrawing, PassWalksDrawOnlyTheirTechniques)
{
    BatchRig rig;
    // Back: 64 (pass 3 only), 52 (pass 1), 10 (pass 2), 95 (passes 1 and 3).
    rig.Back({{{64, 0, 0}}, {{52, 0, 0}}, {{10, 0, 0}}, {{95, 0, 0}}}, 2, 0, 0);
    LoggingShader shader;
    ASSERT_TRUE(rig.Draw(&shader, {true, false, false}, 3));
    EXPECT_EQ(shader.log, (std::vector<std::string>{"begin 0", "end"})) << "family B is empty";
    shader.log.clear();
    ASSERT_TRUE(rig.Draw(&shader, {true, false, false}, 1));
    EXPECT_EQ(shader.log, (std::vector<std::string>{"begin 0", "endbatch", "select 52", "draw 52 s0/32", "endbatch",
                                                    "select 95", "draw 95 s0/32", "endbatch", "end"}));
    shader.log.clear();
    ASSERT_TRUE(rig.Draw(&shader, {true, false, false}, 2));
    EXPECT_EQ(shader.log, (std::vector<std::string>{"begin 0", "endbatch", "select 10", "draw 10 s0/32", "endbatch",
                                                    "end"}));
    // Counts past the array draw nothing rather than read beyond it.
    rig.recorded.backCount = 40;
    shader.log.clear();
    ASSERT_TRUE(rig.Draw(&shader, {true, false, false}, 0));
    EXPECT_EQ(shader.log, (std::vector<std::string>{"begin 0", "end"}));
}

TEST(EffectBatchDrawing, TheThirdLayerTakesSortedMeshBatchesWithStateBit6)
{
    BatchRig rig;
    rig.Back({{{160, 6, 1u << 6}}, {{160, 6, 0}}, {{160, 5, 1u << 6}}, {{52, 6u << 3, 1u << 6}}, {{161, 6, 1u << 6}}},
             0, 0, 2);
    LoggingShader shader;
    ASSERT_TRUE(rig.Draw(&shader, {false, false, true}, 0));
    EXPECT_EQ(shader.log, (std::vector<std::string>{"begin 0", "endbatch", "select 160", "draw 160 s1", "endbatch",
                                                    "select 161", "draw 161 s1", "endbatch", "end"}));
}

TEST(EffectBatchDrawing, TheDefaultShaderWalksEveryBatchButDrawsOnlyItsTechniques)
{
    BatchRig rig;
    rig.Front({0, 5, 7});
    ASSERT_TRUE(rig.Draw(nullptr, {false, true, false}, 0));
    const uint32_t* begin = rig.device->GetDisplayListBuffer();
    const std::vector<testsupport::DecodedCommand> draws =
        testsupport::CommandsWithOpcode(testsupport::DecodeDisplayList(begin, rig.device->GetWritePosition()), DL_DRAW);
    EXPECT_EQ(draws.size(), 2u) << "technique 5 is skipped";

    // Without a device, slot or buffer nothing is recorded.
    const uint32_t* mark = rig.device->GetWritePosition();
    EXPECT_FALSE(rig.context.DrawSlot(nullptr, nullptr, nullptr, nullptr, rig.blendTable, nullptr, {true, true, true}, 0));
    rig.slot.vertexBuffer = nullptr;
    EXPECT_FALSE(rig.Draw(nullptr, {true, true, true}, 0));
    EXPECT_EQ(rig.device->GetWritePosition(), mark);
}

}  // namespace

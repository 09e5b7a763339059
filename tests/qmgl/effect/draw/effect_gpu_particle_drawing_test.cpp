// Drawing GPU-simulated emitters: which emitters the layers and passes
// take, the indirect batch each becomes, its stream, and the states a draw
// of an instance puts back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/display_list/display_list_test_rig.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/effect/draw/effect_draw_context.h"
#include "qmgl/effect/shader/effect_draw_routines.h"
#include "qmgl/effect/effect_instance.h"
#include "qmgl/effect/effect_model.h"
#include "qmgl/effect/draw/effect_vertex_writers.h"
#include "qmgl/effect/particle/particle_emitter.h"

namespace {

using namespace qmgl;

class GpuCaptureShader final : public IEffectShader {
public:
    bool BeginDraw(CEffectDrawContext*, const float*, const float*, const void*, void*, uint32_t) override
    {
        log.push_back("begin");
        return true;
    }
    void EndDraw(CEffectDrawContext*) override { log.push_back("end"); }
    void SelectDrawRoutine(CEffectDrawContext*, int32_t technique) override
    {
        log.push_back("select " + std::to_string(technique));
    }
    void EndBatch(CEffectDrawContext*) override { log.push_back("endbatch"); }
    int32_t AddRef() override { return 0; }
    int32_t Release() override { return 0; }
    bool PrepareBatch(const S_EFFECT_DRAW_BATCH*, const void*, uint32_t) override
    {
        log.push_back("prepare");
        return false;
    }
    void DrawBatch(CEffectDrawContext*, const S_EFFECT_DRAW_BATCH* batch) override
    {
        log.push_back("draw");
        batches.push_back(*batch);
        if (batch->mesh != nullptr)
            meshes.push_back(*static_cast<const S_EFFECT_MESH_RECORD*>(batch->mesh));
    }
    std::vector<std::string> log;
    std::vector<S_EFFECT_DRAW_BATCH> batches;
    std::vector<S_EFFECT_MESH_RECORD> meshes;
};

// One emitter record with its template 640 bytes in, both GPU buffers.
struct GpuEmitterRig {
    devicetest::ListRig list{devicetest::SmallListDesc(1 << 18, 1024)};
    CGraphicsDevice* device = list.rig.device;
    CEffectDrawContext context;
    alignas(16) uint8_t bytes[1024] = {};
    ParticleEmitter* emitter = reinterpret_cast<ParticleEmitter*>(bytes);
    uint8_t* image = bytes + 640;
    CGpuBuffer* state = nullptr;
    CGpuBuffer* vertices = nullptr;
    GpuCaptureShader shader;

    GpuEmitterRig()
    {
        context.Construct(nullptr);
        EXPECT_TRUE(context.Initialize(device));
        emitter->typeIndex = 0;
        emitter->flags = kEmitterFlagGpu;
        emitter->capacity = 100;
        emitter->paramsOffset = 640 - static_cast<int32_t>(offsetof(ParticleEmitter, paramsOffset));
        const uint32_t stride = 48;
        std::memcpy(image, &stride, 4);
        state = device->CreateRawBuffer(nullptr, 48 * 100 + 24, 0, 0x88, true);
        vertices = device->CreateRawBuffer(nullptr, 192 * 100, 0, 0x81, false);
        emitter->gpuBuffers[0] = static_cast<CResource*>(state);
        emitter->gpuBuffers[1] = static_cast<CResource*>(vertices);
    }
    ~GpuEmitterRig()
    {
        context.Destroy();
        if (state != nullptr)
            state->ReleaseReference();
        if (vertices != nullptr)
            vertices->ReleaseReference();
    }
    // kind, command flags, blend code, draw mode, first texture, colour alpha.
    void Template(int16_t kind, uint16_t flags, uint16_t blend, uint16_t mode, uint16_t texture = 0,
                  uint8_t alpha = 0xFF, uint8_t material = 0)
    {
        std::memcpy(image + 4, &kind, 2);
        std::memcpy(image + 34, &flags, 2);
        image[38] = material;
        std::memcpy(image + 40, &blend, 2);
        std::memcpy(image + 42, &mode, 2);
        std::memcpy(image + 44, &texture, 2);
        image[51] = alpha;
    }
    bool Draw(S_EFFECT_DRAW_LAYERS layers, int32_t passType)
    {
        return context.DrawGpuEmitter(emitter, nullptr, &shader, layers, passType);
    }
};

// A sprite draw mode whose technique only pass `pass` (1 or 2) takes.
uint16_t SpriteModeOfPass(int32_t pass)
{
    for (int32_t mode = 0; mode < 156; ++mode) {
        const int32_t technique = GetEffectTechnique(mode);
        if (technique >= 0 && !IsMeshTechnique(technique) && IsTechniqueInPass(pass, technique) &&
            !IsTechniqueInPass(3 - pass, technique))
            return static_cast<uint16_t>(mode);
    }
    ADD_FAILURE() << "no sprite mode for pass " << pass;
    return 0;
}

constexpr S_EFFECT_DRAW_LAYERS kFirst{true, false, false}, kSecond{false, true, false}, kThird{false, false, true};

TEST(EffectGpuParticleDrawing, SpriteEmitterIsOneIndirectBatchOverItsParticleBuffer)
{
    GpuEmitterRig rig;
    const uint16_t mode = SpriteModeOfPass(2);
    rig.Template(2, 0x08 | 0x100 | 0x800, 1, mode, 5, 0x40);
    ASSERT_TRUE(rig.Draw(kSecond, 0));
    const int32_t technique = GetEffectTechnique(mode);
    EXPECT_EQ(rig.shader.log,
              (std::vector<std::string>{"prepare", "select " + std::to_string(technique), "draw", "endbatch"}));
    ASSERT_EQ(rig.shader.batches.size(), 1u);
    const S_EFFECT_DRAW_BATCH& batch = rig.shader.batches[0];
    EXPECT_EQ(batch.word0, 1u * 8 + 3);
    EXPECT_EQ(batch.flags, kEffectBatchIndirect | 1u << 2 | 1u << 5);
    EXPECT_EQ(batch.alphaReference, 255 - 0x40);
    EXPECT_EQ(batch.firstUnit, 48u * 100);  // the arguments after the records
    EXPECT_EQ(batch.argument, reinterpret_cast<uintptr_t>(rig.state->GetBuffer()));
    EXPECT_EQ(batch.textureIndex, 5);
    EXPECT_EQ(batch.technique, technique);
    EXPECT_EQ(batch.mesh, nullptr);
    const CGraphicsDevice::S_VERTEX_STREAM_BINDING zero = rig.device->GetRecordedVertexStream(0);
    EXPECT_EQ(zero.buffer, rig.vertices->GetBuffer());
    EXPECT_EQ(zero.stride, 32u);
    EXPECT_EQ(rig.device->GetRecordedVertexFormat(), rig.context.GetFormatA());
    // Front emitters draw blended without depth writes.
    EXPECT_TRUE(rig.device->IsBlendEnabled(0));
    EXPECT_FALSE(rig.device->IsDepthWriteEnabled());
    EXPECT_EQ(rig.device->GetCullMode(), 1u);
}

TEST(EffectGpuParticleDrawing, LayersPassesKindsAndStateDecideWhatIsDrawn)
{
    const uint16_t pass2 = SpriteModeOfPass(2);
    struct Case {
        const char* name;
        int16_t kind;
        uint16_t flags, blend, mode;
        S_EFFECT_DRAW_LAYERS layers;
        int32_t pass;
        bool drawn;
    };
    const Case cases[] = {
        {"front sprite, second layer", 0, 0, 1, pass2, kSecond, 0, true},
        {"front sprite, first layer only", 0, 0, 1, pass2, kFirst, 0, false},
        {"sorted sprite, first layer", 0, 0, 6, pass2, kFirst, 2, true},
        {"sorted sprite, second layer only", 0, 0, 6, pass2, kSecond, 0, false},
        {"sorted sprite outside the pass", 0, 0, 6, pass2, kFirst, 1, false},
        {"kind 1 is never drawn", 1, 0, 1, pass2, kSecond, 0, false},
        {"kind 7 is never drawn", 7, 0, 1, pass2, kSecond, 0, false},
        {"third layer takes sorted meshes with flag 0x1000", 6, 0x1000, 6, 0x80 + 20, kThird, 0, true},
        {"third layer refuses a sprite", 0, 0x1000, 6, pass2, kThird, 0, false},
        {"third layer refuses a mesh without the flag", 6, 0, 6, 0x80 + 20, kThird, 0, false},
        {"a mesh mode byte outside the map", 6, 0, 1, 250, kSecond, 0, false},
        {"a sprite mode outside the map", 0, 0, 1, 200, kSecond, 0, false},
    };
    for (const Case& c : cases) {
        GpuEmitterRig rig;
        rig.Template(c.kind, c.flags, c.blend, c.mode);
        EXPECT_EQ(rig.Draw(c.layers, c.pass), c.drawn) << c.name;
        EXPECT_EQ(rig.shader.batches.size(), c.drawn ? 1u : 0u) << c.name;
    }
}

TEST(EffectGpuParticleDrawing, OnlyDrawableGpuEmittersWithBothBuffers)
{
    const uint16_t mode = SpriteModeOfPass(2);
    {
        GpuEmitterRig rig;
        rig.Template(0, 0, 1, mode);
        rig.emitter->flags = 0;  // a CPU emitter
        EXPECT_FALSE(rig.Draw(kSecond, 0));
    }
    {
        GpuEmitterRig rig;
        rig.Template(0, 0, 1, mode);
        rig.emitter->gpuBuffers[1] = nullptr;
        EXPECT_FALSE(rig.Draw(kSecond, 0));
    }
    {
        GpuEmitterRig rig;
        rig.Template(0, 0, 1, mode);
        rig.emitter->paramsOffset = 0;  // no template
        EXPECT_FALSE(rig.Draw(kSecond, 0));
        EXPECT_TRUE(rig.shader.log.empty());
    }
}

TEST(EffectGpuParticleDrawing, MeshEmitterWordFromTheDrawModeAndInstanceStream)
{
    GpuEmitterRig rig;
    // Mode: bit 15 depth write, bits 8-9 cull mode 2, byte 0x80 + 20.
    const uint16_t mode = 0x8000 | 0x0200 | (0x80 + 20);
    rig.Template(6, 0x1000, 6, mode, 3, 0xFF, 0x5A);
    const int32_t technique = GetEffectTechniqueOfModeByte(0x80 + 20);
    ASSERT_GE(technique, 0);
    ASSERT_TRUE(IsMeshTechnique(technique));
    ASSERT_TRUE(rig.Draw(kThird, 0));
    ASSERT_EQ(rig.shader.batches.size(), 1u);
    const S_EFFECT_DRAW_BATCH& batch = rig.shader.batches[0];
    EXPECT_EQ(batch.word0, 6u | 1u << 3 | 2u << 4 | 0x5Au << 6);
    EXPECT_EQ(batch.technique, technique);
    EXPECT_EQ(batch.mesh, nullptr);  // a type-0 record has no mesh part
    const CGraphicsDevice::S_VERTEX_STREAM_BINDING one = rig.device->GetRecordedVertexStream(1);
    EXPECT_EQ(one.buffer, rig.vertices->GetBuffer());
    EXPECT_EQ(one.stride, 64u);
    // Sorted or third-layer emitters write depth unblended.
    EXPECT_FALSE(rig.device->IsBlendEnabled(0));
    EXPECT_TRUE(rig.device->IsDepthWriteEnabled());
}

TEST(EffectGpuParticleDrawing, MeshPartNeedsTheFlagAMeshAndALink)
{
    GpuEmitterRig rig;
    rig.emitter->typeIndex = 7;
    EXPECT_EQ(rig.emitter->GetMeshPart(), nullptr);  // flag 0
    rig.emitter->SetTypeField<uint16_t>(578, 1);
    EXPECT_EQ(rig.emitter->GetMeshPart(), nullptr);  // no mesh
    rig.emitter->typeIndex = 0;
    EXPECT_EQ(rig.emitter->GetMeshPart(), nullptr);  // not a mesh type
    EXPECT_TRUE(rig.emitter->IsDrawable());           // full intensity
}

TEST(EffectGpuParticleDrawing, InstanceDrawBracketsTheShaderAndPutsStatesBack)
{
    GpuEmitterRig rig;
    CEffectInstance instance;
    float camera[21][4] = {};
    float environment[6][4] = {};
    S_EFFECT_DRAW_SLOT slot{nullptr, nullptr, 1, 0, 0, camera[0], environment[0]};
    EXPECT_FALSE(rig.context.DrawInstanceGpuParticles(nullptr, nullptr, &slot, &rig.shader, nullptr, nullptr, nullptr,
                                                      nullptr, kSecond, 0));
    EXPECT_FALSE(rig.context.DrawInstanceGpuParticles(&instance, nullptr, nullptr, &rig.shader, nullptr, nullptr,
                                                      nullptr, nullptr, kSecond, 0));
    EXPECT_TRUE(rig.shader.log.empty());

    rig.device->BindVertexFormat(nullptr);
    const bool depth = rig.device->IsDepthWriteEnabled(), blend = rig.device->IsBlendEnabled(0);
    const uint32_t cull = rig.device->GetCullMode();
    // A stream left on slot 1 by an earlier draw is unbound at the end.
    rig.device->RestoreVertexStream(1, CGraphicsDevice::S_VERTEX_STREAM_BINDING{rig.vertices->GetBuffer(), 64, 0});
    ASSERT_TRUE(rig.context.DrawInstanceGpuParticles(&instance, nullptr, &slot, &rig.shader, nullptr, nullptr,
                                                     nullptr, nullptr, kSecond, 0));
    EXPECT_EQ(rig.shader.log, (std::vector<std::string>{"begin", "end"}));
    EXPECT_EQ(rig.device->GetRecordedVertexFormat(), rig.context.GetFormatA());
    EXPECT_EQ(rig.device->GetRecordedVertexStream(1).buffer, nullptr);
    EXPECT_EQ(rig.device->IsDepthWriteEnabled(), depth);
    EXPECT_EQ(rig.device->IsBlendEnabled(0), blend);
    EXPECT_EQ(rig.device->GetCullMode(), cull);
}

}  // namespace

// Shared by the tests of the late 3D passes (translucency, ghosts, water,
// mirror, effects): a frame on a stand-in device whose sorted lists are
// drawn through the scene-range seam, so that every range draw is recorded
// with the device state and the open markers at that moment; a tracker of
// the stencil state over the recorded commands; and a callback that logs
// its hooks with the write position.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/frame/draw_callback.h"
#include "graphics/frame/render_frame.h"
#include "graphics/frame/render_state.h"
#include "graphics/frame/scene_passes.h"
#include "graphics/model/custom_scene_coordinator.h"
#include "graphics/model/game_model_object.h"
#include "graphics/renderer.h"
#include "graphics/shader/classes/game_shader_classes.h"
#include "qmgl/shader/shader_options.h"
#include "graphics/shader/classes/mirror_rain_tear_shaders.h"
#include "graphics/shader/shadow_map_shader_extension.h"
#include "graphics/shader/water_shader_extension.h"
#include "qmgl/collision/shape/collision_frustum.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/model/draw/draw_context.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/shader/shadow/shadow_mapper.h"
#include "support/arena_scope.h"
#include "support/device/device_creation_rig.h"
#include "support/device/display_list_decoder.h"
#include "support/graphics/frame_pass_fixtures.h"
#include "support/model/g1m_model_fixture.h"
#include "support/recording_allocator.h"
#include "support/graphics/recording_rain_renderer.h"
#include "support/effect/effect_system_stand_ins.h"
#include "support/graphics/frame_effect_rig.h"
#include "qmgl/effect/effect_system.h"
#include "graphics/frame/screen_targets.h"

namespace latepass {

// One recorded range draw with the state it was made under.
struct RangeDraw {
    const uint32_t* at;
    int32_t passKind;
    int32_t passFlag;
    bool flipCulling;
    bool modelOpacity;
    uint32_t count;
    bool blend0;
    bool depthWrite;
    bool depthTest;
    bool translucencyDepth;
    Graphics::StencilState stencil;
    const float* record;  // the first entry's per-item record (null: none)
    qmgl::CModelObject* model;
    int32_t mirrorPass;
    uint32_t alphaFunction;
    float waterOverride;
};
inline std::vector<RangeDraw>& Draws()
{
    static std::vector<RangeDraw> draws;
    return draws;
}

inline void RecordRange(qmgl::CDrawContext* context, const Graphics::PrimitiveEntry* entries, uint32_t count,
                        const Graphics::CoordinatorDrawState& state, bool)
{
    qmgl::CGraphicsDevice* device = context->GetDevice();
    const qmgl::S_DRAW_ITEM* item = count > 0 ? entries[0].draw : nullptr;
    Draws().push_back({device->GetWritePosition(), state.selector, state.drawState.phase, state.flipCulling,
                       state.modelOpacity, count, device->IsBlendEnabled(0), device->IsDepthWriteEnabled(),
                       device->IsDepthTestEnabled(), Graphics::ShadowMapSwitches::translucencyDepth,
                       Graphics::ReadStencilState(device),
                       item != nullptr ? reinterpret_cast<const float*>(item->arguments.data) : nullptr,
                       item != nullptr ? item->model : nullptr, Graphics::MirrorShader::GetMirrorPass(),
                       device->GetAlphaFunction(), Graphics::GetWaterInteractionOverride()});
}

// A depth-only view that always begins and records nothing of its own; it
// keeps what the pass asked for.
class OpenView final : public qmgl::CShadowMapper {
public:
    bool BeginView(qmgl::CGraphicsDevice*, uint32_t) override
    {
        ++begun;
        return true;
    }
    void EndView(qmgl::CGraphicsDevice*) override {}
    int begun = 0;
};
struct ViewRequest {
    qmgl::CTexture* colour;
    qmgl::CTexture* depth;
    Math::Matrix44 viewProjection;
};
inline OpenView*& TheView()
{
    static OpenView* view = nullptr;
    return view;
}
inline std::vector<ViewRequest>& ViewRequests()
{
    static std::vector<ViewRequest> requests;
    return requests;
}
inline qmgl::CShadowMapper* PassView(Graphics::Renderer*, Graphics::RenderFrame*, const qmgl::CCamera& camera,
                                     qmgl::CTexture* colour, qmgl::CTexture* depth)
{
    ViewRequests().push_back({colour, depth, camera.viewProjection});
    if (TheView() != nullptr)
        TheView()->AddReference();
    return TheView();
}

// Logs every hook with the device's write position at the call.
class HookLog final : public Graphics::DrawCallback {
public:
    explicit HookLog(qmgl::CGraphicsDevice* device) : device(device) {}
    void OnBeginTranslucent(Graphics::Renderer*, Graphics::RenderFrame*) override { Log("BeginTranslucent"); }
    void OnBeginGhost(Graphics::Renderer*, Graphics::RenderFrame*) override { Log("BeginGhost"); }
    void OnEndGhost(Graphics::Renderer*, Graphics::RenderFrame*) override { Log("EndGhost"); }
    void OnBeginEffect(Graphics::Renderer*, Graphics::RenderFrame*) override { Log("BeginEffect"); }
    void Log(const char* name)
    {
        hooks.emplace_back(name);
        at.push_back(device->GetWritePosition());
    }
    qmgl::CGraphicsDevice* device;
    std::vector<std::string> hooks;
    std::vector<const uint32_t*> at;
};

struct LatePassRig {
    testsupport::ArenaScope arenas;
    testsupport::DeviceCreationRig device;
    Graphics::Renderer renderer{nullptr, device.window, &device.allocator};
    testsupport::RecordingAllocator allocator;
    qmgl::CG1MModel* data = nullptr;
    qmgl::CG1MModel* twoJoints = nullptr;
    std::vector<Graphics::ModelObjectHandle> models;
    // Queued on the frame by LogHooks; outlives the frame's last reset.
    HookLog log{nullptr};
    Graphics::RenderFrame frame;
    OpenView view;
    const uint32_t* from = nullptr;
    const uint32_t* to = nullptr;

    LatePassRig()
    {
        renderer.SetPresentInterval(0);
        EXPECT_TRUE(renderer.CanDraw());
        EXPECT_TRUE(renderer.GetDevice()->EnableMarkers(true));
        frame.Reset();
        data = testsupport::LoadModelImage(testsupport::JointModelFile(1), &allocator);
        EXPECT_NE(data, nullptr);
        twoJoints = testsupport::LoadModelImage(testsupport::JointModelFile(2), &allocator);
        EXPECT_NE(twoJoints, nullptr);
        Graphics::SetPrimitiveSetSource(&testsupport::TwoRangeParts);
        Graphics::SetSceneRangeDrawFunction(&RecordRange);
        TheView() = &view;
        Graphics::SetPassDepthViewSource(&PassView);
        Draws().clear();
        ViewRequests().clear();
        // Clip space is world space; the frustum spans +-1000 and z 0-1000.
        frame.mainCamera.viewProjection = Math::IdentityMatrix();
        frame.secondCamera.viewProjection = Math::IdentityMatrix();
        Math::Matrix44 cull = Math::IdentityMatrix();
        cull.r[0].x = cull.r[1].y = cull.r[2].z = 1e-3f;
        cull.r[3].z = 0.5f;
        frame.mainFrustum.SetFromMatrix(cull, false, qmgl::kFrustumDepthZeroToOne);
        frame.secondFrustum = frame.mainFrustum;
        frame.sceneTarget = renderer.GetLdrSceneTarget();
    }
    ~LatePassRig()
    {
        Graphics::SetPrimitiveSetSource(nullptr);
        Graphics::SetSceneRangeDrawFunction(nullptr);
        Graphics::SetPassDepthViewSource(nullptr);
        TheView() = nullptr;
        frame.Reset();
        for (Graphics::ModelObjectHandle& handle : models)
            Graphics::DestroyModelObject(&handle);
        if (data != nullptr)
            data->ReleaseReference();
        if (twoJoints != nullptr)
            twoJoints->ReleaseReference();
    }
    // A model of two joints whose joint 1 has `matrix` (a mirror model).
    qmgl::CModelObject* JointedModel(const Math::Matrix44& matrix)
    {
        models.push_back(Graphics::CreateModelObject(&allocator, twoJoints, nullptr, nullptr, nullptr));
        qmgl::CModelObject* model = models.back().object;
        EXPECT_NE(model, nullptr);
        if (model == nullptr)
            return nullptr;
        const Graphics::ModelDrawCallbacks* callbacks = Graphics::GetModelDrawCallbacks(model);
        Graphics::ModelBounds& bounds = *callbacks->getBounds(model);
        bounds.minimum = {-1.0f, -1.0f, 0.2f, 0.0f};
        bounds.maximum = {1.0f, 1.0f, 0.3f, 0.0f};
        bounds.Derive();
        Math::Matrix44* joint = callbacks->getJointMatrix(model, 1);
        EXPECT_NE(joint, nullptr);
        if (joint != nullptr)
            *joint = matrix;
        return model;
    }
    qmgl::CModelObject* Model(const Math::Vector4& minimum = {-1.0f, -1.0f, 0.2f, 0.0f},
                              const Math::Vector4& maximum = {1.0f, 1.0f, 0.3f, 0.0f})
    {
        models.push_back(Graphics::CreateModelObject(&allocator, data, nullptr, nullptr, nullptr));
        qmgl::CModelObject* model = models.back().object;
        EXPECT_NE(model, nullptr);
        if (model == nullptr)
            return nullptr;
        Graphics::ModelBounds& bounds = *Graphics::GetModelDrawCallbacks(model)->getBounds(model);
        bounds.minimum = minimum;
        bounds.maximum = maximum;
        bounds.Derive();
        return model;
    }
    qmgl::CModelObject* Queue(Graphics::ModelQueueId queue, const Math::Vector4& minimum = {-1.0f, -1.0f, 0.2f, 0.0f},
                              const Math::Vector4& maximum = {1.0f, 1.0f, 0.3f, 0.0f})
    {
        qmgl::CModelObject* model = Model(minimum, maximum);
        if (model != nullptr)
            frame.modelQueues[queue].push_back(model);
        return model;
    }
    qmgl::CGraphicsDevice* Device() const { return renderer.GetDevice(); }
    void LogHooks()
    {
        log.device = Device();
        frame.AddDrawCallback(&log);
    }
    void Begin()
    {
        renderer.SetViewport();
        renderer.RestoreOutputTargets();
        from = Device()->GetWritePosition();
    }
    void End() { to = Device()->GetWritePosition(); }
    std::vector<testsupport::DecodedCommand> Commands() const { return testsupport::DecodeDisplayList(from, to); }
    std::vector<testsupport::DecodedCommand> Commands(uint32_t opcode) const
    {
        return testsupport::CommandsWithOpcode(Commands(), opcode);
    }
};

// Pipeline shaders without a shader file: every pass begins and each
// upload records what the shader was given.
class OpenGammaShader final : public Graphics::ScreenConfigShader {
public:
    bool Begin() override { return true; }
    void End() override {}
    int32_t BeginPasses() override { return 4; }
    void EndPasses() override {}
    bool BeginPass(int32_t pass) override
    {
        passes.push_back(pass);
        return true;
    }
    void EndPass() override {}
    void ApplyParameters() override { depthTextures.push_back(depthTexture); }
    std::vector<int32_t> passes;
    std::vector<const qmgl::S_TEXTURE*> depthTextures;
};

class OpenGhostEffectShader final : public Graphics::GhostEffectShader {
public:
    bool Begin() override { return true; }
    void End() override {}
    int32_t BeginPasses() override { return 2; }
    void EndPasses() override {}
    bool BeginPass(int32_t pass) override
    {
        passes.push_back(pass);
        return true;
    }
    void EndPass() override {}
    void ApplyParameters() override { textures.push_back(ghostTexture); }
    std::vector<int32_t> passes;
    std::vector<const qmgl::S_TEXTURE*> textures;
};

class OpenShrinkShader final : public Graphics::ShrinkBlendShader {
public:
    bool Begin() override { return true; }
    void End() override {}
    int32_t BeginPasses() override { return 1; }
    void EndPasses() override {}
    bool BeginPass(int32_t) override { return true; }
    void EndPass() override {}
    void ApplyParameters() override { applied.push_back({shrinkSource, texcoordOffset, passValue}); }
    struct Applied {
        const qmgl::S_TEXTURE* source;
        Math::Vector4 offset;
        int32_t passValue;
    };
    std::vector<Applied> applied;
};

// A rain shader whose file would have two variations.
class VariedRainShader final : public Graphics::CTarq5RainShader {
public:
    VariedRainShader()
    {
        m_optionPresence = 3u << (2 * qmgl::kOptionVariation);
        m_optionIndices[qmgl::kOptionVariation] = 7;  // neither of the two
    }
    bool SelectVariation(int32_t index) override
    {
        selected.push_back(index);
        m_optionIndices[qmgl::kOptionVariation] = static_cast<uint32_t>(index);
        return true;
    }
    std::vector<int32_t> selected;
};

class OpenEffectShader final : public Graphics::Tarq5EffectShader {};

// The late-pass rig with every effect shader, the effect recorder and a
// rain renderer over its own targets.
struct EffectRig : LatePassRig {
    testsupport::EffectSystemServicesScope services;
    qmgl::CEffectSystemDesc desc;
    qmgl::CEffectSystem* system = qmgl::CEffectSystem::Create(Device(), &desc, &allocator);
    OpenEffectShader effect;
    OpenGammaShader gamma;
    OpenGhostEffectShader ghostMask;
    OpenShrinkShader shrink;
    VariedRainShader rainShader;
    testsupport::FrameEffectRig effects{system};
    testsupport::RecordingRainRenderer rain;

    EffectRig()
    {
        EXPECT_NE(system, nullptr);
        frame.CreateEffectBuffers(system, &allocator);
        frame.shaders[Graphics::kEffectShader] = &effect;
        frame.shaders[Graphics::kGammaShader] = &gamma;
        frame.shaders[Graphics::kGhostMaskShader] = &ghostMask;
        frame.shaders[Graphics::kShrinkBlendShader] = &shrink;
        frame.shaders[Graphics::kRainShader] = &rainShader;
        effects.device = Device();
        rain.splash[0] = renderer.GetTarget(Graphics::kHalfTarget0);
        rain.splash[1] = renderer.GetTarget(Graphics::kHalfTarget1);
        rain.splash[2] = renderer.GetTarget(Graphics::kHalfTarget2);
        rain.ripple[0] = renderer.GetTarget(Graphics::kQuarterTarget0);
        rain.ripple[1] = renderer.GetTarget(Graphics::kQuarterTarget1);
        rain.watched = frame.lightSet;
        rain.device = Device();
        rain.shader = &rainShader;
        renderer.SetRainRenderer(&rain);
    }
    ~EffectRig()
    {
        renderer.SetRainRenderer(nullptr);
        frame.ReleaseEffectBuffers();
        if (system != nullptr)
            system->ReleaseReference();
    }
    void DrawEffects()
    {
        Begin();
        frame.DrawEffects(&renderer);
        End();
    }
    std::vector<int32_t> GroupBuffers() const
    {
        std::vector<int32_t> out;
        for (const testsupport::FrameEffectRig::GroupDraw& d : effects.draws) {
            int32_t index = -1;
            for (int32_t i = 0; i < Graphics::kEffectListCount; ++i)
                if (frame.GetEffectBuffer(i) == d.buffer)
                    index = i;
            out.push_back(index);
        }
        return out;
    }
};

using testsupport::MarkerTrail;
using testsupport::OpenMarkersAt;

inline int CountOf(const std::vector<std::string>& trail, const std::string& entry)
{
    int n = 0;
    for (const std::string& s : trail)
        n += s == entry ? 1 : 0;
    return n;
}

// The stencil state after each recorded command, from the state at the
// start of the recording.
struct StencilTrack {
    Graphics::StencilState state;
    void Apply(const testsupport::DecodedCommand& c)
    {
        switch (c.opcode) {
        case qmgl::DL_SET_STENCIL_ENABLE: state.enable = static_cast<uint8_t>(c.argument); break;
        case qmgl::DL_SET_STENCIL_WRITE_MASK: state.writeMask = c.argument; break;
        case qmgl::DL_SET_STENCIL_FUNCTION:
            state.function = c.payload[0] & 0xFF;
            state.reference = c.payload[0] >> 8 & 0xFF;
            state.readMask = c.payload[0] >> 16 & 0xFF;
            break;
        case qmgl::DL_SET_STENCIL_OPS:
            state.onStencilFail = c.payload[0] & 0xFF;
            state.onDepthFail = c.payload[0] >> 8 & 0xFF;
            state.onPass = c.payload[0] >> 16 & 0xFF;
            break;
        default: break;
        }
    }
};
// The stencil state at the first command of `opcode` at or after index
// `start` (its index in `*found`, -1 when there is none).
inline Graphics::StencilState StencilAt(const Graphics::StencilState& initial,
                                        const std::vector<testsupport::DecodedCommand>& commands, uint32_t opcode,
                                        size_t start, int* found)
{
    StencilTrack track{initial};
    *found = -1;
    for (size_t n = 0; n < commands.size(); ++n) {
        if (n >= start && commands[n].opcode == opcode) {
            *found = static_cast<int>(n);
            break;
        }
        track.Apply(commands[n]);
    }
    return track.state;
}

}  // namespace latepass

// A scene for the frame passes: fills a render-side frame record with
// lights (with and without shadow mappers), the flashlight, queued models
// with known bounds and terrain items with caster counts, and gives the
// passes recording shadow mappers and terrain items to be watched through.
// Header-only. Models come from a one-joint model image; everything the builder made
// goes with it (the frame must not be drawn after that).
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/frame/frame_items.h"
#include "graphics/model/game_model_object.h"
#include "graphics/frame/render_frame.h"
#include "qmgl/shader/shadow/shadow_mapper.h"
#include "support/recording_allocator.h"
#include <cstring>
#include <new>
#include "qmgl/collision/shape/collision_frustum.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/shader/shadow/lsp_shadow_mapper.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "support/model/g1m_model_fixture.h"

namespace qmgl {
class CG1MModel;
}

namespace testsupport {

// An engine mapper on the engine's default settings that records what the
// passes ask of it and answers its caster test from `casterBits`.
class RecordingShadowMapper final : public qmgl::CShadowMapper {
public:
    explicit RecordingShadowMapper(qmgl::CShaderParameterSet* settings);
    qmgl::ShadowObjectTest GetCasterTest(int32_t kind, qmgl::S_FRAME_WORD_BUFFER* frame,
                                         uint32_t objectCount) override;
    void FitBounds() override;
    bool BeginView(qmgl::CGraphicsDevice* device, uint32_t view) override;
    void EndView(qmgl::CGraphicsDevice* device) override;
    bool ResetBounds() override;
    // The number of views (cascades or faces) the mapper reports.
    void SetViewCount(int32_t n) { m_viewCount = n; }

    // Result bits of the caster test per model in test order (past the end: 1).
    std::vector<uint32_t> casterBits;
    int casterTestRequests = 0;
    int lastCasterKind = -1;
    uint32_t lastCasterCount = 0;
    int casterTests = 0;
    int fits = 0;
    int resets = 0;
    std::vector<uint32_t> begunViews;
    int endedViews = 0;
    bool refuseBegin = false;

private:
    static uint32_t Test(qmgl::CShadowMapper* mapper, const Math::Matrix44& box);
};

// A terrain item that counts its shadow work and reads the device's alpha
// test while it draws its shadow.
class RecordingTerrainItem final : public Graphics::FrameTerrainItem {
public:
    explicit RecordingTerrainItem(uint32_t casters) : casters(casters) {}
    uint32_t GetPieceCount() const override { return 1; }
    void Prepare(const qmgl::CCamera&) override {}
    bool IsVisible() const override { return false; }
    qmgl::CTexture* GetColourTarget() const override { return nullptr; }
    void Draw(Graphics::Renderer*, Graphics::RenderFrame*) override {}
    uint32_t GetShadowCasterCount() const override { return casters; }
    void PrepareShadow(qmgl::CShadowMapper* mapper, qmgl::ShadowObjectTest) override { prepared.push_back(mapper); }
    void DrawShadow(qmgl::CGraphicsDevice* device) override;

    uint32_t casters;
    std::vector<qmgl::CShadowMapper*> prepared;
    int shadowDraws = 0;
    uint32_t alphaFunction = 0;
    uint32_t alphaReference = 0;
};

class FrameSceneBuilder {
public:
    explicit FrameSceneBuilder(Graphics::RenderFrame* frame);
    ~FrameSceneBuilder();
    FrameSceneBuilder(const FrameSceneBuilder&) = delete;
    FrameSceneBuilder& operator=(const FrameSceneBuilder&) = delete;

    // A recording mapper whose settings' alpha threshold is `threshold`.
    RecordingShadowMapper* Mapper(float threshold = 0.0f);

    // A camera at `eye` looking at `target` (60 degrees, 1 to 1000, aspect
    // 16:9), as the frame's main camera with its frustum.
    void SetMainCamera(const Math::Vector4& eye, const Math::Vector4& target);
    Graphics::ParallelLightEntry& AddParallelLight(const Math::Vector4& direction,
                                                   qmgl::CShadowMapper* mapper = nullptr);
    // Range block (1 / range, range, 2, range squared).
    Graphics::PointLightEntry& AddPointLight(const Math::Vector4& position, float range,
                                             qmgl::CShadowMapper* mapper = nullptr);
    Graphics::SpotLightEntry& AddSpotLight(qmgl::CShadowMapper* mapper = nullptr);
    // The flashlight record (rows: position, direction, colour, -,
    // attenuation with the far distance, cone with the outer angle); the
    // frame takes a reference on the mapper and releases it at its Reset.
    void SetFlashlight(const Math::Vector4& position, const Math::Vector4& direction, float farDistance,
                       float coneAngle, qmgl::CShadowMapper* mapper, bool valid);
    // A model with bounds [minimum, maximum] appended to the queue.
    qmgl::CModelObject* AddModel(Graphics::ModelQueueId queue, const Math::Vector4& minimum,
                                 const Math::Vector4& maximum);
    RecordingTerrainItem* AddTerrain(uint32_t casters);
    // A model of two joints whose joint 1 has `joint1` (a mirror model),
    // appended to the mirror queue and made the frame's mirror model.
    qmgl::CModelObject* AddMirrorModel(const Math::Matrix44& joint1, const Math::Vector4& minimum,
                                       const Math::Vector4& maximum);

    Graphics::RenderFrame* frame;

private:
    RecordingAllocator m_allocator;
    qmgl::CG1MModel* m_modelData = nullptr;
    qmgl::CG1MModel* m_jointedData = nullptr;
    std::vector<Graphics::ModelObjectHandle> m_models;
    std::vector<std::unique_ptr<RecordingTerrainItem>> m_terrain;
    std::vector<std::unique_ptr<uint8_t[]>> m_mapperBlocks;
    std::vector<RecordingShadowMapper*> m_mappers;
};

// --- definitions (header-only: the support library does not link the game) ---
inline RecordingShadowMapper::RecordingShadowMapper(qmgl::CShaderParameterSet* settings)
    : qmgl::CShadowMapper(nullptr, settings)
{
}

inline qmgl::ShadowObjectTest RecordingShadowMapper::GetCasterTest(int32_t kind, qmgl::S_FRAME_WORD_BUFFER*,
                                                             uint32_t objectCount)
{
    ++casterTestRequests;
    lastCasterKind = kind;
    lastCasterCount = objectCount;
    return objectCount != 0 ? &Test : nullptr;
}

inline uint32_t RecordingShadowMapper::Test(qmgl::CShadowMapper* mapper, const Math::Matrix44&)
{
    auto* self = static_cast<RecordingShadowMapper*>(mapper);
    const size_t n = static_cast<size_t>(self->casterTests++);
    return n < self->casterBits.size() ? self->casterBits[n] : 1u;
}

inline void RecordingShadowMapper::FitBounds() { ++fits; }

inline bool RecordingShadowMapper::BeginView(qmgl::CGraphicsDevice*, uint32_t view)
{
    begunViews.push_back(view);
    return !refuseBegin;
}

inline void RecordingShadowMapper::EndView(qmgl::CGraphicsDevice*) { ++endedViews; }

inline bool RecordingShadowMapper::ResetBounds()
{
    ++resets;
    return true;
}

inline void RecordingTerrainItem::DrawShadow(qmgl::CGraphicsDevice* device)
{
    ++shadowDraws;
    if (device != nullptr) {
        alphaFunction = device->GetAlphaFunction();
        alphaReference = device->GetAlphaReference();
    }
}

inline FrameSceneBuilder::FrameSceneBuilder(Graphics::RenderFrame* frame) : frame(frame)
{
    m_modelData = LoadModelImage(JointModelFile(1), &m_allocator);
}

inline FrameSceneBuilder::~FrameSceneBuilder()
{
    frame->Reset();
    for (Graphics::ModelObjectHandle& handle : m_models)
        Graphics::DestroyModelObject(&handle);
    if (m_modelData != nullptr)
        m_modelData->ReleaseReference();
    if (m_jointedData != nullptr)
        m_jointedData->ReleaseReference();
    for (RecordingShadowMapper* mapper : m_mappers)
        mapper->~RecordingShadowMapper();
}

inline RecordingShadowMapper* FrameSceneBuilder::Mapper(float threshold)
{
    const qmgl::S_SHADER_PARAMETER_TABLE* table = qmgl::DefaultShadowSettingsTable();
    const uint64_t offset = (sizeof(RecordingShadowMapper) + 15) & ~uint64_t{15};
    const uint64_t size = offset + qmgl::CShaderParameterSet::SizeFor(table) + 16;
    m_mapperBlocks.push_back(std::make_unique<uint8_t[]>(size));
    uint8_t* raw = m_mapperBlocks.back().get();
    uint8_t* block = raw + ((16 - reinterpret_cast<uintptr_t>(raw) % 16) % 16);
    std::memset(block, 0, size - 16);
    auto* settings = ::new (block + offset) qmgl::CShaderParameterSet;
    settings->Init(table);
    auto* mapper = ::new (block) RecordingShadowMapper(settings);
    const int32_t row = settings->FindParameter("sbias");
    if (row >= 0) {
        float v[4];
        std::memcpy(v, qmgl::CShaderParameterSet::ValueData(settings->Records()[row]), sizeof v);
        settings->SetVector4(row, v[0], v[1], v[2], threshold);
    }
    m_mappers.push_back(mapper);
    return mapper;
}

inline void FrameSceneBuilder::SetMainCamera(const Math::Vector4& eye, const Math::Vector4& target)
{
    frame->mainCamera.Setup(eye, target, Math::Vector4{0.0f, 1.0f, 0.0f, 0.0f}, 0.0f, 1.0471976f, 1.0f, 1000.0f,
                            16.0f / 9.0f, 0.0f);
    frame->mainFrustum.SetFromMatrix(frame->mainCamera.viewProjection, false, qmgl::kFrustumDepthZeroToOne);
}

inline Graphics::ParallelLightEntry& FrameSceneBuilder::AddParallelLight(const Math::Vector4& direction,
                                                                  qmgl::CShadowMapper* mapper)
{
    Graphics::ParallelLightEntry entry;
    entry.record[0] = direction;
    entry.record[1] = Math::Vector4{1.0f, 1.0f, 1.0f, 1.0f};
    entry.shadowMapper = mapper;
    frame->parallelLights.push_back(entry);
    return frame->parallelLights.back();
}

inline Graphics::PointLightEntry& FrameSceneBuilder::AddPointLight(const Math::Vector4& position, float range,
                                                            qmgl::CShadowMapper* mapper)
{
    Graphics::PointLightEntry entry;
    entry.record[0] = position;
    entry.record[1] = Math::Vector4{1.0f, 1.0f, 1.0f, 1.0f};
    entry.record[3] = Math::Vector4{1.0f / range, range, 2.0f, range * range};
    entry.shadowMapper = mapper;
    frame->pointLights.push_back(entry);
    return frame->pointLights.back();
}

inline Graphics::SpotLightEntry& FrameSceneBuilder::AddSpotLight(qmgl::CShadowMapper* mapper)
{
    Graphics::SpotLightEntry entry;
    entry.shadowMapper = mapper;
    frame->spotLights.push_back(entry);
    return frame->spotLights.back();
}

inline void FrameSceneBuilder::SetFlashlight(const Math::Vector4& position, const Math::Vector4& direction,
                                      float farDistance, float coneAngle, qmgl::CShadowMapper* mapper, bool valid)
{
    Graphics::SpotLightEntry& f = frame->flashlight;
    f = Graphics::SpotLightEntry{};
    f.record[0] = position;
    f.record[1] = direction;
    f.record[2] = Math::Vector4{1.0f, 1.0f, 1.0f, 1.0f};
    f.record[4] = Math::Vector4{1.0f / farDistance, farDistance, 2.0f, farDistance * farDistance};
    f.record[5] = Math::Vector4{0.0f, coneAngle * 0.5f, coneAngle, 1.0f};
    // The frame holds a reference of its own on its flashlight mapper.
    if (mapper != nullptr)
        mapper->AddReference();
    f.shadowMapper = mapper;
    frame->flashlightValid = valid ? 1 : 0;
}

inline qmgl::CModelObject* FrameSceneBuilder::AddModel(Graphics::ModelQueueId queue, const Math::Vector4& minimum,
                                                const Math::Vector4& maximum)
{
    if (m_modelData == nullptr)
        return nullptr;
    m_models.push_back(Graphics::CreateModelObject(&m_allocator, m_modelData, nullptr, nullptr, nullptr));
    qmgl::CModelObject* model = m_models.back().object;
    if (model == nullptr)
        return nullptr;
    Graphics::ModelBounds& bounds = *Graphics::GetModelDrawCallbacks(model)->getBounds(model);
    bounds.minimum = minimum;
    bounds.maximum = maximum;
    bounds.Derive();
    frame->modelQueues[queue].push_back(model);
    return model;
}

inline qmgl::CModelObject* FrameSceneBuilder::AddMirrorModel(const Math::Matrix44& joint1,
                                                              const Math::Vector4& minimum,
                                                              const Math::Vector4& maximum)
{
    if (m_jointedData == nullptr)
        m_jointedData = LoadModelImage(JointModelFile(2), &m_allocator);
    if (m_jointedData == nullptr)
        return nullptr;
    m_models.push_back(Graphics::CreateModelObject(&m_allocator, m_jointedData, nullptr, nullptr, nullptr));
    qmgl::CModelObject* model = m_models.back().object;
    if (model == nullptr)
        return nullptr;
    const Graphics::ModelDrawCallbacks* callbacks = Graphics::GetModelDrawCallbacks(model);
    Graphics::ModelBounds& bounds = *callbacks->getBounds(model);
    bounds.minimum = minimum;
    bounds.maximum = maximum;
    bounds.Derive();
    if (Math::Matrix44* joint = callbacks->getJointMatrix(model, 1))
        *joint = joint1;
    frame->modelQueues[Graphics::kMirrorQueue].push_back(model);
    frame->mirrorModel = model;
    return model;
}

inline RecordingTerrainItem* FrameSceneBuilder::AddTerrain(uint32_t casters)
{
    m_terrain.push_back(std::make_unique<RecordingTerrainItem>(casters));
    frame->terrainQueue.push_back(m_terrain.back().get());
    return m_terrain.back().get();
}

}  // namespace testsupport

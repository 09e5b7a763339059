// The particle rain's passes (particle_rain_context.h). Each technique of
// the rain shader needs the set it draws from, the frame's rain shader and
// a current drop count other than 0; the ripple drawing needs the splash
// flag instead, the ripple reset only a frame without packet.
//
// Where the passes' values land in the rain shader:
//   width (vector 6 x)                 -> lineWidth
//   drop ambient, diffuse (vectors 0, 1) -> rainConstantColor, rainMaterialColor
//   splash ambient, diffuse (7, 8)     -> splashConstantColor, splashMaterialColor
//   splash distance (9)                -> splashDistanceFade
//   splash life (11 x)                 -> splashLife
//   density term 2 x density^2         -> splashDensity
//   ripple vectors A, B, C             -> rippleParam, rippleParam2, rippleGenerateParam
//   camera matrix                      -> rainWorldToTexture
//   particle texture (drop, splash, ripple) -> binding 128; noise -> binding 129
//   splash state inputs 0, 1           -> resource slots 8, 9
//   ripple state input                 -> resource slot 11
//   depth input (the frame's depth copy) -> resource slot 12, with its
//   screen texel size {1/width, 1/height} -> depthTextureSize
//   camera value (at the record's index)  -> rainCameraValue
//
// Without a texture set the drops and splashes draw with the renderer's
// built-in texture; a set too short for an entry draws without texture.
// The state passes draw points at point size 1, the device's size put back
// after each.
#include <cstring>

#include "game/environment/particle_rain_context.h"
#include "game/environment/particle_rain_gpu.h"
#include "graphics/renderer.h"
#include "graphics/shader/classes/mirror_rain_tear_shaders.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/buffer/vertex_format.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/shader_program.h"
#include "qmgl/device/texture/texture.h"

namespace Game::Environment {
namespace {

// Device topology codes: four-index quads are strips; state writes points.
constexpr uint32_t kRainStripTopology = 5;
constexpr uint32_t kRainPointTopology = 1;
constexpr uint32_t kRippleCells = 8192;
// Blend words of every target: the particles and state passes, and the
// ripple quads over the water.
constexpr uint32_t kRainBlendWord = 0x554400u;
constexpr uint32_t kRippleBlendWord = 0x114400u;
constexpr uint32_t kRainAllTargets = 0xFF;
// The pixel-stage texture slots the ripple reset unbinds.
constexpr uint32_t kResetFirstUnboundSlot = 2;
constexpr uint32_t kResetLastUnboundSlot = 17;

enum RainTechnique : int32_t {
    kTechniqueDrops = 0,
    kTechniqueSplashes = 1,
    kTechniqueWriteSplash = 2,
    kTechniqueSpreadSplash = 3,
    kTechniqueResolveSplash = 4,
    kTechniqueResetRipples = 5,
    kTechniqueSpawnRipples = 6,
    kTechniqueAgeRipples = 7,
    kTechniqueRipples = 8,
};

Math::Vector4 Vec(const RainParameters& p, int v) { return Math::Vector4{p[v][0], p[v][1], p[v][2], p[v][3]}; }

const qmgl::S_TEXTURE* RecordOf(qmgl::CTexture* texture) { return texture != nullptr ? &texture->Record() : nullptr; }

// Entry `index` of the set when it has more than `index` entries.
const qmgl::S_TEXTURE* SetEntry(const qmgl::CTextureSet* set, uint32_t index)
{
    return set != nullptr && set->GetCount() > index ? set->GetTexture(index) : nullptr;
}

// The particle texture of the drops and splashes: the set's entry, or the
// renderer's built-in texture when no set came with the packet.
const qmgl::S_TEXTURE* ParticleTexture(const qmgl::CTextureSet* set, uint32_t index, const Graphics::Renderer* renderer)
{
    if (set != nullptr)
        return SetEntry(set, index);
    return renderer != nullptr ? SetEntry(renderer->GetBuiltinTexture(), 0) : nullptr;
}

float CameraValue(const Graphics::RainCameraRecord& record)
{
    return record.values != nullptr && record.index < record.valueCount ? record.values[record.index] : 0.0f;
}

// The state passes' points are one texel each: point size 1 for the draw,
// the device's own size again afterwards.
template <class Draw>
void DrawAtPointSizeOne(qmgl::CGraphicsDevice* device, Draw&& draw)
{
    const float previous = device->GetGeometryScalarF();
    const bool change = !(previous == 1.0f);
    if (change) {
        const uint32_t words[2] = {qmgl::DL_SET_POINT_SIZE, qmgl::FloatWord(1.0f)};
        device->RecordStateCommandUnchecked(words, 2);
    }
    draw();
    if (change) {
        const uint32_t words[2] = {qmgl::DL_SET_POINT_SIZE, qmgl::FloatWord(previous)};
        device->RecordStateCommandUnchecked(words, 2);
    }
}

void RecordRainBlend(qmgl::CGraphicsDevice* device, uint32_t word)
{
    const uint32_t words[2] = {qmgl::MakeCommand(qmgl::DL_SET_BLEND_FUNCTION, kRainAllTargets), word};
    device->RecordStateCommand(words, 2);
}

void DrawIndexedInstances(qmgl::CGraphicsDevice* device, uint32_t topology, uint32_t indices, uint32_t instances)
{
    const uint32_t words[4] = {static_cast<uint32_t>(qmgl::DL_DRAW_INDEXED_INSTANCED) | topology << 16, 0, indices,
                               instances};
    device->RecordDrawCommand(words, 4);
}

// Quads of four indices per instance.
void DrawQuadInstances(qmgl::CGraphicsDevice* device, uint32_t instances)
{
    DrawIndexedInstances(device, kRainStripTopology, 4, instances);
}

// One-index cells of the state targets, a point per instance, at point size 1.
void DrawCellInstances(qmgl::CGraphicsDevice* device, qmgl::CVertexFormat* format, qmgl::CVertexBuffer* cell,
                       uint32_t stride, qmgl::CIndexBuffer* oneIndex, uint32_t instances)
{
    RecordRainBlend(device, kRainBlendWord);
    device->BindVertexFormat(format);
    device->BindVertexBuffer(0, cell, stride, 0);
    device->BindIndexBuffer(oneIndex);
    DrawAtPointSizeOne(device, [&] { DrawIndexedInstances(device, kRainPointTopology, 1, instances); });
}

}  // namespace

template <class Params, class Draw>
void ParticleRainContext::RunTechnique(int32_t technique, Params&& params, Draw&& draw)
{
    if (m_gpu == nullptr || m_gpu->device == nullptr || !m_shader->Begin())
        return;
    // Other shaders of the frame share these constant sets: all go again.
    m_shader->MarkAllConstantBuffersDirty();
    params();
    if (m_shader->BeginPass(technique)) {
        m_shader->ApplyParameters();
        draw(m_gpu->device);
        m_shader->EndPass();
    }
    m_shader->End();
}

bool ParticleRainContext::CanDraw() const
{
    return m_drops != nullptr && m_splashes != nullptr && m_shader != nullptr &&
           static_cast<int32_t>(m_count.current) != 0;
}

bool ParticleRainContext::UploadDropInstances()
{
    return m_gpu != nullptr && CopyIntoBuffer(m_gpu->dropInstances, GetCurrentDrops(),
                                              uint64_t{kRainDropCapacity} * kRainRecordBytes);
}

void ParticleRainContext::SetRippleVectors()
{
    const RainParameters& p = m_params;
    m_shader->rippleParam = Math::Vector4{p[11][3], m_constants.dtFrames, p[13][0], p[13][0]};
    m_shader->rippleParam2 = Math::Vector4{p[12][3], p[12][2], 0.0f, 0.0f};
    m_shader->rippleGenerateParam = Math::Vector4{p[12][0], p[12][1], m_random.NextFloat(), 0.0f};
}

void ParticleRainContext::SetCameraParameters()
{
    if (!m_hasCamera)
        return;
    m_shader->rainWorldToTexture = m_camera.matrix;
    m_shader->rainCameraValue = CameraValue(m_camera);
}

void ParticleRainContext::ResetRipples()
{
    if (m_noPacket == 0 || m_shader == nullptr)
        return;
    m_shader->UnbindRainResources();
    m_shader->ClearExclusiveMatrices();
    // The full-screen reset reads none of what earlier passes left bound.
    if (m_gpu != nullptr && m_gpu->device != nullptr) {
        for (uint32_t slot = kResetFirstUnboundSlot; slot <= kResetLastUnboundSlot; ++slot)
            m_gpu->device->SetStageTextureView(qmgl::kStagePixel, slot, nullptr);
    }
    RunTechnique(
        kTechniqueResetRipples, [] {},
        [](qmgl::CGraphicsDevice* device) {
            RecordRainBlend(device, kRainBlendWord);
            const uint32_t words[3] = {static_cast<uint32_t>(qmgl::DL_DRAW) | kRainStripTopology << 16, 0, 4};
            device->RecordDrawCommand(words, 3);
        });
    m_noPacket = 0;
}

void ParticleRainContext::WriteSplashState()
{
    const uint32_t c = GetSplashCapacity();
    if (!CanDraw() || c == 0)
        return;
    RunTechnique(
        kTechniqueWriteSplash,
        [&] {
            m_shader->lineWidth = m_params[6][0];
            m_shader->rainResource8 = RecordOf(m_gpu->splashTargets[0]);
            m_shader->rainResource9 = RecordOf(m_gpu->splashTargets[1]);
            const qmgl::S_TEXTURE* depth = m_renderer != nullptr ? RecordOf(m_renderer->GetDepthTarget()) : nullptr;
            m_shader->rainResource12 = depth;
            if (depth != nullptr && depth->width != 0 && depth->height != 0)
                m_shader->depthTextureSize = Math::Vector4{1.0f / depth->width, 1.0f / depth->height, 0.0f, 0.0f};
        },
        [&](qmgl::CGraphicsDevice* device) {
            RecordRainBlend(device, kRainBlendWord);
            CopyIntoBuffer(m_gpu->splashPoints, GetCurrentSplashes(), uint64_t{kRainSplashCapacity} * kRainRecordBytes);
            device->BindVertexFormat(m_gpu->splashPointFormat);
            device->BindVertexBuffer(0, m_gpu->splashPoints, kRainRecordBytes, 0);
            DrawAtPointSizeOne(device, [&] {
                const uint32_t words[3] = {static_cast<uint32_t>(qmgl::DL_DRAW) | kRainPointTopology << 16, 0, c};
                device->RecordDrawCommand(words, 3);
            });
        });
}

void ParticleRainContext::SpreadSplashState()
{
    const uint32_t s = GetSplashesSpawned();
    if (!CanDraw() || s == 0)
        return;
    RunTechnique(
        kTechniqueSpreadSplash,
        [&] {
            const float density = m_params[11][1];
            m_shader->splashDensity = 2.0f * density * density;
            m_shader->rainResource8 = RecordOf(m_gpu->splashTargets[1]);
        },
        [&](qmgl::CGraphicsDevice* device) {
            DrawCellInstances(device, m_gpu->splashCellFormat, m_gpu->splashCell, 16, m_gpu->oneIndex, s);
        });
}

void ParticleRainContext::ResolveSplashState()
{
    const uint32_t s = GetSplashesSpawned();
    if (!CanDraw() || s == 0)
        return;
    RunTechnique(
        kTechniqueResolveSplash, [&] { m_shader->rainResource8 = RecordOf(m_gpu->splashTargets[2]); },
        [&](qmgl::CGraphicsDevice* device) {
            DrawCellInstances(device, m_gpu->splashCellFormat, m_gpu->splashCell, 16, m_gpu->oneIndex, s);
        });
}

void ParticleRainContext::AgeRipples()
{
    if (!CanDraw() || GetSplashCapacity() == 0)
        return;
    RunTechnique(
        kTechniqueAgeRipples,
        [&] {
            const RainParameters& p = m_params;
            m_shader->rippleParam = Math::Vector4{p[11][3], m_constants.dtFrames, p[13][0], p[13][0]};
            m_shader->rainResource11 = RecordOf(m_gpu->rippleTargets[1]);
        },
        [&](qmgl::CGraphicsDevice* device) {
            DrawCellInstances(device, m_gpu->rippleFormat, m_gpu->rippleCell, 4, m_gpu->oneIndex, kRippleCells);
        });
}

void ParticleRainContext::SpawnRipples()
{
    const uint32_t s = GetSplashesSpawned();
    if (!CanDraw() || s == 0)
        return;
    RunTechnique(
        kTechniqueSpawnRipples,
        [&] {
            SetRippleVectors();
            m_shader->rainResource8 = RecordOf(m_gpu->splashTargets[2]);
            m_shader->rainTexture129 = RecordOf(m_gpu->noise);
            m_shader->rainResource11 = RecordOf(m_gpu->rippleTargets[1]);
        },
        [&](qmgl::CGraphicsDevice* device) {
            DrawCellInstances(device, m_gpu->rippleFormat, m_gpu->rippleCell, 4, m_gpu->oneIndex, s);
        });
    m_shader->rainTexture129 = nullptr;
}

void ParticleRainContext::DrawSplashes()
{
    const uint32_t c = GetSplashCapacity();
    if (m_splashFlag == 0 || c == 0)
        return;
    RunTechnique(
        kTechniqueSplashes,
        [&] {
            m_shader->splashConstantColor = Vec(m_params, 7);
            m_shader->splashMaterialColor = Vec(m_params, 8);
            m_shader->splashDistanceFade = Vec(m_params, 9);
            m_shader->lineWidth = m_params[6][0];
            m_shader->splashLife = m_params[11][0];
            m_shader->rainResource8 = RecordOf(m_gpu->splashTargets[0]);
            m_shader->rainResource9 = RecordOf(m_gpu->splashTargets[1]);
            SetCameraParameters();
            m_shader->rainTexture128 = ParticleTexture(m_textureSet, 2, m_renderer);
        },
        [&](qmgl::CGraphicsDevice* device) {
            RecordRainBlend(device, kRainBlendWord);
            CopyIntoBuffer(m_gpu->splashQuads, GetCurrentSplashes(), uint64_t{kRainSplashCapacity} * kRainRecordBytes);
            device->BindVertexFormat(m_gpu->splashQuadFormat);
            device->BindInstanceBuffer(0, m_gpu->splashQuads, kRainRecordBytes, 0);
            device->BindVertexBuffer(1, m_gpu->splashStream, 4, 0);
            device->BindIndexBuffer(m_gpu->quadIndices);
            DrawQuadInstances(device, c);
        });
}

uint32_t ParticleRainContext::DrawDrops()
{
    if (!CanDraw())
        return 0;
    DrawSplashes();
    const uint32_t d = GetDropsToDraw();
    if (d > 0) {
        RunTechnique(
            kTechniqueDrops,
            [&] {
                m_shader->rainMaterialColor = Vec(m_params, 1);
                m_shader->rainConstantColor = Vec(m_params, 0);
                m_shader->lineWidth = m_params[6][0];
                SetCameraParameters();
                m_hasCamera = false;
                m_shader->rainTexture128 = ParticleTexture(m_textureSet, 1, m_renderer);
            },
            [&](qmgl::CGraphicsDevice* device) {
                RecordRainBlend(device, kRainBlendWord);
                UploadDropInstances();
                device->BindVertexFormat(m_gpu->dropFormat);
                device->BindInstanceBuffer(0, m_gpu->dropInstances, kRainRecordBytes, 0);
                device->BindVertexBuffer(1, m_gpu->dropStream, 4, 0);
                device->BindIndexBuffer(m_gpu->quadIndices);
                DrawQuadInstances(device, d);
            });
    }
    // The next packet brings the set again.
    m_textureSet = nullptr;
    return d;
}

void ParticleRainContext::DrawRipples()
{
    if (m_gpu == nullptr || m_shader == nullptr || m_splashFlag == 0)
        return;
    // The jobs may still run: their slice results are not read here.
    if (m_startedSplashCapacity == 0)
        return;
    RunTechnique(
        kTechniqueRipples,
        [&] {
            SetRippleVectors();
            m_shader->rainTexture128 = SetEntry(m_textureSet, 3);
            m_shader->rainResource8 = RecordOf(m_gpu->rippleTargets[0]);
            m_shader->rainResource9 = RecordOf(m_gpu->rippleTargets[1]);
        },
        [&](qmgl::CGraphicsDevice* device) {
            RecordRainBlend(device, kRippleBlendWord);
            device->BindVertexFormat(m_gpu->rippleFormat);
            device->BindVertexBuffer(0, m_gpu->rippleQuad, 4, 0);
            device->BindIndexBuffer(m_gpu->quadIndices);
            DrawQuadInstances(device, kRippleCells);
        });
    m_shader->rainTexture128 = nullptr;
}

qmgl::CTexture* ParticleRainContext::GetSplashTarget(int32_t i) const
{
    return m_gpu != nullptr && i >= 0 && i < 3 ? m_gpu->splashTargets[i] : nullptr;
}

qmgl::CTexture* ParticleRainContext::GetRippleTarget(int32_t i) const
{
    return m_gpu != nullptr && i >= 0 && i < 2 ? m_gpu->rippleTargets[i] : nullptr;
}

}  // namespace Game::Environment

// The particle rain context: packet, count transition and job dispatch
// (particle_rain_context.h). The passes are in particle_rain_drawing.cpp.
#include "game/environment/particle_rain_context.h"

#include <cmath>
#include <cstring>
#include <new>

#include "game/environment/particle_rain_gpu.h"
#include "game/environment/weather_state.h"
#include "graphics/frame/render_frame.h"
#include "graphics/renderer.h"
#include "graphics/shader/classes/mirror_rain_tear_shaders.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/device/graphics_device.h"
#include "system/memory/arenas.h"

namespace Game::Environment {
namespace {

constexpr float kRainFramesPerSecond = 30.0f;
constexpr float kRainCentreEpsilon = 1.1920929e-05f;
constexpr uint32_t kExclusiveBufferBytes = kRainExclusiveCapacity * kExclusiveRecordSize;

template <class T>
T* AllocateZeroed(qmgl::IMemoryAllocator* arena, uint64_t count)
{
    if (arena == nullptr)
        return nullptr;
    void* memory = arena->AllocateAligned(count * sizeof(T), 16, &qmgl::kDefaultTag);
    if (memory != nullptr)
        std::memset(memory, 0, count * sizeof(T));
    return static_cast<T*>(memory);
}

void FreeTo(qmgl::IMemoryAllocator* arena, void* memory)
{
    if (arena != nullptr && memory != nullptr)
        arena->Free(memory);
}

// The drop count a packet asks for, bounded to the drops there are room for:
// the count words come from scripts unbounded, and a float past int32 range
// would make the later integer conversions undefined. NaN and negatives are 0.
float BoundedDropTarget(float requested)
{
    constexpr float kMostDrops = static_cast<float>(kRainDropCapacity);
    if (!(requested > 0.0f))
        return 0.0f;
    return requested < kMostDrops ? requested : kMostDrops;
}

uint32_t CountWord(const RainParameters& p, int vector, int component)
{
    uint32_t w;
    std::memcpy(&w, &p[vector][component], sizeof w);
    return w;
}

}  // namespace

ParticleRainContext::ParticleRainContext()
{
    for (qmx::task::S_TASK& job : m_jobs)
        job = qmx::task::S_TASK{};
    std::memcpy(m_params, GetDefaultRainParameters(), sizeof m_params);
    // One seed spreads over the slices; the last one takes the previous
    // state's upper half alone.
    uint32_t state = qmx::math::Lcg::Step(DrawRainSeed());
    for (uint32_t i = 0; i < kRainMaxDropSlices; ++i) {
        m_slices[i].random = state;
        state = qmx::math::Lcg::Step(state >> 16);
    }
    m_slices[kRainMaxDropSlices].random = m_slices[kRainMaxDropSlices - 1].random >> 16;
}

ParticleRainContext::~ParticleRainContext()
{
    WaitSimulationNow();
    m_tasks.Release();
    // The dispatcher may still be replaying lists that bind the buffers
    // released below: they are waited for first.
    if (m_gpu != nullptr && m_renderer != nullptr && m_renderer->GetDevice() != nullptr)
        m_renderer->GetDevice()->WaitForDisplayLists();
    if (m_gpu != nullptr) {
        m_gpu->Release();
        m_gpu->~RainGpuObjects();
        FreeTo(System::get_effect_allocator(), m_gpu);
    }
    m_gpu = nullptr;
    qmgl::IMemoryAllocator* graphics = System::get_graphics_allocator();
    qmgl::IMemoryAllocator* effect = System::get_effect_allocator();
    FreeTo(graphics, m_exclusive);
    FreeTo(effect, m_splashes);
    FreeTo(effect, m_drops);
}

bool ParticleRainContext::Initialize(Graphics::Renderer* renderer, qmgl::CEngineContext* engine)
{
    if (engine != nullptr)
        CreateParticleTaskManager(&m_tasks, engine);
    return Prepare(renderer);
}

bool ParticleRainContext::Initialize(Graphics::Renderer* renderer, qmgl::CEngineContext* engine,
                                     uint32_t processorCount)
{
    if (engine != nullptr)
        m_tasks.Create(engine, processorCount);
    return Prepare(renderer);
}

bool ParticleRainContext::Prepare(Graphics::Renderer* renderer)
{
    m_renderer = renderer;
    m_constants = RainSimConstants{};
    m_shader = nullptr;
    ComputeRainConstants(m_params, 0.0f, &m_constants);
    m_exclusive = AllocateZeroed<float>(System::get_graphics_allocator(), kExclusiveBufferBytes / sizeof(float));
    m_drops = AllocateZeroed<RainDrop>(System::get_effect_allocator(), uint64_t{3} * kRainDropCapacity);
    m_splashes = AllocateZeroed<RainSplash>(System::get_effect_allocator(), uint64_t{3} * kRainSplashCapacity);
    if (m_exclusive == nullptr || m_drops == nullptr || m_splashes == nullptr)
        return false;
    for (uint32_t i = 0; i < 3 * kRainDropCapacity; ++i)
        FillDrop(m_random, m_constants, &m_drops[i]);
    for (uint32_t i = 0; i < 3 * kRainSplashCapacity; ++i)
        m_splashes[i].f[kSplashAge] = -1.0f;
    if (renderer != nullptr && renderer->GetDevice() != nullptr) {
        if (void* memory = AllocateZeroed<uint8_t>(System::get_effect_allocator(), sizeof(RainGpuObjects))) {
            m_gpu = ::new (memory) RainGpuObjects();
            m_gpu->Create(renderer->GetDevice());
        }
    }
    if (m_gpu != nullptr)
        m_gpu->MakeNoise(m_random);
    m_hasCamera = false;
    m_textureSet = nullptr;
    m_results[0] = RainSliceResult{};
    m_ready = 1;
    return true;
}

void ParticleRainContext::SetShader(qmgl::CShader* shader)
{
    m_shader = dynamic_cast<Graphics::CTarq5RainShader*>(shader);
}

void ParticleRainContext::SetExclusiveRecords(const void* records, uint32_t count)
{
    if (records == nullptr || count == 0 || m_exclusive == nullptr)
        return;
    // A longer list is cut to what the buffer holds.
    if (count > kRainExclusiveCapacity)
        count = kRainExclusiveCapacity;
    std::memcpy(m_exclusive, records, uint64_t{count} * kExclusiveRecordSize);
    m_constants.exclusiveCount = count;
    if (m_shader == nullptr)
        return;
    m_shader->ClearExclusiveMatrices();
    for (uint32_t i = 0; i < count; ++i) {
        Math::Matrix44 m;
        std::memcpy(static_cast<void*>(&m), m_exclusive + uint64_t{i} * 16, sizeof m);
        if (!m_shader->AddExclusiveMatrix(m))
            break;
    }
}

void ParticleRainContext::ApplyPacket(const WeatherPacket* packet)
{
    static const WeatherPacket kEmpty{};
    m_noPacket = packet == nullptr ? 1 : m_noPacket;
    if (packet == nullptr)
        packet = &kEmpty;
    // A packet without records keeps the previous ones in force.
    SetExclusiveRecords(packet->exclusiveRecords, packet->exclusiveCount);
    m_count.target = std::floor(BoundedDropTarget(packet->dropCount));
    m_count.framesLeft = packet->countTransitionFrames;
    m_textureSet = packet->textureSet;
    std::memcpy(m_params, packet->params, sizeof m_params);
    m_splashFlag = packet->splashEnabled;
}

bool ParticleRainContext::SetDropCount(uint32_t count, float frames)
{
    m_count.target = BoundedDropTarget(static_cast<float>(count));
    m_count.framesLeft = frames;
    return true;
}

void ParticleRainContext::SetParameters(const RainParameters& params) { std::memcpy(m_params, params, sizeof m_params); }

void ParticleRainContext::SetCameraRecord(const Graphics::RainCameraRecord& record)
{
    m_camera = record;
    m_hasCamera = true;
}

void ParticleRainContext::WaitSimulationNow()
{
    if (!m_pending)
        return;
    m_pending = false;
    ++m_waitCount;
    if (m_tasks.Get() != nullptr)
        m_tasks.WaitAll();
}

void ParticleRainContext::WaitSimulation()
{
    if (m_drops == nullptr || m_splashes == nullptr || m_shader == nullptr ||
        static_cast<int32_t>(m_count.current) == 0)
        return;
    WaitSimulationNow();
}

void ParticleRainContext::Dispatch(Graphics::RenderFrame* frame)
{
    if (frame == nullptr)
        return;
    DispatchStep(frame->GetTimeStep(), frame->mainCamera.eye, frame->mainCamera.target);
}

void ParticleRainContext::DispatchStep(float dtSeconds, const Math::Vector4& eye, const Math::Vector4& target)
{
    m_jobCount = 0;
    const float dtFrames = dtSeconds * kRainFramesPerSecond;
    m_count.Step(dtFrames);
    if (static_cast<int32_t>(m_count.current) == 0 || m_drops == nullptr || m_splashes == nullptr)
        return;
    // Nothing the jobs read is written before every earlier job is done.
    WaitSimulationNow();
    m_bufferIndex = (m_bufferIndex + 1) % 3;
    ComputeRainConstants(m_params, dtFrames, &m_constants);
    const float range = m_constants.range;
    const int32_t centreMode = static_cast<int32_t>(CountWord(m_params, 6, 1));
    if (centreMode == 0) {
        float d[3] = {target.x - eye.x, target.y - eye.y, target.z - eye.z};
        const float lengthSquared = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        if (lengthSquared >= kRainCentreEpsilon) {
            const float inverse = 1.0f / std::sqrt(lengthSquared);
            d[0] *= inverse;
            d[1] *= inverse;
            d[2] *= inverse;
        }
        const float reach = range * 0.5f;
        m_constants.centre = Math::Vector4{eye.x + d[0] * reach, eye.y + d[1] * reach, eye.z + d[2] * reach,
                                           eye.w + (target.w - eye.w) * reach};
    } else if (centreMode == 1) {
        m_constants.centre = target;
    }
    m_constants.eye = eye;
    m_constants.target = target;
    StartJobs();
}

void ParticleRainContext::StartJobs()
{
    for (RainSliceResult& r : m_results)
        r = RainSliceResult{};
    const uint32_t previous = (m_bufferIndex + 2) % 3;
    RainDrop* dropsIn = m_drops + uint64_t{previous} * kRainDropCapacity;
    RainDrop* dropsOut = m_drops + uint64_t{m_bufferIndex} * kRainDropCapacity;
    // A job takes all exclusive records up to 256, the first 256 up to 511,
    // none from 512 on (the binding has one entry left).
    const uint32_t exclusive = m_constants.exclusiveCount;
    const uint32_t jobExclusive = exclusive < 2 * kRainJobExclusiveRecords
                                      ? (exclusive < kRainJobExclusiveRecords ? exclusive : kRainJobExclusiveRecords)
                                      : 0;
    uint32_t remaining = static_cast<uint32_t>(static_cast<int32_t>(m_count.current));
    uint32_t slices = (remaining + kRainSliceDrops - 1) / kRainSliceDrops;
    if (slices > kRainMaxDropSlices)
        slices = kRainMaxDropSlices;
    for (uint32_t j = 0; j < slices; ++j) {
        const uint32_t count = remaining < kRainSliceDrops ? remaining : kRainSliceDrops;
        remaining -= count;
        m_slices[j].dropCount = static_cast<int32_t>(count);
        m_slices[j].splashCapacity = 0;
        m_slices[j].splashSpawnCount = 0;
        qmx::task::S_TASK* job = &m_jobs[j];
        InitRainJob(job);
        AddRainJobInput(job, &m_slices[j], sizeof(RainSliceState), kRainTagSlice);
        AddRainJobInput(job, dropsIn + uint64_t{j} * kRainSliceDrops, uint64_t{count} * kRainRecordBytes,
                        kRainTagDrops);
        AddRainJobInput(job, m_exclusive, uint64_t{jobExclusive} * kExclusiveRecordSize, kRainTagExclusive);
        AddRainJobOutput(job, &m_results[j], sizeof(RainSliceResult), kRainTagSlice);
        AddRainJobOutput(job, dropsOut + uint64_t{j} * kRainSliceDrops, uint64_t{count} * kRainRecordBytes,
                         kRainTagOutput);
        AddRainJobConstant(job, &m_constants, sizeof m_constants, kRainTagConstants);
    }
    const uint32_t k = slices;
    m_slices[k].dropCount = 0;
    m_slices[k].splashCapacity = static_cast<int32_t>(kRainSplashCapacity);
    m_slices[k].splashSpawnCount = m_constants.dtFrames > 0.0f ? static_cast<int32_t>(CountWord(m_params, 11, 2)) : 0;
    qmx::task::S_TASK* job = &m_jobs[k];
    InitRainJob(job);
    AddRainJobInput(job, &m_slices[k], sizeof(RainSliceState), kRainTagSlice);
    AddRainJobInput(job, m_splashes + uint64_t{(m_bufferIndex + 2) % 3} * kRainSplashCapacity,
                    uint64_t{kRainSplashCapacity} * kRainRecordBytes, kRainTagSplashes);
    AddRainJobInput(job, m_exclusive, uint64_t{jobExclusive} * kExclusiveRecordSize, kRainTagExclusive);
    AddRainJobOutput(job, &m_results[k], sizeof(RainSliceResult), kRainTagSlice);
    AddRainJobOutput(job, m_splashes + uint64_t{m_bufferIndex} * kRainSplashCapacity,
                     uint64_t{kRainSplashCapacity} * kRainRecordBytes, kRainTagOutput);
    AddRainJobConstant(job, &m_constants, sizeof m_constants, kRainTagConstants);
    m_jobCount = k + 1;
    m_startedSplashCapacity = kRainSplashCapacity;
    m_batch.Prepare(m_jobs, m_jobCount);
    m_pending = true;
    if (m_runInline || m_tasks.Get() == nullptr || !m_tasks.RunBatch(&m_batch))
        qmx::task::RunBatchInline(&m_batch);
}

const RainDrop* ParticleRainContext::GetCurrentDrops() const
{
    return m_drops != nullptr ? m_drops + uint64_t{m_bufferIndex} * kRainDropCapacity : nullptr;
}

const RainSplash* ParticleRainContext::GetCurrentSplashes() const
{
    return m_splashes != nullptr ? m_splashes + uint64_t{m_bufferIndex} * kRainSplashCapacity : nullptr;
}

uint32_t ParticleRainContext::GetDropsToDraw() const
{
    uint32_t total = 0;
    for (const RainSliceResult& r : m_results)
        total += static_cast<uint32_t>(r.dropsWritten);
    return total;
}

uint32_t ParticleRainContext::GetSplashCapacity() const
{
    uint32_t total = 0;
    for (const RainSliceResult& r : m_results)
        total += static_cast<uint32_t>(r.splashCapacity);
    return total;
}

uint32_t ParticleRainContext::GetSplashesSpawned() const
{
    uint32_t total = 0;
    for (const RainSliceResult& r : m_results)
        total += static_cast<uint32_t>(r.splashesSpawned);
    return total;
}

}  // namespace Game::Environment

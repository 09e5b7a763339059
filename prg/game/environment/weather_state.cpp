#include "game/environment/weather_state.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <new>

#include "graphics/frame/render_frame.h"
#include "qmgl/core/allocation_tag.h"
#include "system/memory/arenas.h"
#include "system/resource/particle_rain_render_resource.h"
#include "system/resource/resource_setup_queue.h"

namespace Game::Environment {
namespace {

constexpr float Bits(uint32_t value) { return std::bit_cast<float>(value); }

// Where the three integer words sit: {vector, component}.
constexpr int32_t kRainCountVector = 5, kRainCountComponent = 3;
constexpr int32_t kSplashCountVector = 11, kSplashCountComponent = 2;
constexpr int32_t kRainCenterVector = 6, kRainCenterComponent = 1;

constexpr RainParameters kDefaultParameters = {
    {0.5f, 0.5f, 0.5f, 1.0f},             // rain ambient colour
    {0.9f, 1.1f, 1.3f, 1.0f},             // rain diffuse colour
    {0.0f, 0.0f, 0.0f, 0.0f},             // rain direction, Euler degrees
    {0.05f, 0.3f, 1500.0f, 1.0f},         // alpha min, max, range, wind
    {2.5f, 0.0f, 0.2f, 16.0f},            // random, -, -, length min
    {100.0f, 30.0f, 40.0f, Bits(512)},    // length max, speed min, max, count
    {0.005f, Bits(0), 0.0f, 0.0f},        // width, centre mode
    {0.4f, 0.4f, 0.4f, 1.0f},             // splash ambient colour
    {0.2f, 0.225f, 0.25f, 1.0f},          // splash diffuse colour
    {150.0f, 500.0f, 0.0f, 0.0f},         // splash near, far
    {1.0f, 1.5f, 6.0f, 14.0f},            // splash alpha min, max, size min, max
    {4.0f, 200.0f, Bits(32), 20.0f},      // splash life, density, count; ripple life
    {2.0f, 2.5f, 1.0f, 5.0f},             // ripple size min, max, alpha, fade-out frame
    {10.0f, 0.0f, 0.0f, 0.0f},            // ripple fade-out scale
};

// The global holder: the record and the allocator it came from.
std::atomic<WeatherState*> g_state{nullptr};
qmgl::IMemoryAllocator* g_stateAllocator = nullptr;

void CopyVector(float (&to)[4], const float from[4]) { std::memcpy(to, from, sizeof to); }

}  // namespace

const RainParameters& GetDefaultRainParameters() { return kDefaultParameters; }

WeatherState::WeatherState()
{
    std::memcpy(m_params, kDefaultParameters, sizeof m_params);
    if (System::ResourceSetupQueue::GetInstance() == nullptr)
        return;
    System::ParticleRainRenderResource* resource = System::NewResource<System::ParticleRainRenderResource>();
    if (resource == nullptr)
        return;
    // The new resource's own reference becomes ours; the queue takes one of
    // its own for the set-up.
    System::ResourceSetupQueue::PushGraphicsSetup(resource);
    m_renderResource = resource;
}

WeatherState::~WeatherState()
{
    if (m_renderResource != nullptr)
        qmgl::CSafeResource::Release(m_renderResource);
}

void WeatherState::Reset()
{
    m_textureSet = nullptr;
    m_exclusiveRecords = nullptr;
    m_exclusiveCount = 0;
    m_countTransitionFrames = 0.0f;
    m_rainEnabled = 0;
    m_splashEnabled = 0;
    std::memcpy(m_params, kDefaultParameters, sizeof m_params);
}

void WeatherState::SetRainEnabled(bool enabled)
{
    m_rainEnabled = enabled ? 1 : 0;
    m_splashEnabled = m_rainEnabled;
}

void WeatherState::SetExclusiveRecords(const void* records, uint32_t count)
{
    m_exclusiveRecords = records;
    m_exclusiveCount = count;
}

uint32_t WeatherState::GetRainCount() const
{
    return std::bit_cast<uint32_t>(m_params[kRainCountVector][kRainCountComponent]);
}

uint32_t WeatherState::GetSplashCount() const
{
    return std::bit_cast<uint32_t>(m_params[kSplashCountVector][kSplashCountComponent]);
}

int32_t WeatherState::GetRainCenter() const
{
    return std::bit_cast<int32_t>(m_params[kRainCenterVector][kRainCenterComponent]);
}

WeatherPacket* WeatherState::BuildRenderPacket(Graphics::RenderFrame* frame)
{
    if (frame == nullptr)
        return nullptr;
    void* memory = frame->GetAllocator().AllocateAligned(sizeof(WeatherPacket), alignof(WeatherPacket),
                                                         &qmgl::kDefaultTag);
    if (memory == nullptr) {
        frame->rainState = nullptr;
        return nullptr;
    }
    std::memset(memory, 0, sizeof(WeatherPacket));
    auto* packet = ::new (memory) WeatherPacket{};
    CopyParameters(packet);
    if (m_rainEnabled != 0) {
        packet->dropCount = static_cast<float>(GetRainCount());
        packet->countTransitionFrames = m_countTransitionFrames;
    }
    packet->splashEnabled = m_splashEnabled;
    packet->textureSet = m_textureSet;
    m_textureSet = nullptr;
    frame->rainState = packet;
    return packet;
}

void WeatherState::CopyParameters(WeatherPacket* packet) const
{
    if (packet == nullptr || m_rainEnabled == 0)
        return;
    std::memcpy(packet->params, m_params, sizeof m_params);
    packet->exclusiveRecords = m_exclusiveRecords;
    packet->exclusiveCount = m_exclusiveCount;
}

void WeatherState::SetRainAmbientColor(const float color[4]) { CopyVector(m_params[0], color); }
void WeatherState::SetRainDiffuseColor(const float color[4]) { CopyVector(m_params[1], color); }
void WeatherState::SetRainDirection(const float angles[4]) { CopyVector(m_params[2], angles); }

void WeatherState::SetRainAlpha(float min, float max)
{
    m_params[3][0] = min;
    m_params[3][1] = max;
}

void WeatherState::SetRainRange(float range) { m_params[3][2] = range; }
void WeatherState::SetRainWind(float wind) { m_params[3][3] = wind; }
void WeatherState::SetRainRandom(float degrees) { m_params[4][0] = degrees; }
void WeatherState::SetRainWidth(float width) { m_params[6][0] = width; }

void WeatherState::SetRainLength(float min, float max)
{
    m_params[4][3] = min;
    m_params[5][0] = max;
}

void WeatherState::SetRainSpeed(float min, float max)
{
    m_params[5][1] = min;
    m_params[5][2] = max;
}

bool WeatherState::SetRainCount(uint32_t count, float transitionFrames)
{
    m_params[kRainCountVector][kRainCountComponent] = Bits(std::min(count, kMaxRainCount));
    m_countTransitionFrames = transitionFrames;
    return true;
}

void WeatherState::SetRainCenter(int32_t mode)
{
    m_params[kRainCenterVector][kRainCenterComponent] = std::bit_cast<float>(mode);
}

void WeatherState::SetSplashAmbientColor(const float color[4]) { CopyVector(m_params[7], color); }
void WeatherState::SetSplashDiffuseColor(const float color[4]) { CopyVector(m_params[8], color); }
void WeatherState::SetSplashDistance(const float distance[4]) { CopyVector(m_params[9], distance); }

void WeatherState::SetSplashAlpha(float min, float max)
{
    m_params[10][0] = min;
    m_params[10][1] = max;
}

void WeatherState::SetSplashSize(float min, float max)
{
    m_params[10][2] = min;
    m_params[10][3] = max;
}

void WeatherState::SetSplashLife(float life) { m_params[11][0] = life; }
void WeatherState::SetSplashDensity(float density) { m_params[11][1] = density; }

void WeatherState::SetSplashCount(uint32_t count)
{
    m_params[kSplashCountVector][kSplashCountComponent] = Bits(count);
}

void SplashSave::Save()
{
    WeatherState* state = GetWeatherState();
    if (state == nullptr)
        return;
    Restore();
    value = state->IsSplashEnabled() ? 1 : 0;
    saved = 1;
    state->SetSplashEnabled(false);
}

void SplashSave::Restore()
{
    WeatherState* state = GetWeatherState();
    if (state == nullptr || saved == 0)
        return;
    state->SetSplashEnabled(value != 0);
    saved = 0;
}

void CreateWeatherState(qmgl::IMemoryAllocator* allocator)
{
    DestroyWeatherState();
    if (allocator == nullptr)
        allocator = System::get_effect_allocator();
    if (allocator == nullptr)
        return;
    void* memory = allocator->AllocateAligned(sizeof(WeatherState), alignof(WeatherState), &qmgl::kDefaultTag);
    if (memory == nullptr)
        return;
    auto* state = ::new (memory) WeatherState();
    g_stateAllocator = allocator;
    g_state.store(state, std::memory_order_release);
}

void DestroyWeatherState()
{
    WeatherState* state = g_state.exchange(nullptr, std::memory_order_acq_rel);
    if (state == nullptr)
        return;
    qmgl::IMemoryAllocator* allocator = g_stateAllocator;
    g_stateAllocator = nullptr;
    state->~WeatherState();
    allocator->Free(state);
}

WeatherState* GetWeatherState() { return g_state.load(std::memory_order_acquire); }

}  // namespace Game::Environment

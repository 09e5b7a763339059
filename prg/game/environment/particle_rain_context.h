// Game::Environment::ParticleRainContext: the falling rain. Up to 8192 drops
// live in a box of side rain_range that follows the camera, and a pool of
// 256 splash records is reborn at random screen positions. The drops and
// splashes advance in jobs of 256 on the particle task manager, one frame
// ahead of their drawing: each frame the render thread applies the weather
// packet, waits for last frame's jobs, draws what they produced, and
// dispatches the next frame's jobs. Buffers rotate three ways: the jobs
// read buffer (index + 2) mod 3 and write buffer index.
//
// The context is the renderer's rain renderer; its render resource makes
// it (through the hooks the application installs). Without a task manager (or when asked) the jobs run inline on the
// calling thread, in slice order, with the same results.
//
// Thread rules: render thread for every operation; the jobs on the task
// workers read the constants, slice states and previous buffers and write
// their own slice result and output range only.
#pragma once
#include <cstdint>

#include "game/environment/particle_task_manager.h"
#include "game/environment/particle_rain_sim.h"
#include "graphics/frame/rain_renderer.h"
#include "qmx/task/task.h"
#include "system/resource/particle_rain_simulation_base.h"

namespace qmgl {
class CEngineContext;
class CTextureSet;
}  // namespace qmgl

namespace Graphics {
class CTarq5RainShader;
class Renderer;
}  // namespace Graphics

namespace Game::Environment {

struct WeatherPacket;
struct RainGpuObjects;

class ParticleRainContext final : public Graphics::RainRenderer, public System::ParticleRainSimulationBase {
public:
    // Slice random states from one seed, parameters from the default table.
    ParticleRainContext();
    ~ParticleRainContext() override;
    ParticleRainContext(const ParticleRainContext&) = delete;
    ParticleRainContext& operator=(const ParticleRainContext&) = delete;

    // The task manager (jobs run inline without one), the buffers and the
    // initial fill; false when the buffers cannot be had.
    bool Initialize(Graphics::Renderer* renderer, qmgl::CEngineContext* engine);
    // The same with the task pool sized for `processorCount` processors.
    bool Initialize(Graphics::Renderer* renderer, qmgl::CEngineContext* engine, uint32_t processorCount);
    bool IsInitialized() const { return m_drops != nullptr; }
    Graphics::Renderer* GetRenderer() const { return m_renderer; }

    // The frame's packet; null applies an empty one and marks the frame.
    void ApplyPacket(const WeatherPacket* packet);
    void SetRainShader(Graphics::CTarq5RainShader* shader) { m_shader = shader; }
    Graphics::CTarq5RainShader* GetRainShader() const { return m_shader; }
    // Advances the count transition by dtSeconds and starts this frame's
    // jobs around the camera (eye, target).
    void DispatchStep(float dtSeconds, const Math::Vector4& eye, const Math::Vector4& target);
    void WaitSimulationNow();
    // Jobs on the calling thread even with a task manager.
    void SetRunInline(bool inlineJobs) { m_runInline = inlineJobs; }

    // Rarely used setters of the same state the packet brings.
    void SetTextureSet(qmgl::CTextureSet* set) { m_textureSet = set; }
    bool SetDropCount(uint32_t count, float frames);
    void SetParameters(const RainParameters& params);
    void SetSplashFlag(bool enabled) { m_splashFlag = enabled ? 1 : 0; }
    void SetExclusiveRecords(const void* records, uint32_t count);

    // Graphics::RainRenderer.
    void SetShader(qmgl::CShader* shader) override;
    void ApplyState(const void* state) override { ApplyPacket(static_cast<const WeatherPacket*>(state)); }
    void WaitSimulation() override;
    void ResetRipples() override;
    void WriteSplashState() override;
    void SpreadSplashState() override;
    void ResolveSplashState() override;
    void AgeRipples() override;
    void SpawnRipples() override;
    uint32_t DrawDrops() override;
    void DrawRipples() override;
    void SetCameraRecord(const Graphics::RainCameraRecord& record) override;
    void Dispatch(Graphics::RenderFrame* frame) override;
    qmgl::CTexture* GetSplashTarget(int32_t i) const override;
    qmgl::CTexture* GetRippleTarget(int32_t i) const override;

    // What the jobs and the passes see.
    const RainSimConstants& GetConstants() const { return m_constants; }
    const TransitionValue& GetDropCount() const { return m_count; }
    const RainParameters& GetParameters() const { return m_params; }
    const RainSliceState& GetSliceState(uint32_t i) const { return m_slices[i]; }
    const RainSliceResult& GetSliceResult(uint32_t i) const { return m_results[i]; }
    const qmx::task::S_TASK& GetJob(uint32_t i) const { return m_jobs[i]; }
    // Jobs started by the last dispatch.
    uint32_t GetJobCount() const { return m_jobCount; }
    // Waits that actually blocked on jobs (0 for a wait with nothing started).
    uint32_t GetWaitCount() const { return m_waitCount; }
    uint32_t GetExclusiveCount() const { return m_constants.exclusiveCount; }
    const float* GetExclusiveRecords() const { return m_exclusive; }
    // The buffer the last jobs wrote (the one the passes draw).
    const RainDrop* GetCurrentDrops() const;
    const RainSplash* GetCurrentSplashes() const;
    uint32_t GetBufferIndex() const { return m_bufferIndex; }
    // D, C and S of the last finished jobs.
    uint32_t GetDropsToDraw() const;
    uint32_t GetSplashCapacity() const;
    uint32_t GetSplashesSpawned() const;
    bool HasNoPacket() const { return m_noPacket != 0; }
    bool GetSplashFlag() const { return m_splashFlag != 0; }
    qmgl::CTextureSet* GetTextureSet() const { return m_textureSet; }
    const Graphics::RainCameraRecord* GetCameraRecord() const { return m_hasCamera ? &m_camera : nullptr; }

    // The drop pass's copy of the current drops into the instance buffer;
    // false without one.
    bool UploadDropInstances();
    const RainGpuObjects* GetGpuObjects() const { return m_gpu; }

private:
    bool Prepare(Graphics::Renderer* renderer);
    // One technique of the rain shader: begin, parameters, the technique,
    // the draw, end; nothing when a begin fails.
    template <class Params, class Draw>
    void RunTechnique(int32_t technique, Params&& params, Draw&& draw);
    void SetRippleVectors();
    // The camera record's matrix and value, when a record is set.
    void SetCameraParameters();
    void DrawSplashes();
    void StartJobs();
    bool CanDraw() const;

    ParticleTaskManager m_tasks;
    RainGpuObjects* m_gpu = nullptr;
    Graphics::Renderer* m_renderer = nullptr;
    RainDrop* m_drops = nullptr;        // three buffers of 8192
    RainSplash* m_splashes = nullptr;   // three buffers of 256
    float* m_exclusive = nullptr;       // 1024 records of 16 floats
    RainSimConstants m_constants{};
    qmx::task::S_TASK m_jobs[kRainJobCount];
    qmx::task::S_TASK_BATCH m_batch;
    RainSliceState m_slices[kRainJobCount]{};
    RainSliceResult m_results[kRainJobCount]{};
    Graphics::CTarq5RainShader* m_shader = nullptr;
    TransitionValue m_count;
    RainParameters m_params{};
    Graphics::RainCameraRecord m_camera;
    qmgl::CTextureSet* m_textureSet = nullptr;
    qmx::math::Lcg m_random{};
    uint32_t m_bufferIndex = 0;
    uint32_t m_jobCount = 0;
    // The splash capacity the last started jobs report, known before they
    // finish: the ripple pass runs while they may still be going.
    uint32_t m_startedSplashCapacity = 0;
    uint32_t m_waitCount = 0;
    bool m_pending = false;  // jobs started and not yet waited for
    bool m_runInline = false;
    bool m_hasCamera = false;
    uint8_t m_splashFlag = 0;
    uint8_t m_ready = 0;
    uint8_t m_noPacket = 0;
};

}  // namespace Game::Environment

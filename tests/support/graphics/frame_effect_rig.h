// The frame's effect recorder over a real effect system (or none) and one
// std::mutex, registered while it lives: the update thread's recording goes
// into the system's draw queues, the render thread's group draws through
// the system's Draw, and every group draw is logged with its buffer,
// shader, light set, camera and whether the lock was held. Header-only:
// the support library does not link the game.
#pragma once
#include <atomic>
#include <mutex>
#include <vector>

#include "graphics/frame/frame_effect_recorder.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/effect/draw/effect_render_queue.h"
#include "qmgl/effect/effect_system.h"
#include "qmgl/effect/shader/effect_shader_interface.h"
#include "qmgl/model/camera.h"
#include "qmgl/shader/shader.h"

namespace testsupport {

class FrameEffectRig final : public Graphics::FrameEffectRecorder {
public:
    struct GroupDraw {
        qmgl::CEffectRenderQueue* buffer;
        qmgl::CShader* shader;
        qmgl::CLightSet* lightSet;
        Math::Matrix44 viewProjection;
        bool locked;
        // The depth bias of `device` at the draw (all off without one).
        bool depthBias;
        float biasConstant;
        float biasSlope;
    };

    explicit FrameEffectRig(qmgl::CEffectSystem* system = nullptr) : m_system(system)
    {
        Graphics::SetFrameEffectRecorder(this);
    }
    ~FrameEffectRig() override { Graphics::SetFrameEffectRecorder(nullptr); }
    FrameEffectRig(const FrameEffectRig&) = delete;
    FrameEffectRig& operator=(const FrameEffectRig&) = delete;

    void Lock() override
    {
        m_mutex.lock();
        m_held.store(true, std::memory_order_relaxed);
    }
    void Unlock() override
    {
        m_held.store(false, std::memory_order_relaxed);
        m_mutex.unlock();
    }
    bool BeginRecording(qmgl::CEffectRenderQueue* buffer, const qmgl::CCamera& camera, const qmgl::SFogBlock*,
                        qmgl::CLightSet* lightSet) override
    {
        if (m_system == nullptr || !m_system->BeginDrawQueue(buffer, static_cast<const qmgl::S_CAMERA*>(&camera),
                                                             nullptr, lightSet))
            return false;
        m_recording = buffer;
        return true;
    }
    void ResetBufferState(qmgl::CEffectRenderQueue*) override {}
    void RecordItem(void*) override { recordedItems.fetch_add(1, std::memory_order_relaxed); }
    void FinishRecording() override
    {
        if (m_recording == nullptr)
            return;
        m_recording->EndFrame(m_system->GetDrawContext());
        m_system->ClearCurrentDrawQueue();
        m_recording->ReleaseReference();
        m_recording = nullptr;
    }
    void FinalizeBuffer(qmgl::CEffectRenderQueue*) override {}
    void DrawGroup(qmgl::CEffectRenderQueue* buffer, qmgl::CShader* shader, qmgl::CLightSet* lightSet,
                   const qmgl::CCamera& camera) override
    {
        draws.push_back({buffer, shader, lightSet, camera.viewProjection, m_held.load(std::memory_order_relaxed),
                         device != nullptr && device->IsDepthBiasEnabled(),
                         device != nullptr ? device->GetDepthBiasConstant() : 0.0f,
                         device != nullptr ? device->GetDepthBiasSlope() : 0.0f});
        if (m_system != nullptr && drawItems)
            m_system->Draw(buffer, dynamic_cast<qmgl::IEffectShader*>(shader), lightSet, nullptr, nullptr);
    }

    // True while some thread holds the lock.
    bool IsHeld() const { return m_held.load(std::memory_order_relaxed); }

    // Render thread only.
    std::vector<GroupDraw> draws;
    const qmgl::CGraphicsDevice* device = nullptr;
    // False: group draws are logged only, for shaders that cannot draw
    // what was recorded.
    bool drawItems = true;
    std::atomic<int> recordedItems{0};

private:
    qmgl::CEffectSystem* m_system;
    std::mutex m_mutex;
    // Written under the mutex; read by DrawGroup and by tests.
    std::atomic<bool> m_held{false};
    qmgl::CEffectRenderQueue* m_recording = nullptr;
};

}  // namespace testsupport

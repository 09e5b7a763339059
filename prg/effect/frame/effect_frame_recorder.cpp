#include "effect/frame/effect_frame_recorder.h"

#include <mutex>

#include "effect/effect_system.h"
#include "effect/frame/effect_frame_tally.h"
#include "graphics/frame/frame_effect_recorder.h"
#include "qmgl/effect/draw/effect_render_queue.h"
#include "qmgl/effect/effect_handle.h"
#include "qmgl/effect/effect_system.h"
#include "qmgl/effect/shader/effect_shader_interface.h"
#include "qmgl/model/camera.h"
#include "qmgl/shader/shader.h"

namespace Effect {
namespace {

class EffectFrameRecorder final : public Graphics::FrameEffectRecorder {
public:
    void Lock() override { GetEffectMutex().lock(); }
    void Unlock() override { GetEffectMutex().unlock(); }

    bool BeginRecording(qmgl::CEffectRenderQueue* buffer, const qmgl::CCamera& camera, const qmgl::SFogBlock*,
                        qmgl::CLightSet* lightSet) override
    {
        qmgl::CEffectSystem* system = GetEffectSystem();
        if (system == nullptr || buffer == nullptr ||
            !system->BeginDrawQueue(buffer, static_cast<const qmgl::S_CAMERA*>(&camera), nullptr, lightSet))
            return false;
        m_recording = buffer;
        return true;
    }
    void ResetBufferState(qmgl::CEffectRenderQueue* buffer) override
    {
        if (buffer != nullptr)
            buffer->ResetStateWordsDestAlpha();
    }
    void RecordItem(void* item) override
    {
        if (m_recording == nullptr || item == nullptr)
            return;
        auto* handle = static_cast<qmgl::CEffectHandle*>(item);
        m_recording->QueueHandle(handle);
        TallyQueuedEffect(*handle);
    }
    void FinishRecording() override
    {
        qmgl::CEffectSystem* system = GetEffectSystem();
        if (m_recording == nullptr || system == nullptr)
            return;
        m_recording->EndFrame(system->GetDrawContext());
        system->ClearCurrentDrawQueue();
        m_recording->ReleaseReference();
        m_recording = nullptr;
    }
    void FinalizeBuffer(qmgl::CEffectRenderQueue*) override {}
    void DrawGroup(qmgl::CEffectRenderQueue* buffer, qmgl::CShader* shader, qmgl::CLightSet* lightSet,
                   const qmgl::CCamera&) override
    {
        qmgl::CEffectSystem* system = GetEffectSystem();
        if (system != nullptr && buffer != nullptr)
            system->Draw(buffer, dynamic_cast<qmgl::IEffectShader*>(shader), lightSet, nullptr, nullptr);
    }

private:
    qmgl::CEffectRenderQueue* m_recording = nullptr;
};

EffectFrameRecorder g_recorder;

}  // namespace

void RegisterEffectFrameRecorder(bool registered)
{
    Graphics::SetFrameEffectRecorder(registered ? &g_recorder : nullptr);
}

}  // namespace Effect

// Graphics::FrameEffectRecorder: what the end of the update needs of the
// effect system to record the frame's effect lists into their draw buffers:
// the system's lock, beginning a buffer's recording (camera, fog or none,
// light set), resetting a buffer's state words, recording one item,
// finishing the active recorder and finalising a buffer; and, for the
// render thread, the group draw of a buffer's recorded items. The effect
// system registers its recorder; without one nothing is recorded (the lists
// stay for the next reset) and nothing is drawn.
//
// Thread rules: the recording operations on the update thread inside
// EndUpdate, DrawGroup on the render thread; both threads bracket their
// calls with Lock and Unlock, which take the effect system's one lock.
#pragma once

namespace qmgl {
class CCamera;
class CEffectRenderQueue;
class CLightSet;
class CShader;
struct SFogBlock;
}  // namespace qmgl

namespace Graphics {

class FrameEffectRecorder {
public:
    virtual ~FrameEffectRecorder() = default;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    // True when a recorder is now active for the buffer.
    virtual bool BeginRecording(qmgl::CEffectRenderQueue* buffer, const qmgl::CCamera& camera,
                                const qmgl::SFogBlock* fog, qmgl::CLightSet* lightSet) = 0;
    virtual void ResetBufferState(qmgl::CEffectRenderQueue* buffer) = 0;
    virtual void RecordItem(void* item) = 0;
    // Finishes, releases and forgets the active recorder.
    virtual void FinishRecording() = 0;
    virtual void FinalizeBuffer(qmgl::CEffectRenderQueue* buffer) = 0;
    // Render thread, under the lock: draws the items recorded into `buffer`
    // with `shader`, `lightSet` and `camera` (the effect system's group draw).
    virtual void DrawGroup(qmgl::CEffectRenderQueue* buffer, qmgl::CShader* shader, qmgl::CLightSet* lightSet,
                           const qmgl::CCamera& camera) = 0;
};

// The process's recorder (null: none).
void SetFrameEffectRecorder(FrameEffectRecorder* recorder);
FrameEffectRecorder* GetFrameEffectRecorder();

}  // namespace Graphics

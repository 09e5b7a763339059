// The render targets of a text box (main text and two optional layers of
// the pane's pixel size) and the jobs that render its text into them. A
// target is never destroyed while a job may still draw into it: the jobs
// hold references, pending jobs into a released main target are dropped,
// and every released target goes to a delayed-deletion job on the same
// queue, behind the jobs that use it.
//
// Thread rules: the text box's update and draw; the job queue is touched
// under its pending lock.
#pragma once
#include <cstdint>

namespace qmgl {
class CGraphicsDevice;
class CTexture;
}  // namespace qmgl

namespace qmgl::scl {

class CFontSystem;
class CLayoutJobQueue;
struct S_JOB_CREATE_INFO;
struct S_TEXT_STYLE;

// Posts a conversion job of `text` with `style` into `targets` (main,
// second, third) that clears them first and, with `entry`, a second one at
// that origin that adds to the first; false, posting nothing, without a
// main target or a job.
bool PostTextRenderJobs(CLayoutJobQueue* queue, const S_JOB_CREATE_INFO& jobs, CFontSystem* fonts,
                        const S_TEXT_STYLE& style, const char16_t* text, const float* entry,
                        CTexture* const targets[3]);

class CTextBoxTargets {
public:
    CTextBoxTargets() = default;
    ~CTextBoxTargets();
    CTextBoxTargets(const CTextBoxTargets&) = delete;
    CTextBoxTargets& operator=(const CTextBoxTargets&) = delete;

    // The main target and the wanted layers at width x height (one mip,
    // format 1); false, keeping none, when one cannot be made.
    bool Create(CGraphicsDevice* device, int32_t width, int32_t height, bool second, bool third);
    // Drops the pending jobs into the main target and hands every target
    // to a deletion job (or, without one, lets its reference go: jobs keep
    // their own).
    void Release(CLayoutJobQueue* queue, const S_JOB_CREATE_INFO& jobs);
    // Re-creates the targets when the size differs from the main target's;
    // true when they were re-created.
    bool Resize(CGraphicsDevice* device, CLayoutJobQueue* queue, const S_JOB_CREATE_INFO& jobs, int32_t width,
                int32_t height);
    // Posts a conversion job of `text` with `style` into the targets (and,
    // with `entry`, a second one at that origin that adds to the first);
    // false, posting nothing, without targets or a job.
    bool PostRender(CLayoutJobQueue* queue, const S_JOB_CREATE_INFO& jobs, CFontSystem* fonts,
                    const S_TEXT_STYLE& style, const char16_t* text, const float* entry);

    bool IsAbsent() const { return m_targets[0] == nullptr; }
    CTexture* Get(int32_t index) const { return index >= 0 && index < 3 ? m_targets[index] : nullptr; }

private:
    CTexture* m_targets[3] = {};  // counted
};

}  // namespace qmgl::scl

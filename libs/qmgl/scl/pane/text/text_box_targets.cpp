#include "qmgl/scl/pane/text/text_box_targets.h"

#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/layout_job_queue.h"
#include "qmgl/scl/layout_system_jobs.h"
#include "qmgl/scl/text/text_style.h"

namespace qmgl::scl {

namespace {

constexpr int32_t kTextBoxTargetFormat = 1;

}  // namespace

CTextBoxTargets::~CTextBoxTargets()
{
    for (CTexture*& target : m_targets) {
        if (target != nullptr)
            target->ReleaseReference();
        target = nullptr;
    }
}

bool CTextBoxTargets::Create(CGraphicsDevice* device, int32_t width, int32_t height, bool second, bool third)
{
    if (device == nullptr || width <= 0 || height <= 0)
        return false;
    const bool wanted[3] = {true, second, third};
    CTexture* made[3] = {};
    for (int32_t n = 0; n < 3; ++n) {
        if (!wanted[n])
            continue;
        made[n] = device->CreateRenderTarget(width, height, 1, kTextBoxTargetFormat, 0, false);
        if (made[n] == nullptr) {
            for (CTexture* target : made) {
                if (target != nullptr)
                    target->ReleaseReference();
            }
            return false;
        }
    }
    for (int32_t n = 0; n < 3; ++n)
        m_targets[n] = made[n];
    return true;
}

void CTextBoxTargets::Release(CLayoutJobQueue* queue, const S_JOB_CREATE_INFO& jobs)
{
    if (queue != nullptr)
        queue->EnterPending();
    if (queue != nullptr && m_targets[0] != nullptr)
        queue->CancelPendingInto(m_targets[0]);
    for (CTexture*& target : m_targets) {
        if (target == nullptr)
            continue;
        S_DELETE_GRAPHICS_RESOURCE_JOB_CREATE_CTX request;
        request.resource = target;
        CLayoutJob* job = queue != nullptr ? CreateLayoutJob(jobs, kJobDeleteGraphicsResource, &request) : nullptr;
        if (job == nullptr || !queue->Post(job)) {
            // Without a queued deletion our reference simply goes (a job
            // that was made lets it go as it is destroyed): the jobs that
            // draw into the target hold their own.
            if (job != nullptr)
                job->Destroy();
            else
                target->ReleaseReference();
        }
        target = nullptr;
    }
    if (queue != nullptr)
        queue->LeavePending();
}

bool CTextBoxTargets::Resize(CGraphicsDevice* device, CLayoutJobQueue* queue, const S_JOB_CREATE_INFO& jobs,
                             int32_t width, int32_t height)
{
    CTexture* main = m_targets[0];
    if (main == nullptr || (main->Record().width == width && main->Record().height == height))
        return false;
    const bool second = m_targets[1] != nullptr;
    const bool third = m_targets[2] != nullptr;
    Release(queue, jobs);
    return Create(device, width, height, second, third);
}

bool CTextBoxTargets::PostRender(CLayoutJobQueue* queue, const S_JOB_CREATE_INFO& jobs, CFontSystem* fonts,
                                 const S_TEXT_STYLE& style, const char16_t* text, const float* entry)
{
    return PostTextRenderJobs(queue, jobs, fonts, style, text, entry, m_targets);
}

bool PostTextRenderJobs(CLayoutJobQueue* queue, const S_JOB_CREATE_INFO& jobs, CFontSystem* fonts,
                        const S_TEXT_STYLE& style, const char16_t* text, const float* entry,
                        CTexture* const targets[3])
{
    if (queue == nullptr || targets[0] == nullptr)
        return false;
    S_TEXT_STYLE drawn = style;
    drawn.text = text;
    S_TEXT_CONV_WITH_DRAW_JOB_CREATE_CTX request;
    request.source = fonts;
    request.mainTarget = targets[0];
    request.shadowTarget = targets[1];
    request.outlineTarget = targets[2];
    request.text = text;
    request.style = &drawn;
    request.option = 1;  // clear the targets first
    CLayoutJob* first = CreateLayoutJob(jobs, kJobTextConvertWithDraw, &request);
    if (first == nullptr)
        return false;
    CLayoutJob* second = nullptr;
    if (entry != nullptr) {
        drawn.originX = entry[0];
        drawn.originY = entry[1];
        request.option = 0;  // adds to what the first drew
        second = CreateLayoutJob(jobs, kJobTextConvertWithDraw, &request);
    }
    queue->EnterPending();
    bool ok = queue->Post(first);
    if (!ok)
        first->Destroy();
    if (second != nullptr && (!ok || !queue->Post(second))) {
        second->Destroy();
    }
    queue->LeavePending();
    return ok;
}

}  // namespace qmgl::scl

#include "qmgl/scl/layout_system_jobs.h"

#include <cstring>
#include <new>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/core/resource.h"
#include "qmgl/scl/allocator_holder.h"
#include "qmgl/scl/layout_job_queue.h"
#include "qmgl/scl/layout_system_parts.h"
#include "qmgl/scl/text/n1g_font.h"

namespace qmgl::scl {

namespace {

// Jobs live in the job allocator and go back to it.
template <class Job>
class CAllocatedJob : public CLayoutJob {
public:
    explicit CAllocatedJob(IMemoryAllocator* allocator) : m_allocator(allocator) {}
    void Destroy() override
    {
        IMemoryAllocator* allocator = m_allocator;
        Job* self = static_cast<Job*>(this);
        self->~Job();
        allocator->Free(self);
    }

    template <class... Args>
    static CLayoutJob* Make(IMemoryAllocator* allocator, Args&&... args)
    {
        void* memory = allocator != nullptr ? allocator->AllocateAligned(sizeof(Job), alignof(Job), &kLayoutTag)
                                            : nullptr;
        if (memory == nullptr)
            return nullptr;
        return new (memory) Job(allocator, static_cast<Args&&>(args)...);
    }

private:
    IMemoryAllocator* m_allocator;
};

bool HasName(const S_JOB_CREATE_CTX* context, const char* name)
{
    return context != nullptr && std::strcmp(context->GetName(), name) == 0;
}

class CResetFontJob final : public CAllocatedJob<CResetFontJob> {
public:
    CResetFontJob(IMemoryAllocator* allocator, const S_RESET_FONTSYSTEM_JOB_CREATE_CTX& context)
        : CAllocatedJob(allocator), m_index(context.rendererIndex), m_font(context.font), m_context(context.fontContext)
    {
        if (m_font != nullptr)
            m_font->AddReference();
        if (m_context != nullptr)
            CSafeResource::AddRef(m_context);
        for (uint32_t i = 0; i < kResetRingSlots && context.rings[i] != nullptr; ++i) {
            m_rings[i] = context.rings[i];
            CSafeResource::AddRef(m_rings[i]);
        }
    }
    ~CResetFontJob() override
    {
        for (ILayoutDisplay* ring : m_rings) {
            if (ring != nullptr)
                CSafeResource::Release(ring);
        }
        if (m_context != nullptr)
            CSafeResource::Release(m_context);
        if (m_font != nullptr)
            m_font->ReleaseReference();
    }
    int32_t GetJobKind() const override { return kJobResetFontSystem; }
    int32_t Run(ILayoutRenderer* renderer) override
    {
        // Another renderer's reset waits for its own renderer.
        if (renderer == nullptr || renderer->GetRendererIndex() != m_index)
            return kJobAgain;
        if (!renderer->ResetFontSystem(m_font, m_context))
            return kJobAgain;
        for (ILayoutDisplay* ring : m_rings) {
            if (ring == nullptr)
                break;
            if (ILayoutFontContext* context = ring->GetFontContext())
                context->UseFont(m_font);
        }
        return kJobDone;
    }

private:
    int32_t m_index;
    CN1GFont* m_font;
    ILayoutFontContext* m_context;
    ILayoutDisplay* m_rings[kResetRingSlots] = {};
};

class CColorScaleJob final : public CAllocatedJob<CColorScaleJob> {
public:
    CColorScaleJob(IMemoryAllocator* allocator, float scale) : CAllocatedJob(allocator), m_scale(scale) {}
    int32_t GetJobKind() const override { return kJobSetPaneColorScale; }
    int32_t Run(ILayoutRenderer* renderer) override
    {
        if (renderer == nullptr)
            return kJobNothing;
        renderer->SetColorScale(m_scale, m_scale, m_scale);
        return kJobDone;
    }

private:
    float m_scale;
};

// Destroys its resource no earlier than its third run and never while
// another holder remains; the count test and the destruction happen under
// the engine's reference-count lock, so no holder can appear in between.
class CDeleteResourceJob final : public CAllocatedJob<CDeleteResourceJob> {
public:
    CDeleteResourceJob(IMemoryAllocator* allocator, CResource* resource) : CAllocatedJob(allocator), m_resource(resource)
    {
    }
    int32_t GetJobKind() const override { return kJobDeleteGraphicsResource; }
    int32_t Run(ILayoutRenderer*) override
    {
        if (--m_countdown > 0)
            return kJobAgain;
        m_countdown = 0;
        if (m_resource == nullptr)
            return kJobNothing;
        EnterReferenceCountLock();
        if (m_resource->GetReferenceCount() != 1) {
            LeaveReferenceCountLock();
            return kJobAgain;
        }
        CResource* resource = m_resource;
        m_resource = nullptr;
        resource->SetReferenceCount(0);
        resource->Destroy();
        LeaveReferenceCountLock();
        return kJobDone;
    }

private:
    CResource* m_resource;
    int32_t m_countdown = 3;
};

CLayoutJob* CreateResetFontJob(IMemoryAllocator* allocator, const S_JOB_CREATE_CTX* context)
{
    if (!HasName(context, "S_RESET_FONTSYSTEM_JOB_CREATE_CTX"))
        return nullptr;
    return CResetFontJob::Make(allocator, *static_cast<const S_RESET_FONTSYSTEM_JOB_CREATE_CTX*>(context));
}

CLayoutJob* CreateColorScaleJob(IMemoryAllocator* allocator, const S_JOB_CREATE_CTX* context)
{
    if (!HasName(context, "S_SET_PANE_COLOR_SCALE_JOB_CREATE_CTX"))
        return nullptr;
    return CColorScaleJob::Make(allocator, static_cast<const S_SET_PANE_COLOR_SCALE_JOB_CREATE_CTX*>(context)->scale);
}

CLayoutJob* CreateDeleteResourceJob(IMemoryAllocator* allocator, const S_JOB_CREATE_CTX* context)
{
    if (!HasName(context, "S_DELETE_GRAPHICS_RESOURCE_JOB_CREATE_CTX"))
        return nullptr;
    return CDeleteResourceJob::Make(allocator,
                                    static_cast<const S_DELETE_GRAPHICS_RESOURCE_JOB_CREATE_CTX*>(context)->resource);
}

S_JOB_CREATOR g_jobCreators[kJobCreatorCount] = {};

}  // namespace

const S_JOB_CREATOR* GetJobCreatorTable()
{
    return g_jobCreators;
}

void InstallJobCreatorTable()
{
    g_jobCreators[kJobTextConvertWithDraw] = {nullptr, "S_TEXT_CONV_WITH_DRAW_JOB_CREATE_CTX"};
    g_jobCreators[kJobTextDraw] = {nullptr, "S_TEXT_DRAW_JOB_CREATE_CTX"};
    g_jobCreators[kJobResetFontSystem] = {&CreateResetFontJob, "S_RESET_FONTSYSTEM_JOB_CREATE_CTX"};
    g_jobCreators[kJobSetPaneColorScale] = {&CreateColorScaleJob, "S_SET_PANE_COLOR_SCALE_JOB_CREATE_CTX"};
    g_jobCreators[4] = {nullptr, nullptr};
    g_jobCreators[kJobDeleteGraphicsResource] = {&CreateDeleteResourceJob,
                                                 "S_DELETE_GRAPHICS_RESOURCE_JOB_CREATE_CTX"};
}

CLayoutJob* CreateLayoutJob(const S_JOB_CREATE_INFO& info, int32_t kind, const S_JOB_CREATE_CTX* context)
{
    if (info.enabled == 0 || info.table == nullptr || kind < 0 || kind >= info.count)
        return nullptr;
    const JobCreateFunction create = info.table[kind].create;
    return create != nullptr ? create(info.allocator, context) : nullptr;
}

}  // namespace qmgl::scl

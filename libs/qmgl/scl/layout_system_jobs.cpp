#include "qmgl/scl/layout_system_jobs.h"

#include <cstring>
#include <new>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/core/resource.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/text/font_system.h"
#include "qmgl/scl/layout_job_queue.h"
#include "qmgl/scl/layout_system_parts.h"
#include "qmgl/scl/container/scl_array.h"
#include "qmgl/scl/text/n1g_font.h"
#include "qmgl/scl/text/text_command.h"
#include "qmgl/scl/text/text_style.h"
#include "qmgl/scl/text/text_command_array_sink.h"

namespace qmgl::scl {

namespace {

// Jobs live in the job allocator and go back to it.
template <class Job> class CAllocatedJob : public CLayoutJob {
public:
    explicit CAllocatedJob(IMemoryAllocator* allocator) : m_allocator(allocator) { }
    void Destroy() override
    {
        IMemoryAllocator* allocator = m_allocator;
        Job* self = static_cast<Job*>(this);
        self->~Job();
        allocator->Free(self);
    }

    template <class... Args> static CLayoutJob* Make(IMemoryAllocator* allocator, Args&&... args)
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
    CColorScaleJob(IMemoryAllocator* allocator, float scale) : CAllocatedJob(allocator), m_scale(scale) { }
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
    CDeleteResourceJob(IMemoryAllocator* allocator, CResource* resource)
        : CAllocatedJob(allocator), m_resource(resource)
    {
    }
    // A job cancelled or reset before it finished lets its reference go
    // instead of leaking the resource.
    ~CDeleteResourceJob() override
    {
        if (m_resource != nullptr)
            m_resource->ReleaseReference();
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

// The members both text jobs share: their commands and bytes, the three
// targets (counted, so that a delayed delete waits for the job), the style
// copy and the queue options.
template <class Job> class CTextJobBase : public CAllocatedJob<Job> {
public:
    static constexpr uint32_t kCommandGrowth = 100;
    static constexpr uint32_t kByteGrowth = 64;

    explicit CTextJobBase(IMemoryAllocator* allocator) : CAllocatedJob<Job>(allocator) { }
    ~CTextJobBase() override
    {
        for (CTexture*& target : m_targets) {
            if (target != nullptr)
                target->ReleaseReference();
            target = nullptr;
        }
        m_commands.Release();
        m_bytes.Release();
        m_commands.SetAllocator(nullptr);
        m_bytes.SetAllocator(nullptr);
        if (m_holder != nullptr)
            CAllocatorHolder::Drop(m_holder);
    }
    // The lists on a holder of the job's allocator; false without one.
    bool Bind(IMemoryAllocator* allocator)
    {
        m_holder = CAllocatorHolder::Create(allocator, allocator);
        if (m_holder == nullptr)
            return false;
        m_commands.SetAllocator(m_holder);
        m_bytes.SetAllocator(m_holder);
        m_commands.Grow(kCommandGrowth);
        m_bytes.Grow(kByteGrowth);
        return true;
    }
    void SetTargets(CTexture* main, CTexture* shadow, CTexture* outline)
    {
        CTexture* given[3] = {main, shadow, outline};
        for (int n = 0; n < 3; ++n) {
            if (given[n] != nullptr)
                given[n]->AddReference();
            m_targets[n] = given[n];
        }
    }
    int32_t GetPriority() const override { return 2; }
    int32_t GetTarget() const { return m_target; }
    bool RendersInto(const CResource* target) const override { return target != nullptr && m_targets[0] == target; }

protected:
    // Hands the text to the renderer's queue; false when it was not taken.
    bool Queue(ILayoutRenderer* renderer, uint8_t retry, int32_t extra)
    {
        if (renderer == nullptr || !renderer->CanQueueText())
            return false;
        S_TEXT_QUEUE_REQUEST request;
        for (int n = 0; n < 3; ++n)
            request.targets[n] = m_targets[n];
        request.option = m_option;
        request.style = &m_style;
        request.commands = m_commands.Data();
        request.count = static_cast<int32_t>(m_commands.GetCount());
        request.bytes = m_bytes.Data();
        request.byteCount = static_cast<int32_t>(m_bytes.GetCount());
        request.retry = retry;
        request.extra = extra;
        return renderer->QueueText(request);
    }
    // Another draw list's job waits for its own list.
    bool ForAnother(ILayoutRenderer* renderer) const
    {
        return m_target != -1 && renderer != nullptr && renderer->GetRendererIndex() != m_target;
    }

    prvt::S_SCL_ARRAY_EX<S_TEXT_COMMAND> m_commands;
    prvt::S_SCL_ARRAY_EX<uint8_t> m_bytes;
    CTexture* m_targets[3] = {};
    S_TEXT_STYLE m_style{};
    CAllocatorHolder* m_holder = nullptr;  // counted
    int32_t m_target = -1;
    uint8_t m_option = 1;
    uint8_t m_retry = 0;
    int32_t m_extra = 0;
};

class CTextConvWithDrawJob final : public CTextJobBase<CTextConvWithDrawJob> {
public:
    explicit CTextConvWithDrawJob(IMemoryAllocator* allocator) : CTextJobBase(allocator), m_allocator(allocator) { }
    ~CTextConvWithDrawJob() override
    {
        if (m_text != nullptr)
            m_allocator->Free(m_text);
    }
    int32_t GetJobKind() const override { return kJobTextConvertWithDraw; }
    int32_t Run(ILayoutRenderer* renderer) override
    {
        if (ForAnother(renderer))
            return kJobAgain;
        return Queue(renderer, m_retry, m_extra) ? kJobDone : kJobAgain;
    }
    bool Fill(const S_TEXT_CONV_WITH_DRAW_JOB_CREATE_CTX& request)
    {
        if (request.style == nullptr || request.source == nullptr || !Bind(m_allocator))
            return false;
        m_style = *request.style;
        const int32_t width = request.mainTarget != nullptr ? request.mainTarget->Record().width : 0;
        const int32_t height = request.mainTarget != nullptr ? request.mainTarget->Record().height : 0;
        // The service writes a list; the job keeps an array the queue can
        // hand over as one block.
        S_TEXT_OUTPUT output;
        CTextCommandArraySink sink(&m_commands);
        output.list = &sink;
        output.payload = &m_bytes;
        if (!request.source->ConvertText(output, &m_style, request.text, width, height, request.secondScaleOn != 0,
                                         request.secondScale) ||
            sink.Failed())
            return false;
        SetTargets(request.mainTarget, request.shadowTarget, request.outlineTarget);
        m_target = request.target;
        m_option = request.option;
        m_retry = request.retry;
        m_extra = request.extra;
        if (request.text != nullptr) {
            uint64_t length = 0;
            while (request.text[length] != 0)
                ++length;
            m_text = static_cast<char16_t*>(m_allocator->Allocate((length + 1) * sizeof(char16_t), &kLayoutTag));
            if (m_text == nullptr)
                return false;
            std::memcpy(m_text, request.text, (length + 1) * sizeof(char16_t));
        }
        m_style.text = m_text;
        return true;
    }

private:
    IMemoryAllocator* m_allocator;
    char16_t* m_text = nullptr;
};

class CTextDrawJob final : public CTextJobBase<CTextDrawJob> {
public:
    explicit CTextDrawJob(IMemoryAllocator* allocator) : CTextJobBase(allocator), m_allocator(allocator) { }
    int32_t GetJobKind() const override { return kJobTextDraw; }
    int32_t Run(ILayoutRenderer* renderer) override
    {
        if (ForAnother(renderer))
            return kJobAgain;
        if (Queue(renderer, 0, 0))
            return kJobDone;
        return m_retry != 0 ? kJobAgain : kJobNothing;
    }
    bool Fill(const S_TEXT_DRAW_JOB_CREATE_CTX& request)
    {
        // The range must lie inside the source: negative values and sums
        // past it (in 64 bits) are refused.
        if (request.commands == nullptr || request.style == nullptr || request.first < 0 || request.count < 0 ||
            static_cast<int64_t>(request.first) + request.count > request.commands->GetCount())
            return false;
        if (!Bind(m_allocator))
            return false;
        SetTargets(request.mainTarget, request.shadowTarget, request.outlineTarget);
        m_style = *request.style;
        m_target = request.target;
        m_option = request.option;
        m_commands.Grow(static_cast<uint32_t>(request.count));
        for (int32_t n = 0; n < request.count; ++n) {
            if (!m_commands.Add(*request.commands->At(static_cast<uint32_t>(request.first + n))))
                return false;
        }
        const uint32_t byteCount = request.bytes != nullptr ? request.bytes->GetCount() : 0;
        m_bytes.Grow(byteCount > 1 ? byteCount : 1);
        for (uint32_t n = 0; n < byteCount; ++n) {
            if (!m_bytes.Add(*request.bytes->At(n)))
                return false;
        }
        m_retry = request.retry;
        return true;
    }

private:
    IMemoryAllocator* m_allocator;
};

template <class Job, class Request> CLayoutJob* MakeTextJob(IMemoryAllocator* allocator, const Request& request)
{
    CLayoutJob* made = Job::Make(allocator);
    if (made == nullptr)
        return nullptr;
    if (!static_cast<Job*>(made)->Fill(request)) {
        made->Destroy();
        return nullptr;
    }
    return made;
}

CLayoutJob* CreateTextConvWithDrawJob(IMemoryAllocator* allocator, const S_JOB_CREATE_CTX* context)
{
    if (!HasName(context, "S_TEXT_CONV_WITH_DRAW_JOB_CREATE_CTX"))
        return nullptr;
    return MakeTextJob<CTextConvWithDrawJob>(allocator,
                                             *static_cast<const S_TEXT_CONV_WITH_DRAW_JOB_CREATE_CTX*>(context));
}

CLayoutJob* CreateTextDrawJob(IMemoryAllocator* allocator, const S_JOB_CREATE_CTX* context)
{
    if (!HasName(context, "S_TEXT_DRAW_JOB_CREATE_CTX"))
        return nullptr;
    return MakeTextJob<CTextDrawJob>(allocator, *static_cast<const S_TEXT_DRAW_JOB_CREATE_CTX*>(context));
}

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
    g_jobCreators[kJobTextConvertWithDraw] = {&CreateTextConvWithDrawJob, "S_TEXT_CONV_WITH_DRAW_JOB_CREATE_CTX"};
    g_jobCreators[kJobTextDraw] = {&CreateTextDrawJob, "S_TEXT_DRAW_JOB_CREATE_CTX"};
    g_jobCreators[kJobResetFontSystem] = {&CreateResetFontJob, "S_RESET_FONTSYSTEM_JOB_CREATE_CTX"};
    g_jobCreators[kJobSetPaneColorScale] = {&CreateColorScaleJob, "S_SET_PANE_COLOR_SCALE_JOB_CREATE_CTX"};
    g_jobCreators[4] = {nullptr, nullptr};
    g_jobCreators[kJobDeleteGraphicsResource] = {&CreateDeleteResourceJob, "S_DELETE_GRAPHICS_RESOURCE_JOB_CREATE_CTX"};
}

CLayoutJob* CreateLayoutJob(const S_JOB_CREATE_INFO& info, int32_t kind, const S_JOB_CREATE_CTX* context)
{
    if (info.enabled == 0 || info.table == nullptr || kind < 0 || kind >= info.count)
        return nullptr;
    const JobCreateFunction create = info.table[kind].create;
    return create != nullptr ? create(info.allocator, context) : nullptr;
}

}  // namespace qmgl::scl

// What the layout system needs of the objects around it that other parts of
// the library make: the font context and font settings of the text path,
// layout renderers (their state word, index and text machinery) and
// draw-list rings (their font context). The renderer and the ring classes
// implement these; tests use small stand-ins.
//
// Renderer state word: 1 idle, 2 drawing, 0 held by the layout system.
// BeginDraw and EndDraw move it between 1 and 2; EndDraw wakes a system
// waiting in HoldRenderers.
#pragma once
#include <atomic>
#include <cstdint>

#include "qmgl/core/resource.h"

namespace qmgl::scl {

class CN1GFont;
struct S_TEXT_COMMAND;
struct S_TEXT_STYLE;

// A text handed to a draw list's text queue by a text job.
struct S_TEXT_QUEUE_REQUEST {
    CResource* targets[3] = {};  // main, shadow, outline render-target textures
    uint8_t option = 1;
    const S_TEXT_STYLE* style = nullptr;
    const S_TEXT_COMMAND* commands = nullptr;
    int32_t count = 0;
    const uint8_t* bytes = nullptr;
    int32_t byteCount = 0;
    uint8_t retry = 0;
    int32_t extra = 0;
};

// Which font the glyphs of a renderer or ring come from; holds its own
// reference on the font it uses.
class ILayoutFontContext : public CSafeResource {
public:
    virtual void UseFont(CN1GFont* font) = 0;
    virtual CN1GFont* GetFont() const = 0;
};

class ILayoutFontSettings : public CResource {
public:
    virtual int32_t GetGlyphMetricWord() const = 0;
};

class ILayoutRenderer : public CResource {
public:
    static constexpr int32_t kStateHeld = 0;
    static constexpr int32_t kStateIdle = 1;
    static constexpr int32_t kStateDrawing = 2;

    // 1 -> 2; false when the renderer is held.
    bool BeginDraw()
    {
        int32_t idle = kStateIdle;
        return m_state.compare_exchange_strong(idle, kStateDrawing, std::memory_order_acq_rel);
    }
    // 2 -> 1, waking a waiting hold.
    void EndDraw()
    {
        m_state.store(kStateIdle, std::memory_order_release);
        m_state.notify_all();
    }
    std::atomic<int32_t>& State() { return m_state; }
    int32_t GetRendererIndex() const { return m_index; }
    void SetRendererIndex(int32_t index) { m_index = index; }

    virtual bool HasTextDrawer() const = 0;
    virtual void SetGlyphTypeFlag(uint8_t flag) = 0;
    // Resets the text machinery to the font and context; false on failure.
    virtual bool ResetFontSystem(CN1GFont* font, ILayoutFontContext* context) = 0;
    // The colour scale jobs apply.
    virtual void SetColorScale(float r, float g, float b) = 0;
    // Whether texts may be queued in this run of jobs, and the queue
    // itself: true when the text was taken (the job is then done).
    virtual bool CanQueueText() const { return false; }
    virtual bool QueueText(const S_TEXT_QUEUE_REQUEST& request)
    {
        (void)request;
        return false;
    }

private:
    std::atomic<int32_t> m_state{kStateIdle};
    int32_t m_index = 0;
};

// A draw-list ring; lock-guarded counts.
class ILayoutDisplay : public CSafeResource {
public:
    virtual ILayoutFontContext* GetFontContext() const = 0;
};

}  // namespace qmgl::scl

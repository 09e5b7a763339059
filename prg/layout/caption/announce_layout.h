// Layout::AnnounceLayout: a small layout that keeps one announce value, and
// Layout::AnnounceCtrl, the control object that makes it on an instance
// from the layout arena and hands it a pending value. No screen of the game
// creates them.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/layout_base.h"

namespace qmgl {
class IMemoryAllocator;
}

namespace Layout {

class AnnounceLayout final : public LayoutBase {
public:
    explicit AnnounceLayout(LayoutInstance* instance) : LayoutBase(instance) {}
    // Queues the instance's item without testing visibleFlag.
    void Draw(Graphics::RenderFrame* frame) override;
    void SetAnnounceValue(int32_t value)
    {
        if (value != m_announceValue)
            m_announceValue = value;
    }
    int32_t GetAnnounceValue() const { return m_announceValue; }

private:
    int32_t m_announceValue = -1;
};

class AnnounceCtrl {
public:
    explicit AnnounceCtrl(LayoutInstance* instance);
    ~AnnounceCtrl() { Destroy(); }
    AnnounceCtrl(const AnnounceCtrl&) = delete;
    AnnounceCtrl& operator=(const AnnounceCtrl&) = delete;

    void Destroy();
    void SetPending(int32_t value) { m_pending = value; }
    // The pending value into the layout when it differs.
    void Apply();
    void Draw(Graphics::RenderFrame* frame);
    AnnounceLayout* GetLayout() const { return m_layout; }

private:
    AnnounceLayout* m_layout = nullptr;  // owned, from m_arena
    qmgl::IMemoryAllocator* m_arena = nullptr;
    int32_t m_pending = -1;
};

}  // namespace Layout

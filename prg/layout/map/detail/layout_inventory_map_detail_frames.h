// The two frame layouts of the detail map page, open together with the
// plan: Layout::LayoutInventoryMapDetailBack (kind 12, draw layer 7),
// drawn into the map texture and on screen, and
// Layout::LayoutInventoryMapDetailMask (kind 13, draw layer 8), whose
// "R_m_dummy" window receives the map texture. Both run 0 closed -> 1
// opening ("IN") -> 2 open -> 3 closing ("OUT") -> 0.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/layout_base.h"
#include "layout/object/layout_object.h"

namespace Layout {

class DetailMapFrameLayout : public LayoutBase {
public:
    enum State : int32_t { kClosed = 0, kOpening = 1, kOpen = 2, kClosing = 3 };
    // Which pass of the map draw context the layout's entry belongs to.
    enum class Pass { kBack, kMask };

    DetailMapFrameLayout(LayoutInstance* instance, Pass pass, int32_t drawLayer)
        : LayoutBase(instance), m_pass(pass), m_drawLayer(drawLayer)
    {
    }
    ~DetailMapFrameLayout() override = default;

    void Setup() override;
    void Cleanup() override { m_state = kClosed; }
    void Update() override;
    void QueueDraw(Graphics::RenderFrame* frame, void* secondScreen) override;

    void Open();
    void Close();
    bool IsBusy() const { return m_state != kClosed && m_state != kOpen; }
    int32_t GetState() const { return m_state; }

private:
    Pass m_pass;
    int32_t m_drawLayer;
    int32_t m_state = kClosed;
    LayoutObject m_handle;
};

// Draw layers: the back under the plan, the mask with it.
constexpr int32_t kDetailBackDrawLayer = 7;
constexpr int32_t kDetailMaskDrawLayer = 8;

class LayoutInventoryMapDetailBack final : public DetailMapFrameLayout {
public:
    static constexpr int32_t kKind = 12;
    explicit LayoutInventoryMapDetailBack(LayoutInstance* instance) : DetailMapFrameLayout(instance, Pass::kBack, kDetailBackDrawLayer)
    {
    }
};

class LayoutInventoryMapDetailMask final : public DetailMapFrameLayout {
public:
    static constexpr int32_t kKind = 13;
    explicit LayoutInventoryMapDetailMask(LayoutInstance* instance) : DetailMapFrameLayout(instance, Pass::kMask, kDetailMaskDrawLayer)
    {
    }
};

// The layouts, or null while their kinds are not loaded.
LayoutInventoryMapDetailBack* GetInventoryMapDetailBack();
LayoutInventoryMapDetailMask* GetInventoryMapDetailMask();

}  // namespace Layout

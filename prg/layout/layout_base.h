// Layout::LayoutBase and Layout::LayoutParts: the bases of every screen
// class. A layout is built on one layout instance (not owned) and carries
// up to five part instances drawn with it, an active flag (Update runs
// while set), a visible flag (QueueDraw and Draw queue only while set) and
// a draw priority 0-14 (other values are never queued by the manager).
// LayoutParts remembers the top pane that a part shows and hides.
//
// Thread rules: update thread; the manager holds the layout lock while it
// calls QueueDraw.
#pragma once
#include <cstdint>

namespace Graphics {
class RenderFrame;
}
namespace qmgl::scl {
class CPane;
}

namespace Layout {

class LayoutInstance;
struct LayoutDrawItem;

// Part slots of a layout (no part list is longer).
constexpr int32_t kLayoutPartSlots = 5;
constexpr int32_t kDefaultDrawPriority = 4;

class LayoutBase {
public:
    explicit LayoutBase(LayoutInstance* instance) : m_instance(instance) {}
    virtual ~LayoutBase() = default;
    LayoutBase(const LayoutBase&) = delete;
    LayoutBase& operator=(const LayoutBase&) = delete;

    virtual void Setup() {}
    virtual void Cleanup() {}
    virtual void Update() {}
    // Queues the layout's item, then its parts' in slot order; nothing
    // without an instance or while not visible.
    virtual void Draw(Graphics::RenderFrame* frame);
    virtual void QueueDraw(Graphics::RenderFrame* /*frame*/, void* /*secondScreen*/) {}
    virtual void BindPanes() {}

    LayoutInstance* GetLayoutInstance() const { return m_instance; }
    // Slot 0-4; other indices store nothing.
    int32_t SetPartSlot(int32_t index, LayoutInstance* instance);
    LayoutInstance* GetPartSlot(int32_t index) const
    {
        return index >= 0 && index < kLayoutPartSlots ? m_partSlots[index] : nullptr;
    }
    LayoutDrawItem* CreateDrawItem(Graphics::RenderFrame* frame) const;
    // The layout's item, then its parts' in slot order, whatever the
    // visible flag; each skipped while it has no instance.
    void QueueWithParts(Graphics::RenderFrame* frame) const;
    // One frame of the layout instance and of each part instance.
    void AdvanceWithParts() const;

    bool activeFlag = true;
    bool visibleFlag = true;
    int32_t drawPriority = kDefaultDrawPriority;

private:
    LayoutInstance* m_instance;
    LayoutInstance* m_partSlots[kLayoutPartSlots] = {};
};

class LayoutParts : public LayoutBase {
public:
    explicit LayoutParts(LayoutInstance* instance) : LayoutBase(instance) {}
    ~LayoutParts() override = default;

    // Records the flag and shows or hides the root pane when there is one.
    void SetVisible(bool visible);
    bool IsVisible() const { return m_partVisible; }
    // The root pane's rotation in degrees, when there is one.
    void SetRotation(float x, float y, float z);
    // Takes a pane out of its parent's children.
    static void DetachPane(qmgl::scl::CPane* pane);

    qmgl::scl::CPane* GetRootPane() const { return m_rootPane; }
    void SetRootPane(qmgl::scl::CPane* pane) { m_rootPane = pane; }

private:
    qmgl::scl::CPane* m_rootPane = nullptr;
    bool m_partVisible = true;
};

}  // namespace Layout

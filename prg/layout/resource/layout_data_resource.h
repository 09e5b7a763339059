// The layout data of a layout kind and its instances:
//   Layout::LayoutInstance      one screen layout built from a package image
//   Layout::LayoutDataResource  the ".qscl" package file of a kind, kept in
//                               memory, and the instances built on it
// The package image outlives the last reference: the destroy step hands the
// resource to the render side (a finalizer set up after four passes), which
// hands it to the update side's destruction queue, so that a draw still in
// flight never reads freed layout data.
//
// Thread rules: update thread, except the finalizer's step (render thread).
#pragma once
#include <cstdint>

#include "system/resource/file/file_backed_resource.h"

namespace Graphics {
class RenderFrame;
}
namespace qmgl {
class IMemoryAllocator;
}
namespace qmgl::scl {
class CAnimation;
class CLayout;
class CPane;
}

namespace Layout {

struct LayoutDrawItem;

// The time step of the panes at every AdvanceFrame: 0.0166 s as stored,
// not 1/60 (pane timers were tuned on this value).
constexpr float kLayoutFrameStep = 0.0166f;

class LayoutInstance {
public:
    LayoutInstance() = default;
    ~LayoutInstance() { Release(); }
    LayoutInstance(const LayoutInstance&) = delete;
    LayoutInstance& operator=(const LayoutInstance&) = delete;

    qmgl::scl::CLayout* GetLayout() const { return m_layout; }
    // Takes over the caller's reference (null clears).
    void SetLayout(qmgl::scl::CLayout* layout);
    // Drops the layout reference through the render side: the layout goes
    // only after the render thread's set-up passes have passed it.
    void Release();
    // A cleared draw item for the screen layout from the frame record's
    // bump allocator; null without a screen layout (the caller queues it).
    LayoutDrawItem* CreateDrawItem(Graphics::RenderFrame* frame) const;
    // Has the layout system build the screen layout from a package image.
    bool CreateScreenLayout(const uint8_t* image, uint64_t size, bool imageLayout, int32_t kind);

    // A new instance of the screen layout's animation `name` bound to the
    // pane `pane`, kept by the screen layout (the pointer is not counted);
    // null without a screen layout or when the pane or the animation is
    // not found. Try FindIdleAnimation first.
    qmgl::scl::CAnimation* CreateAnimation(const char* name, const char* pane) const;
    // The first of the screen layout's animations bound to the pane `pane`
    // that is not running and whose name is `name`; null when none.
    qmgl::scl::CAnimation* FindIdleAnimation(const char* name, const char* pane) const;
    // FindIdleAnimation, else CreateAnimation.
    qmgl::scl::CAnimation* FindOrCreateAnimation(const char* name, const char* pane) const;
    // Puts the animation back on its start with its state bits clear
    // (null: nothing).
    static void ResetAnimation(qmgl::scl::CAnimation* animation);
    // The per-frame tick of a layout's Update: every animation takes its
    // step, then the panes update by kLayoutFrameStep.
    void AdvanceFrame() const;

    // Builds part instance `index` of the template pane: a null pane
    // "%02d_template_RootNull" below the pane `parent` (the first pane when
    // null) holding a clone of the template's sub-tree and of its pane
    // animations under "%02d_" names. An existing instance stays as it is;
    // without the template only the root-null is made.
    void ClonePart(const char* templateName, const char* parent, int32_t index) const;
    // The first child of "%02d_template_RootNull"; null when there is none.
    qmgl::scl::CPane* GetPartRoot(const char* templateName, int32_t index) const;

private:
    qmgl::scl::CLayout* m_layout = nullptr;  // counted
};

class LayoutDataResource final : public System::FileBackedResource<System::NonGraphicsResource> {
public:
    // The arena of the data and the instances: the layout data arena for
    // Finder layouts, else the alternative texture arena for image layouts,
    // else the layout arena.
    static qmgl::IMemoryAllocator* ArenaFor(bool imageLayout, bool finderLayout);

    LayoutDataResource(const char* path, bool imageLayout, bool finderLayout, int32_t kind);
    ~LayoutDataResource() override;

    // The image stays in place (only a whole file is kept).
    void Parse() override;
    // The last reference went: hand the resource to the render side first.
    void Destroy() override;

    // A new instance with its screen layout built from the image (the
    // layout is null when that failed, or when the file did not read
    // whole); null without memory.
    LayoutInstance* CreateLayoutInstance();
    // Releases and frees an instance this resource holds, keeping the
    // order of the others; any other pointer changes nothing.
    void ReleaseLayoutInstance(LayoutInstance* instance);

    int32_t GetInstanceCount() const { return static_cast<int32_t>(m_instanceCount); }
    LayoutInstance* GetInstance(int32_t index) const;
    int32_t GetKind() const { return m_kind; }
    void SetKind(int32_t kind) { m_kind = kind; }
    bool HasParts() const { return m_hasParts; }
    void SetHasParts(bool hasParts) { m_hasParts = hasParts; }
    bool IsCounted() const { return m_counted; }
    void SetCounted(bool counted) { m_counted = counted; }
    bool IsImageLayout() const { return m_imageLayout; }
    bool IsFinderLayout() const { return m_finderLayout; }

private:
    struct Entry {
        LayoutInstance* instance;
        qmgl::IMemoryAllocator* allocator;
    };
    bool Reserve(uint32_t capacity);
    static void FreeInstance(const Entry& entry);

    bool m_imageLayout;
    bool m_finderLayout;
    // Grows as needed: one kind can back many part objects (up to 11 parents
    // share one part kind), more than a fixed handful.
    Entry* m_entries = nullptr;
    uint32_t m_capacity = 0;
    uint32_t m_instanceCount = 0;
    int32_t m_kind;
    bool m_hasParts = false;
    bool m_counted = false;
};

}  // namespace Layout

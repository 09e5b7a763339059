// Layout::LayoutFontContext: the font context the layout system hands the
// runtime and its renderer; it keeps one reference on the font in use.
//
// Thread rules: changed on the update thread while the renderer is idle.
#pragma once
#include "qmgl/scl/layout_system_parts.h"

namespace qmgl {
class IMemoryAllocator;
}

namespace Layout {

class LayoutFontContext final : public qmgl::scl::ILayoutFontContext {
public:
    // One reference for the caller; null without memory.
    static LayoutFontContext* Create(qmgl::IMemoryAllocator* allocator);

    void UseFont(qmgl::scl::CN1GFont* font) override;
    qmgl::scl::CN1GFont* GetFont() const override { return m_font; }
    void Destroy() override;

private:
    explicit LayoutFontContext(qmgl::IMemoryAllocator* allocator) : m_allocator(allocator) {}
    ~LayoutFontContext() override;

    qmgl::IMemoryAllocator* m_allocator;
    qmgl::scl::CN1GFont* m_font = nullptr;  // counted
};

}  // namespace Layout

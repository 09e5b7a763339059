#include "layout/text/layout_font_context.h"

#include <new>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/scl/text/n1g_font.h"

namespace Layout {

LayoutFontContext* LayoutFontContext::Create(qmgl::IMemoryAllocator* allocator)
{
    if (allocator == nullptr)
        return nullptr;
    void* memory = allocator->AllocateAligned(sizeof(LayoutFontContext), alignof(LayoutFontContext),
                                              &qmgl::kDefaultTag);
    if (memory == nullptr)
        return nullptr;
    auto* context = ::new (memory) LayoutFontContext(allocator);
    context->AddReference();
    return context;
}

LayoutFontContext::~LayoutFontContext()
{
    UseFont(nullptr);
}

void LayoutFontContext::UseFont(qmgl::scl::CN1GFont* font)
{
    if (font != nullptr)
        font->AddReference();
    if (m_font != nullptr)
        m_font->ReleaseReference();
    m_font = font;
}

void LayoutFontContext::Destroy()
{
    qmgl::IMemoryAllocator* allocator = m_allocator;
    this->~LayoutFontContext();
    allocator->Free(this);
}

}  // namespace Layout

#include "qmgl/scl/font_system.h"

#include <new>

#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/scl/allocator_holder.h"
#include "qmgl/scl/text/n1g_font.h"

namespace qmgl::scl {

CFontSystem* CFontSystem::Create(IMemoryAllocator* allocator)
{
    if (allocator == nullptr) {
        CEngineContext* context = GetEngineContext();
        allocator = context != nullptr ? context->GetAllocator() : nullptr;
    }
    if (allocator == nullptr)
        return nullptr;
    void* memory = allocator->AllocateAlignedCleared(sizeof(CFontSystem), alignof(CFontSystem), &kLayoutTag);
    return memory != nullptr ? new (memory) CFontSystem(allocator) : nullptr;
}

void CFontSystem::Init(IMemoryAllocator* textAllocator, CN1GFont* font)
{
    m_textAllocator = textAllocator;
    SetFont(font);
    m_ready = 1;
}

void CFontSystem::SetFont(CN1GFont* font)
{
    if (font != nullptr)
        font->AddReference();
    CN1GFont* old = m_font;
    m_font = font;
    if (old != nullptr)
        old->ReleaseReference();
}

void CFontSystem::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    this->~CFontSystem();
    allocator->Free(this);
}

}  // namespace qmgl::scl

#include "graphics/render_frame.h"

#include "graphics/draw_callback.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"
#include "system/arenas.h"

namespace Graphics {

RenderFrame::RenderFrame()
{
    qmgl::IMemoryAllocator* arena = System::get_graphics_allocator();
    if (arena != nullptr)
        m_memoryBlock = arena->Allocate(kFrameBlockSize, &qmgl::kDefaultTag);
    if (m_memoryBlock == nullptr)
        return;
    m_memoryOwner = arena;
    auto* block = static_cast<unsigned char*>(m_memoryBlock);
    m_allocator.SetBuffer(block, kFrameFirstAllocatorSize);
    m_secondAllocator.SetBuffer(block + kFrameFirstAllocatorSize, kFrameSecondAllocatorSize);
}

RenderFrame::~RenderFrame()
{
    m_drawCallbacks.clear();
    m_allocator.SetBuffer(nullptr, 0);
    m_secondAllocator.SetBuffer(nullptr, 0);
    if (m_memoryBlock != nullptr && m_memoryOwner != nullptr)
        m_memoryOwner->Free(m_memoryBlock);
    m_memoryBlock = nullptr;
    m_memoryOwner = nullptr;
}

void RenderFrame::Reset()
{
    for (DrawCallback* callback : m_drawCallbacks)
        callback->OnDiscard();
    // Gives the element storage back too: a long frame's queue does not stay large.
    std::deque<DrawCallback*>().swap(m_drawCallbacks);
    flashlightValid = 0;
    finalCopy = 0;
    backgroundColour[0] = 0.0f;
    backgroundColour[1] = 0.0f;
    backgroundColour[2] = 0.0f;
    backgroundColour[3] = 1.0f;
    m_allocator.Reset();
    m_secondAllocator.Reset();
    m_dt = 0.0f;
}

void RenderFrame::EndUpdate()
{
}

void RenderFrame::BeginFrame(Renderer* renderer)
{
    for (DrawCallback* callback : m_drawCallbacks)
        callback->OnBeginFrame(renderer, this);
}

void RenderFrame::Draw3D(Renderer* renderer)
{
    for (DrawCallback* callback : m_drawCallbacks)
        callback->OnEndDraw3D(renderer, this);
}

void RenderFrame::Draw2D(Renderer* renderer)
{
    for (DrawCallback* callback : m_drawCallbacks)
        callback->OnEndDraw2D(renderer, this);
}

void RenderFrame::MarkReady(Renderer* renderer)
{
    for (DrawCallback* callback : m_drawCallbacks)
        callback->OnFrameDrawn(renderer, this);
    SetReady(true);
    m_dt = 0.0f;
}

void RenderFrame::AddDrawCallback(DrawCallback* callback)
{
    if (callback != nullptr)
        m_drawCallbacks.push_back(callback);
}

}  // namespace Graphics

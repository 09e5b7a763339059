#include "layout/caption/announce_layout.h"

#include "layout/layout_draw_item.h"
#include "system/memory/game_arena_objects.h"

namespace Layout {
namespace {

constexpr qmgl::S_ALLOCATION_TAG kAnnounceLayoutTag{48, 0};

}  // namespace

void AnnounceLayout::Draw(Graphics::RenderFrame* frame)
{
    QueueLayoutDrawItem(frame, CreateDrawItem(frame));
}

AnnounceCtrl::AnnounceCtrl(LayoutInstance* instance) : m_arena(System::get_layout_allocator())
{
    m_layout = System::NewInArena<AnnounceLayout>(m_arena, &kAnnounceLayoutTag, instance);
}

void AnnounceCtrl::Destroy()
{
    System::DeleteInArena(m_arena, m_layout);
    m_layout = nullptr;
    m_arena = nullptr;
}

void AnnounceCtrl::Apply()
{
    if (m_layout != nullptr)
        m_layout->SetAnnounceValue(m_pending);
}

void AnnounceCtrl::Draw(Graphics::RenderFrame* frame)
{
    if (m_layout != nullptr)
        m_layout->Draw(frame);
}

}  // namespace Layout

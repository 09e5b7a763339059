#include "layout/layout_draw_contexts.h"

#include <new>

#include "graphics/frame/render_frame.h"
#include "graphics/renderer.h"
#include "layout/layout_draw_item.h"
#include "layout/layout_manager.h"
#include "layout/layout_system.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/resource/resource_value.h"
#include "qmgl/scl/pane/texture_map.h"

namespace Layout {
namespace {

constexpr uint32_t kClearAllColourTargets = 15;
constexpr uint32_t kTransparentBlack = 0;

const LayoutDrawItem* FirstItem(const Graphics::RenderFrame* frame, bool (*wanted)(const LayoutDrawItem&))
{
    for (const Graphics::LayoutEntry* entry : frame->layoutQueue) {
        const auto* item = static_cast<const LayoutDrawItem*>(entry);
        if (item != nullptr && item->layout != nullptr && wanted(*item))
            return item;
    }
    return nullptr;
}

}  // namespace

void DrawFrameLayouts(Graphics::Renderer* /*renderer*/, Graphics::RenderFrame* frame)
{
    if (LayoutSystem* system = LayoutSystem::GetInstance())
        system->DrawLayouts(frame);
}

bool BindLayoutTexture(qmgl::scl::CLayout* layout, qmgl::CTexture* texture, const char* entry, const char* pane)
{
    if (layout == nullptr || texture == nullptr)
        return false;
    qmgl::scl::S_RESOURCE_VALUE* value = layout->FindResource(entry);
    if (value == nullptr && layout->GetDictionaryCount() >= layout->GetDictionaryCapacity())
        layout->GrowResources(1);
    // The same texture every frame: bound again only when it changed.
    if (value == nullptr || layout->GetResourceTexture(value, false) != texture)
        value = layout->BindTexture(entry, texture, true);
    if (value == nullptr)
        return false;
    if (qmgl::scl::CPane* target = layout->FindPane(pane)) {
        if (qmgl::scl::CTextureSlot* slot = target->GetTextureSlot(0, 0))
            slot->SetTextureHandle(value, 0, 0);
    }
    return true;
}

void LayoutMapDrawContext::Draw(Graphics::Renderer* renderer, Graphics::RenderFrame* frame)
{
    if (renderer == nullptr || frame == nullptr)
        return;
    LayoutManager* manager = LayoutManager::GetInstance();
    LayoutSystem* system = LayoutSystem::GetInstance();
    if (manager != nullptr && manager->IsMapScreenShown() && system != nullptr) {
        qmgl::CTexture* screen = renderer->GetScreenTarget();
        if (screen != nullptr && renderer->PushTarget(screen, false, kClearAllColourTargets, kTransparentBlack)) {
            system->DrawMapLayouts(frame);
            renderer->PopTarget();
            const LayoutDrawItem* mask = FirstItem(frame, [](const LayoutDrawItem& item) { return item.mapMask; });
            if (mask != nullptr)
                BindLayoutTexture(static_cast<qmgl::scl::CLayout*>(mask->layout), screen, "map_texture",
                                  "R_m_dummy");
        }
    }
    Graphics::LayoutDrawContext::Draw(renderer, frame);
}

void LayoutCostumeDrawContext::RestoreDeviceStates(qmgl::CGraphicsDevice* device)
{
    if (device == nullptr)
        return;
    const uint32_t commands[] = {
        qmgl::MakeCommand(qmgl::DL_SET_CULL_MODE, 1),
        qmgl::MakeCommand(qmgl::DL_SET_DEPTH_TEST, 0),
        qmgl::MakeCommand(qmgl::DL_SET_DEPTH_WRITE, 0),
    };
    for (const uint32_t command : commands)
        device->RecordStateCommand(&command, 1);
}

void LayoutCostumeDrawContext::Draw(Graphics::Renderer* renderer, Graphics::RenderFrame* frame)
{
    if (renderer == nullptr || frame == nullptr || !renderer->PushOutputTarget())
        return;
    RestoreDeviceStates(renderer->GetDevice());
    const LayoutDrawItem* costume =
        FirstItem(frame, [](const LayoutDrawItem& item) { return item.texture != nullptr; });
    if (costume != nullptr)
        BindLayoutTexture(static_cast<qmgl::scl::CLayout*>(costume->layout),
                          static_cast<qmgl::CTexture*>(costume->texture), "cos_texture", "cos_chara_image");
    // The same layout pass the default context runs.
    if (Graphics::LayoutDrawContext::LayoutDrawer drawer = Graphics::LayoutDrawContext::GetLayoutDrawer())
        drawer(renderer, frame);
    renderer->PopTarget();
}

bool InstallLayoutDrawContext(Graphics::RenderFrame* frame, int32_t kind)
{
    if (frame == nullptr)
        return false;
    void* memory = nullptr;
    switch (kind) {
    case kDrawContextMap:
        memory = frame->GetAllocator().AllocateAligned(sizeof(LayoutMapDrawContext), alignof(LayoutMapDrawContext),
                                                       nullptr);
        if (memory != nullptr)
            frame->layoutContext = ::new (memory) LayoutMapDrawContext();
        break;
    case kDrawContextCostume:
        memory = frame->GetAllocator().AllocateAligned(sizeof(LayoutCostumeDrawContext),
                                                       alignof(LayoutCostumeDrawContext), nullptr);
        if (memory != nullptr)
            frame->layoutContext = ::new (memory) LayoutCostumeDrawContext();
        break;
    default:
        return true;
    }
    return memory != nullptr;
}

}  // namespace Layout

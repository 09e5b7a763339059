#include "graphics/frame/modify_flash_light.h"

#include <new>

#include "graphics/frame/render_frame.h"
#include "qmgl/core/allocation_tag.h"

namespace Game {
namespace {

// The range row of the flashlight's spot record.
constexpr int32_t kRangeRow = 4;

Graphics::SpotLightEntry* FrameFlashLight(Graphics::RenderFrame* frame)
{
    return frame != nullptr && frame->flashlightValid != 0 ? &frame->flashlight : nullptr;
}

}  // namespace

void ModifyFlashLight::OnBeginGhost(Graphics::Renderer*, Graphics::RenderFrame* frame)
{
    Apply(FrameFlashLight(frame));
}

void ModifyFlashLight::OnEndGhost(Graphics::Renderer*, Graphics::RenderFrame* frame)
{
    Restore(frame != nullptr ? &frame->flashlight : nullptr);
}

void ModifyFlashLight::Apply(Graphics::SpotLightEntry* flashlight)
{
    if (m_saved || flashlight == nullptr)
        return;
    Math::Vector4& range = flashlight->record[kRangeRow];
    m_range = range;
    const float newRange = m_range.y * kFlashLightGhostRangeScale;
    range.y = newRange;
    range.w = newRange * newRange;
    // The start distance (range - 1 / falloff) stays where it was.
    range.x = 1.0f / (newRange - (m_range.y - 1.0f / m_range.x));
    m_saved = true;
}

void ModifyFlashLight::Restore(Graphics::SpotLightEntry* flashlight)
{
    if (!m_saved || flashlight == nullptr)
        return;
    flashlight->record[kRangeRow] = m_range;
    m_saved = false;
}

}  // namespace Game

namespace Graphics {

void RenderFrame::AddFlashLightCallback()
{
    void* memory = GetAllocator().AllocateAligned(sizeof(Game::ModifyFlashLight), alignof(Game::ModifyFlashLight),
                                                  &qmgl::kDefaultTag);
    if (memory != nullptr)
        AddDrawCallback(::new (memory) Game::ModifyFlashLight());
}

}  // namespace Graphics

// Game::ModifyFlashLight: the draw callback that shortens the flashlight's
// reach while the frame's ghosts are drawn: the range shrinks to 15/26 of
// its value (the falloff keeps the light's start distance), the colour row
// is not touched, and the range row is put back bit for bit afterwards. One lives in every
// update-side frame record (RenderFrame::AddFlashLightCallback); it is
// never destroyed, only discarded with the record.
//
// The light context is the record's flashlight: its range row
// (1 / (end - start), end, spare, end squared).
//
// Thread rules: queued on the update thread; Apply and Restore run on the
// render thread while the record is drawn.
#pragma once

#include "graphics/frame/draw_callback.h"
#include "qmgl/core/math/math_types.h"

namespace Graphics {
struct SpotLightEntry;
}

namespace Game {

// The flashlight's range while the ghosts are drawn: 15/26, rounded.
constexpr float kFlashLightGhostRangeScale = 0.57692307f;

class ModifyFlashLight final : public Graphics::DrawCallback {
public:
    // Before the ghosts: Apply on the record's flashlight.
    void OnBeginGhost(Graphics::Renderer* renderer, Graphics::RenderFrame* frame) override;
    // After them: Restore.
    void OnEndGhost(Graphics::Renderer* renderer, Graphics::RenderFrame* frame) override;

    // Saves the range row and shortens it; nothing once saved or without a
    // flashlight (null).
    void Apply(Graphics::SpotLightEntry* flashlight);
    // Writes the saved values back once; nothing when nothing is saved.
    void Restore(Graphics::SpotLightEntry* flashlight);
    bool IsSaved() const { return m_saved; }

private:
    bool m_saved = false;
    Math::Vector4 m_range{};  // falloff, range, spare, range squared
};

}  // namespace Game

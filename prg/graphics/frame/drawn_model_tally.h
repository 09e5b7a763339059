// The models a frame's geometry passes hand to the draw, for the run's
// figures: for each list the passes note, the distinct models of which at
// least one part was in a range the pass drew, and the rain drops drawn.
// The passes note a sorted scene list once they have drawn it; the figures
// read the counts once the frame is drawn.
//
// Thread rules: the render thread, on the record being drawn.
#pragma once
#include <cstdint>
#include <vector>

namespace qmgl {
class CModelObject;
}  // namespace qmgl

namespace Graphics {

class CustomSceneCoordinator;

enum DrawnModelList : int32_t {
    kDrawnCharacterGBuffer = 0,  // the characters' first range in the G-buffer
    kDrawnStageGBuffer,          // the stage's first range in the G-buffer
    kDrawnShadowCasters,         // every light's caster lists
    kDrawnGhosts,                // the ghost pass
    kDrawnForward,               // the stage's and characters' second range, drawn forward
    kDrawnTranslucency,          // the translucency pass (models whose draw opacity is below 1)
    kDrawnZPrePass,              // the second-pass sets' second range in the depth-only pre-pass
    kDrawnRejectedShadowCasters, // queued casters a light's caster test refused (not drawn)
    kDrawnModelListCount,
};

class DrawnModelTally {
public:
    // Empty for a new frame (the lists keep their room).
    void Clear();
    // Whether Note counts: the program counts only when its run's figures
    // are asked for, so that a frame's draw does no work for nobody.
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    // The models with a part in the first range (`first`) and in the second
    // range (`second`) of a sorted list.
    void Note(DrawnModelList list, const CustomSceneCoordinator& coordinator, bool first, bool second);
    // One model, counted once a frame however often it is noted.
    void NoteModel(DrawnModelList list, const qmgl::CModelObject* model);
    uint32_t Count(DrawnModelList list) const { return static_cast<uint32_t>(m_models[list].size()); }
    // The drops the rain step drew this frame.
    void NoteRainDrops(uint32_t drops)
    {
        if (m_enabled)
            m_rainDrops += drops;
    }
    uint32_t GetRainDrops() const { return m_rainDrops; }

private:
    std::vector<const qmgl::CModelObject*> m_models[kDrawnModelListCount];
    uint32_t m_rainDrops = 0;
    bool m_enabled = true;
};

}  // namespace Graphics

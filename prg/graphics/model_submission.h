// Model submission: turns an ordered run of placed mesh parts (the scene
// coordinator's primitive entries) into shader work through a draw context.
// Consecutive entries that select the same shader form a run; the run's
// shader is begun once (it stays pending for the next run that uses it)
// and its passes walk the run, all entries per pass, or, for a shader that
// draws per object, all passes per entry. Each entry gets its technique
// from the pass kind and is framed by its model's BeginModelDraw and
// EndModelDraw.
//
// Thread rules: the render thread.
#pragma once
#include <cstdint>

#include "graphics/custom_scene_coordinator.h"

namespace qmgl {
class CDrawContext;
class CModelObject;
class CShader;
}  // namespace qmgl

namespace Graphics {

class RenderFrame;

// What a shader with techniques and per-object passes adds to the engine
// shader; the submission finds it beside the shader (a shader without it
// has one technique and draws per run).
class ShaderTechniques {
public:
    virtual ~ShaderTechniques() = default;
    virtual int32_t GetTechniqueCount() const = 0;
    virtual int32_t GetTechnique() const = 0;
    virtual void SelectTechnique(int32_t technique) = 0;
    // Every pass for one entry before the next entry.
    virtual bool IsPerObject() const = 0;
    // After the passes of an object (or of a run).
    virtual void EndObject() = 0;
};

// The drawing of one entry's sub-meshes with the run's shader, between its
// model's BeginModelDraw and EndModelDraw. Null sets the default again,
// DrawPrimitiveSubmeshes (submesh_uploads.h).
using EntryDrawFunction = void (*)(qmgl::CDrawContext* context, qmgl::CShader* shader, const PrimitiveEntry& entry,
                                   CoordinatorDrawState& state);
void SetEntryDrawFunction(EntryDrawFunction function);

// The cull mode of an entry: its part's own, front and back swapped by the
// mirror flag, none with the no-cull flag; recorded when it differs from the
// device's. A part with cull 0 leaves the device's mode.
void SetupDrawEntry(qmgl::CDrawContext* context, const PrimitiveEntry& entry, const CoordinatorDrawState& state);

// Draws `count` entries from `first` (from the last backward with
// `reverse`) with the draw context's first shader table; the Alternate form
// with its second table. The device's cull mode is put back at the end.
void DrawItems(qmgl::CDrawContext* context, const PrimitiveEntry* first, uint32_t count,
               const CoordinatorDrawState& state, bool reverse);
void DrawItemsAlternate(qmgl::CDrawContext* context, const PrimitiveEntry* first, uint32_t count,
                        const CoordinatorDrawState& state, bool reverse);

// The technique of a pass kind: 0 and 4 technique 0; 1 by the kind of the
// frame's shadow light when it is the model's shadow caster (parallel 0,
// point 1, other 2), else as 2; 2 technique 2; 3 technique 1 for a model
// with a light set, else 0. -1 for other kinds (no change).
int32_t SelectPassTechnique(int32_t passKind, qmgl::CModelObject* model, const RenderFrame* frame);

// The material colour vectors (four four-float vectors) a draw hands the
// shader: below transparency 1 the fourth vector's first three components
// are scaled by it.
void ScaleMaterialColours(const float in[16], float transparency, float out[16]);
// The G-buffer passes' material vector: the third colour vector with its
// fourth component replaced by log2(w) x 0.1.
void GBufferMaterialVector(const float colours[16], float out[4]);

}  // namespace Graphics

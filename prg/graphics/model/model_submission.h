// Model submission: how the scene passes' entries are drawn. The draw
// context's list draws (qmgl::CDrawContext::DrawEntries) form the runs and
// walk the passes; the game's entry hooks (GetSceneEntryHooks) tell them
// which shaders draw per object and draw each entry: its technique from
// the pass's selector (qmgl::CShader::SelectTechnique), framed by its
// model's BeginModelDraw and EndModelDraw.
//
// Thread rules: the render thread.
#pragma once
#include <cstdint>

#include "graphics/model/custom_scene_coordinator.h"

namespace qmgl {
class CDrawContext;
class CModelObject;
class CShader;
}  // namespace qmgl

namespace Graphics {

class RenderFrame;

// The G-buffer pass kinds of the scene entries (a pass's selector).
constexpr int32_t kCharacterGBufferPass = 3;
constexpr int32_t kStageGBufferPass = 4;

// The drawing of one entry's sub-meshes with the run's shader, between its
// model's BeginModelDraw and EndModelDraw. Null sets the default again,
// DrawPrimitiveSubmeshes (submesh_uploads.h).
using EntryDrawFunction = void (*)(qmgl::CDrawContext* context, qmgl::CShader* shader, const PrimitiveEntry& entry,
                                   CoordinatorDrawState& state);
void SetEntryDrawFunction(EntryDrawFunction function);

// One entry inside a begun pass: nothing when the shader's hook record
// skips it (shader_hook_table.h); else the shader's technique by the pass's
// selector, the model's BeginModelDraw, the hook record's per-object
// binder, the model's opacity when the pass takes it, the entry noted in
// the draw state, the sub-meshes and the model's EndModelDraw.
void DrawPassEntry(const PrimitiveEntry& entry, ScenePassContext& pass, qmgl::CDrawContext* context,
                   qmgl::CShader* shader);

// qmgl::CDrawContext::ApplyModelState under its older name.
void SetupDrawEntry(qmgl::CDrawContext* context, const PrimitiveEntry& entry, const CoordinatorDrawState& state);

// qmgl::CDrawContext::DrawEntries and DrawEntriesSecondBank (the Alternate
// form) over a copy of `state`, under their older names.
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

// What the drawing of one sub-mesh uploads to its shader, each skipped while
// its cached value holds: the joint palette (per mesh, bone list and
// shader) and the material colours (per record and shader). Every index a
// sub-mesh takes from its model's tables (joint map, material record,
// palette rows) is checked first; a sub-mesh that fails a check is not
// drawn.
//
// The palette goes to the shader's constant blocks 0 and 4 through its
// palette operations (qmgl::CShader::UploadPalette and the others):
// block 0 takes the caller's rows or is written bone by bone, block 4
// holds the previous frame's rows.
//
// Thread rules: the render thread.
#pragma once
#include <cstdint>

#include "qmgl/model/draw/draw_entry.h"

namespace qmgl {
class CDrawContext;
class CG1MModel;
class CModelObject;
class CShader;
struct S_G1M_INPUT_FORMAT;
struct S_G1M_SUBMESH;
}  // namespace qmgl

namespace Graphics {

struct ScenePassContext;
using CoordinatorDrawState = ScenePassContext;
using PrimitiveEntry = qmgl::S_DRAW_ENTRY;

// The most rows a bone takes (two matrices, or a scaled dual quaternion).
constexpr uint32_t kPaletteMaxRowsPerBone = 8;

// The caches one submission keeps (the pass's draw state); cleared at the
// start of every run.
using SubmissionCaches = qmgl::S_DRAW_STATE;

// The bone count of a sub-mesh: 0 when its bit 1 is set, else the length of
// its joint map (0 for a model without joint maps). False when the map
// index lies outside the model's table.
bool SubmeshBoneCount(const qmgl::CG1MModel* model, const qmgl::S_G1M_SUBMESH& submesh, uint32_t* bones);
// The joint map a sub-mesh's palette is cached by (null for bit 1 or an
// index outside the table).
const void* SubmeshBoneList(const qmgl::CG1MModel* model, const qmgl::S_G1M_SUBMESH& submesh);
// The material record of a sub-mesh: from `model` when its bit 0 is set,
// else from `second`; null when that model has no table or the index lies
// outside it.
const qmgl::S_G1M_INPUT_FORMAT* SubmeshMaterialRecord(const qmgl::CG1MModel* model, const qmgl::CG1MModel* second,
                                                      const qmgl::S_G1M_SUBMESH& submesh);
// Whether a palette of `rowCount` rows holds `bones` x `multiplier` bones
// of `rowsPerBone` rows at `offsetRows` rows in (no overflow).
bool PaletteRowsFit(uint64_t rowCount, uint32_t rowsPerBone, uint64_t offsetRows, uint32_t bones, uint32_t multiplier);

// True (and the caches take mesh, bone list and shader) when the palette
// must be uploaded: a bone count above 0 and a change of any of the three.
// The mesh is the draw record that owns the palette (two models of one
// model data each upload their own).
bool TakePaletteUpload(SubmissionCaches& caches, const void* mesh, const void* bones, qmgl::CShader* shader,
                       uint32_t boneCount);
// Hands the record's four colour vectors (the fourth scaled below
// transparency 1) and its input-format word to the shader, unless the
// record and the shader are those of the last upload. True when it
// uploaded.
bool UploadMaterialColours(SubmissionCaches& caches, qmgl::CShader* shader, const qmgl::S_G1M_INPUT_FORMAT* record,
                           float transparency);

// The model whose tables a sub-mesh without its own material record (and a
// cloth reference with bit 15) reads: the model data of the model the object
// is attached to, or the object's own when it is not attached.
const qmgl::CG1MModel* SecondModelOf(const qmgl::CModelObject* object);

// Whether sub-mesh `index` of `model` can be drawn: the sub-mesh, its
// layout, index buffer, vertex buffers, joint map, material record (from
// `second` when the sub-mesh has none of its own; null: the model's) and
// parameter list all lie inside their tables.
bool IsSubmeshDrawable(const qmgl::CG1MModel* model, uint32_t index, const qmgl::CG1MModel* second = nullptr);

// The default drawing of one entry (the part's record is the model data's
// mesh entry, its sub-mesh indices following it): the record's per-instance
// streams (instance_stream_binding.h), then for each sub-mesh its skinning
// set-up and palette (submesh_palette_upload.h), the material colours (in
// the G-buffer passes 3 and 4 also the render context's material vector),
// the material parameters (submesh_parameters.h), the shader's parameters
// and the sub-mesh's draws. A cloth part (draw kind 1) gives the skinning
// set-up its cloth's vertex count. An entry one of whose sub-meshes fails
// IsSubmeshDrawable, whose palette reads run past the record's palette or
// name a bone whose matrix cannot be made, or that has no instances in the
// current range, draws nothing.
void DrawPrimitiveSubmeshes(qmgl::CDrawContext* context, qmgl::CShader* shader, const PrimitiveEntry& entry,
                            CoordinatorDrawState& state);

}  // namespace Graphics

// The material parameters a sub-mesh hands its shader before it is drawn:
// the entries of its parameter list, each {kind (0 value, 1 texture,
// 2 per-instance value) in the low 16 bits of its third word, its key in
// the high 16 (0xffff: skipped; the handle its shader's binding gave it),
// type, element count, name, value}.
//
// A value goes by packed handle first when its key is one (0x4000 and up),
// else into the shader's own set at the key's index or by name, and by
// packed handle when the own set does not have it. Per-instance values come
// from the draw record's buffer when it has one. A value shorter than its
// type and count says is not set.
//
// Thread rules: the render thread.
#pragma once
#include <cstdint>

namespace qmgl {
class CG1MModel;
class CShader;
struct S_DRAW_ITEM;
struct S_G1M_SHADER_PARAM;
struct S_G1M_SUBMESH;
}  // namespace qmgl

namespace Graphics {

// Whether the sub-mesh's parameter list lies in the model's table (a model
// without a table has no parameters).
bool SubmeshParametersFit(const qmgl::CG1MModel* model, const qmgl::S_G1M_SUBMESH& submesh);
// Sets one value entry; false when it was not set.
bool ApplyParameterEntry(qmgl::CShader* shader, const qmgl::S_G1M_SHADER_PARAM& entry, const qmgl::S_DRAW_ITEM& record);
void ApplySubmeshParameters(qmgl::CShader* shader, const qmgl::CG1MModel* model, const qmgl::S_G1M_SUBMESH& submesh,
                            const qmgl::S_DRAW_ITEM& record);
// The values the draws have set so far (for `--stats`; any thread may read it).
uint64_t GetMaterialValuesSet();

}  // namespace Graphics

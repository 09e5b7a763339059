// The sub-mesh table checks and the upload caches.
#include "graphics/model/submesh_uploads.h"

#include <cstring>

#include "graphics/model/custom_scene_coordinator.h"
#include "graphics/model/instance_stream_binding.h"
#include "graphics/model/model_submission.h"
#include "graphics/model/submesh_palette_upload.h"
#include "graphics/model/submesh_parameters.h"
#include "qmgl/model/draw/draw_context.h"
#include "qmgl/model/model_object.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/g1m/g1m_records.h"
#include "qmgl/model/draw/mesh_cloth_reference.h"
#include "qmgl/model/draw/mesh_draw_state.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shader.h"

namespace Graphics {
namespace {

// Draw kind of a cloth part.
constexpr uint8_t kClothDrawKind = 1;

// Sub-mesh flag bits.
constexpr uint32_t kSubmeshOwnMaterial = 1u << 0;
constexpr uint32_t kSubmeshNoBones = 1u << 1;

uint32_t ReadWord(const uint8_t* bytes)
{
    uint32_t word = 0;
    std::memcpy(&word, bytes, sizeof(word));
    return word;
}

}  // namespace

bool SubmeshBoneCount(const qmgl::CG1MModel* model, const qmgl::S_G1M_SUBMESH& submesh, uint32_t* bones)
{
    *bones = 0;
    if ((submesh.flags & kSubmeshNoBones) != 0)
        return true;
    if (model == nullptr)
        return false;
    // A model without joint maps draws without palettes.
    const qmgl::S_G1M_JOINT_MAP_TABLE* maps = model->GetJointMaps();
    if (maps == nullptr || maps->count == 0)
        return true;
    if (submesh.jointMapIndex >= maps->count || (*maps)[submesh.jointMapIndex] == nullptr)
        return false;
    const uint32_t count = (*maps)[submesh.jointMapIndex]->count;
    if (count > qmgl::kPaletteBones)
        return false;
    *bones = count;
    return true;
}

const void* SubmeshBoneList(const qmgl::CG1MModel* model, const qmgl::S_G1M_SUBMESH& submesh)
{
    if ((submesh.flags & kSubmeshNoBones) != 0 || model == nullptr)
        return nullptr;
    const qmgl::S_G1M_JOINT_MAP_TABLE* maps = model->GetJointMaps();
    if (maps == nullptr || submesh.jointMapIndex >= maps->count)
        return nullptr;
    return (*maps)[submesh.jointMapIndex];
}

const qmgl::S_G1M_INPUT_FORMAT* SubmeshMaterialRecord(const qmgl::CG1MModel* model, const qmgl::CG1MModel* second,
                                                      const qmgl::S_G1M_SUBMESH& submesh)
{
    const qmgl::CG1MModel* source = (submesh.flags & kSubmeshOwnMaterial) != 0 ? model : second;
    const qmgl::S_G1M_INPUT_FORMAT_TABLE* table = source != nullptr ? source->GetInputFormats() : nullptr;
    if (table == nullptr || submesh.inputFormatIndex >= table->count)
        return nullptr;
    return &(*table)[submesh.inputFormatIndex];
}

bool PaletteRowsFit(uint64_t rowCount, uint32_t rowsPerBone, uint64_t offsetRows, uint32_t bones, uint32_t multiplier)
{
    // A palette never holds more than 512 bones of two matrices, which keeps
    // the product far inside 64 bits.
    if (offsetRows > rowCount || bones > qmgl::kPaletteBones || multiplier > 2 || rowsPerBone > kPaletteMaxRowsPerBone)
        return false;
    const uint64_t need = static_cast<uint64_t>(bones) * multiplier * rowsPerBone;
    return need <= rowCount - offsetRows;
}

bool TakePaletteUpload(SubmissionCaches& caches, const void* mesh, const void* bones, qmgl::CShader* shader,
                       uint32_t boneCount)
{
    if (boneCount == 0)
        return false;
    if (mesh == caches.paletteMesh && bones == caches.paletteBones && shader == caches.shader)
        return false;
    caches.paletteMesh = mesh;
    caches.paletteBones = bones;
    if (shader != caches.shader) {
        // The material cache was filled for the old shader.
        caches.material = nullptr;
        caches.shader = shader;
    }
    return true;
}

bool UploadMaterialColours(SubmissionCaches& caches, qmgl::CShader* shader, const qmgl::S_G1M_INPUT_FORMAT* record,
                           float transparency)
{
    if (shader == nullptr || record == nullptr)
        return false;
    if (record == caches.material && shader == caches.shader)
        return false;
    if (shader != caches.shader) {
        caches.paletteMesh = nullptr;
        caches.paletteBones = nullptr;
        caches.shader = shader;
    }
    caches.material = record;
    float colours[16];
    float source[16];
    std::memcpy(source, record->bytes, sizeof(source));
    ScaleMaterialColours(source, transparency, colours);
    shader->SetInputFormat(ReadWord(record->bytes + qmgl::kInputFormatFlagsOffset), colours);
    return true;
}

const qmgl::CG1MModel* SecondModelOf(const qmgl::CModelObject* object)
{
    if (object == nullptr)
        return nullptr;
    const qmgl::S_MODEL_OBJECT* parent = object->attachParent;
    return parent != nullptr && parent->modelData != nullptr ? parent->modelData : object->modelData;
}

bool IsSubmeshDrawable(const qmgl::CG1MModel* model, uint32_t index, const qmgl::CG1MModel* second)
{
    const qmgl::S_G1M_SUBMESH_TABLE* submeshes = model != nullptr ? model->GetSubmeshes() : nullptr;
    if (submeshes == nullptr || index >= submeshes->count || (*submeshes)[index] == nullptr)
        return false;
    const qmgl::S_G1M_SUBMESH& submesh = *(*submeshes)[index];
    const qmgl::S_G1M_LAYOUT_TABLE* layouts = model->GetVertexLayouts();
    const qmgl::S_G1M_INDEX_BUFFER_TABLE* indices = model->GetIndexBuffers();
    const qmgl::S_G1M_BUFFER_TABLE* buffers = model->GetVertexBuffers();
    if (layouts == nullptr || indices == nullptr || buffers == nullptr || submesh.layoutIndex >= layouts->count ||
        (*layouts)[submesh.layoutIndex] == nullptr || submesh.indexBufferIndex >= indices->count)
        return false;
    const qmgl::S_G1M_LAYOUT& layout = *(*layouts)[submesh.layoutIndex];
    for (uint32_t stream = 0; stream < layout.streamCount; ++stream) {
        if (layout.BufferIndices()[stream] >= buffers->count)
            return false;
    }
    uint32_t bones = 0;
    return SubmeshBoneCount(model, submesh, &bones) &&
           SubmeshMaterialRecord(model, second != nullptr ? second : model, submesh) != nullptr &&
           SubmeshParametersFit(model, submesh);
}

void DrawPrimitiveSubmeshes(qmgl::CDrawContext* context, qmgl::CShader* shader, const PrimitiveEntry& entry,
                            CoordinatorDrawState& state)
{
    if (context == nullptr || shader == nullptr || entry.primitive == nullptr || entry.draw == nullptr)
        return;
    const auto* mesh = static_cast<const qmgl::S_G1M_MESH*>(entry.primitive->record);
    const qmgl::CModelObject* object = entry.draw->model;
    const qmgl::CG1MModel* model = object != nullptr ? object->modelData : nullptr;
    qmgl::CGraphicsDevice* device = context->GetDevice();
    if (mesh == nullptr || model == nullptr || device == nullptr)
        return;
    const qmgl::CG1MModel* second = SecondModelOf(object);
    // Every sub-mesh is checked before anything is drawn, its palette too.
    for (uint32_t i = 0; i < mesh->submeshCount; ++i) {
        if (!IsSubmeshDrawable(model, mesh->Submeshes()[i], second))
            return;
    }
    const CoordinatorDrawRecord& record = *entry.draw;
    const bool cloth = entry.primitive->drawKind == kClothDrawKind;
    EntryPaletteWalk palette(entry, shader, cloth);
    if (!palette.Check(state.drawState, model, *mesh))
        return;
    // The cloth's vertex count by the mesh's cloth reference; a cloth part
    // naming no cloth of its tables is not drawn.
    uint32_t clothVertices = 0;
    if (cloth && !qmgl::FindMeshClothNodeCount(model, second, mesh->e, &clothVertices))
        return;
    // A record with instances draws only in a range that holds some.
    if (!BindEntryInstanceStreams(device, record, state.drawState.phase))
        return;
    const bool gbuffer = state.selector == kCharacterGBufferPass || state.selector == kStageGBufferPass;
    qmgl::CRenderContext* render = shader->GetRenderContext();
    qmgl::CMeshDrawState draw;
    draw.entry = mesh;
    draw.model = model;
    for (uint32_t i = 0; i < mesh->submeshCount; ++i) {
        const qmgl::S_G1M_SUBMESH& submesh = *(*model->GetSubmeshes())[mesh->Submeshes()[i]];
        palette.Upload(state.drawState, model, submesh, clothVertices);
        const qmgl::S_G1M_INPUT_FORMAT* material = SubmeshMaterialRecord(model, second, submesh);
        if (UploadMaterialColours(state.drawState, shader, material, state.opacityFactor) && gbuffer &&
            render != nullptr) {
            float colours[16];
            std::memcpy(colours, material->bytes, sizeof(colours));
            float vector[4];
            GBufferMaterialVector(colours, vector);
            render->SetMaterialVector(vector);
        }
        ApplySubmeshParameters(shader, model, submesh, record);
        shader->ApplyParameters();
        draw.EmitSubmeshDraw(submesh, device, model);
    }
}

}  // namespace Graphics

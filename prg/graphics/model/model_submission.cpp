// Model submission: runs, passes, techniques and material colours.
#include "graphics/model/model_submission.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/model/game_model_object.h"
#include "graphics/model/model_operators.h"
#include "graphics/renderer.h"
#include "graphics/frame/render_frame.h"
#include "graphics/frame/render_state.h"
#include "graphics/shader/shader_hook_table.h"
#include "graphics/model/submesh_uploads.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/model/draw/draw_context.h"
#include "qmgl/model/g1m/g1m_records.h"
#include "qmgl/model/model_object.h"
#include "qmgl/shader/shader.h"
#include "qmgl/shader/shadow/shadow_mapper.h"

namespace Graphics {
namespace {

// Light kinds of a shadow mapper.
constexpr int32_t kSubmissionParallelLight = 1;
constexpr int32_t kSubmissionPointLight = 2;

EntryDrawFunction g_entryDraw = &DrawPrimitiveSubmeshes;

bool DrawsPerObject(qmgl::CShader* shader)
{
    return shader->IsPerObject();
}

void EndTechniqueObject(qmgl::CShader* shader)
{
    shader->EndObject();
}

// The hooks are set only by ScenePassContext's constructors, so the pass
// they are handed is one.
void DrawSceneEntry(qmgl::CDrawContext* context, qmgl::CShader* shader, const PrimitiveEntry& entry,
                    qmgl::S_DRAW_PASS& pass)
{
    DrawPassEntry(entry, static_cast<ScenePassContext&>(pass), context, shader);
}

const qmgl::S_DRAW_ENTRY_HOOKS kSceneEntryHooks = {&DrawsPerObject, &EndTechniqueObject, &DrawSceneEntry};

void Submit(qmgl::CDrawContext* context, const PrimitiveEntry* first, uint32_t count, const CoordinatorDrawState& in,
            bool reverse, bool alternate)
{
    if (context == nullptr)
        return;
    CoordinatorDrawState state = in;
    if (alternate)
        context->DrawEntriesSecondBank(count, first, state, reverse);
    else
        context->DrawEntries(count, first, state, reverse);
}

}  // namespace

const qmgl::S_DRAW_ENTRY_HOOKS* GetSceneEntryHooks()
{
    return &kSceneEntryHooks;
}

void DrawPassEntry(const PrimitiveEntry& entry, ScenePassContext& pass, qmgl::CDrawContext* context,
                   qmgl::CShader* shader)
{
    if (entry.draw == nullptr)
        return;
    if (IsShaderDrawSkipped(entry, context != nullptr ? context->GetDevice() : nullptr, shader))
        return;
    qmgl::CModelObject* model = entry.draw->model;
    // A shader of fewer techniques than the pass asks for keeps its own.
    const int32_t technique = SelectPassTechnique(pass.selector, model, pass.frame);
    if (shader != nullptr && technique >= 0 && technique < shader->GetTechniqueCount() &&
        technique != shader->GetTechnique())
        shader->SelectTechnique(technique);
    const ModelDrawCallbacks* callbacks = GetModelDrawCallbacks(model);
    ModelDrawPrimitive primitive;
    primitive.drawKind = entry.primitive != nullptr ? entry.primitive->drawKind : 0;
    // A cloth part's nodes go to the render context's block 13; its mesh
    // record's list index names the part's node list.
    if (primitive.drawKind == kClothMeshDrawKind && entry.primitive->record != nullptr) {
        primitive.clothIndex = static_cast<const qmgl::S_G1M_MESH*>(entry.primitive->record)->e;
        primitive.clothNodes = pass.renderer != nullptr ? pass.renderer->GetClothNodes() : nullptr;
    }
    if (callbacks != nullptr)
        callbacks->beginModelDraw(model, pass.renderer, pass.frame, shader, &primitive);
    BindShaderObject(shader, pass.renderer, pass.frame, model);
    if (pass.modelOpacity)
        pass.opacityFactor = GetModelTransparency(callbacks != nullptr ? callbacks->getKind(model) : -1, model);
    qmgl::S_DRAW_STATE& state = pass.drawState;
    state.previousItem = state.drawItem;
    state.modelData = model != nullptr ? model->modelData : nullptr;
    state.meshPart = entry.primitive;
    state.drawItem = entry.draw;
    if (g_entryDraw != nullptr)
        g_entryDraw(context, shader, entry, pass);
    if (callbacks != nullptr)
        callbacks->endModelDraw(model, pass.renderer, pass.frame, shader, &primitive);
}

void SetupDrawEntry(qmgl::CDrawContext* context, const PrimitiveEntry& entry, const CoordinatorDrawState& state)
{
    if (context != nullptr)
        context->ApplyModelState(entry, state);
}

void SetEntryDrawFunction(EntryDrawFunction function)
{
    g_entryDraw = function != nullptr ? function : &DrawPrimitiveSubmeshes;
}

void DrawItems(qmgl::CDrawContext* context, const PrimitiveEntry* first, uint32_t count,
               const CoordinatorDrawState& state, bool reverse)
{
    Submit(context, first, count, state, reverse, false);
}

void DrawItemsAlternate(qmgl::CDrawContext* context, const PrimitiveEntry* first, uint32_t count,
                        const CoordinatorDrawState& state, bool reverse)
{
    Submit(context, first, count, state, reverse, true);
}

int32_t SelectPassTechnique(int32_t passKind, qmgl::CModelObject* model, const RenderFrame* frame)
{
    switch (passKind) {
    case 0:
    case 4:
        return 0;
    case 1: {
        const ModelDrawCallbacks* callbacks = GetModelDrawCallbacks(model);
        qmgl::CShadowMapper* light = frame != nullptr ? frame->shadowLight : nullptr;
        if (light != nullptr && callbacks != nullptr && callbacks->getShadowCaster(model) == light) {
            const int32_t kind = light->ShadowView().lightKind;
            return kind == kSubmissionParallelLight ? 0 : kind == kSubmissionPointLight ? 1 : 2;
        }
        return 2;
    }
    case 2:
        return 2;
    case 3:
        return model != nullptr && model->lightSet != nullptr ? 1 : 0;
    default:
        return -1;
    }
}

void ScaleMaterialColours(const float in[16], float transparency, float out[16])
{
    std::memcpy(out, in, sizeof(float) * 16);
    if (transparency < 1.0f) {
        out[12] *= transparency;
        out[13] *= transparency;
        out[14] *= transparency;
    }
}

void GBufferMaterialVector(const float colours[16], float out[4])
{
    out[0] = colours[8];
    out[1] = colours[9];
    out[2] = colours[10];
    out[3] = std::log2(colours[11]) * 0.1f;
}

}  // namespace Graphics
